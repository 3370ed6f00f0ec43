#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QStringList>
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

// Result of running a built program to its end.
struct TRun {
  int ExitCode = -1;  // -1 when it crashed or did not finish in time
  QString Out, Err;
};
// Runs a built program (binPath(program)) with an argument list and waits for it.
TRun RunProgram(const QString& program, const QStringList& args, int timeoutMs = 120000);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
