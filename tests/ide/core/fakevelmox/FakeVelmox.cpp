// A stand-in for velmox in the IDE's run tests. It writes its process id and each argument to the
// file $KORVANE_FAKE_VELMOX_LOG ("pid N", "arg X"), listens on the user's velmox channel, writes
// every line a peer sends ("got X"), answers each request with "ok" and then reports a stop at
// the request's first breakpoint. The first peer also hears a stop at the first --break of the
// command line, as a velmox started with one would say once it got there. It ends when its last
// peer leaves, or after a minute.
// With $KORVANE_FAKE_VELMOX_GATE set it is a velmox slow to start: its channel opens only once
// that file exists ("listening"), and a file saying "exit" makes it end without opening it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <memory>

#include "common/VelmoxLink.h"

namespace {

QFile gLog;

void Record(const QString& line) {
  gLog.write((line + "\n").toUtf8());
  gLog.flush();
}

QByteArray StopLine(const std::string& where) {
  const uint16_t pc = uint16_t(std::stoul(where, nullptr, 16));
  return QByteArray::fromStdString(common::VelmoxStoppedLine(pc) + "\n");
}

// False when the gate says "exit" (or never opens).
bool WaitAtTheGate() {
  const QString gate = qEnvironmentVariable("KORVANE_FAKE_VELMOX_GATE");
  if (gate.isEmpty()) return true;
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(gate)) {
    if (clock.elapsed() > 60000) return false;
    QThread::msleep(20);
  }
  QFile file(gate);
  return !file.open(QIODevice::ReadOnly) || file.readAll().trimmed() != "exit";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  gLog.setFileName(qEnvironmentVariable("KORVANE_FAKE_VELMOX_LOG"));
  if (!gLog.open(QIODevice::Append)) return 3;
  Record("pid " + QString::number(QCoreApplication::applicationPid()));
  std::string firstBreak;
  const QStringList args = app.arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    Record("arg " + args[i]);
    if (args[i] == "--break" && i + 1 < args.size() && firstBreak.empty())
      firstBreak = args[i + 1].toStdString();
  }

  if (!WaitAtTheGate()) {
    Record("exit");
    return 5;
  }
  const QString path = QString::fromStdString(common::VelmoxChannelPath());
  QLocalServer::removeServer(path);
  QLocalServer server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server.listen(path)) return 4;
  Record("listening");
  int peers = 0;
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      ++peers;
      if (!firstBreak.empty()) socket->write(StopLine(firstBreak));
      firstBreak.clear();
      auto lines = std::make_shared<common::TLineReader>();
      auto request = std::make_shared<common::TVelmoxRequestReader>();
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [=] {
        lines->Add(socket->readAll().toStdString());
        std::string why;
        for (std::string line; lines->Next(line);) {
          Record("got " + QString::fromStdString(line));
          if (request->Line(line, &why) != common::TVelmoxRequestReader::TResult::Request) continue;
          const common::TVelmoxRequest r = request->Take();
          socket->write("ok\n");
          if (!r.Breaks.empty()) socket->write(StopLine(r.Breaks.front()));
        }
      });
      QObject::connect(socket, &QLocalSocket::disconnected, &app, [&] {
        if (--peers == 0) app.quit();
      });
    }
  });
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
