// The palette editor and the colour chooser, driven through their panels and buttons.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GraphicsFixture.h"
#include "ide/msxgfx/FormChColor.h"
#include "ide/msxgfx/FormPalEdit.h"
#include "ide/msxgfx/GraphicsToolParts.h"

using namespace korvane;

namespace {

class TFakeOwner : public IPaletteEditorOwner {
 public:
  TMSXPalette PictureShownPalette() const override { return Shown; }
  void ApplyCustomPalette(const TMSXPalette& palette) override { Applied << palette; }
  TMSXPalette Shown = GraphicsFixture::FlatPalette(3);
  QList<TMSXPalette> Applied;
};

}  // namespace

// A left click on a component steps it up and wraps 7 to 0. A right click steps it down and wraps
// 0 to 7, so from 0 two right clicks give 7 and then 6.
TEST(PaletteEditor, ComponentsWrapAndStepOncePerPress) {
  TFakeOwner owner;
  TMSXPalette start = DefaultMSXPalette;
  // Component edits show up live in Palette(), in the colour panel and in the gauges, all before
  // any Apply.
  TfrmPalEdit editor(owner, start);
  // A left click on a colour panel makes that index current and loads its three components into
  // the component panels.
  QTest::mouseClick(editor.pnlColors[15], Qt::LeftButton);  // (7, 7, 7)
  EXPECT_EQ(editor.CurrentIndex(), 15);
  EXPECT_EQ(editor.pnlIndex->text(), "15");
  TComponentPanel* red = editor.pnlComponents[0];
  TComponentPanel* green = editor.pnlComponents[1];
  EXPECT_EQ(red->text(), "7");
  QTest::mouseClick(red, Qt::LeftButton);
  EXPECT_EQ(red->text(), "0");
  EXPECT_EQ(editor.Palette()[15], (TMSXColor{0, 7, 7}));
  // The panel shows the edited entry right away, with each component times 36: 0 gives 0 and 7
  // gives 252.
  EXPECT_EQ(editor.pnlColors[15]->Color(), QColor(0, 252, 252));
  EXPECT_EQ(editor.gauges[0]->Value(), 0);
  QTest::mouseClick(red, Qt::RightButton);
  QTest::mouseClick(red, Qt::RightButton);
  EXPECT_EQ(red->text(), "6");

  // A held button steps once; further presses (also on another number) wait for its release.
  QTest::mousePress(green, Qt::LeftButton);
  // Green's left button is still held, so this press and the press on red are ignored.
  QTest::mousePress(green, Qt::RightButton);
  QTest::mousePress(red, Qt::LeftButton);
  // Only the first press counted: green went from 7 to 0 with wrap, and red kept the 6 it had
  // before.
  EXPECT_EQ(green->text(), "0");
  EXPECT_EQ(red->text(), "6");
  QTest::mouseRelease(green, Qt::LeftButton);
  // Once green is released, a new click steps it again, from 0 to 1.
  QTest::mouseClick(green, Qt::LeftButton);
  EXPECT_EQ(green->text(), "1");
  EXPECT_EQ(editor.Palette()[15], (TMSXColor{6, 1, 7}));
  EXPECT_EQ(editor.gauges[1]->Value(), 1);
}

// Owner.Applied is shared by all three blocks, so its size grows by one for each palette that
// actually reaches the owner.
TEST(PaletteEditor, ApplyOkCancelAndCopyFromImage) {
  TFakeOwner owner;
  {
    TfrmPalEdit editor(owner, DefaultMSXPalette);
    EXPECT_EQ(editor.windowTitle(), "Palette Editor");
    // A fresh editor counts as modified, so Apply is available before any edit.
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.acnApply->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Copy from image replaces the whole working palette with what the owner reports as the
    // picture's palette.
    editor.btnCopyFromImage->click();
    EXPECT_EQ(editor.Palette(), owner.Shown);
    editor.btnApply->click();
    ASSERT_EQ(owner.Applied.size(), 1);
    EXPECT_EQ(owner.Applied[0], owner.Shown);
    EXPECT_FALSE(editor.btnApply->isEnabled());
    // OK applies only what is not applied yet.
    editor.btnOK->click();
    // OK adds no entry here, because Apply already sent this palette and nothing changed since.
    EXPECT_EQ(owner.Applied.size(), 1);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  }
  {
    TfrmPalEdit editor(owner, DefaultMSXPalette);
    // This Apply sends the unedited start palette as Applied[1].
    editor.btnApply->click();
    // A press on the index changes nothing but makes Apply possible again.
    QTest::mouseClick(editor.pnlIndex, Qt::LeftButton);
    EXPECT_TRUE(editor.acnApply->isEnabled());
    // The blue edit after that Apply is dropped: Cancel sends nothing, so Applied[1] is still the
    // start palette.
    QTest::mouseClick(editor.pnlComponents[2], Qt::LeftButton);
    editor.btnCancel->click();
    EXPECT_EQ(owner.Applied.size(), 2);
    EXPECT_EQ(owner.Applied[1], DefaultMSXPalette);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
  }
  {
    TfrmPalEdit editor(owner, DefaultMSXPalette);
    // Index 0 is current at start. Its default colour (0, 0, 0) becomes (1, 0, 0) with one left
    // click on red, and OK sends this unapplied change.
    QTest::mouseClick(editor.pnlComponents[0], Qt::LeftButton);
    editor.btnOK->click();
    ASSERT_EQ(owner.Applied.size(), 3);
    EXPECT_EQ(owner.Applied[2][0], (TMSXColor{1, 0, 0}));
  }
}

TEST(ColorChooser, NumbersStepReportEveryChangeAndEscOrEnterClose) {
  // The same dialog is checked once per close key, with a new chooser each time.
  for (Qt::Key closeKey : {Qt::Key_Escape, Qt::Key_Return}) {
    TfrmChColor chooser;
    EXPECT_EQ(chooser.windowTitle(), "Change Color");
    EXPECT_TRUE(chooser.windowFlags() & Qt::Tool);
    chooser.SetColor({7, 0, 3});
    QList<TMSXColor> changes;
    chooser.OnChange = [&](const TMSXColor& c) { changes << c; };
    // Every click reports the whole colour. From (7, 0, 3): red left gives (0, 0, 3), green right
    // gives (0, 7, 3), blue left gives (0, 7, 4).
    QTest::mouseClick(chooser.pnlComponents[0], Qt::LeftButton);
    QTest::mouseClick(chooser.pnlComponents[1], Qt::RightButton);
    QTest::mouseClick(chooser.pnlComponents[2], Qt::LeftButton);
    EXPECT_EQ(changes, (QList<TMSXColor>{{0, 0, 3}, {0, 7, 3}, {0, 7, 4}}));
    EXPECT_EQ(chooser.pnlComponents[0]->text(), "0");
    EXPECT_EQ(chooser.pnlComponents[1]->text(), "7");
    // exec() runs its own event loop, so the key is queued on a zero timer and is delivered only
    // once the dialog is running.
    QTimer::singleShot(0, &chooser, [&] { QTest::keyClick(&chooser, closeKey); });
    chooser.exec();
    EXPECT_FALSE(chooser.isVisible());
    // Closing with either key keeps the colour reached by the clicks.
    EXPECT_EQ(chooser.Color(), (TMSXColor{0, 7, 4}));
  }
}
