/*
 * Serves the command channel over a local socket. A lock file makes sure only one velmox listens
 * on a channel path. Accept admits up to kMaxPeers connections from the current user, each with
 * its own line reader and request reader kept in FPeers. ReadFrom feeds incoming bytes through
 * both readers, hands each complete request to OnRun and answers it with one line. TellStopped
 * sends the stop address to every peer and remembers it for peers that connect later, until
 * TellRunning clears it.
 */
#include "emulator/shell/CommandChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include "common/UserChannel.h"

namespace velmox {

TCommandChannel::TCommandChannel(QObject* parent) : QObject(parent) {}

TCommandChannel::~TCommandChannel() {
  // Sockets are disconnected from this object first, so no socket signal reaches the channel while
  // it is torn down.
  for (auto& [socket, peer] : FPeers) socket->disconnect(this);
  if (FServer) FServer->close();
}

bool TCommandChannel::Open(const QString& path, QString* error) {
  FPath = path.isEmpty() ? QFile::decodeName(common::VelmoxChannelPath().c_str()) : path;
  if (FPath.isEmpty()) {
    if (error) *error = "no private runtime folder for the command channel";
    return false;
  }
  FLock = std::make_unique<QLockFile>(FPath + ".lock");
  // Stale only when its owner is gone, however long that velmox runs.
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0)) {
    // A lock held by another velmox fails with LockFailedError and leaves error untouched, as
    // Open's contract says. Other lock failures are reported.
    if (error && FLock->error() != QLockFile::LockFailedError)
      *error = "cannot lock " + FPath + ".lock for the command channel";
    FLock.reset();
    return false;
  }
  // We hold the lock: a socket file left there belongs to a velmox that is gone.
  QLocalServer::removeServer(FPath);
  auto* server = new QLocalServer(this);
  // The socket is made accessible to the current user only.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(FPath)) {
    if (error) *error = FPath + ": " + server->errorString();
    delete server;
    FLock.reset();
    return false;
  }
  FServer = server;
  connect(FServer, &QLocalServer::newConnection, this, &TCommandChannel::Accept);
  return true;
}

void TCommandChannel::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    // Parenting the socket to the channel ties its lifetime to the channel, even for a socket that
    // is then refused.
    socket->setParent(this);
    if (int(FPeers.size()) >= kMaxPeers ||
        !common::PeerIsCurrentUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // operator[] inserts a new peer with empty readers.
    FPeers[socket];
    // A peer that arrives while emulation is stopped hears the stop address before any reply.
    if (FStoppedAt) socket->write(QByteArray::fromStdString(common::VelmoxStoppedLine(*FStoppedAt) + "\n"));
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
    // Data already buffered on arrival is handled now rather than waiting for the next readyRead.
    ReadFrom(socket);
  }
}

void TCommandChannel::ReadFrom(QLocalSocket* socket) {
  const auto it = FPeers.find(socket);
  if (it == FPeers.end()) return;
  TPeer& peer = it->second;
  // A peer that breaks the line limit is cut off at once.
  if (!peer.Lines.Add(socket->readAll().toStdString())) return Drop(socket);
  for (std::string line; peer.Lines.Next(line);) {
    std::string why;
    switch (peer.Request.Line(line, &why)) {
      case common::TVelmoxRequestReader::TResult::More:
        break;
      case common::TVelmoxRequestReader::TResult::Error:
        socket->write(QByteArray::fromStdString("error " + why + "\n"));
        break;
      case common::TVelmoxRequestReader::TResult::Request: {
        const common::TVelmoxRequest request = peer.Request.Take();
        TProgramLaunch launch;
        launch.Program = QString::fromStdString(request.Program);
        launch.Symbols = QString::fromStdString(request.Symbols);
        for (const std::string& b : request.Breaks) launch.Breaks << QString::fromStdString(b);
        const QString refused = OnRun ? OnRun(launch) : QString("nothing here runs programs");
        // The request may have run the whole event loop's worth of work: the peer may be gone.
        if (!FPeers.count(socket)) return;
        // A reply is one line.
        const QByteArray reason = refused.simplified().toUtf8();
        // A refusal such as "bad\n path" goes out as "error bad path". An empty refusal means the
        // program runs, and the reply is ok.
        socket->write(refused.isEmpty() ? QByteArray("ok\n") : "error " + reason + "\n");
        break;
      }
    }
  }
}

void TCommandChannel::Drop(QLocalSocket* socket) {
  // A socket that is not in the map was already dropped, so a repeated disconnected signal does
  // nothing.
  if (!FPeers.erase(socket)) return;
  socket->disconnect(this);
  socket->abort();
  // deleteLater is used because Drop can run from inside the socket's own signal.
  socket->deleteLater();
}

void TCommandChannel::TellStopped(uint16_t pc) {
  // Recorded even when no peer is connected, so the next peer to connect is told.
  FStoppedAt = pc;
  const QByteArray line = QByteArray::fromStdString(common::VelmoxStoppedLine(pc) + "\n");
  for (auto& [socket, peer] : FPeers) socket->write(line);
}

}  // namespace velmox
