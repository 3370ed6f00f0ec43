/*
 * Finds what to run and where, and talks to a running velmox over a local socket. Run tries, in
 * order, queueing for a velmox this object started within FStartupWaitMs that has not opened its
 * channel, a direct connection, and a detached start of the emulator; the Watch timer then joins
 * the new channel and sends what was queued. ReadReplies turns the channel's lines into status
 * messages and, through the map set by SetMap, into stop lines in the editors. FWaitingForReply,
 * set by Send and cleared by a reply or a disconnect, keeps stops of a replaced program from being
 * shown.
 */
#include "ide/run/VelmoxRun.h"

#include <signal.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "ide/build/CompileDriver.h"
#include "ide/build/CompilerOutput.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"
#include "ide/run/ProgramChoice.h"
#include "ide/run/RunHost.h"

namespace korvane {

namespace {

// 36868 gives "9004"; the width is a minimum, so values above 0xFFFF give more than four digits.
QString Hex4(unsigned value) {
  return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// A folder, or a file without execute permission, does not count as a program.
bool IsProgram(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// Running: not gone, nor a zombie its parent (the system's first process) has not reaped.
bool ProcessAlive(qint64 pid) {
  // Signal 0 sends nothing; it only tells whether the process exists and may be signalled.
  if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // Where /proc cannot be read, the process is taken as alive.
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  // The state letter follows the last ')' of the command name and a space, so parentheses or
  // spaces inside the name do not shift it: "123 (vel mox) Z ..." yields "Z".
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) != "Z";
}

}  // namespace

TRunTarget RunTargetOf(const TProject& project, const TCompilerOutput& output, const QString& chosen) {
  const QString source = ProgramSource(project, chosen);
  if (source.isEmpty()) return {};
  const TOutputFile* record = output.FindSource(source);
  // A record without a ShortName gives an empty target, as if the build had not reached that file.
  if (!record || record->ShortName.isEmpty()) return {};
  const QString folder = QFileInfo(record->Source).absolutePath() + u'/';
  TRunTarget t;
  t.Source = record->Source;
  // A DestinationState of 1 selects the recorded destination; any other state falls back to the
  // object file beside the source.
  t.Binary = record->DestinationState == 1
                 ? record->Destination
                 : folder + ChangeFileExt(record->ShortName, QStringLiteral(".obj"));
  // The listing is always looked for beside the source, with the .lst extension.
  t.Listing = folder + ChangeFileExt(record->ShortName, QStringLiteral(".lst"));
  return t;
}

QString FindEmulator(const QString& location, const QString& programFolder) {
  if (!location.isEmpty()) {
    // A bare name is searched on the PATH; a name with a folder is used only if it is a program,
    // so a wrong path gives empty rather than a PATH match.
    if (!location.contains(u'/')) return QStandardPaths::findExecutable(location);
    return IsProgram(location) ? location : QString();
  }
  // programFolder is joined without a separator.
  const QString beside = programFolder + QStringLiteral("velmox");
  if (IsProgram(beside)) return beside;
  return QStandardPaths::findExecutable(QStringLiteral("velmox"));
}

QStringList VelmoxArguments(const TRunTarget& target, const QStringList& breaks) {
  QStringList args{QStringLiteral("--run"), target.Binary};
  // The listing is passed only when it exists, so a run without one still starts, without labels.
  if (QFileInfo::exists(target.Listing)) args << QStringLiteral("--symbols") << target.Listing;
  for (const QString& b : breaks) args << QStringLiteral("--break") << b;
  return args;
}

QStringList EditorBreakpoints(const QList<TfrmEditChild*>& editors, const TListingMap& map, int* unplaced) {
  QStringList breaks;
  int missed = 0;
  for (TfrmEditChild* editor : editors) {
    for (const int line : editor->BreakpointLines()) {
      // The editor's breakpoint lines are 0-based and the listing's 1-based, hence the +1.
      const std::optional<uint16_t> at = map.AddressOf(editor->Document().FileName(), line + 1);
      if (!at) {
        ++missed;
        continue;
      }
      const QString text = Hex4(*at);
      // Breakpoints that move forward to the same code line give one address, so each address is
      // sent once.
      if (!breaks.contains(text)) breaks << text;
    }
  }
  if (unplaced) *unplaced = missed;
  return breaks;
}

// ---------------------------------------------------------------------------------------------

TVelmoxRun::TVelmoxRun(IRunHost& host, QObject* parent) : QObject(parent), FHost(host) {
  connect(&FSocket, &QLocalSocket::readyRead, this, &TVelmoxRun::ReadReplies);
  // A lost connection drops any half-read reply and the wait for an answer, so the next connection
  // starts clean.
  connect(&FSocket, &QLocalSocket::disconnected, this, [this] {
    FLines = {};
    FWaitingForReply = false;
  });
  FWatch.setInterval(kWatchIntervalMs);
  connect(&FWatch, &QTimer::timeout, this, &TVelmoxRun::Watch);
}

TVelmoxRun::~TVelmoxRun() {
  // The socket closes last, as a member; its goodbye must not reach the members gone before it.
  FSocket.disconnect(this);
}

bool TVelmoxRun::Run(const TRunTarget& target, const QStringList& breaks, const QString& emulator,
                     QString* error) {
  std::string why;
  // The request is encoded before any connection is tried, so a run that cannot be encoded changes
  // nothing.
  common::TVelmoxRequest request{target.Binary.toStdString(), {}, {}};
  if (QFileInfo::exists(target.Listing)) request.Symbols = target.Listing.toStdString();
  for (const QString& b : breaks) request.Breaks.push_back(b.toStdString());
  const std::string text = common::EncodeVelmoxRequest(request, &why);
  if (text.empty()) {
    if (error) *error = QString::fromStdString(why);
    return false;
  }
  const QString name = QFileInfo(target.Binary).fileName();
  // The velmox started lately may take seconds to open its channel: the run waits for it in the
  // queue, and the window goes on.
  if (StartedOneLately() && !Connect(0)) {
    // A later run replaces the one queued here; the watch timer sends it once the channel opens.
    FQueued = text;
    FQueuedName = name;
    FWatch.start();
    FHost.ShowRunStatus(QStringLiteral("VELMOX is starting: ") + name +
                        QStringLiteral(" goes to it once its command channel opens"));
    return true;
  }
  // A velmox already listening gets the program, after waiting up to kConnectWaitMs for its
  // channel.
  if (Connect(kConnectWaitMs)) {
    Send(text, name);
    return true;
  }
  if (emulator.isEmpty()) {
    if (error)
      *error =
          QStringLiteral("VELMOX was not found. Set \"Emulator Location\" on the settings' \"Other\" page.");
    return false;
  }
  // The emulator starts in the binary's folder with the run on its command line; its pid lets
  // StartedOneLately tell whether it still runs.
  if (!QProcess::startDetached(emulator, VelmoxArguments(target, breaks),
                               QFileInfo(target.Binary).absolutePath(), &FStartedPid)) {
    if (error) *error = QStringLiteral("Could not start ") + emulator;
    FStartedPid = 0;
    return false;
  }
  FQueued.clear();  // the new velmox has the latest run on its command line
  FProgramName = name;
  // This opens the startup window during which later runs are queued instead of starting another
  // velmox.
  FStarted.start();
  FWatch.start();
  FHost.ShowRunStatus(QStringLiteral("VELMOX started with ") + name);
  return true;
}

void TVelmoxRun::Send(std::string request, QString programName) {
  FQueued.clear();
  FProgramName = programName;
  // Stays set until an Ok or Error line arrives or the connection drops.
  FWaitingForReply = true;
  FSocket.write(QByteArray::fromStdString(request));
  FSocket.flush();
  FHost.ShowRunStatus(QStringLiteral("VELMOX: loading ") + programName + QStringLiteral("..."));
}

bool TVelmoxRun::StartedOneLately() const {
  // All three must hold: a start was recorded, it is within FStartupWaitMs, and that process still
  // runs.
  return FStarted.isValid() && FStarted.elapsed() < FStartupWaitMs && ProcessAlive(FStartedPid);
}

bool TVelmoxRun::Connect(int waitMs) {
  if (Connected()) return true;
  const QString path = QString::fromLocal8Bit(common::VelmoxChannelPath().c_str());
  // An empty channel path, like a missing socket file, ends the attempt at once without waiting.
  if (path.isEmpty()) return false;
  // No socket: nobody to wait for.
  if (!QFileInfo::exists(path)) return false;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Each try aborts the previous socket and resets the line reader, so nothing half-read from an
    // earlier connection is mixed into the new one.
    FSocket.abort();
    FLines = {};
    FSocket.connectToServer(path);
    // Each wait lasts 1 to 50 ms, capped by the time left, with 20 ms pauses between tries; waitMs
    // 0 makes a single 1 ms try.
    if (FSocket.waitForConnected(std::max(1, std::min(50, waitMs - int(clock.elapsed()))))) return true;
    if (clock.elapsed() >= waitMs) break;
    QThread::msleep(20);
  }
  FSocket.abort();
  return false;
}

// After a start: the new velmox's channel is joined as soon as it opens, to hear its stops and
// take the run queued for it. A velmox that ends or keeps its channel shut drops that run.
void TVelmoxRun::Watch() {
  // While the started velmox runs, is within its window and has no channel yet, the timer keeps
  // ticking; every other case ends the watch.
  if (!Connected() && StartedOneLately() && !Connect(0)) return;
  FWatch.stop();
  if (FQueued.empty()) return;
  if (Connected()) {
    Send(FQueued, FQueuedName);
    return;
  }
  // Reached when the window passed or the process ended without a channel; the queued run is
  // dropped, and the message depends on whether the process still runs.
  FQueued.clear();
  const bool ended = !ProcessAlive(FStartedPid);
  const QString text = (ended ? QStringLiteral("VELMOX ended before it opened its command channel: ")
                              : QStringLiteral("VELMOX did not open its command channel in time: ")) +
                       FQueuedName + QStringLiteral(" was not loaded");
  FHost.ShowRunStatus(text);
  FHost.LogRunEvent(text);
}

void TVelmoxRun::ReadReplies() {
  // When the line reader refuses the data, the connection is aborted and nothing from this read is
  // parsed.
  if (!FLines.Add(FSocket.readAll().toStdString())) {
    FSocket.abort();
    return;
  }
  for (std::string line; FLines.Next(line);) {
    const common::TVelmoxReply reply = common::ParseVelmoxReply(line);
    switch (reply.Kind) {
      case common::TVelmoxReply::TKind::Ok:
        FWaitingForReply = false;
        FHost.ShowRunStatus(QStringLiteral("VELMOX runs ") + FProgramName);
        break;
      case common::TVelmoxReply::TKind::Error:
        FWaitingForReply = false;
        FHost.ShowRunStatus(QStringLiteral("VELMOX did not run ") + FProgramName + QStringLiteral(": ") +
                            QString::fromStdString(reply.Text));
        break;
      case common::TVelmoxReply::TKind::Stopped:
        // A stop before the answer belongs to the program that was replaced.
        if (!FWaitingForReply) ShowStop(reply.Address);
        break;
      // Lines of an unknown kind are ignored.
      case common::TVelmoxReply::TKind::Unknown:
        break;
    }
  }
}

void TVelmoxRun::ShowStop(uint16_t pc) {
  // An address that no listing line covers, or a source whose editor cannot be brought up, shows
  // only the hex address.
  const TListingLine* line = FMap.LineAt(pc);
  TfrmEditChild* editor = line ? FHost.BringEditorToFront(line->File) : nullptr;
  if (!editor) {
    FHost.ShowRunStatus(QStringLiteral("VELMOX stopped at ") + Hex4(pc));
    return;
  }
  // Listing lines are 1-based and the editor's stop line is 0-based.
  editor->ShowStopLine(line->Line - 1);
  FHost.ShowRunStatus(QStringLiteral("VELMOX stopped at %1: %2 line %3")
                          .arg(Hex4(pc), QFileInfo(line->File).fileName())
                          .arg(line->Line));
}

}  // namespace korvane
