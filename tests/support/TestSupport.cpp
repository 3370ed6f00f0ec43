#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

QString binDir() { return QStringLiteral(KORVANE_BIN_DIR); }
QString binPath(const QString& program) { return binDir() + "/" + program; }
QString testDataDir() { return QDir::cleanPath(QStringLiteral(KORVANE_TESTDATA_DIR)); }
QString sourceDir() { return QStringLiteral(KORVANE_SOURCE_DIR); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

TRun RunProgram(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(binPath(program), args);
  TRun r;
  if (!p.waitForFinished(timeoutMs)) return r;
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

}  // namespace testsupport
