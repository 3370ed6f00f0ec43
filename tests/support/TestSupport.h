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

// A character device standing for /dev/null or /dev/full (name "null" or "full") for tests of
// writers. As root it is a node made in folder, so a writer that wrongly replaces devices harms
// only the test's own; otherwise the real one, which an ordinary user cannot replace. Empty when
// there is none to be had.
QString charDevice(const QString& folder, const QString& name);
bool isCharDevice(const QString& path);
bool isFifo(const QString& path);

// The read end of a FIFO, opened before anything writes to it so that neither side waits (and a
// writer that wrongly replaces the FIFO leaves it empty instead of hanging the test). Its buffer
// holds 1 MB, so a writer in the same test or a child process never blocks.
class TFifoReader {
 public:
  explicit TFifoReader(const QString& path);
  ~TFifoReader();
  TFifoReader(const TFifoReader&) = delete;
  TFifoReader& operator=(const TFifoReader&) = delete;
  bool IsOpen() const { return FFd >= 0; }
  // What was written so far.
  QByteArray ReadAll();

 private:
  int FFd = -1;
};

}  // namespace testsupport
