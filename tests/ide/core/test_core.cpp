#include "CoreFixture.h"
#include "TestSupport.h"
#include "ide/core/KVNCommandLine.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

class CoreTest : public CoreFixture {};

TEST_F(CoreTest, StartupAndShutdownRunOnceUnderTheUseCount) {
  qputenv("KORVANE_PROGRAM_FOLDER", FProgram.path().toLocal8Bit());
  writeFile(ProgramPath("LastFiles.dat"), "/x/one.asm\r\n");
  FCore.Startup();
  FCore.Startup();  // nested: counted only
  EXPECT_EQ(FCore.ProgramFolder, FProgram.path() + "/");
  EXPECT_EQ(FCore.RecentFiles, QStringList({"/x/one.asm"}));
  EXPECT_TRUE(FCore.EventLog.Lines().first().endsWith("] - Korvane - v1.5 firing up!"));
  EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith("] - Initialization done..."));
  const int logLines = FCore.EventLog.Lines().size();

  NoteRecent(FCore.RecentFiles, "/x/two.asm");
  FCore.Shutdown();  // the outer start-up is still in use
  EXPECT_EQ(FCore.EventLog.Lines().size(), logLines);
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/one.asm\r\n"));
  FCore.Shutdown();
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/two.asm\r\n/x/one.asm\r\n"));
  EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith("] - Finalization done... Process terminating..."));
  EXPECT_TRUE(FCore.RecentFiles.isEmpty());
  FCore.Shutdown();  // one too many does nothing
  qunsetenv("KORVANE_PROGRAM_FOLDER");
}

TEST(CommandLine, PathsAreTakenOutInOrder) {
  struct Case {
    const char* Text;
    QStringList Paths;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"(empty)", {}},
      {"  (empty)  ", {}},
      {"a.asm", {"a.asm"}},
      {"  a.asm  ", {"a.asm"}},
      {"a.asm b.asm", {"a.asm", "b.asm"}},
      {"a.asm   b.asm", {"a.asm", "b.asm"}},
      {"\"my file.asm\"", {"my file.asm"}},
      {"/k/korvane a.asm \"b c.asm\" p.cap", {"/k/korvane", "a.asm", "b c.asm", "p.cap"}},
      {"\"b c.asm\"x.asm", {"b c.asm", "x.asm"}},
      {"\"unclosed name.asm", {"unclosed name.asm"}},
      {"a.asm \"\" b.asm", {"a.asm", "", "b.asm"}},
      {"\"only\"", {"only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.Text)), c.Paths);
  }
}

TEST(CommandLine, AFailingPathDoesNotStopTheWalk) {
  QStringList opened;
  OpenCommandLine("bad.asm good.asm", [&](const QString& p) {
    if (p == "bad.asm") throw std::runtime_error("cannot open");
    opened << p;
  });
  EXPECT_EQ(opened, QStringList({"good.asm"}));
}

TEST(CommandLine, ForwardedTextQuotesArgumentsWithBlanks) {
  EXPECT_EQ(BuildForwardedCommandLine({}), "");
  EXPECT_EQ(BuildForwardedCommandLine({"a.asm", "my file.asm", "p.cap"}), "a.asm \"my file.asm\" p.cap");
  // What is built is what the walk takes apart again.
  const QStringList args{"/home/u/my sources/x.asm", "y.asm"};
  EXPECT_EQ(SplitCommandLine(BuildForwardedCommandLine(args)), args);
}

TEST(CommandLine, SpawnWordsSelectTheirLinks) {
  EXPECT_EQ(SpawnLinkUrl("mail").scheme(), "mailto");
  EXPECT_EQ(SpawnLinkUrl("MAIL").query(QUrl::FullyDecoded), "subject=Korvane - Feedback");
  EXPECT_EQ(SpawnLinkUrl("HttpBkw"), KVNMakerHomeUrl());
  EXPECT_EQ(SpawnLinkUrl("httpkvn"), KVNProductHomeUrl());
  EXPECT_EQ(KVNProductHomeUrl().scheme(), "https");
  EXPECT_TRUE(SpawnLinkUrl("ftp").isEmpty());
  EXPECT_TRUE(SpawnLinkUrl("").isEmpty());
}
