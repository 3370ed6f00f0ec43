#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

}  // namespace testsupport
