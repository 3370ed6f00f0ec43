/*
 * Helpers shared by the tests: folder paths fixed at build time through KORVANE_* macros, and
 * whole-file reads and writes that throw std::runtime_error on failure. RunProgram runs a built
 * program to its end and collects its exit code and output. Further helpers probe for character
 * devices and FIFOs, and TFifoReader opens a FIFO's read end without blocking, then drains
 * whatever has been written so far.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

QString binDir() {
  return QStringLiteral(KORVANE_BIN_DIR);
}
QString binPath(const QString& program) {
  return binDir() + "/" + program;
}
QString testDataDir() {
  return QDir::cleanPath(QStringLiteral(KORVANE_TESTDATA_DIR));
}
QString sourceDir() {
  return QStringLiteral(KORVANE_SOURCE_DIR);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // The parent folders are made first, so a path inside a new subfolder can be written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

TRun RunProgram(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(binPath(program), args);
  TRun r;
  // On a timeout the default TRun comes back, with ExitCode -1 and empty text.
  if (!p.waitForFinished(timeoutMs)) return r;
  // A crash also maps to -1, so a caller cannot tell a crash from a timeout by the code alone.
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

QString charDevice(const QString& folder, const QString& name) {
  const QString path = ::geteuid() == 0 ? folder + "/" + name : "/dev/" + name;
  const QByteArray native = path.toLocal8Bit();
  // Only as root is a node made, in folder; any name other than "full" gets minor 3.
  if (::geteuid() == 0 &&
      ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, name == "full" ? 7 : 3)) != 0)
    return {};
  if (!isCharDevice(path)) return {};
  // A folder mounted without devices lets the node be made but not opened.
  const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

bool isCharDevice(const QString& path) {
  struct stat st;
  // lstat does not follow links, so a symlink to a device counts as neither a device nor a FIFO.
  return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool isFifo(const QString& path) {
  struct stat st;
  return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TFifoReader::TFifoReader(const QString& path) {
  FFd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Grows the pipe buffer; the result is not checked, so on failure the default size stays.
  if (FFd >= 0) ::fcntl(FFd, F_SETPIPE_SZ, 1 << 20);
}

TFifoReader::~TFifoReader() {
  if (FFd >= 0) ::close(FFd);
}

QByteArray TFifoReader::ReadAll() {
  QByteArray bytes;
  char buf[1 << 16];
  // Reads 64 KiB at a time until read returns 0 or -1. On this non-blocking descriptor an empty
  // FIFO returns -1 at once, so the call ends with what was there. A descriptor that never opened
  // gives an empty result.
  for (ssize_t n; FFd >= 0 && (n = ::read(FFd, buf, sizeof buf)) > 0;) bytes.append(buf, n);
  return bytes;
}

}  // namespace testsupport
