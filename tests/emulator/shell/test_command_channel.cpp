// The command channel of the windowed emulator: a request runs a program with its labels and
// breakpoints, the peer hears where emulation stopped, and bad requests change nothing.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QTest>

#include "common/VelmoxLink.h"
#include "emulator/shell/CommandChannel.h"
#include "tests/emulator/shell/HelloProgram.h"
#include "tests/emulator/shell/WindowBench.h"

using namespace velmox;

namespace {

// The next whole line from velmox, empty when none came in time.
QString NextLine(QLocalSocket& socket) {
  if (!QTest::qWaitFor([&socket] { return socket.canReadLine(); }, 10000)) return {};
  return QString::fromUtf8(socket.readLine()).trimmed();
}

void Send(QLocalSocket& socket, const std::string& text) {
  socket.write(QByteArray::fromStdString(text));
  socket.flush();
}

struct TChannelBench {
  TWindowBench Bench;
  QTemporaryDir Dir;
  TCommandChannel Channel;
  QLocalSocket Ide;

  TChannelBench() {
    EXPECT_TRUE(hello::Assemble(Dir));
    const QString path = Dir.filePath("velmox.channel");
    EXPECT_TRUE(Channel.Open(path));
    Channel.OnRun = [this](const TProgramLaunch& launch) {
      QString refused;
      return Bench.Main->RunProgram(launch, &refused) ? QString() : refused;
    };
    QObject::connect(Bench.Main.get(), &TfrmDebugger::EmulationStopped, &Channel,
                     &TCommandChannel::TellStopped);
    QObject::connect(Bench.Main.get(), &TfrmDebugger::EmulationStarted, &Channel,
                     &TCommandChannel::TellRunning);
    Ide.connectToServer(path);
    EXPECT_TRUE(Ide.waitForConnected(2000));
  }
  std::string Request(const QStringList& breaks) {
    common::TVelmoxRequest r{
        Dir.filePath("HELLO.BIN").toStdString(), Dir.filePath("hello.lst").toStdString(), {}};
    for (const QString& b : breaks) r.Breaks.push_back(b.toStdString());
    return common::EncodeVelmoxRequest(r, nullptr);
  }
};

}  // namespace

TEST(CommandChannel, RunsARequestAndTellsWhereItStopped) {
  TChannelBench c;
  TDebugSession& session = c.Bench.Main->Session();
  // One velmox takes the requests: a second one finds the channel taken.
  TCommandChannel second;
  QString error;
  EXPECT_FALSE(second.Open(c.Channel.Path(), &error));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();

  Send(c.Ide, c.Request({"done"}));
  EXPECT_EQ(NextLine(c.Ide), "ok");
  const uint16_t done = session.Symbols.Value("done").value_or(0);
  ASSERT_NE(done, 0);
  EXPECT_EQ(NextLine(c.Ide), QString::fromStdString(common::VelmoxStoppedLine(done)));
  EXPECT_FALSE(c.Bench.Emulator.Running());
  EXPECT_EQ(c.Bench.Emulator.Machine.CPU.Regs.PC, done);
  EXPECT_TRUE(c.Bench.Main->Debugger()->StatusLine()->text().startsWith("Breakpoint at"));
  // A peer that joins while it stays stopped hears where; the picture shows what the program drew.
  QLocalSocket late;
  late.connectToServer(c.Channel.Path());
  ASSERT_TRUE(late.waitForConnected(2000));
  EXPECT_EQ(NextLine(late), QString::fromStdString(common::VelmoxStoppedLine(done)));
  const QImage& picture = c.Bench.Game()->Picture();
  EXPECT_GT(hello::Inked(picture, 0, hello::kLineBottom), 0) << "HELLO";
  EXPECT_EQ(hello::Inked(picture, hello::kLineBottom, picture.height()), 0) << "the boot screen was cleared";

  // A request that cannot run is refused and leaves the machine, its labels and breakpoints.
  Send(c.Ide, "program /nonexistent/X.BIN\nrun\n");
  EXPECT_EQ(NextLine(c.Ide), "error /nonexistent/X.BIN: no such file");
  Send(c.Ide, c.Request({"nowhere"}));
  EXPECT_TRUE(NextLine(c.Ide).startsWith("error nowhere: no address"));
  Send(c.Ide, "eject\n");
  EXPECT_EQ(NextLine(c.Ide), "error eject: a value is missing");
  EXPECT_EQ(c.Bench.Emulator.Machine.CPU.Regs.PC, done);
  EXPECT_TRUE(session.Breakpoints.IsListed(done));

  // The next request replaces the breakpoints: the program now runs on past "done".
  Send(c.Ide, c.Request({}));
  EXPECT_EQ(NextLine(c.Ide), "ok");
  EXPECT_TRUE(c.Bench.Emulator.Running());
  EXPECT_TRUE(session.Breakpoints.Entries().empty());
  QLocalSocket later;  // nothing to hear while it runs
  later.connectToServer(c.Channel.Path());
  ASSERT_TRUE(later.waitForConnected(2000));
  QTest::qWait(200);
  EXPECT_FALSE(later.canReadLine());

  // A line past the limit ends the connection.
  Send(c.Ide, std::string(common::kMaxVelmoxLine + 10, 'x'));
  EXPECT_TRUE(QTest::qWaitFor([&c] { return c.Ide.state() == QLocalSocket::UnconnectedState; }, 5000));
}
