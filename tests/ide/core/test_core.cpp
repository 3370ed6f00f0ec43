#include <QDateTime>

#include "CoreFixture.h"
#include "TestSupport.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNFormat.h"
#include "ide/core/KVNTextFile.h"

using testsupport::readFile;
using testsupport::writeFile;

class CoreTest : public CoreFixture {};

TEST_F(CoreTest, NoteRecentMovesAnEntryOfOtherLetterCaseToTheTop) {
  QStringList list{"/a/One.asm", "/a/two.asm", "/a/three.asm"};
  NoteRecent(list, "/A/TWO.ASM");
  EXPECT_EQ(list, QStringList({"/A/TWO.ASM", "/a/One.asm", "/a/three.asm"}));
  NoteRecent(list, "/a/four.asm");
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.first(), "/a/four.asm");
}

TEST_F(CoreTest, RecentListsReadAnyLineEndAndAreWrittenWithCrLf) {
  writeFile(ProgramPath("LastFiles.dat"), "/src/a.asm\r\n/src/b c.asm\n\n/src/d.asm\r/src/\xe9.asm");
  // No LastProjects.dat at all: that list starts empty.
  KVNCore().RecentProjects = {"left over"};
  LoadRecentLists();
  EXPECT_EQ(KVNCore().RecentFiles,
            QStringList({"/src/a.asm", "/src/b c.asm", "/src/d.asm", QString::fromUtf8("/src/\u00e9.asm")}));
  EXPECT_TRUE(KVNCore().RecentProjects.isEmpty());

  KVNCore().RecentProjects = {"/p/demo.cap"};
  SaveRecentLists();
  EXPECT_EQ(readFile(ProgramPath("LastProjects.dat")), QByteArray("/p/demo.cap\r\n"));
  LoadRecentLists();
  EXPECT_EQ(KVNCore().RecentFiles.last(), QString::fromUtf8("/src/\u00e9.asm"));
}

TEST_F(CoreTest, StartupAndShutdownRunOnceUnderTheUseCount) {
  qputenv("KORVANE_PROGRAM_FOLDER", FProgram.path().toLocal8Bit());
  writeFile(ProgramPath("LastFiles.dat"), "/x/one.asm\r\n");
  CoreStartup();
  CoreStartup();  // nested: counted only
  EXPECT_EQ(KVNCore().ProgramFolder, FProgram.path() + "/");
  EXPECT_EQ(KVNCore().RecentFiles, QStringList({"/x/one.asm"}));
  EXPECT_TRUE(KVNCore().EventLog.first().endsWith("] - Korvane - v1.5 firing up!"));
  EXPECT_TRUE(KVNCore().EventLog.last().endsWith("] - Initialization done..."));
  const int logLines = KVNCore().EventLog.size();

  NoteRecent(KVNCore().RecentFiles, "/x/two.asm");
  CoreShutdown();  // the outer start-up is still in use
  EXPECT_EQ(KVNCore().EventLog.size(), logLines);
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/one.asm\r\n"));
  CoreShutdown();
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/two.asm\r\n/x/one.asm\r\n"));
  EXPECT_TRUE(KVNCore().EventLog.last().endsWith("] - Finalization done... Process terminating..."));
  EXPECT_TRUE(KVNCore().RecentFiles.isEmpty());
  CoreShutdown();  // one too many does nothing
  qunsetenv("KORVANE_PROGRAM_FOLDER");
}

TEST_F(CoreTest, EventLogLinesCarryTheTimeStampAndReachTheNotificationPoint) {
  QStringList seen;
  const int id = KVNCore().AddNotifyHandler([&](int code, const QVariantList& args) {
    if (code == kvnEventLogLine) seen << args.value(0).toString();
  });
  WriteLog("hello");
  KVNCore().RemoveNotifyHandler(id);
  ASSERT_EQ(seen.size(), 1);
  EXPECT_TRUE(
      QRegularExpression(R"(^\[\d\d-\d\d-\d{4}\]\[\d\d:\d\d:\d\d\] - hello$)").match(seen[0]).hasMatch())
      << seen[0].toStdString();
  EXPECT_EQ(KVNCore().EventLog.last(), seen[0]);
}

TEST(CommandLine, PathsAreTakenOutInOrder) {
  struct Case {
    const char* text;
    QStringList paths;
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
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.text)), c.paths);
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

TEST(Formats, NumbersUseDotsForThousandsAndACommaForDecimals) {
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1.000");
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
  EXPECT_EQ(FormatThousands(-1234), "-1.234");
  EXPECT_EQ(FormatThousands(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
  EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
  EXPECT_EQ(FormatNumber(-0.001, 2), "0,00");
  EXPECT_EQ(FormatNumber(1234567.0, 0), "1.234.567");
}

TEST(Formats, DatesUseTheLongEnglishNames) {
  const QDateTime when(QDate(2001, 9, 2), QTime(7, 5, 3, 42));  // a Sunday
  EXPECT_EQ(KVNFormatDateTime("[dd-mm-yyyy][hh:nn]", when), "[02-09-2001][07:05]");
  EXPECT_EQ(KVNFormatDateTime("dd-mm-yyyy @ hh:nn:ss", when), "02-09-2001 @ 07:05:03");
  EXPECT_EQ(KVNFormatDateTime("dddd d mmmm yyyy", when), "Sunday 2 September 2001");
  EXPECT_EQ(KVNFormatDateTime("ddd mmm yy, h:mm 'at' zzz", when), "Sun Sep 01, 7:05 at 042");
  EXPECT_EQ(LongMonthName(1), "January");
  EXPECT_EQ(LongDayName(7), "Saturday");
  EXPECT_TRUE(LongMonthName(13).isEmpty());
}

TEST(TextFiles, LinesSplitAtEveryLineEndAndLatin1IsKept) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), QStringList({"a", ""}));
  EXPECT_EQ(SplitTextLines(""), QStringList());
  EXPECT_EQ(SplitTextLines(DecodeText8("\xe9t\xe9")), QStringList({QString::fromUtf8("\u00e9t\u00e9")}));
  EXPECT_EQ(SplitTextLines(DecodeText8("\xc3\xa9")), QStringList({QString::fromUtf8("\u00e9")}));
}

TEST(TextFiles, OversizedOrMissingFilesAreRefused) {
  QTemporaryDir dir;
  QStringList lines{"kept"};
  EXPECT_FALSE(ReadTextFileLines(dir.path() + "/missing.dat", lines));
  writeFile(dir.path() + "/big.dat", QByteArray(100, 'x'));
  EXPECT_FALSE(ReadTextFileLines(dir.path() + "/big.dat", lines, 50));
  EXPECT_EQ(lines, QStringList({"kept"}));
  EXPECT_FALSE(WriteTextFileLines(dir.path() + "/no/such/folder/x.dat", {"a"}));
}
