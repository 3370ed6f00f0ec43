/*
 * Checks the base services and their helpers: the recent file and project lists, the event log and
 * its notification, number and date formatting, reading and splitting text files, and the move to
 * the user's own folders when the program folder cannot be written. Tests that touch files use
 * ServicesTest, whose fixture gives each test a fresh TKVNServices pointed at its own temporary
 * program folder. The pure helpers run as plain tests with no fixture.
 */
#include <QDateTime>
#include <QRegularExpression>

#include "ServicesFixture.h"
#include "TestSupport.h"
#include "ide/base/KVNFolders.h"
#include "ide/base/KVNFormat.h"
#include "ide/base/KVNTextFile.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

class ServicesTest : public ServicesFixture {};

// NoteRecent matches paths without regard to letter case, so "/A/TWO.ASM" takes the place of
// "/a/two.asm" at the front and the list keeps three entries; a path not yet listed grows it, to
// four here.
TEST(RecentLists, NoteRecentMovesAnEntryOfOtherLetterCaseToTheTop) {
  QStringList list{"/a/One.asm", "/a/two.asm", "/a/three.asm"};
  NoteRecent(list, "/A/TWO.ASM");
  EXPECT_EQ(list, QStringList({"/A/TWO.ASM", "/a/One.asm", "/a/three.asm"}));
  NoteRecent(list, "/a/four.asm");
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.first(), "/a/four.asm");
}

TEST_F(ServicesTest, RecentListsReadAnyLineEndAndAreWrittenWithCrLf) {
  // The file mixes CR LF, LF and a lone CR, holds one blank line that loading drops, and ends with
  // a single byte that must read back as é.
  writeFile(ProgramPath("LastFiles.dat"), "/src/a.asm\r\n/src/b c.asm\n\n/src/d.asm\r/src/\xe9.asm");
  // No LastProjects.dat at all: that list starts empty.
  FServices.RecentProjects = {"left over"};
  LoadRecentLists(FServices);
  EXPECT_EQ(FServices.RecentFiles,
            QStringList({"/src/a.asm", "/src/b c.asm", "/src/d.asm", QString::fromUtf8("/src/\u00e9.asm")}));
  EXPECT_TRUE(FServices.RecentProjects.isEmpty());

  FServices.RecentProjects = {"/p/demo.cap"};
  // Saving ends every entry with CR LF; the reload shows that the é entry of RecentFiles comes
  // back unchanged from its saved form.
  SaveRecentLists(FServices);
  EXPECT_EQ(readFile(ProgramPath("LastProjects.dat")), QByteArray("/p/demo.cap\r\n"));
  LoadRecentLists(FServices);
  EXPECT_EQ(FServices.RecentFiles.last(), QString::fromUtf8("/src/\u00e9.asm"));
}

TEST_F(ServicesTest, EventLogLinesCarryTheTimeStampAndReachTheNotificationPoint) {
  QStringList seen;
  // Only kvnEventLogLine notifications are kept, and the handler is removed right after the one
  // write, so exactly that line is counted.
  const int id = FServices.Notifier.AddNotifyHandler([&](int code, const QVariantList& args) {
    if (code == kvnEventLogLine) seen << args.value(0).toString();
  });
  FServices.EventLog.WriteLog("hello");
  FServices.Notifier.RemoveNotifyHandler(id);
  ASSERT_EQ(seen.size(), 1);
  // The expected shape is "[dd-mm-yyyy][hh:nn:ss] - text", and the same string must be the last of
  // Lines().
  EXPECT_TRUE(
      QRegularExpression(R"(^\[\d\d-\d\d-\d{4}\]\[\d\d:\d\d:\d\d\] - hello$)").match(seen[0]).hasMatch())
      << seen[0].toStdString();
  EXPECT_EQ(FServices.EventLog.Lines().last(), seen[0]);
}

TEST(Formats, NumbersUseDotsForThousandsAndACommaForDecimals) {
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1.000");
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
  EXPECT_EQ(FormatThousands(-1234), "-1.234");
  // The smallest qint64 has no positive counterpart in the type, so this case checks that all 19
  // of its digits are still grouped in threes.
  EXPECT_EQ(FormatThousands(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
  EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
  // -0.001 rounds to zero at two decimals and is shown with no minus sign.
  EXPECT_EQ(FormatNumber(-0.001, 2), "0,00");
  EXPECT_EQ(FormatNumber(1234567.0, 0), "1.234.567");
}

TEST(Formats, DatesUseTheLongEnglishNames) {
  // Worked codes: mm after dd is the month but after h is minutes, nn is minutes, yy gives 01, zzz
  // pads the 42 milliseconds to 042, and quoted text is copied as it stands.
  const QDateTime when(QDate(2001, 9, 2), QTime(7, 5, 3, 42));  // a Sunday
  EXPECT_EQ(KVNFormatDateTime("[dd-mm-yyyy][hh:nn]", when), "[02-09-2001][07:05]");
  EXPECT_EQ(KVNFormatDateTime("dd-mm-yyyy @ hh:nn:ss", when), "02-09-2001 @ 07:05:03");
  EXPECT_EQ(KVNFormatDateTime("dddd d mmmm yyyy", when), "Sunday 2 September 2001");
  EXPECT_EQ(KVNFormatDateTime("ddd mmm yy, h:mm 'at' zzz", when), "Sun Sep 01, 7:05 at 042");
  // Numbers start at 1 and days start at Sunday, so day 7 is Saturday; a month number past 12
  // gives an empty name.
  EXPECT_EQ(LongMonthName(1), "January");
  EXPECT_EQ(LongDayName(7), "Saturday");
  EXPECT_TRUE(LongMonthName(13).isEmpty());
}

TEST(TextFiles, LinesSplitAtEveryLineEndAndLatin1IsKept) {
  // A final line end adds no empty line, but a blank line before it is kept; empty input gives no
  // lines at all.
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), QStringList({"a", ""}));
  EXPECT_EQ(SplitTextLines(""), QStringList());
  // Bytes that are not valid UTF-8 are read as Latin-1, while valid UTF-8 is decoded as such, so
  // both inputs come out as é.
  EXPECT_EQ(SplitTextLines(DecodeText8("\xe9t\xe9")), QStringList({QString::fromUtf8("\u00e9t\u00e9")}));
  EXPECT_EQ(SplitTextLines(DecodeText8("\xc3\xa9")), QStringList({QString::fromUtf8("\u00e9")}));
}

TEST(TextFiles, OversizedOrMissingFilesAreRefused) {
  QTemporaryDir dir;
  QStringList lines{"kept"};
  // A failed read leaves the list as it was; the third argument is a byte limit, and 100 bytes
  // against a limit of 50 fail the same way.
  EXPECT_FALSE(ReadTextFileLines(dir.path() + "/missing.dat", lines));
  writeFile(dir.path() + "/big.dat", QByteArray(100, 'x'));
  EXPECT_FALSE(ReadTextFileLines(dir.path() + "/big.dat", lines, 50));
  EXPECT_EQ(lines, QStringList({"kept"}));
  // A missing folder is not made, so the write fails.
  EXPECT_FALSE(WriteTextFileLines(dir.path() + "/no/such/folder/x.dat", {"a"}));
}

TEST_F(ServicesTest, AProgramFolderTheUserCannotWriteLeavesTheListsToTheUsersConfigFolder) {
  // A folder that does not exist counts as not writable, which sends both lists to
  // XDG_CONFIG_HOME/korvane/ instead.
  EXPECT_TRUE(FolderWritable(FServices.ProgramFolder));
  FServices.ProgramFolder = ProgramPath("not/there/");
  EXPECT_FALSE(FolderWritable(FServices.ProgramFolder));
  FServices.RecentFiles = {"/src/a.asm"};
  SaveRecentLists(FServices);
  const QString lists = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/korvane/";
  EXPECT_EQ(StateFolder(FServices.ProgramFolder, TStateKind::Lists), lists);
  EXPECT_EQ(readFile(lists + "LastFiles.dat"), "/src/a.asm\r\n");
  FServices.RecentFiles.clear();
  LoadRecentLists(FServices);
  EXPECT_EQ(FServices.RecentFiles, QStringList({"/src/a.asm"}));
  // That folder lies outside the temporary folders, so the files are removed by hand.
  QFile::remove(lists + "LastFiles.dat");
  QFile::remove(lists + "LastProjects.dat");
}
