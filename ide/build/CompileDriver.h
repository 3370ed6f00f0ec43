#pragma once
// The compile driver: runs the assembler set in "TASM Location" once per source file,
// captures what it prints into OUTPUT.LOG, reads that back into the compiler output model
// and copies each assembled binary to its project destination.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "ide/build/CompilerOutput.h"

class QWidget;

namespace korvane {

class TKVNSettings;
class TProject;
struct TKVNServices;

// The whole-run objects a compile or build works with.
struct TBuildContext {
  TKVNServices& Services;  // settings, program folder, event log, notifications
  TProject& Project;
  TCompilerOutput& Output;
  // The listing gets the label table whatever the settings say (a run in the emulator needs it).
  bool LabelTable = false;
};

enum class TCompileResult { Successful, Cancelled, Errors };

// Row images of the compile window's file list.
enum TCompileImage { ciWaiting = 0, ciAssembling = 1, ciNoErrors = 2, ciErrors = 3 };

// What a run shows while it works: the compile window, or the console for command-line builds.
class ICompileView {
 public:
  virtual ~ICompileView() = default;
  virtual void ShowStatus(const QString& text) = 0;
  virtual void ShowCurrent(const QString& path) = 0;
  virtual void ShowErrorTotal(int total) = 0;
  virtual void ShowProgress(int position) = 0;
  // Row index gets image; errorsText replaces the errors column unless it is empty.
  virtual void ShowFileState(int index, int image, const QString& errorsText) = 0;
  // Lets pending messages run and advances the spinner.
  virtual void ProcessMessages() = 0;
  virtual bool CancelRequested() const = 0;
  // True while the cancel question is open; the process wait then only lets messages run.
  virtual bool CancelQuestionShowing() const { return false; }
  // A file's output was interpreted (and its destination made or not).
  virtual void FileFinished(int index, const TOutputFile& record, TOutputOutcome outcome) {}
  // The loop is over (also after cancelling): stop the elapsed-time display.
  virtual void RunEnded() {}
};

// A run without a window: nothing is shown, events keep being handled, nobody cancels.
class TQuietCompileView : public ICompileView {
 public:
  void ShowStatus(const QString&) override {}
  void ShowCurrent(const QString&) override {}
  void ShowErrorTotal(int) override {}
  void ShowProgress(int) override {}
  void ShowFileState(int, int, const QString&) override {}
  void ProcessMessages() override;
  bool CancelRequested() const override { return false; }
};

// The main window's side of a run: editor error panes, list-file viewers, the error list and
// last-output windows, the status bar and caption colouring. All optional for a caller.
class ICompileHost {
 public:
  virtual ~ICompileHost() = default;
  virtual void HideErrorPanes() = 0;
  // Every open editor window of source refreshes its error pane from the model (opening it
  // when the file has errors) and keeps listingPath for "List file...".
  virtual void FileCompiled(const QString& source, const QString& listingPath, bool hasErrors) = 0;
  // Reloads every open list-file viewer showing listingPath.
  virtual void ReloadListFileViewers(const QString& listingPath) = 0;
  // Opens (or brings to the front and reloads) the list-file viewer of listingPath.
  virtual void ShowListFile(const QString& listingPath) = 0;
  virtual void RefreshErrorList() = 0;
  virtual void RefreshLastOutput() = 0;
  // Status bar panel and caption colouring for the run's result (see CompileResultStyle).
  virtual void ShowCompileResult(TCompileResult result) = 0;
};

// The status-bar text and colours (Windows 0x00BBGGRR values) of a run's result.
struct TCompileResultStyle {
  QString Text;
  uint32_t FontColor;
  uint32_t CaptionColor;
};
TCompileResultStyle CompileResultStyle(TCompileResult result);

// The assembler's arguments for a source: options from the settings, Z80 table, binary object;
// labelTable asks for the label table in the listing in any case.
QStringList TasmArguments(const TKVNSettings& settings, const QString& shortName, bool labelTable = false);
// The same as one text, "-i -e -a13 -80 -b NAME.ASM NAME.obj" with the default settings.
QString TasmArgumentText(const TKVNSettings& settings, const QString& shortName);
// name with its extension replaced (appended when it has none).
QString ChangeFileExt(const QString& name, const QString& extension);
// Names like TASM32 take the launch way with the batch file and the end marker.
bool UsesMarkerLaunch(const QString& tasmLocation);
// Single-quotes text for a POSIX shell; embedded single quotes are escaped.
QString ShellQuote(const QString& text);
// The five lines of the batch file, as a POSIX shell script (every path quoted); scratchFolder
// is the run's own folder for the log and the end marker. With include folders a sixth line,
// before the assembler's, hands them over (see AssemblerIncludePath).
QString CompileScriptText(const QString& scratchFolder, const QString& sourceFolder,
                          const QString& tasmLocation, const QStringList& arguments,
                          const QString& includePath = QString());
// TASMINCLUDE for the assembler: the folders where the sources' includes are looked for after
// the source's own folder (the default project folder and the macro library's), ':'-separated.
QString AssemblerIncludePath(const TKVNServices& services);
// Why the destination of record must not be written (it is the record's source or another
// source of the project, which the copy would destroy); empty when it may.
QString DestinationRefusal(const TOutputFile& record, const TProject& project);

// Asked before a compile or build when files are modified and "Auto Save Files On Compile" is off.
QString SaveBeforeCompileQuestion();

// "TASM Location" names no file.
bool AssemblerMissing(const TKVNSettings& settings);
QString MissingAssemblerMessage();

class TCompileDriver {
 public:
  TCompileDriver(const TBuildContext& context, ICompileView& view, ICompileHost* host)
      : FContext(context), FView(view), FHost(host) {}
  // Resets the model and assembles every file in order until done or cancelled.
  TCompileResult Run(const QStringList& files);
  int TotalErrors() const { return FTotalErrors; }
  bool Cancelled() const { return FCancelled; }
  // How long the marker launch waits for COMPILEDONE.TMP.
  void SetMarkerTimeout(int ms) { FMarkerTimeoutMs = ms; }

 private:
  bool CompileFile(int index, const QString& path);  // false: leave the loop
  // Clears the scratch output and the source's old object file, writes the script and starts
  // the assembler; empty when it ran, else why it could not start.
  QString StartAssembler(const QString& folder, const QString& shortName, const QStringList& args);
  QString LaunchDirect(const QString& tasm, const QStringList& args, const QString& folder,
                       const QString& log);
  QString LaunchMarker(const QString& tasm, const QString& script, const QString& folder,
                       const QString& marker);
  TOutputReadResult ReadOutput(int index, const QString& notStarted);
  void MakeDestinationFile(TOutputFile& record, const QString& folder);
  bool Cancel() const { return FView.CancelRequested(); }

  TBuildContext FContext;
  ICompileView& FView;
  ICompileHost* FHost;
  int FTotalErrors = 0;
  int FProcessed = 0;
  bool FCancelled = false;
  int FMarkerTimeoutMs = 20001;
  QString FTasm;          // absolute path of "TASM Location"
  QString FIncludePath;   // TASMINCLUDE for the assembler
  QString FScratch;       // the run's own folder for the script, the log and the marker
  QString FScratchError;  // why that folder could not be made
};

// Checks the assembler, hides the error panes and runs the files in the modal compile
// window. True when the run ended with "Compilation successful!".
bool RunCompile(const TBuildContext& context, const QStringList& files, ICompileHost* host = nullptr,
                QWidget* parent = nullptr);

// "Build project" around a run: notification 1004 and its log line, the run over every
// build-flagged project file, then the result text as notification 1005.
bool BuildProject(const TBuildContext& context, const std::function<bool(const QStringList&)>& runCompile);
bool RunBuild(const TBuildContext& context, ICompileHost* host = nullptr, QWidget* parent = nullptr);
// "TRUE"/"FALSE", then each record's source path and error count, one per line (CR LF).
QString BuildResultText(bool successful, const TCompilerOutput& output);

}  // namespace korvane
