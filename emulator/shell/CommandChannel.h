#pragma once
// velmox's end of the command channel (common/VelmoxLink.h): the first velmox of a user (and
// settings folder) listens on the channel's socket, open to the user alone; a peer of another user
// is turned away. Each peer sends requests ("load this program, with these labels and
// breakpoints, and run it"), gets "ok" or "error TEXT" for each, and hears "stopped HHHH" whenever
// emulation stops, for as long as it stays connected.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "common/VelmoxLink.h"
#include "emulator/shell/ProgramRun.h"

class QLocalServer;
class QLocalSocket;

namespace velmox {

class TCommandChannel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxPeers = 8;

  explicit TCommandChannel(QObject* parent = nullptr);
  ~TCommandChannel() override;

  // Listens on path (empty: the user's channel). False when another velmox owns it (nothing is
  // said) or when it cannot be set up (error says why).
  bool Open(const QString& path = QString(), QString* error = nullptr);
  bool IsOpen() const { return FServer != nullptr; }
  QString Path() const { return FPath; }

  // Runs a request; returns the reason it was refused, empty when it runs.
  std::function<QString(const TProgramLaunch& launch)> OnRun;

  // Tells every peer where emulation stopped; a peer that connects while it stays stopped is
  // told on arrival (an IDE that joins just after a breakpoint was hit).
  void TellStopped(uint16_t pc);
  void TellRunning() { FStoppedAt.reset(); }

 private:
  struct TPeer {
    common::TLineReader Lines;
    common::TVelmoxRequestReader Request;
  };
  void Accept();
  void ReadFrom(QLocalSocket* socket);
  void Drop(QLocalSocket* socket);

  QString FPath;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr;
  std::map<QLocalSocket*, TPeer> FPeers;
  std::optional<uint16_t> FStoppedAt;
};

}  // namespace velmox
