/*
 * Tests TfrmAbout, the about box that scrolls a block of text between two level meters and plays
 * music from the program folder. Each test builds its boxes and mixers on the fixture's single
 * TAudioOutput. The tests check the text's rows and width, the box's fixed layout, the wrap of the
 * scrolling label, the meters while music plays, silent behaviour when the music file is absent,
 * and playback beside a playlist on the same device.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "MediaFiles.h"
#include "ide/media/AboutText.h"
#include "ide/media/DSMixer.h"
#include "ide/media/FormAbout.h"
#include "ide/media/LevelMeter.h"
#include "ide/media/TWLList.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/ide/core/WaitFor.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;

namespace {

// The program folder the box finds its music in.
QString WithMusic() {
  // The box looks for data/korvane_00.dat under this folder, so the trailing slash is part of the
  // prefix it expects.
  return testsupport::binDir() + "/";
}

class FormAboutTest : public ::testing::Test {
 protected:
  TAudioOutput Audio;
};

}  // namespace

TEST_F(FormAboutTest, TheTextHasItsRowsAndEachFitsTheBlock) {
  const QStringList& lines = AboutTextLines();
  // 166 rows, 71 of them blank; every row must fit the label's 625-pixel width in its own font.
  EXPECT_EQ(lines.size(), 166);
  EXPECT_EQ(lines.count(QString()), 71);
  EXPECT_EQ(lines.first(), "Brackwater");
  EXPECT_EQ(lines.last(), "(This text will loop)");
  TfrmAbout about(QString{}, Audio);
  const QFontMetrics metrics(about.lblText->font());
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), 625) << line.toStdString();
}

TEST_F(FormAboutTest, TheBoxIsLaidOutAsDrawn) {
  TfrmAbout about(QString{}, Audio);
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(645, 362));
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_EQ(about.mtrLeft->geometry(), QRect(0, 0, 9, 362));
  EXPECT_EQ(about.mtrRight->geometry(), QRect(636, 0, 9, 362));
  EXPECT_EQ(about.mtrLeft->Maximum(), 128);
  EXPECT_EQ(about.pnlText->geometry(), QRect(9, 0, 627, 313));
  EXPECT_TRUE(about.pnlText->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The label starts at 306, near the bottom of the 313-pixel text panel, and is exactly 166 rows
  // tall.
  EXPECT_EQ(about.lblText->geometry(), QRect(1, 306, 625, 166 * about.LineHeight()));
  EXPECT_EQ(about.lblText->font().pixelSize(), 32);
  EXPECT_TRUE(about.lblText->font().bold());
  EXPECT_EQ(about.pnlBottom->geometry(), QRect(9, 313, 627, 49));
  EXPECT_EQ(about.imgIcon->geometry(), QRect(8, 10, 32, 32));
  EXPECT_EQ(about.lblProduct->text(), "Korvane");
  EXPECT_EQ(about.lblProduct->pos(), QPoint(48, 13));
  EXPECT_EQ(about.lblVersion->pos(), QPoint(48, 29));
  EXPECT_EQ(about.lblVersion->text(), "");  // the opener sets it
  EXPECT_EQ(about.btnClose->text(), "&Close");
  EXPECT_EQ(about.btnClose->geometry(), QRect(544, 16, 73, 25));
  EXPECT_TRUE(about.btnClose->isFlat());
  EXPECT_EQ(about.tmrScroll->interval(), 30);
  EXPECT_TRUE(about.tmrScroll->isActive());
}

TEST_F(FormAboutTest, TheTextScrollsUpAndComesBackFromBelowAfterItsLastRowLeft) {
  TfrmAbout about(QString{}, Audio);
  about.tmrScroll->stop();
  const int height = about.lblText->height();
  // The timer is stopped so that each manual tick moves the label up exactly one pixel, from 306
  // to 305.
  about.ScrollTick();
  EXPECT_EQ(about.lblText->y(), 305);
  // Until its last row has passed the top edge...
  for (int top = 305; top > -height + 1; --top) about.ScrollTick();
  EXPECT_EQ(about.lblText->y(), -height + 1);
  // ...then it starts again eight pixels below the text area.
  about.ScrollTick();
  EXPECT_EQ(about.lblText->y(), 313 + 8);
  about.ScrollTick();
  EXPECT_EQ(about.lblText->y(), 320);
}

TEST_F(FormAboutTest, TheMusicPlaysAndTheMetersMoveUntilTheBoxCloses) {
  TfrmAbout about(WithMusic(), Audio);
  ASSERT_TRUE(about.Music().Loaded());
  about.show();
  // WaitFor polls until both meters read a level above zero. The 30 ms scroll timer keeps running
  // meanwhile.
  ASSERT_TRUE(WaitFor([&] { return about.mtrLeft->Value() > 0 && about.mtrRight->Value() > 0; }));
  EXPECT_LT(about.lblText->y(), 306);  // the timer scrolls meanwhile
  // Closing unloads the music, and the left level drops back to 0.
  about.btnClose->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_FALSE(about.Music().Loaded());
  EXPECT_EQ(about.Music().Level().Left, 0);
}

TEST_F(FormAboutTest, WithoutItsMusicTheBoxOpensScrollsAndClosesSilently) {
  QTemporaryDir folder;  // no data/korvane_00.dat
  MessageBoxAnswerer boxes;
  // With no music file the box must open, scroll and close with no message box; the single-shot
  // click after 300 ms ends exec.
  TfrmAbout about(folder.path() + "/", Audio);
  EXPECT_FALSE(about.Music().Loaded());
  QTimer::singleShot(300, &about, [&] { about.btnClose->click(); });
  about.exec();
  EXPECT_LT(about.lblText->y(), 306);
  EXPECT_EQ(about.mtrLeft->Value(), 0);
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST_F(FormAboutTest, TheMusicPlaysBesideThePlayerThroughTheOneDevice) {
  TMediaFiles files;
  TDSMixer mixer(Audio);
  TTWLList list(mixer);
  // A five-second tone plays through a mixer on the same device as the box. The list's position
  // must keep advancing while the meters move, and it must still be playing after the box closes.
  list.Add(files.Tone("a.mp3", {5.0}));
  list.PlayCurrent();
  TfrmAbout about(WithMusic(), Audio);
  about.show();
  ASSERT_TRUE(WaitFor([&] { return about.mtrLeft->Value() > 0; }));
  const int64_t position = list.PositionMs();
  ASSERT_TRUE(WaitFor([&] { return list.PositionMs() > position; }));
  about.btnClose->click();
  EXPECT_TRUE(list.Playing());
}
