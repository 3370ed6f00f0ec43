#pragma once
// One IDE per user: the first process owns a local socket in the user's private runtime
// folder; a later process hands it its command line and folder and ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QQueue>
#include <memory>

namespace korvane {

class TTellTail : public QObject {
  Q_OBJECT
 public:
  // Longest command line and longest folder that travel, in characters.
  static constexpr int kMaxFieldLength = 511;
  // How long a later instance waits for the first one to take its data.
  static constexpr int kHandOverWaitMs = 250;

  explicit TTellTail(QObject* parent = nullptr);
  ~TTellTail() override;

  // Decides who we are. True: this is the first instance and it now listens. False:
  // another instance runs. Throws EKVNException "Could not Create Kernel Objects!" when
  // the channel cannot be set up.
  bool Open();
  bool IsFirstInstance() const { return FServer != nullptr; }

  // Later instance: hands the command line and folder to the first one (each cut to
  // kMaxFieldLength). Throws EKVNException "Could not Get the Mutex for Shared Memory!"
  // when the first instance does not take them within the wait.
  void Forward(const QString& commandLine, const QString& folder);

  // First instance: the next forwarded command line and folder, oldest first. An empty
  // command line reads "(empty)", an empty folder "(unknown)".
  bool TakeMessage(QString& commandLine, QString& folder);

  // The socket's full path: per user (private runtime folder) and per settings store,
  // so that a test run with its own config folder has its own instance.
  static QString ChannelPath();

  // One forwarded message from the bytes read so far (UTF-8 command line, NUL, UTF-8
  // folder, NUL; fields cut to kMaxFieldLength): 1 complete, 0 incomplete, -1 never valid
  // (too long).
  static int ParseMessage(const QByteArray& bytes, QString& commandLine, QString& folder);

 signals:
  // A message is waiting for TakeMessage.
  void MessageArrived();

 private:
  void AcceptConnections();
  void ReadFrom(class QLocalSocket* socket);

  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr;
  QQueue<QPair<QString, QString>> FMessages;
};

}  // namespace korvane
