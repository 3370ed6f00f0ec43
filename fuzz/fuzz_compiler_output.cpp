// Feeds arbitrary bytes to the reader of the assembler's captured output and to the text
// builders of the error pane and the error list.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>

#include "ide/base/KVNServices.h"
#include "ide/build/CompilerOutput.h"
#include "ide/projects/Project.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const QString log = dir.path() + "/OUTPUT.LOG";
  // The static initializer runs once per process. It installs a handler that drops every Qt
  // message, and the comma expression makes the stored value true.
  static bool quiet =
      (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
  (void)quiet;
  {
    QFile f(log);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TCompilerOutput output;
  // Two sources are registered and record 0 is the one read below. Its short name is set by hand
  // to match the log's file name.
  ResetCompilerOutput(output, {"/src/NAME.ASM", "/src/other.asm"}, TProject{});
  output.Files[0].ShortName = "NAME.ASM";
  TKVNNotifier notifier;
  TEventLog eventLog(notifier);
  TOutputReadResult r = ReadCompilerOutput(output, 0, log, &eventLog);
  const TOutputFile& record = output.Files[0];
  // Invariants checked: an Errors outcome needs at least one counted error, NoErrors needs none,
  // and the captured output always ends with CR LF.
  if (r.Outcome == TOutputOutcome::Errors && record.ErrorCount < 1) __builtin_trap();
  if (r.Outcome == TOutputOutcome::NoErrors && record.ErrorCount != 0) __builtin_trap();
  if (!record.Output.endsWith("\r\n")) __builtin_trap();
  for (const auto& line : record.OutputLines())
    if (IsErrorLine(record, line)) ErrorLineText(record, line);
  // The path is given in a different case from the registered one.
  ErrorPaneLines(output, "/src/name.asm");
  ErrorListLines(output);
  return 0;
}
