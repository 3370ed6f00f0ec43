#pragma once
// Running the project's program in velmox: the program and its listing after a build, the
// emulator to start, its arguments, and the link to a running velmox over its command channel
// (common/VelmoxLink.h). A velmox that listens gets the program again instead of a second one
// being started; while connected, its stops bring the source line of the PC into view. A run
// while the velmox this IDE started has not opened its channel yet waits in a queue, without
// holding up the window, and goes out when the channel opens.
#include <QElapsedTimer>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "common/VelmoxLink.h"
#include "ide/run/ListingMap.h"

namespace korvane {

class IRunHost;
class TCompilerOutput;
class TProject;
class TfrmEditChild;

// The program a run starts: the destination of the chosen build-flagged file, else of the first
// (see ProgramSource; its object file beside the source when it has none), and that source's
// listing.
struct TRunTarget {
  QString Source;
  QString Binary;
  QString Listing;
};
// Empty Source when the project builds nothing or the last build did not reach that file.
TRunTarget RunTargetOf(const TProject& project, const TCompilerOutput& output, const QString& chosen = {});

// The emulator to start: "Emulator Location" (a name without a folder is looked up on the PATH),
// else velmox beside the IDE, else on the PATH; empty when there is none.
QString FindEmulator(const QString& location, const QString& programFolder);

// velmox's arguments: the program, its label table (the listing) and the breakpoints.
QStringList VelmoxArguments(const TRunTarget& target, const QStringList& breaks);

// The editor windows' breakpoints as addresses ("9004") through the listing. Lines with no code
// from there to the end of their file are counted in unplaced.
QStringList EditorBreakpoints(const QList<TfrmEditChild*>& editors, const TListingMap& map, int* unplaced);

class TVelmoxRun : public QObject {
  Q_OBJECT
 public:
  static constexpr int kConnectWaitMs = 300;
  // A velmox this IDE started gets this long to open its channel; a run queued for it until then
  // is dropped (and the user told) when it does not.
  static constexpr int kStartupWaitMs = 10000;
  static constexpr int kWatchIntervalMs = 200;

  explicit TVelmoxRun(IRunHost& host, QObject* parent = nullptr);
  ~TVelmoxRun() override;

  // Sends the run to the velmox that listens, queues it for the velmox this IDE started lately
  // (the latest run replaces one still queued), or starts emulator (as a process of its own, with
  // an argument list). False with the reason when none of it worked.
  bool Run(const TRunTarget& target, const QStringList& breaks, const QString& emulator, QString* error);
  bool Queued() const { return !FQueued.empty(); }
  // How long a started velmox gets to open its channel (kStartupWaitMs; tests shorten it).
  void SetStartupWait(int ms) { FStartupWaitMs = ms; }

  // The listing the stops are shown through (the last run's).
  void SetMap(TListingMap map) { FMap = std::move(map); }
  const TListingMap& Map() const { return FMap; }
  bool Connected() const { return FSocket.state() == QLocalSocket::ConnectedState; }

 private:
  bool Connect(int waitMs);
  // By value: the queued request is one of the callers' arguments.
  void Send(std::string request, QString programName);
  bool StartedOneLately() const;
  void Watch();
  void ReadReplies();
  void ShowStop(uint16_t pc);

  IRunHost& FHost;
  TListingMap FMap;
  QLocalSocket FSocket;
  common::TLineReader FLines;
  bool FWaitingForReply = false;
  QString FProgramName;
  qint64 FStartedPid = 0;
  QElapsedTimer FStarted;
  int FStartupWaitMs = kStartupWaitMs;
  // The request waiting for the started velmox's channel, and its program's name.
  std::string FQueued;
  QString FQueuedName;
  QTimer FWatch;
};

}  // namespace korvane
