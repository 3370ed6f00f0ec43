/*
 * Tests the playlist model TTWLList without a window. A counting view records rebuilds and
 * refreshes, and OnError collects the errors raised while the list moves on by itself. The caption
 * and clock text helpers are checked alone. The model tests cover adding, path lookup that ignores
 * ASCII case, steps kept inside the list, the index after a removal, play, pause and stop on real
 * tones, errors, advancing at a track's end, fading out and having no sound output.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "MediaFiles.h"
#include "ide/media/DSMixer.h"
#include "ide/media/TWLList.h"
#include "tests/ide/core/WaitFor.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;

namespace {

class TCountingView : public ITWLView {
 public:
  // Counts each call under the kind given by the flag.
  void RefreshView(bool rebuild) override { ++(rebuild ? Rebuilds : Refreshes); }
  int Rebuilds = 0;
  int Refreshes = 0;
};

class TWLListTest : public ::testing::Test {
 protected:
  // View and handler are set before any entry is added, so every rebuild and every error is
  // counted.
  TWLListTest() {
    List.SetView(&View);
    List.OnError = [this](const EKVNException& e) { Errors << e.Message(); };
  }
  // View is destroyed before List, since members die in reverse order, so the list is detached
  // from it first.
  ~TWLListTest() override { List.SetView(nullptr); }
  // Entries that need not exist: the model works on paths.
  void AddNames(std::initializer_list<const char*> names) {
    for (const char* n : names) List.Add(QString::fromUtf8(n));
  }
  // Indexes with Current(), so the list must not be empty.
  QString CurrentName() const { return List.Files()[size_t(List.Current())].FileName; }

  TMediaFiles Files;
  TAudioOutput Audio;
  TDSMixer Mixer{Audio};
  TTWLList List{Mixer};
  TCountingView View;
  QStringList Errors;
};

}  // namespace

TEST(TWLListTextTest, EntriesAndTimesReadAsTheyShouldInTheList) {
  const struct {
    TMediaFile File;
    const char* Caption;
  } captions[] = {
      {{"/music/song.mp3", "A", "T", "1999"}, "A - T (1999)"},
      {{"/music/song.mp3", "", "", ""}, "song.mp3"},
      {{"/music/song.mp3", "", "T", ""}, "T"},
      {{"/music/song.mp3", "A", "", ""}, "A - song.mp3"},
      {{"/music/song.mp3", "", "", "2001"}, "song.mp3 (2001)"},
  };
  // Missing artist or title fall back to the file name; the year is added in parentheses only when
  // set.
  for (const auto& c : captions) EXPECT_EQ(MediaFileCaption(c.File), c.Caption);
  const struct {
    int64_t Ms;
    const char* Text;
  } clocks[] = {{0, "00:00"}, {999, "00:00"}, {61000, "01:01"}, {3599999, "59:59"}, {6000000, "100:00"}};
  for (const auto& c : clocks) EXPECT_EQ(MediaClock(c.Ms), c.Text);
}

TEST_F(TWLListTest, AddReadsTheTagAndRebuildsTheList) {
  List.Add(Files.Tone("a.mp3", {}, "Title", "Artist", "1999"));
  List.Add(Files.Path("gone.mp3"));
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(MediaFileCaption(List.Files()[0]), "Artist - Title (1999)");
  EXPECT_EQ(MediaFileCaption(List.Files()[1]), "gone.mp3");
  // Each Add rebuilt the view once.
  EXPECT_EQ(View.Rebuilds, 2);
  // Several at once rebuild once, in the order given.
  List.AddSeveral({"/x/1.mp3", "/x/2.mp3", "/x/3.mp3"});
  EXPECT_EQ(View.Rebuilds, 3);
  EXPECT_FALSE(List.Updating());
  // The three new paths follow the two earlier entries, in the order given.
  EXPECT_EQ(List.FileNames().mid(2), QStringList({"/x/1.mp3", "/x/2.mp3", "/x/3.mp3"}));
}

TEST_F(TWLListTest, PathsMatchTheFirstEntryWithoutRegardToTheCaseOfAsciiLetters) {
  AddNames({"/m/Song.mp3", "/m/other.mp3", "/M/SONG.MP3", "/m/\u00e4.mp3"});
  // Matching ignores case for ASCII letters only, so "ä" and "Ä" differ.
  EXPECT_EQ(List.IndexOf("/M/song.Mp3"), 0);
  EXPECT_EQ(List.IndexOf("/m/other.mp3"), 1);
  EXPECT_EQ(List.IndexOf("/m/\u00c4.mp3"), -1);  // not an ASCII letter
  EXPECT_EQ(List.IndexOf("/m/none.mp3"), -1);
  // Remove takes the first of the two.
  List.Remove("/m/song.mp3");
  EXPECT_EQ(List.FileNames(), QStringList({"/m/other.mp3", "/M/SONG.MP3", "/m/\u00e4.mp3"}));
  List.Remove("/m/none.mp3");
  EXPECT_EQ(List.Count(), 3);
}

TEST_F(TWLListTest, StepsStayInsideTheList) {
  List.Next(false);
  List.Last(false);
  // On an empty list, Next and Last leave the index at 0.
  EXPECT_EQ(List.Current(), 0);  // empty: nothing moves
  AddNames({"/a.mp3", "/b.mp3", "/c.mp3"});
  const struct {
    void (TTWLList::*Step)(bool);
    int Expected;
  } steps[] = {{&TTWLList::Previous, 0}, {&TTWLList::Next, 1}, {&TTWLList::Next, 2},    {&TTWLList::Next, 2},
               {&TTWLList::First, 0},    {&TTWLList::Last, 2}, {&TTWLList::Previous, 1}};
  for (const auto& s : steps) {
    (List.*s.Step)(false);
    EXPECT_EQ(List.Current(), s.Expected);
  }
  // Steps given false never started playback.
  EXPECT_FALSE(List.Playing());
}

TEST_F(TWLListTest, RemovingAnEntryBeforeTheCurrentOneKeepsTheIndex) {
  AddNames({"/a.mp3", "/b.mp3", "/c.mp3"});
  List.SetCurrent(1);
  List.Remove("/a.mp3");
  // The index stays at 1 and is not shifted back, so it now points at "/c.mp3".
  EXPECT_EQ(List.Current(), 1);
  EXPECT_EQ(CurrentName(), "/c.mp3");
}

TEST_F(TWLListTest, PlayPauseAndStop) {
  const QString a = Files.Tone("a.mp3", {3.0});
  const QString b = Files.Tone("b.mp3", {3.0});
  List.Add(a);
  List.Add(b);
  List.Play(b);
  EXPECT_TRUE(List.Playing());
  EXPECT_EQ(List.Current(), 1);
  EXPECT_EQ(List.LengthMs(), 3000);
  // The wait goes on until playback has moved past 100 ms.
  ASSERT_TRUE(WaitFor([&] { return List.PositionMs() > 100; }));

  List.Pause(true);
  EXPECT_TRUE(List.Paused());
  EXPECT_TRUE(List.Playing());  // paused still counts as playing
  QTest::qWait(100);
  // The position is read after 100 ms of pause and must still hold 200 ms later.
  const int64_t held = List.PositionMs();
  QTest::qWait(200);
  EXPECT_EQ(List.PositionMs(), held);
  List.Pause(false);
  ASSERT_TRUE(WaitFor([&] { return List.PositionMs() > held; }));

  // Playing another file replaces the track and ends the pause.
  List.Pause(true);
  List.Play(a);
  EXPECT_FALSE(List.Paused());
  EXPECT_EQ(List.Current(), 0);
  List.Stop();
  EXPECT_FALSE(List.Playing());
  // Advance still gives true after a manual stop.
  EXPECT_TRUE(List.Advance());
  // Nothing follows a stop.
  QTest::qWait(300);
  EXPECT_FALSE(List.Playing());
  EXPECT_EQ(List.Current(), 0);
  List.Pause(true);  // only while a track plays
  EXPECT_FALSE(List.Paused());
}

// Files that cannot play must throw ETWLException from Play while the good track keeps playing as
// entry 0.
TEST_F(TWLListTest, FilesThatCannotPlayAreReportedAndLeaveTheTrackPlaying) {
  const QString good = Files.Tone("good.mp3", {3.0});
  const QString text = Files.Garbage("text.mp3");
  const QString gone = Files.Path("gone.mp3");
  List.Add(good);
  List.Add(text);
  List.Add(gone);
  List.Play(good);
  const struct {
    QString Path;
    QString Message;
  } cases[] = {
      {gone, "Media file '" + gone + "' not found!"},
      {text, "Media file '" + text + "' can't be played!\r(no MPEG audio found"},
  };
  for (const auto& c : cases) {
    try {
      List.Play(c.Path);
      ADD_FAILURE() << "no error for " << c.Path.toStdString();
    } catch (const ETWLException& e) {
      EXPECT_TRUE(e.Message().startsWith(c.Message)) << e.Message().toStdString();
    }
    EXPECT_TRUE(List.Playing());
    EXPECT_EQ(List.Current(), 0);
  }
  // A failed Play leaves Advance true.
  EXPECT_TRUE(List.Advance());
}

// Three entries of which the second is garbage: the list must report it, go on to the third and
// stop there.
TEST_F(TWLListTest, ATrackThatEndsGoesOnToTheNextSkippingWhatWillNotPlayAndStopsAtTheEnd) {
  List.Add(Files.Tone("1.mp3", {0.3}));
  List.Add(Files.Garbage("2.mp3"));
  List.Add(Files.Tone("3.mp3", {0.3}));
  List.Play(List.Files()[0].FileName);
  // Entry 0 ends after 0.3 s. Entry 1 fails and is reported through OnError, and entry 2 then
  // plays.
  ASSERT_TRUE(WaitFor([&] { return List.Current() == 2; }));
  EXPECT_TRUE(List.Playing());
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].startsWith("Media file '" + List.Files()[1].FileName + "' can't be played!"));
  // The last one ends: the music stops there.
  ASSERT_TRUE(WaitFor([&] { return !List.Playing(); }));
  QTest::qWait(100);
  EXPECT_EQ(List.Current(), 2);
  EXPECT_FALSE(List.Playing());
  // After the end, the position is back at 0.
  EXPECT_EQ(List.PositionMs(), 0);
  EXPECT_TRUE(List.Advance());
}

// A fade must stop playback within the 3000 ms wait, and a later play must start at full volume.
TEST_F(TWLListTest, AFadeOutStopsTheMusic) {
  List.Add(Files.Tone("a.mp3", {5.0}));
  List.PlayCurrent();
  List.FadeOut(-5000, 300);
  ASSERT_TRUE(WaitFor([&] { return !List.Playing(); }, 3000));
  EXPECT_LT(List.Current(), 1);
  // The next track starts at full volume again.
  List.PlayCurrent();
  EXPECT_EQ(Mixer.Volume(), 0);
}

TEST_F(TWLListTest, PlayCurrentNeedsAnEntryThere) {
  // An empty list gives no error here.
  List.PlayCurrent();  // an empty list plays nothing
  EXPECT_FALSE(List.Playing());
  AddNames({"/a.mp3"});
  // SetCurrent takes an index past the end; PlayCurrent then throws with that index in the
  // message.
  List.SetCurrent(3);
  try {
    List.PlayCurrent();
    ADD_FAILURE();
  } catch (const ETWLException& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
}

// With no usable sound output, the first Play must throw and later ones must stay silent without
// throwing.
TEST(TWLNoDeviceTest, WithoutSoundOutputThePlayerSaysSoOnceAndStaysSilent) {
  TMediaFiles files;
  const QString path = files.Tone("a.mp3");
  const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
  // An audio driver name SDL cannot find makes opening the output fail; the old value is put back
  // at the end.
  qputenv("SDL_AUDIODRIVER", "no-such-driver");
  {
    TAudioOutput audio;
    TDSMixer mixer(audio);
    TTWLList list(mixer);
    list.Add(path);
    try {
      list.Play(path);
      ADD_FAILURE();
    } catch (const ETWLException& e) {
      EXPECT_TRUE(e.Message().startsWith("No sound output is available, so Tunewell cannot play!"))
          << e.Message().toStdString();
    }
    EXPECT_FALSE(list.Playing());
    // The second Play throws nothing, so the missing output is told only once.
    EXPECT_NO_THROW(list.Play(path));
    EXPECT_FALSE(list.Playing());
    EXPECT_EQ(list.Current(), 0);
  }
  qputenv("SDL_AUDIODRIVER", driver);
}
