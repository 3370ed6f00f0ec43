/*
 * Tests the media player child window, shown as "TWL", and the about box's music against the
 * main-window fixture. The tests cover opening the player from Shift+F11 and from the menu, saving
 * and restoring the playlist, player geometry and play state through the project file, aborting an
 * open when the resumed track is missing, the player's lines in the recovery report, fading out on
 * close, and restarting the about music. Every test drives the shared FCore.Playlist with
 * generated MP3 tones written to the work folder and finds the player through the playlist's view.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>

#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "ToneMP3.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/ExceptionReport.h"
#include "ide/media/FormAbout.h"
#include "ide/media/FormTWL.h"
#include "ide/projects/Project.h"
#include "tests/ide/editor/QStringPrint.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

class MediaWindowsTest : public MainCommandsTest {
 protected:
  // The playlist is core state that outlives the windows, so it is cleared before the base
  // teardown; otherwise tracks or playback would carry into the next test.
  void TearDown() override {
    FCore.Playlist.Clear();
    MainCommandsTest::TearDown();
  }
  // Writes a generated tone of the given length, five seconds by default, into the work folder and
  // returns its path for the playlist.
  QString Tone(const QString& name, double seconds = 5.0) {
    writeFile(Work(name), testsupport::ToneMP3({seconds}));
    return Work(name);
  }
  // The player is whatever view the playlist holds, so this is null once the window is gone; tests
  // use that null to mean "closed".
  TfrmTWL* Player() const { return dynamic_cast<TfrmTWL*>(FCore.Playlist.View()); }
};

}  // namespace

// The key and the menu share one window: the second request activates the existing subwindow
// instead of adding one, so the count stays 1.
TEST_F(MediaWindowsTest, TunewellOpensFromItsKeyAndMenuAsOneWindow) {
  EXPECT_TRUE(Enabled("mnShowTWL"));
  EXPECT_TRUE(MenuTexts(FFrame->mnExtra).contains("Tunewell (tm)"));
  QTest::keyClick(FFrame.get(), Qt::Key_F11, Qt::ShiftModifier);
  ASSERT_TRUE(Player());
  EXPECT_EQ(ChildTitle(FFrame->SubWindowOf(Player())), "TWL");
  Trigger("mnShowTWL");
  EXPECT_EQ(FFrame->mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(FFrame->mdiArea->activeSubWindow(), FFrame->SubWindowOf(Player()));
}

// In the project file, [TWL LIST] holds the current index and then the playing flag before the
// paths. Here b at index 1 is playing, giving "1, 1". [TWL FORM] holds x, y, width and height only
// while the window is open.
TEST_F(MediaWindowsTest, TheProjectKeepsThePlaylistThePlayerAndWhetherItPlayed) {
  const QString a = Tone("a.mp3"), b = Tone("b.mp3");
  TTWLList& list = FCore.Playlist;
  list.AddSeveral({a, b});
  Trigger("mnShowTWL");
  FFrame->SubWindowOf(Player())->setGeometry(10, 20, 420, 330);
  list.Play(b);
  ASSERT_TRUE(WriteProjectFile(FCore, FCore.Project, Work("p.cap"), FFrame.get()));
  const QString text = QString::fromUtf8(readFile(Work("p.cap")));
  EXPECT_TRUE(text.contains("[TWL LIST]\r\n1\r\n1\r\n" + a + "\r\n" + b +
                            "\r\n[TWL FORM]\r\n10\r\n20\r\n420\r\n330\r\n"
                            "[CHILD FORMS]"))
      << text.toStdString();

  // Opening it starts from an empty workspace and brings all of it back.
  ASSERT_TRUE(FFrame->OpenProjectFile(Work("p.cap")));
  ASSERT_TRUE(Player());
  EXPECT_EQ(FFrame->SubWindowOf(Player())->geometry(), QRect(10, 20, 420, 330));
  EXPECT_EQ(list.FileNames(), QStringList({a, b}));
  EXPECT_EQ(list.Current(), 1);
  EXPECT_TRUE(list.Playing());
  EXPECT_EQ(Player()->lstvwPlaylist->rowCount(), 2);

  // Without the window and the music, neither comes back.
  FFrame->SubWindowOf(Player())->close();
  list.Stop();
  // The subwindow's close takes effect later, so the test waits for the view to disappear before
  // saving.
  ASSERT_TRUE(WaitFor([&] { return !Player(); }));
  ASSERT_TRUE(WriteProjectFile(FCore, FCore.Project, Work("q.cap"), FFrame.get()));
  // After Stop the current index stays 1 and the flag becomes 0; [TWL FORM] carries no geometry
  // because no window is open.
  EXPECT_TRUE(QString::fromUtf8(readFile(Work("q.cap"))).contains("[TWL LIST]\r\n1\r\n0\r\n"));
  ASSERT_TRUE(FFrame->OpenProjectFile(Work("q.cap")));
  EXPECT_FALSE(Player());
  EXPECT_FALSE(list.Playing());
  EXPECT_EQ(list.Count(), 2);
}

// The file names index 0 and sets the playing flag, but that track does not exist. Resuming it
// fails with one message and aborts the open, yet the list read before the failure is kept.
TEST_F(MediaWindowsTest, ATrackThatIsGoneWhenPlayingResumesAbortsTheOpening) {
  const QString gone = Work("gone.mp3");
  writeFile(Work("p.cap"), ("[PROJECT FILES]\r\n[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n1\r\n" + gone +
                            "\r\n[TWL FORM]\r\n[CHILD FORMS]\r\n")
                               .toUtf8());
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(FFrame->OpenProjectFile(Work("p.cap")));
  EXPECT_EQ(boxes.Texts, QStringList({"Can't open project file! Aborting...\n"
                                      "Media file '" +
                                      gone + "' not found!"}));
  EXPECT_EQ(FCore.Playlist.FileNames(), QStringList({gone}));
}

// The recovery description lists the player as a "Tunewell" child, followed by its track count and
// its playing line.
TEST_F(MediaWindowsTest, TheRecoveryReportDescribesThePlayer) {
  FCore.Playlist.AddSeveral({Tone("a.mp3"), Tone("b.mp3")});
  Trigger("mnShowTWL");
  FCore.Playlist.PlayCurrent();
  const QStringList lines = RecoveryDescription(FFrame->RecoveryState({"EKVNException", "x"}));
  const qsizetype at = lines.indexOf("Child 0 = Tunewell");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines.mid(at + 1, 2), QStringList({"  - Files in list: 2", "  - TWL is playing..."}));
}

// A 20-second tone is still playing at close. Closing stops it and leaves the mixer at -5000, the
// end of the fade.
TEST_F(MediaWindowsTest, ClosingTheIdeFadesTheMusicOutFirst) {
  FCore.Playlist.Add(Tone("a.mp3", 20));
  FCore.Playlist.PlayCurrent();
  Trigger("mnShowTWL");
  EXPECT_TRUE(FFrame->close());
  EXPECT_FALSE(FCore.Playlist.Playing());
  EXPECT_EQ(FCore.Mixer.Volume(), -5000);
}

// The about box is modal, so a 50 ms single-shot fires inside its event loop, reads its state and
// clicks Close. The loop opens it twice to show the music loads each time and the scrolling text
// restarts near its first place.
TEST_F(MediaWindowsTest, TheAboutBoxPlaysItsMusicFromTheStartEachTime) {
  QDir().mkpath(ProgramPath("data"));
  QFile::copy(testsupport::binDir() + "/data/korvane_00.dat", ProgramPath("data/korvane_00.dat"));
  for (int opening = 0; opening < 2; ++opening) {
    bool loaded = false;
    int top = 0;
    QTimer::singleShot(50, [&] {
      auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
      ASSERT_TRUE(about);
      loaded = about->Music().Loaded();
      top = about->lblText->y();
      about->btnClose->click();
    });
    Trigger("acnHelpAbout");
    EXPECT_TRUE(loaded);
    EXPECT_GE(top, 300);  // a few ticks at most from its first place, 306
  }
}
