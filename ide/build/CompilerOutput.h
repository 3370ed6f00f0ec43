#pragma once
// The results of the last compile or build: one record per assembled file with the
// assembler's printed output, the error count read from it and the outcome of making the
// destination file. The error pane, the error list and the output views all read it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "ide/editor/EditorHost.h"

namespace korvane {

class TEventLog;
class TProject;

struct TOutputFile {
  QString Source;     // full path of the assembled source
  QString ShortName;  // file name the assembler was given; empty when never reached
  QString Destination;
  QString Output;  // printed output, lines joined with CR LF and a final CR LF
  int32_t ErrorCount = 0;
  int32_t DestinationState = -1;  // -1 not attempted, 1 made, 0 not made
  QString DestinationMessage;

  QStringList OutputLines() const;
};

class TCompilerOutput {
 public:
  std::vector<TOutputFile> Files;
  int Count() const { return int(Files.size()); }
  // The record whose source equals path (case-insensitive), or nullptr.
  const TOutputFile* FindSource(const QString& path) const;
};

// NotStarted: the assembler never ran (its scratch files or the process could not be made);
// the record's output says why and it counts as failed.
enum class TOutputOutcome { NoErrors, Errors, SummaryUnreadable, NoSummary, NotStarted };

struct TOutputReadResult {
  TOutputOutcome Outcome = TOutputOutcome::NoSummary;
  int Errors = 0;  // N of "errors (N)"
};

extern const QString kNotCompiledText;    // "Not compiled (compilation cancelled?)"
extern const QString kSummaryPrefix;      // "tasm: Number of errors = "
extern const QString kNoCompilationText;  // "[No compilation done yet]"

// One fresh record per listed file; the destination is the project entry's with the same
// source (case-insensitive), empty when the file is not in the project.
void ResetCompilerOutput(TCompilerOutput& output, const QStringList& files, const TProject& project);

// Reads the captured output at logPath into record index and interprets its summary line.
// Never throws: unreadable, empty or oversized output becomes a placeholder text (and a
// line in the event log, when one is given).
TOutputReadResult ReadCompilerOutput(TCompilerOutput& output, int index, const QString& logPath,
                                     TEventLog* log = nullptr);
// The same on output already in memory.
TOutputReadResult ReadCompilerOutputBytes(TCompilerOutput& output, int index, const QByteArray& bytes,
                                          TEventLog* log = nullptr);

// An error line starts with the record's short name (case-insensitive).
bool IsErrorLine(const TOutputFile& record, const QString& line);
// "NAME.ASM line 0012: msg" -> "Line 0012: msg".
QString ErrorLineText(const TOutputFile& record, const QString& line);

// The error pane text of an editor window showing file (one entry per line); empty when no
// record has that source.
QStringList ErrorPaneLines(const TCompilerOutput& output, const QString& file);
// What an editor window of file shows in its error pane: "[No compilation done yet]" before
// the first run, else the pane lines, with the record's error count.
TFileCompileResults CompileResultsOf(const TCompilerOutput& output, const QString& file);
// The complete error list of the last run.
QStringList ErrorListLines(const TCompilerOutput& output);
// "Error creating destination file: " + message when making the destination failed, else empty.
QString DestinationErrorLine(const TOutputFile& record);

}  // namespace korvane
