/*
 * Keeps one record per compiled source, with its assembler output, error count and destination
 * state, and turns those records into the texts that the IDE shows. ResetCompilerOutput has to run
 * first: it sizes the records to the file list and marks each one as not compiled with one error.
 * ReadCompilerOutput then reads a capped log and hands it to TakeOutputLines, which stores the
 * lines and derives the error count from the last summary line. ErrorPaneLines and ErrorListLines
 * later read those records back, using the record's short name to pick out and reformat the
 * assembler's error lines.
 */
#include "ide/build/CompilerOutput.h"

#include <QFile>

#include "ide/base/KVNServices.h"
#include "ide/projects/Project.h"
#include "ide/projects/TextLines.h"

namespace korvane {

const QString kNotCompiledText = QStringLiteral("Not compiled (compilation cancelled?)");
const QString kSummaryPrefix = QStringLiteral("tasm: Number of errors = ");
const QString kNoCompilationText = QStringLiteral("[No compilation done yet]");

namespace {

// The assembler prints a few hundred lines at most; a log beyond this is a runaway program,
// and loading it whole could exhaust memory.
constexpr qint64 kMaxOutputSize = 32 * 1024 * 1024;

bool ReadLog(const QString& path, QByteArray* bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // A log above 32 MiB is refused before anything is read; the caller then treats it like an
  // unreadable log.
  if (file.size() > kMaxOutputSize) return false;
  *bytes = file.read(kMaxOutputSize + 1);
  return file.error() == QFileDevice::NoError && bytes->size() <= kMaxOutputSize;
}

}  // namespace

QStringList TOutputFile::OutputLines() const {
  return SplitTextLines(Output);
}

const TOutputFile* TCompilerOutput::FindSource(const QString& path) const {
  // The first case-insensitive match wins, so with duplicate sources only the first record is ever
  // found.
  for (const auto& f : Files)
    if (f.Source.compare(path, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

void ResetCompilerOutput(TCompilerOutput& output, const QStringList& files, const TProject& project) {
  output.Files.assign(files.size(), TOutputFile{});
  for (int i = 0; i < files.size(); ++i) {
    TOutputFile& r = output.Files[i];
    r.Source = files[i];
    r.Output = kNotCompiledText;
    // A count of 1 makes any file that is never read count as failed, until a summary or the
    // driver says otherwise.
    r.ErrorCount = 1;
    int p = project.FindProjectFile(files[i]);
    if (p >= 0) r.Destination = project.Files[p].Destination;
  }
}

namespace {

// Keeps the lines as the record's output and interprets its summary line.
TOutputReadResult TakeOutputLines(TOutputFile& r, QStringList lines, TEventLog* log) {
  TOutputReadResult result;
  if (lines.isEmpty()) {
    // An empty log still gives one line, so last() below always has a line and the output says
    // what happened.
    lines << "[Output for file '" + r.Source + "' is EMPTY!!";
    if (log) log->WriteLog("Output for file '" + r.Source + "' is EMPTY!!");
  }
  r.Output = lines.join("\r\n") + "\r\n";

  QString last = lines.last();
  // A source that could not be opened has no summary line, so it is counted as exactly one error.
  if (!last.startsWith(kSummaryPrefix) && r.Output.contains("tasm: source file open error"))
    last = kSummaryPrefix + "1";
  if (!last.startsWith(kSummaryPrefix)) {
    result.Outcome = TOutputOutcome::NoSummary;  // the count keeps its reset value
    return result;
  }
  int n = 0;
  // The count text follows the prefix: "tasm: Number of errors = 3" yields the Errors outcome with
  // 3 errors, and a count below 1 is taken as no errors.
  if (!ParseDecimal(last.mid(kSummaryPrefix.size()), &n)) {
    result.Outcome = TOutputOutcome::SummaryUnreadable;
    r.ErrorCount = 1;
  } else if (n < 1) {
    result.Outcome = TOutputOutcome::NoErrors;
    r.ErrorCount = 0;
  } else {
    result.Outcome = TOutputOutcome::Errors;
    result.Errors = n;
    r.ErrorCount = n;
  }
  return result;
}

}  // namespace

TOutputReadResult ReadCompilerOutput(TCompilerOutput& output, int index, const QString& logPath,
                                     TEventLog* log) {
  if (index < 0 || index >= output.Count()) return {};
  QByteArray bytes;
  if (ReadLog(logPath, &bytes)) return ReadCompilerOutputBytes(output, index, bytes, log);
  TOutputFile& r = output.Files[index];
  if (log) log->WriteLog("Output not readable for file '" + r.Source + "'!!");
  // The placeholder line carries no summary, so an unreadable log always produces NoSummary and
  // the count keeps its reset value.
  return TakeOutputLines(r, {"[Output not readable for file '" + r.Source + "'!!]"}, log);
}

TOutputReadResult ReadCompilerOutputBytes(TCompilerOutput& output, int index, const QByteArray& bytes,
                                          TEventLog* log) {
  if (index < 0 || index >= output.Count()) return {};
  return TakeOutputLines(output.Files[index], SplitTextLines(DecodeText8(bytes)), log);
}

bool IsErrorLine(const TOutputFile& record, const QString& line) {
  // A record never reached has no short name; it has no error lines either.
  if (record.ShortName.isEmpty() || line.size() < record.ShortName.size()) return false;
  return QStringView(line).left(record.ShortName.size()).compare(record.ShortName, Qt::CaseInsensitive) == 0;
}

QString ErrorLineText(const TOutputFile& record, const QString& line) {
  return "L" + line.mid(record.ShortName.size() + 2);
}

QString DestinationErrorLine(const TOutputFile& record) {
  if (record.DestinationState == 0 && !record.DestinationMessage.isEmpty())
    return "Error creating destination file: " + record.DestinationMessage;
  return QString();
}

QStringList ErrorPaneLines(const TCompilerOutput& output, const QString& file) {
  const TOutputFile* r = output.FindSource(file);
  if (!r) return {};
  if (r->ErrorCount < 1) return {"Source file successfully compiled!"};

  QStringList out = r->OutputLines();
  QStringList pane;
  // Logs with fewer than three lines are shown whole; longer ones skip their first two lines and
  // leave out the "TASM: PASS" lines.
  if (out.size() < 3) {
    pane = out;
  } else {
    for (int i = 2; i < out.size(); ++i) {
      const QString& line = out[i];
      if (IsErrorLine(*r, line))
        pane << ErrorLineText(*r, line);
      else if (!line.startsWith("TASM: PASS", Qt::CaseInsensitive))
        pane << line;
    }
  }
  QString destination = DestinationErrorLine(*r);
  if (!destination.isEmpty()) pane << destination;
  if (pane.isEmpty()) return {"There are errors, but korvane can't determine what went wrong..."};
  pane << QString() << "Total number of errors: " + QString::number(r->ErrorCount);
  return pane;
}

TFileCompileResults CompileResultsOf(const TCompilerOutput& output, const QString& file) {
  // With no records there has been no compile, so the placeholder is returned with a count of 0.
  if (output.Count() == 0) return {{kNoCompilationText}, 0};
  const TOutputFile* record = output.FindSource(file);
  return {ErrorPaneLines(output, file), record ? record->ErrorCount : 0};
}

QStringList ErrorListLines(const TCompilerOutput& output) {
  if (output.Count() == 0) return {kNoCompilationText};
  QStringList list;
  for (const auto& r : output.Files) {
    if (r.ErrorCount <= 0) continue;
    const qsizetype before = list.size();
    QStringList out = r.OutputLines();
    // Error lines are picked out only when the output has more than one line; a single line can
    // only be a placeholder or a summary.
    if (out.size() > 1)
      for (const auto& line : out)
        if (IsErrorLine(r, line)) list << "\"" + r.Source + "\" - " + ErrorLineText(r, line);
    QString destination = DestinationErrorLine(r);
    if (!destination.isEmpty()) list << destination;
    // A failed file always shows: with no error line of its own, its last output line says
    // what happened (not started, no summary, cancelled), so the list never reads as success.
    if (list.size() == before) {
      QString last;
      for (qsizetype i = out.size() - 1; i >= 0 && last.isEmpty(); --i) last = out[i].trimmed();
      list << "\"" + r.Source + "\" - " + last;
    }
  }
  if (list.isEmpty()) return {"All sources successfully compiled!"};
  list << QString();
  // The total counts the entries listed above the blank line, including destination and last-line
  // entries, not the records' error counts.
  list << "Total number of errors: " + QString::number(list.size() - 1);
  return list;
}

}  // namespace korvane
