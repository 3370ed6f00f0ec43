#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Folder of the built programs and their data files.
QString binDir();
// Path of a built program, e.g. binPath("tasm").
QString binPath(const QString& program);
// The shared test data folder (Z80 exercisers, ...).
QString testDataDir();
// The source tree's root.
QString sourceDir();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
