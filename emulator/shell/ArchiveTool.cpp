/*
 * Runs an outside archiver as a child process and collects its stdout and stderr as one stream.
 * The program is resolved through PATH before anything starts, so a missing tool is reported
 * without a launch. Started tells a caller whether the process ran at all. ExitCode is -1 when the
 * process crashed or was killed after the timeout.
 */
#include "emulator/shell/ArchiveTool.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace velmox {

IArchiveTool::TResult TProcessArchiveTool::Run(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::string& workFolder) {
  TResult result;
  const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
  if (path.isEmpty()) {
    result.Problem = "not found on PATH";
    return result;
  }
  QStringList args;
  // Arguments are converted from the local 8-bit encoding, as are the host's file names.
  for (const std::string& a : arguments) args << QString::fromLocal8Bit(a.c_str());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"ARJ_SW", "UNZIP", "UNZIPOPT", "ZIP", "ZIPOPT"}) environment.remove(name);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromLocal8Bit(workFolder.c_str()));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(path, args);
  if (!process.waitForStarted()) {
    result.Problem = process.errorString().toStdString();
    return result;
  }
  process.closeWriteChannel();  // a question from the archiver gets end of input, never a hang
  result.Started = true;
  if (!process.waitForFinished(kTimeoutMs)) {
    // After the kill, the second wait lets the process end so that the output it produced so far
    // can still be read.
    process.kill();
    process.waitForFinished();
    result.Output = process.readAll().toStdString();
    result.Problem = "did not end within a minute";
    result.ExitCode = -1;
    return result;
  }
  result.Output = process.readAll().toStdString();
  result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

}  // namespace velmox
