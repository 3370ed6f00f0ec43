/*
 * Keeps one IDE per user and settings store. Open takes a lock file beside the socket path; the
 * winner removes any leftover socket and listens, while a loser gets false and calls Forward.
 * Forward connects, writes the NUL-terminated command line and folder, and gives up after
 * kHandOverWaitMs. In the first instance each accepted connection is buffered in a socket property
 * until ParseMessage finds both NULs. The socket is then closed, the pair is queued, and
 * MessageArrived tells the owner to drain the queue with TakeMessage.
 */
#include "ide/base/TellTail.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include "common/UserChannel.h"
#include "ide/base/KVNException.h"

namespace korvane {

namespace {
// Wire form: UTF-8 command line, NUL, UTF-8 folder, NUL. Each field is at most 511
// characters, so a message never needs more than this many bytes.
constexpr qsizetype kMaxMessageBytes = 2 * (TTellTail::kMaxFieldLength * 4 + 1);
// Messages beyond this many waiting ones are dropped, but MessageArrived still fires for them.
constexpr int kMaxQueuedMessages = 64;
constexpr int kIdleConnectionMs = 2000;

const char* const kCreateFailed = "Could not Create Kernel Objects!";
const char* const kHandOverFailed = "Could not Get the Mutex for Shared Memory!";

// Cutting after decoding keeps a field to kMaxFieldLength characters even when a peer sent more.
QString Field(const QByteArray& bytes) {
  return QString::fromUtf8(bytes).left(TTellTail::kMaxFieldLength);
}
}  // namespace

TTellTail::TTellTail(QObject* parent) : QObject(parent) {}

TTellTail::~TTellTail() {
  if (FServer) FServer->close();
}

QString TTellTail::ChannelPath() {
  const QString runtime = QFile::decodeName(common::PrivateRuntimeFolder().c_str());
  if (runtime.isEmpty()) return QString();
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QByteArray id = QCryptographicHash::hash(config.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  // For example "<runtime>/korvane-1000-" followed by the first 12 hex digits of the SHA-1 of the
  // config folder, so a different config folder gives a different channel.
  return runtime + QStringLiteral("/korvane-%1-%2").arg(getuid()).arg(QString::fromLatin1(id));
}

bool TTellTail::Open() {
  const QString path = ChannelPath();
  if (path.isEmpty()) throw EKVNException(kCreateFailed);
  FLock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // A lock is stale only when its owner is gone, however long the first instance runs.
  FLock->setStaleLockTime(0);
  // LockFailedError means another live process holds the lock, so this is a later instance; any
  // other error means the lock file itself could not be made.
  if (!FLock->tryLock(0)) {
    if (FLock->error() == QLockFile::LockFailedError) return false;
    throw EKVNException(kCreateFailed);
  }
  // The owner of an old socket file is gone (we hold the lock): clear it away.
  QLocalServer::removeServer(path);
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    delete server;
    // Unlocking here means a failed start leaves no lock behind.
    FLock->unlock();
    throw EKVNException(kCreateFailed);
  }
  FServer = server;
  connect(FServer, &QLocalServer::newConnection, this, &TTellTail::AcceptConnections);
  return true;
}

void TTellTail::Forward(const QString& commandLine, const QString& folder) {
  QByteArray payload = commandLine.left(kMaxFieldLength).toUtf8();
  payload += '\0';
  payload += folder.left(kMaxFieldLength).toUtf8();
  payload += '\0';

  const QString path = ChannelPath();
  if (path.isEmpty()) throw EKVNException(kHandOverFailed);
  QLocalSocket socket;
  QElapsedTimer clock;
  clock.start();
  // The first instance may hold the lock but not listen yet: try again until the wait
  // is over.
  for (;;) {
    socket.connectToServer(path);
    // Each attempt waits only for what is left of the 250 ms, and never less than 1 ms.
    const int left = kHandOverWaitMs - static_cast<int>(clock.elapsed());
    if (socket.waitForConnected(qMax(1, left))) break;
    socket.abort();
    if (clock.elapsed() >= kHandOverWaitMs) throw EKVNException(kHandOverFailed);
    QThread::msleep(10);
  }
  socket.write(payload);
  // The write gets its own 250 ms budget, counted from the moment of connecting.
  clock.restart();
  while (socket.bytesToWrite() > 0 && clock.elapsed() < kHandOverWaitMs)
    socket.waitForBytesWritten(qMax(1, kHandOverWaitMs - static_cast<int>(clock.elapsed())));
  if (socket.bytesToWrite() > 0) throw EKVNException(kHandOverFailed);
  socket.disconnectFromServer();
  // Waiting for the disconnect lets the data leave before this process ends.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kHandOverWaitMs);
}

bool TTellTail::TakeMessage(QString& commandLine, QString& folder) {
  if (FMessages.isEmpty()) return false;
  const auto m = FMessages.dequeue();
  commandLine = m.first.isEmpty() ? QStringLiteral("(empty)") : m.first;
  folder = m.second.isEmpty() ? QStringLiteral("(unknown)") : m.second;
  return true;
}

void TTellTail::AcceptConnections() {
  // Sockets become children of this object so they go with it; peers that fail the user check are
  // aborted at once.
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    socket->setParent(this);
    if (!common::PeerIsCurrentUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // A peer that never finishes its message is dropped.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    // The timer is a child of the socket, so it dies with the socket; if it fires first, the
    // half-sent message is dropped.
    connect(idle, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    idle->start(kIdleConnectionMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    // A peer may close right after writing, so the last bytes are read once more before the socket
    // goes; whatever is still incomplete then goes with it.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      ReadFrom(socket);
      socket->deleteLater();
    });
    ReadFrom(socket);
  }
}

// With 511-character fields the limit is 2 × (511 × 4 + 1) = 4090 bytes. With no second NUL yet,
// the message is incomplete under 4090 bytes and never valid at 4090 or more. A second NUL at
// index 4090 or beyond is also too long.
int TTellTail::ParseMessage(const QByteArray& bytes, QString& commandLine, QString& folder) {
  const qsizetype first = bytes.indexOf('\0');
  const qsizetype second = first < 0 ? -1 : bytes.indexOf('\0', first + 1);
  if (second < 0) return bytes.size() >= kMaxMessageBytes ? -1 : 0;
  if (second >= kMaxMessageBytes) return -1;
  commandLine = Field(bytes.left(first));
  folder = Field(bytes.mid(first + 1, second - first - 1));
  return 1;
}

void TTellTail::ReadFrom(QLocalSocket* socket) {
  // Partial data lives on the socket as a property between readyRead calls.
  QByteArray buffer = socket->property("kvnBuffer").toByteArray();
  // Reading at most one byte over the limit caps the buffer at 4091 bytes, which is enough for
  // ParseMessage to see that there is too much.
  buffer += socket->read(kMaxMessageBytes + 1 - buffer.size());
  QString commandLine, folder;
  const int state = ParseMessage(buffer, commandLine, folder);
  if (state == 0) {
    socket->setProperty("kvnBuffer", buffer);
    return;
  }
  // Disconnecting first keeps the abort's disconnected signal from calling ReadFrom again on a
  // socket that is about to be deleted.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (state < 0) return;
  if (FMessages.size() < kMaxQueuedMessages) FMessages.enqueue({commandLine, folder});
  emit MessageArrived();
}

}  // namespace korvane
