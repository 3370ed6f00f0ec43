/*
 * Runs the assembler over a list of source files and turns each run into a record of the compiler
 * output model. Run makes a private scratch folder, then CompileFile handles each file in turn: it
 * switches the current folder to the source's, StartAssembler clears stale results, writes the
 * shell script and launches the assembler either directly or through that script and its end
 * marker, ReadOutput interprets OUTPUT.LOG, and MakeDestinationFile copies the object file to its
 * destination. The view is told of each step and polled for cancel during and between launches;
 * the optional host refreshes editors, listings and the error list. BuildProject and RunBuild wrap
 * a run in the build notifications.
 */
#include "ide/build/CompileDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "common/SaveFile.h"
#include "ide/base/KVNFolders.h"
#include "ide/base/KVNServices.h"
#include "ide/base/KVNTextFile.h"
#include "ide/projects/Project.h"

namespace korvane {

namespace {

// absolutePath of a file path is its containing folder with no trailing slash, e.g.
// "/opt/tasm/TASM" gives "/opt/tasm"; this is the folder that TASMTABS points at.
QString FolderWithoutSlash(const QString& path) {
  return QFileInfo(path).absolutePath();
}

}  // namespace

TCompileResultStyle CompileResultStyle(TCompileResult result) {
  switch (result) {
    case TCompileResult::Successful:
      // Colours are 0x00BBGGRR, so success shows green, cancel shows blue, and the shared errors
      // style shows red.
      return {"Compilation successful!", 0x00FF00, 0x008000};
    case TCompileResult::Cancelled:
      return {"Compilation cancelled!", 0xFF0000, 0xFF0000};
    case TCompileResult::Errors:
      break;
  }
  return {"There were errors during compile process...", 0x0000FF, 0x0000FF};
}

// Only a dot after the last slash starts an extension: "GAME.ASM" gives "GAME.obj", while
// "a.b/GAME" has its only dot inside a folder name and gives "a.b/GAME.obj".
QString ChangeFileExt(const QString& name, const QString& extension) {
  int slash = name.lastIndexOf(u'/');
  int dot = name.lastIndexOf(u'.');
  return (dot > slash ? name.left(dot) : name) + extension;
}

// Builds the assembler's arguments in a fixed order: switches, then the check mask, then the
// source name and the object file name derived from it.
QStringList TasmArguments(const TKVNSettings& s, const QString& shortName, bool labelTable) {
  QStringList args;
  if (s.IgnoreCaseInLabels) args << "-i";
  if (s.ExpandSourceMacros) args << "-e";
  if (s.IncludeLabelTable || labelTable) args << "-lal";
  // The four checks form a bit mask, so with Inderection, DuplicateLabels and NonUnaryOperators on
  // and UnusedArgumentData off the argument is "-a13" (1 + 4 + 8).
  int checks = (s.Inderection ? 1 : 0) + (s.UnusedArgumentData ? 2 : 0) + (s.DuplicateLabels ? 4 : 0) +
               (s.NonUnaryOperators ? 8 : 0);
  args << "-a" + QString::number(checks) << "-80"
       << "-b" << shortName << ChangeFileExt(shortName, ".obj");
  return args;
}

QString TasmArgumentText(const TKVNSettings& settings, const QString& shortName) {
  return TasmArguments(settings, shortName).join(u' ').trimmed();
}

// The name is upper-cased before it is compared, so "tasm32.exe" and "Tasm32" also choose the
// marker launch; any other name is started directly.
bool UsesMarkerLaunch(const QString& tasmLocation) {
  QString name = QFileInfo(tasmLocation).fileName().toUpper();
  return name == "TASM32.EXE" || name == "TASM32";
}

// Inside single quotes a shell takes everything literally, so only the quote itself needs work:
// it's becomes 'it'\''s', which closes the quote, adds an escaped quote and reopens.
QString ShellQuote(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

QString CompileScriptText(const QString& scratchFolder, const QString& sourceFolder,
                          const QString& tasmLocation, const QStringList& arguments,
                          const QString& includePath) {
  QStringList quotedArgs;
  for (const auto& a : arguments) quotedArgs << ShellQuote(a);
  // The marker is written only after the assembler command returns, so its appearance is what
  // LaunchMarker waits for; the script deletes it first so that a marker left from a previous file
  // cannot signal completion early.
  const QString marker = ShellQuote(scratchFolder + "COMPILEDONE.TMP");
  QStringList lines;
  lines << "rm -f " + marker;
  lines << "cd " + ShellQuote(sourceFolder);
  lines << "TASMTABS=" + ShellQuote(FolderWithoutSlash(tasmLocation)) + "; export TASMTABS";
  if (!includePath.isEmpty()) lines << "TASMINCLUDE=" + ShellQuote(includePath) + "; export TASMINCLUDE";
  // The assembler's standard output is redirected into OUTPUT.LOG in the scratch folder, the file
  // that ReadOutput interprets afterwards.
  lines << ShellQuote(tasmLocation) + " " + quotedArgs.join(u' ') + " > " +
               ShellQuote(scratchFolder + "OUTPUT.LOG");
  lines << "echo 'YOU CAN DELETE THIS FILE...' > " + marker;
  // A shell reads LF line ends; a CR would become part of each command.
  return lines.join(u'\n') + u'\n';
}

QString AssemblerIncludePath(const TKVNServices& services) {
  return IncludeFolders(services.Settings.DefaultProjectLocation, services.ProgramFolder).join(u':');
}

// Compares the destination with the record's source and with every project source, matching either
// a case-insensitive path comparison or common::SameFile on the encoded names; any match produces
// the refusal text.
QString DestinationRefusal(const TOutputFile& record, const TProject& project) {
  const std::string destination = QFile::encodeName(record.Destination).toStdString();
  auto same = [&](const QString& source) {
    return source.compare(record.Destination, Qt::CaseInsensitive) == 0 ||
           common::SameFile(QFile::encodeName(source).toStdString(), destination);
  };
  bool isSource = same(record.Source);
  for (const TProjectFile& f : project.Files) isSource = isSource || same(f.Source);
  if (!isSource) return {};
  return "Destination file is a source file of the project, it is not overwritten! (" + record.Destination +
         ")";
}

QString SaveBeforeCompileQuestion() {
  return "In order to compile, all files need to be saved...\rSave now and start compilation?";
}

// isFile is false both for a missing path and for a folder, so either one counts as a missing
// assembler.
bool AssemblerMissing(const TKVNSettings& settings) {
  return !QFileInfo(settings.TASMLocation).isFile();
}

QString MissingAssemblerMessage() {
  return "Can't find TASM.EXE, are you sure you've specified the TASM.EXE file in the settings "
         "screen?\rCompilation aborted...";
}

void TQuietCompileView::ProcessMessages() {
  QCoreApplication::processEvents();
}

// --- the run ---

TCompileResult TCompileDriver::Run(const QStringList& files) {
  // The counters and the cancel flag are per run and are reset here, because one driver can be run
  // more than once.
  FTotalErrors = 0;
  FProcessed = 0;
  FCancelled = false;
  TCompilerOutput& model = FContext.Output;
  // The run changes the current folder for each file: resolve a relative location first, and
  // never let a bare name be looked up in PATH.
  FTasm = QFileInfo(FContext.Services.Settings.TASMLocation).absoluteFilePath();
  FIncludePath = AssemblerIncludePath(FContext.Services);
  FView.ShowStatus("Initializing...");
  // From here on, each record starts with an error count of 1 and the "not compiled" text; only a
  // readable summary or a destination made can change that.
  ResetCompilerOutput(model, files, FContext.Project);
  // Each run has a folder of its own for the script, the log and the marker: two builds at
  // once (or two users' IDEs) never read each other's output. It goes when the run ends.
  const QString scratchBase = StateFolder(FContext.Services.ProgramFolder, TStateKind::Scratch);
  QTemporaryDir scratch(scratchBase + "compile-XXXXXX");
  // The trailing slash lets the other methods append file names directly; if the folder cannot be
  // made, FScratch stays empty and every file later fails to start with FScratchError as its
  // reason.
  FScratch = scratch.isValid() ? scratch.path() + u'/' : QString();
  FScratchError = scratch.isValid()
                      ? QString()
                      : "Can't make a compile folder in " + scratchBase + ": " + scratch.errorString();
  // The loop stops at the first file that returns false, which happens only on cancel; the files
  // after it are never processed.
  try {
    for (int i = 0; i < files.size(); ++i)
      if (!CompileFile(i, files[i])) break;
  } catch (...) {
    // Even when an exception escapes, the view stops its display and the error list is refreshed
    // before the exception is rethrown.
    FView.RunEnded();
    if (FHost) FHost->RefreshErrorList();
    throw;
  }
  FView.RunEnded();
  if (FHost) FHost->RefreshErrorList();

  // A file without a readable summary, or whose destination could not be made, keeps an error
  // count of 1 without adding to the total; it still is no successful compilation.
  bool errors = FTotalErrors > 0;
  // Only processed records are checked, so files never reached after a cancel, which still hold
  // their reset count of 1, do not turn a cancelled run into Errors; errors take precedence over a
  // cancel.
  for (int i = 0; i < FProcessed; ++i) errors = errors || model.Files[i].ErrorCount > 0;
  if (errors) return TCompileResult::Errors;
  return FCancelled ? TCompileResult::Cancelled : TCompileResult::Successful;
}

bool TCompileDriver::CompileFile(int index, const QString& path) {
  TCompilerOutput& model = FContext.Output;
  const TKVNSettings& settings = FContext.Services.Settings;
  TEventLog& log = FContext.Services.EventLog;

  FView.ShowStatus("Preparing to compile...");
  log.WriteLog("About to compile file '" + path + "'...");
  FView.ShowCurrent(path);
  FView.ShowProgress(index);
  FView.ShowFileState(index, ciAssembling, QString());
  FView.ProcessMessages();

  FContext.Services.Notifier.Notify(kvnFileAssembling, {path});

  const QFileInfo source(path);
  // The assembler finds the source by its plain name and writes its .obj and .lst next to it, so
  // the current folder is changed to the source's folder, and every return path restores oldDir.
  const QString folder = source.absolutePath();
  const QString oldDir = QDir::currentPath();
  QDir::setCurrent(folder);
  FView.ProcessMessages();
  // A cancel confirmed between two files ends the run before the next assembler starts.
  if (Cancel()) {
    FCancelled = true;
    QDir::setCurrent(oldDir);
    return false;
  }

  // There are no short names here: the assembler gets the plain file name from inside the
  // source's folder, as an argument of its own, so blanks need no care.
  const QString shortName = source.fileName();
  model.Files[index].ShortName = shortName;
  const QStringList args = TasmArguments(settings, shortName, FContext.LabelTable);

  const QString notStarted = StartAssembler(folder, shortName, args);
  // A cancel during the launch leaves the log unread, so the record keeps its "not compiled" text
  // and its count of 1.
  if (Cancel()) {
    FCancelled = true;
    QDir::setCurrent(oldDir);
    return false;
  }

  const TOutputReadResult read = ReadOutput(index, notStarted);
  TOutputFile& record = model.Files[index];
  switch (read.Outcome) {
    case TOutputOutcome::NoErrors:
      FView.ShowFileState(index, ciNoErrors, "[None]");
      log.WriteLog("Compilation done, no errors...");
      break;
    case TOutputOutcome::Errors:
      FView.ShowFileState(index, ciErrors, QString::number(read.Errors));
      FTotalErrors += read.Errors;
      FView.ShowErrorTotal(FTotalErrors);
      log.WriteLog("Compilation done, errors detected...");
      break;
    case TOutputOutcome::SummaryUnreadable:
      // An unreadable count puts the row back to the waiting image; with NoSummary the row keeps
      // the assembling image set earlier.
      FView.ShowFileState(index, ciWaiting, QString());
      break;
    case TOutputOutcome::NotStarted:
      FView.ShowFileState(index, ciErrors, QString());
      break;
    case TOutputOutcome::NoSummary:
      break;
  }

  // After the reset, only the NoErrors outcome sets the count to 0, so a destination is made only
  // for a clean assembly of a file that has one.
  if (record.ErrorCount == 0 && !record.Destination.isEmpty()) MakeDestinationFile(record, folder);

  // The notification goes out only when a summary line was found, i.e. for NoErrors, Errors or
  // SummaryUnreadable, and carries "TRUE" or "FALSE", CR LF reversed, then the full output.
  if (read.Outcome != TOutputOutcome::NoSummary && read.Outcome != TOutputOutcome::NotStarted)
    FContext.Services.Notifier.Notify(
        kvnFileAssembled,
        {QString(read.Outcome == TOutputOutcome::NoErrors ? "TRUE\n\r" : "FALSE\n\r") + record.Output});

  QDir::setCurrent(oldDir);
  FView.ProcessMessages();
  log.WriteLog("Compilation done...");

  // The listing is expected beside the source with the .lst extension, e.g. "/src/GAME.lst" for
  // GAME.ASM; if no such file exists, the path is cleared and no viewer is touched.
  QString listing = folder + "/" + ChangeFileExt(shortName, ".lst");
  if (!QFileInfo::exists(listing)) listing.clear();
  const bool hasErrors = record.ErrorCount > 0;
  if (FHost) {
    FHost->FileCompiled(path, listing, hasErrors);
    // After a clean compile, open viewers of the listing are reloaded, or the listing is opened
    // when OpenAfterCompile is set; these two conditions never both hold.
    if (!hasErrors && !settings.OpenAfterCompile && !listing.isEmpty()) FHost->ReloadListFileViewers(listing);
    if (!hasErrors && settings.OpenAfterCompile && !listing.isEmpty()) FHost->ShowListFile(listing);
  }
  ++FProcessed;
  FView.FileFinished(index, record, read.Outcome);
  FView.ShowProgress(index + 1);
  return true;
}

QString TCompileDriver::StartAssembler(const QString& folder, const QString& shortName,
                                       const QStringList& args) {
  // With no scratch folder there is nowhere to put the log, so every file reports this reason and
  // is treated as not started.
  if (!FScratchError.isEmpty()) return FScratchError;
  const QString logPath = FScratch + "OUTPUT.LOG";
  const QString marker = FScratch + "COMPILEDONE.TMP";
  const QString script = FScratch + "COMPILE.BAT";
  // Nothing of an earlier file or run may be read as this one's result: not its log, and not
  // the object file an earlier assembly left beside the source.
  for (const QString& old : {logPath, marker, folder + "/" + ChangeFileExt(shortName, ".obj")}) {
    QFile file(old);
    if (file.exists() && !file.remove()) return "Can't remove " + old + ": " + file.errorString();
  }
  QString error;
  // The script is written for both launch methods, but only the marker launch runs it.
  if (!SaveFileBytes(script, CompileScriptText(FScratch, folder, FTasm, args, FIncludePath).toUtf8(), &error))
    return "Can't write " + error;
  if (UsesMarkerLaunch(FTasm))
    return LaunchMarker(FContext.Services.Settings.TASMLocation, script, folder, marker);
  return LaunchDirect(FTasm, args, folder, logPath);
}

TOutputReadResult TCompileDriver::ReadOutput(int index, const QString& notStarted) {
  TCompilerOutput& model = FContext.Output;
  // An empty reason means the assembler ran, so its log is read; otherwise the record is filled
  // from the reason without reading any file.
  if (notStarted.isEmpty())
    return ReadCompilerOutput(model, index, FScratch + "OUTPUT.LOG", &FContext.Services.EventLog);
  // The count stays at 1 from the reset: a file that was never assembled did not succeed.
  TOutputFile& record = model.Files[index];
  const QString text = "Assembler not started for file '" + record.Source + "': " + notStarted;
  record.Output = "[" + text + "]\r\n";
  FContext.Services.EventLog.WriteLog(text);
  TOutputReadResult result;
  result.Outcome = TOutputOutcome::NotStarted;
  return result;
}

QString TCompileDriver::LaunchDirect(const QString& tasm, const QStringList& args, const QString& folder,
                                     const QString& log) {
  {
    // Creating and truncating the log first makes an unwritable log a start failure with a reason,
    // and leaves no earlier content if the process never writes.
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return "Can't create " + log + ": " + file.errorString();
  }
  // Allocated on the heap, because after a cancel the process must outlive this call.
  auto* process = new QProcess;
  process->setProgram(tasm);
  process->setArguments(args);
  process->setWorkingDirectory(folder);
  // The whole environment, not TASMTABS alone: a program here may need PATH, HOME or the
  // locale to run at all.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TASMTABS", FolderWithoutSlash(tasm));
  if (!FIncludePath.isEmpty()) env.insert("TASMINCLUDE", FIncludePath);
  process->setProcessEnvironment(env);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(log, QIODevice::Truncate);
  // Only standard output goes to the log; the assembler's standard error passes through to the
  // IDE's own.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start();
  // A timeout of -1 waits for as long as the start takes; on failure, the process error text
  // becomes the not-started reason.
  if (!process->waitForStarted(-1)) {
    const QString reason = tasm + ": " + process->errorString();
    delete process;
    return reason;
  }
  FView.ShowStatus("Compiling...");
  FContext.Services.EventLog.WriteLog("Launching TASM (16 bit) ('" + FContext.Services.Settings.TASMLocation +
                                      "')...");
  for (;;) {
    FView.ProcessMessages();
    // Polls the process every 10 ms between message runs, so the window stays responsive and a
    // cancel is noticed between polls.
    if (process->state() == QProcess::NotRunning || process->waitForFinished(10)) break;
    while (FView.CancelQuestionShowing()) FView.ProcessMessages();
    if (Cancel()) break;
  }
  if (process->state() == QProcess::NotRunning) {
    delete process;
    return {};
  }
  // Cancelled: the assembler is left to finish on its own and cleaned up when it does.
  process->setParent(QCoreApplication::instance());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return {};
}

QString TCompileDriver::LaunchMarker(const QString& tasm, const QString& script, const QString& folder,
                                     const QString& marker) {
  FContext.Services.EventLog.WriteLog("Launching TASM (32 bit) ('" + tasm + "')...");
  FView.ShowStatus("Compiling...");
  // The script's path is an argument of the shell, never part of a command text.
  if (!QProcess::startDetached("/bin/sh", {script}, folder)) return "Can't start /bin/sh for " + script;
  QElapsedTimer started;
  started.start();
  // Waits in 5 ms steps until the marker appears, a cancel is requested or FMarkerTimeoutMs passes
  // (20001 ms unless SetMarkerTimeout changed it); a timeout also returns empty, and the log is
  // then read as it stands.
  while (!QFileInfo::exists(marker) && !Cancel() && started.elapsed() < FMarkerTimeoutMs) {
    FView.ProcessMessages();
    QThread::msleep(5);
  }
  // The marker is removed whatever ended the wait, so it cannot signal completion for the next
  // file.
  QFile::remove(marker);
  return {};
}

void TCompileDriver::MakeDestinationFile(TOutputFile& record, const QString& folder) {
  FView.ShowStatus("Making destination file...");
  FContext.Services.EventLog.WriteLog("Going to make destination file...");
  FView.ProcessMessages();

  // Every failure records its message, marks the destination as not made and sets the count to 1;
  // that makes the file count as failed in Run without adding to FTotalErrors.
  auto fail = [&](const QString& message) {
    record.DestinationMessage = message;
    record.DestinationState = 0;
    record.ErrorCount = 1;
    FContext.Services.EventLog.WriteLog(message);
  };
  // Checked before anything is read or written, so a destination that names a project source is
  // never overwritten.
  const QString refusal = DestinationRefusal(record, FContext.Project);
  if (!refusal.isEmpty()) return fail(refusal);
  const QString objName = ChangeFileExt(record.ShortName, ".obj");
  const QString objPath = folder + "/" + objName;
  QFile obj(objPath);
  if (!obj.open(QIODevice::ReadOnly)) return fail("Can't read object file... (" + objName + ")");
  const QByteArray bytes = obj.readAll();
  // The error is checked after readAll, so a read that fails partway does not produce a truncated
  // destination.
  if (obj.error() != QFileDevice::NoError) return fail("Can't read object file... (" + objName + ")");
  obj.close();

  const QString destFolder = QFileInfo(record.Destination).absolutePath();
  if (!QDir().mkpath(destFolder)) return fail("Could not create output directory: " + destFolder + "...");

  QString reason;
  if (!SaveFileBytes(record.Destination, bytes, &reason)) {
    // The reason after the path it names (the message names the path already).
    const QString named = record.Destination + ": ";
    // For a reason such as "/out/GAME.BIN: Permission denied", only "Permission denied" is kept
    // after the path.
    if (reason.startsWith(named)) reason = reason.mid(named.size());
    return fail("Could not write destination file! (" + record.Destination + ") - " + reason);
  }

  // A destination that is the object file itself is the result: it stays.
  if (!common::SameFile(QFile::encodeName(objPath).toStdString(),
                        QFile::encodeName(record.Destination).toStdString()))
    QFile::remove(objPath);
  // State 1 marks a destination that was made; DestinationErrorLine reports only state 0 with a
  // message.
  record.DestinationState = 1;
}

// --- builds ---

QString BuildResultText(bool successful, const TCompilerOutput& output) {
  // For a successful build of one clean file the text is "TRUE", "/p/a.asm", "0" joined by CR LF.
  QStringList lines;
  lines << (successful ? "TRUE" : "FALSE");
  for (const auto& r : output.Files) lines << r.Source << QString::number(r.ErrorCount);
  return lines.join("\r\n");
}

bool BuildProject(const TBuildContext& context, const std::function<bool(const QStringList&)>& runCompile) {
  const TProject& project = context.Project;
  context.Services.Notifier.Notify(kvnBuildStarting, {project.FileName});
  context.Services.EventLog.WriteLog("Going to build project '" + project.FileName + "'...");
  // Only the project's build list is compiled; the finished notification reads the error counts
  // from context.Output, which the run has just filled.
  bool successful = runCompile(project.BuildList());
  context.Services.Notifier.Notify(kvnBuildFinished, {BuildResultText(successful, context.Output)});
  context.Services.EventLog.WriteLog("Done building project...");
  return successful;
}

bool RunBuild(const TBuildContext& context, ICompileHost* host, QWidget* parent) {
  // The lambda captures host and parent by reference, which is valid because BuildProject calls it
  // before RunBuild returns.
  return BuildProject(context,
                      [&](const QStringList& files) { return RunCompile(context, files, host, parent); });
}

}  // namespace korvane
