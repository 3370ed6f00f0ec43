/*
 * Tests the core start-up and shutdown pair, the command-line splitter and its inverse, the
 * spawn-word links, the per-user copy of the help collection, and the program icons with their
 * desktop entries. Start-up is nested by a use count. Only the outermost Startup is expected to
 * read the program folder and LastFiles.dat, and only the matching last Shutdown writes the recent
 * list back and clears it. The command-line tests check both directions, so text built by
 * BuildForwardedCommandLine must split back into the same list. The icon and desktop tests read
 * files from the source tree and run the install script against temporary folders.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "CoreFixture.h"
#include "TestSupport.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/HelpViewer.h"
#include "ide/core/KVNCommandLine.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

// Empty subclass that gives the TEST_F cases below their own name while they use CoreFixture's
// members such as FCore and FProgram.
class CoreTest : public CoreFixture {};

TEST_F(CoreTest, StartupAndShutdownRunOnceUnderTheUseCount) {
  // Points the program folder at the fixture's temporary folder, so LastFiles.dat is read and
  // written there. It is unset at the end so later tests see no override.
  qputenv("KORVANE_PROGRAM_FOLDER", FProgram.path().toLocal8Bit());
  // Seeds the recent list with one CRLF-terminated entry, which Startup is expected to load.
  writeFile(ProgramPath("LastFiles.dat"), "/x/one.asm\r\n");
  FCore.Startup();
  FCore.Startup();  // nested: counted only
  // The folder comes back with a trailing slash appended.
  EXPECT_EQ(FCore.ProgramFolder, FProgram.path() + "/");
  EXPECT_EQ(FCore.RecentFiles, QStringList({"/x/one.asm"}));
  EXPECT_TRUE(FCore.EventLog.Lines().first().endsWith("] - Korvane - v1.5 firing up!"));
  EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith("] - Initialization done..."));
  // Log length after start-up, kept to show that the inner Shutdown writes nothing to the log.
  const int logLines = FCore.EventLog.Lines().size();

  // Puts a second entry in front, so a saved file would list two first and then one.
  NoteRecent(FCore.RecentFiles, "/x/two.asm");
  FCore.Shutdown();  // the outer start-up is still in use
  EXPECT_EQ(FCore.EventLog.Lines().size(), logLines);
  // The file still holds only the start-up content, so the inner Shutdown saved nothing.
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/one.asm\r\n"));
  FCore.Shutdown();
  // The outer Shutdown writes the list newest first, with each entry ending in CRLF.
  EXPECT_EQ(readFile(ProgramPath("LastFiles.dat")), QByteArray("/x/two.asm\r\n/x/one.asm\r\n"));
  EXPECT_TRUE(FCore.EventLog.Lines().last().endsWith("] - Finalization done... Process terminating..."));
  EXPECT_TRUE(FCore.RecentFiles.isEmpty());
  // Only has to return without failing; nothing is checked after it.
  FCore.Shutdown();  // one too many does nothing
  qunsetenv("KORVANE_PROGRAM_FOLDER");
}

TEST(CommandLine, PathsAreTakenOutInOrder) {
  struct Case {
    const char* Text;
    QStringList Paths;
  };
  // Each row pairs a raw command line with the paths expected from it. Blanks separate paths, and
  // double quotes keep blanks inside a path. The word (empty) on its own yields nothing. A closing
  // quote ends a path even with no blank after it, an unclosed quote runs to the end, and an empty
  // pair of quotes is kept as an empty path.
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
    // Labels any failure with the input text, since every row shares one test body.
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.Text)), c.Paths);
  }
}

TEST(CommandLine, AFailingPathDoesNotStopTheWalk) {
  QStringList opened;
  // The callback throws for the first path; OpenCommandLine is expected to catch it and still hand
  // on the second.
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
  // Round trip: the folder with a blank is quoted on the way out and unquoted on the way back.
  EXPECT_EQ(SplitCommandLine(BuildForwardedCommandLine(args)), args);
}

TEST(CommandLine, SpawnWordsSelectTheirLinks) {
  // Spawn words are matched without regard to case: mail, MAIL, HttpBkw and httpkvn each select a
  // link, while unknown or empty words give an empty URL.
  EXPECT_EQ(SpawnLinkUrl("mail").scheme(), "mailto");
  // The mail link carries its subject as the query; FullyDecoded compares it with its blanks
  // unescaped.
  EXPECT_EQ(SpawnLinkUrl("MAIL").query(QUrl::FullyDecoded), "subject=Korvane - Feedback");
  EXPECT_EQ(SpawnLinkUrl("HttpBkw"), KVNMakerHomeUrl());
  EXPECT_EQ(SpawnLinkUrl("httpkvn"), KVNProductHomeUrl());
  EXPECT_EQ(KVNProductHomeUrl().scheme(), "https");
  EXPECT_TRUE(SpawnLinkUrl("ftp").isEmpty());
  EXPECT_TRUE(SpawnLinkUrl("").isEmpty());
}

TEST_F(CoreTest, AReadOnlyHelpFolderIsReadFromACopyInTheUsersFolder) {
  // Help collection the build placed beside the test binaries, used here as the install folder.
  const QString built = testsupport::binDir() + "/help/";
  // Copy target under the fixture's per-user config folder.
  const QString copy = FConfig.path() + "/data/korvane/help/";
  const QString file = CopyHelpCollection(built, copy);
  EXPECT_EQ(file, copy + "korvane.qhc");
  {
    // Scoped so the viewer is destroyed before the copy is rewritten below.
    TfrmHelp help(file);
    EXPECT_TRUE(help.Valid()) << help.ErrorText().toStdString();
  }
  // A copy older than the install is renewed; an up-to-date one is left alone.
  writeFile(copy + "korvane.qch", "stale");
  QFile old(copy + "korvane.qch");
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Back-dates the stale copy far before the install's files, so the next call treats it as older
  // and copies over it.
  ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2001, 1, 1), QTime()), QFileDevice::FileModificationTime));
  old.close();
  CopyHelpCollection(built, copy);
  EXPECT_EQ(readFile(copy + "korvane.qch"), readFile(built + "korvane.qch"));
  // A fresh write gives this copy a current time, at least as new as the install's, so the next
  // call must keep it.
  writeFile(copy + "korvane.qhc", "kept");
  CopyHelpCollection(built, copy);
  EXPECT_EQ(readFile(copy + "korvane.qhc"), "kept");
}

TEST(ProgramIcons, EveryProgramsIconDraws) {
  // Each program's SVG is rendered at three sizes.
  for (const char* program : {"korvane", "velmox", "launcher"}) {
    const QIcon icon(testsupport::sourceDir() + "/data/icons/" + program + ".svg");
    for (int size : {16, 32, 128}) {
      const QImage image = icon.pixmap(size, size).toImage();
      ASSERT_EQ(image.size(), QSize(size, size)) << program;
      // Drawn: neither empty nor one flat colour.
      QSet<QRgb> colours;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) colours.insert(image.pixel(x, y));
      // More than three distinct colours rules out an empty image or one flat fill.
      EXPECT_GT(colours.size(), 3) << program << " at " << size;
    }
  }
  // The icon path KorvaneIconResource returns must render as well.
  EXPECT_FALSE(QIcon(KorvaneIconResource()).pixmap(32, 32).isNull());
}

TEST(ProgramIcons, DesktopEntriesInstallWithTheirIcons) {
  QTemporaryDir data, bin;
  // A folder name the Exec key must quote.
  const QString folder = bin.path() + "/my $tools";
  QDir().mkpath(folder);
  // Symlinks to the built programs, so the Exec paths point into the awkward folder.
  for (const char* program : {"korvane", "velmox", "launcher"})
    ASSERT_TRUE(QFile::link(testsupport::binPath(program), folder + "/" + program));
  QProcess script;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // XDG_DATA_HOME sends the applications and icons folders into a temporary directory, away from
  // the user's own desktop data.
  env.insert("XDG_DATA_HOME", data.path());
  script.setProcessEnvironment(env);
  script.start("bash", {testsupport::sourceDir() + "/scripts/install-desktop.sh", folder});
  // The script gets thirty seconds to finish.
  ASSERT_TRUE(script.waitForFinished(30000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  const bool validator = !QStandardPaths::findExecutable("desktop-file-validate").isEmpty();
  for (const char* program : {"korvane", "velmox", "launcher"}) {
    const QString entry = data.path() + "/applications/" + program + ".desktop";
    const QString text = QString::fromUtf8(readFile(entry));
    // Each C++ pair of backslashes becomes one backslash, so the file must hold my \\$tools. The
    // dollar sign is escaped inside the quotes, and that backslash is doubled again under the
    // desktop entry string rules.
    EXPECT_TRUE(text.contains(QString("\nExec=\"%1/my \\\\$tools/%2\"").arg(bin.path(), program)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString("\nIcon=%1\n").arg(program))) << text.toStdString();
    EXPECT_EQ(readFile(data.path() + "/icons/hicolor/scalable/apps/" + program + ".svg"),
              readFile(testsupport::sourceDir() + "/data/icons/" + program + ".svg"));
    // desktop-file-validate runs only where it is installed; elsewhere the text checks above are
    // the only checks.
    if (validator) EXPECT_EQ(QProcess::execute("desktop-file-validate", {entry}), 0) << program;
  }
}
