// The sprite editor driven through its actions, colour buttons, size list and mouse.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "GraphicsFixture.h"
#include "ide/base/ActionTable.h"
#include "ide/base/KVNSettings.h"
#include "ide/msxgfx/FormChColor.h"
#include "ide/msxgfx/FormSpriteEditor.h"
#include "ide/msxgfx/GraphicsToolParts.h"
#include "ide/msxgfx/SpriteLayers.h"

using namespace korvane;

namespace {

// Builds a new editor for each test with the fixture's settings and state. Tests change Settings
// directly to alter the clipboard output.
class SpriteEditorTest : public GraphicsFixture {
 protected:
  void SetUp() override { Editor = std::make_unique<TfrmSpriteEdit>(Settings, FState); }
  void Trigger(const char* name) { Editor->Action(name)->trigger(); }
  // Updates the action table before reading the flag, so the answer follows the editor's current
  // sprite, zoom and palettes.
  bool Enabled(const char* name) {
    Editor->Actions().Update();
    return Editor->Action(name)->isEnabled();
  }
  // Maps a sprite pixel to the centre of its zoomed cell. At zoom 16, pixel (3, 1) becomes widget
  // point (56, 24).
  QPoint PointOf(int x, int y) const {
    const int z = Editor->Zoom();
    return QPoint(x * z + z / 2, y * z + z / 2);
  }
  void PickColor(int index) { QTest::mouseClick(Editor->pnlColors[size_t(index)], Qt::LeftButton); }
  // A stroke with the left button from pixel `from` to pixel `to` along a row.
  void Paint(int y, int fromX, int toX) {
    SendMouse(Editor->imgSprite, QEvent::MouseButtonPress, PointOf(fromX, y), Qt::LeftButton, Qt::LeftButton);
    for (int x = fromX; x <= toX; ++x) MoveMouse(Editor->imgSprite, PointOf(x, y), Qt::LeftButton);
    SendMouse(Editor->imgSprite, QEvent::MouseButtonRelease, PointOf(toX, y), Qt::LeftButton, Qt::NoButton);
  }
  // Pixels are stored row by row, Width per row, so (x, y) is at y * Width + x.
  uint8_t Pixel(int x, int y) const {
    return Editor->Sprite().Pixels[size_t(y) * Editor->Sprite().Width + x];
  }
  // Each message box opened during the action is answered with the next queued button. The texts
  // of all shown boxes come back in order.
  QStringList Run(const char* name, std::deque<QMessageBox::StandardButton> answers = {}) {
    MessageBoxAnswerer boxes(std::move(answers));
    Trigger(name);
    return boxes.Texts;
  }

  TKVNSettings Settings;
  std::unique_ptr<TfrmSpriteEdit> Editor;
};

}  // namespace

TEST_F(SpriteEditorTest, StartsAsATransparentEightByEightSpriteAtZoomSixteen) {
  EXPECT_EQ(Editor->windowTitle(), "Sprite Editor");
  EXPECT_EQ(Editor->ChildTitle(), "Sprite Editor");
  EXPECT_EQ(Editor->MergedMenu()->title(), "Sprite editor");
  EXPECT_EQ(Editor->Sprite().Width, 8);
  EXPECT_EQ(Pixel(7, 7), kSpriteTransparent);
  EXPECT_EQ(Editor->Zoom(), 16);
  // An 8 pixel sprite at zoom 16 gives a 128 by 128 canvas.
  EXPECT_EQ(Editor->imgSprite->size(), QSize(128, 128));
  EXPECT_EQ(Editor->StatusPanels[1]->text(), "Zoom factor: 16");
  EXPECT_EQ(Editor->ShownPalette(), DefaultMSXPalette);
  EXPECT_EQ(Editor->CurrentColor(), 0);
  // Index 16 is the transparent button, and it is drawn in (0, 128, 128).
  EXPECT_EQ(Editor->pnlColors[16]->Color(), QColor(0, 128, 128));
  EXPECT_EQ(Editor->pnlColors[3]->Color(), QColor(108, 252, 108));
  EXPECT_EQ(Editor->cmbbxSize->currentText(), "8*8 sprite");
  for (const char* name :
       {"acnImportImage", "acnExport", "acnZoomIn", "acnZoomOut", "acnDefaultSize", "acnCopyPalette",
        "acnImportPalette", "acnClear", "acnCopySprite", "acnSpriteInfo"})
    EXPECT_TRUE(Enabled(name)) << name;
  // Palette set entries stay disabled until an image import loads a set; the import test shows
  // them becoming enabled.
  EXPECT_FALSE(Enabled("mntmPalette1"));
  // The menu's own entries: captions, keys and their actions' state.
  QStringList captions;
  for (QAction* a : Editor->mnSpriteEditor->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Sprite information", "Clear sprite",
                                   "Copy sprite to clipboard (to use in your source)",
                                   "Copy palette to clipboard (to use in your source)", "Zoom in on sprite",
                                   "Zoom out on image", "Zoom to default size", "Import image",
                                   "Export to bitmap\tCtrl+S", "Import palette...\tCtrl+P", "Close"}));
  // The fourth action in the menu, separators counted, carries Ctrl+C.
  EXPECT_EQ(Editor->mnSpriteEditor->actions()[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

TEST_F(SpriteEditorTest, PaintingPickingAndTheLayerCount) {
  PickColor(8);
  Paint(0, 0, 7);
  PickColor(4);
  // Colour 4 paints over columns 2 and 3 of row 0, which colour 8 had filled.
  Paint(0, 2, 3);
  Paint(1, 3, 3);
  EXPECT_EQ(Pixel(1, 0), 8);
  EXPECT_EQ(Pixel(2, 0), 4);
  EXPECT_EQ(Pixel(3, 1), 4);
  EXPECT_EQ(Pixel(4, 1), kSpriteTransparent);
  EXPECT_EQ(Editor->imgSprite->Bitmap().pixelIndex(2, 0), 4);
  // The status panel shows the last pixel under the mouse and the colour index held there.
  EXPECT_EQ(Editor->StatusPanels[0]->text(), "Position:   3,  1\t(4)");

  // Over a pixel that already has the colour nothing changes, not even the shown bitmap.
  const qint64 shown = Editor->imgSprite->Bitmap().cacheKey();
  Paint(1, 3, 3);
  EXPECT_EQ(Editor->imgSprite->Bitmap().cacheKey(), shown);

  // The right button picks the colour under it.
  SendMouse(Editor->imgSprite, QEvent::MouseButtonPress, PointOf(6, 0), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(Editor->CurrentColor(), 8);
  // Default entry 8 is (7, 1, 1), which shows as (252, 36, 36).
  EXPECT_EQ(Editor->pnlCurrentColor->Color(), QColor(252, 36, 36));

  // Two colours are painted, 8 and 4. In these tests the count is one sprite per distinct
  // non-transparent colour.
  EXPECT_EQ(Run("acnSpriteInfo"),
            QStringList{"Number of sprites this 8*8 sprite sprite on MSX will take: 2"});
}

TEST_F(SpriteEditorTest, CopySpriteUsesTheNumberSystemSettings) {
  // Four colours in one row: four sprites.
  for (int c = 0; c < 4; ++c) {
    PickColor(c + 12);
    Paint(2, c, c);
  }
  PickColor(15);
  // Columns 2 to 5 set give the row pattern 00111100, which reads $3C in the hex form below.
  Paint(3, 2, 5);
  EXPECT_EQ(Run("acnSpriteInfo"),
            QStringList{"Number of sprites this 8*8 sprite sprite on MSX will take: 4"});
  EXPECT_EQ(
      Run("acnCopySprite"),
      QStringList{"Sprite information (8*8) copied to clipboard...\n(use Paste (CTRL + V) in any editable "
                  "field in any application to paste it)"});
  const QString text = Clipboard();
  // With the settings as built, the clipboard equals SpriteClipboardText called with 0 and 1. Each
  // colour gets its own pattern block and colour block.
  EXPECT_EQ(text, SpriteClipboardText(Editor->Sprite(), 0, 1));
  EXPECT_EQ(text.count("; Sprite patterndata for sprite "), 4);
  EXPECT_EQ(text.count("; Sprite colordata for sprite "), 4);
  EXPECT_TRUE(text.contains("\t.db %00111100\r\n"));  // row 3, colour 15
  EXPECT_TRUE(text.contains("\t.db 15\r\n"));
  // All colour blocks come after the last pattern block.
  EXPECT_TRUE(text.indexOf("colordata") > text.lastIndexOf("patterndata"));

  // Number system 2 writes $-prefixed hex, so colour 15 becomes $0F and no % binary is left.
  Settings.SpritePatternNumberSystem = 2;
  Settings.SpriteColorNumberSystem = 2;
  Run("acnCopySprite");
  EXPECT_TRUE(Clipboard().contains("\t.db $3C\r\n"));
  EXPECT_TRUE(Clipboard().contains("\t.db $0F\r\n"));
  EXPECT_FALSE(Clipboard().contains('%'));
}

TEST_F(SpriteEditorTest, ClearingTransparentGivesAnEmptySpriteThatAsksBeforeCopying) {
  PickColor(5);
  // Clear fills every pixel with the current colour, so colour 5 gives one sprite.
  Trigger("acnClear");
  EXPECT_EQ(Pixel(0, 0), 5);
  EXPECT_EQ(Run("acnSpriteInfo"),
            QStringList{"Number of sprites this 8*8 sprite sprite on MSX will take: 1"});
  // Index 16 is the transparent entry, so clearing with it leaves no colour and zero sprites.
  PickColor(16);
  Trigger("acnClear");
  EXPECT_EQ(Pixel(7, 7), kSpriteTransparent);
  EXPECT_EQ(Run("acnSpriteInfo"),
            QStringList{"Number of sprites this 8*8 sprite sprite on MSX will take: 0"});

  // The seeded text shows whether a refused copy leaves the clipboard alone.
  QApplication::clipboard()->setText("kept");
  const QString question = "Are you sure you want to past this 'EMPTY' sprite onto the clipboard?";
  EXPECT_EQ(Run("acnCopySprite", {QMessageBox::No}), QStringList{question});
  EXPECT_EQ(Clipboard(), "kept");
  const QStringList texts = Run("acnCopySprite", {QMessageBox::Yes});
  // Answering Yes shows the question and then the copied notice.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], question);
  EXPECT_EQ(Clipboard().count("patterndata"), 1);
  // An empty 8 by 8 sprite still produces one pattern block of eight all-zero rows.
  EXPECT_EQ(Clipboard().count("\t.db %00000000"), 8);
}

TEST_F(SpriteEditorTest, SizeChoiceKeepsTheTopLeftBlockAndZoomHasItsLimits) {
  PickColor(9);
  Paint(7, 0, 7);
  // setCurrentIndex does not emit activated, so the test emits it the way a user choice would.
  Editor->cmbbxSize->setCurrentIndex(1);
  emit Editor->cmbbxSize->activated(1);
  EXPECT_EQ(Editor->Sprite().Width, 16);
  // 16 pixels at zoom 16 give 256.
  EXPECT_EQ(Editor->imgSprite->size(), QSize(256, 256));
  Paint(15, 0, 15);
  // Growing to 16 by 16 keeps the 8 by 8 content in the top-left corner.
  EXPECT_EQ(Pixel(7, 7), 9);
  EXPECT_EQ(Run("acnSpriteInfo"),
            QStringList{"Number of sprites this 16*16 sprite sprite on MSX will take: 1"});
  // The same entry again keeps only the top-left 8 x 8 block.
  emit Editor->cmbbxSize->activated(1);
  EXPECT_EQ(Pixel(0, 15), kSpriteTransparent);
  EXPECT_EQ(Pixel(7, 7), 9);

  while (Enabled("acnZoomIn")) Trigger("acnZoomIn");
  EXPECT_EQ(Editor->Zoom(), 32);
  // Default size sets zoom 1, which is also the lowest zoom, so zoom out and default size both
  // turn off.
  Trigger("acnDefaultSize");
  EXPECT_EQ(Editor->Zoom(), 1);
  EXPECT_FALSE(Enabled("acnZoomOut"));
  EXPECT_FALSE(Enabled("acnDefaultSize"));
  // At zoom 1 a point is the pixel itself.
  PickColor(2);
  SendMouse(Editor->imgSprite, QEvent::MouseButtonPress, {10, 3}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(Pixel(10, 3), 2);
}

TEST_F(SpriteEditorTest, EnterInTheOpenSizeListOnlyChoosesTheSize) {
  Editor->show();
  Editor->activateWindow();
  QApplication::processEvents();
  // Records the title of any file dialog that opens. None should open, because Return in the popup
  // only picks the list entry.
  FileDialogAnswerer dialog({});
  Editor->cmbbxSize->showPopup();
  QApplication::processEvents();
  QAbstractItemView* list = Editor->cmbbxSize->view();
  list->setCurrentIndex(list->model()->index(1, 0));
  QTest::keyClick(list, Qt::Key_Return);
  // Gives the popup time to close and the queued activation time to run before checking.
  QTest::qWait(100);
  EXPECT_TRUE(dialog.Titles.isEmpty());
  EXPECT_EQ(Editor->Sprite().Width, 16);
}

TEST_F(SpriteEditorTest, RightClickOnAColourEditsItWithTheChooser) {
  QList<QColor> seen;
  // The callback runs while the chooser is modal, so the panels are read while it is still open.
  ModalAnswerer<TfrmChColor> answer([&](TfrmChColor& chooser) {
    EXPECT_EQ(chooser.Color(), DefaultMSXPalette[10]);  // (6, 6, 1)
    QTest::mouseClick(chooser.pnlComponents[0], Qt::LeftButton);
    // Chooser changes reach the editor at once. Entry 10 goes from (6, 6, 1) to (7, 6, 1), shown
    // as (252, 216, 36), and then the blue right click gives (7, 6, 0).
    seen << Editor->pnlColors[10]->Color();
    QTest::mouseClick(chooser.pnlComponents[2], Qt::RightButton);
    seen << Editor->pnlColors[10]->Color();
    QTest::keyClick(&chooser, Qt::Key_Escape);
  });
  QTest::mouseClick(Editor->pnlColors[10], Qt::RightButton);
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(seen, (QList<QColor>{QColor(252, 216, 36), QColor(252, 216, 0)}));
  // Closing with Escape keeps the last colour in both the sprite palette and the shown palette.
  EXPECT_EQ(Editor->Sprite().Palette[10], (TMSXColor{7, 6, 0}));
  EXPECT_EQ(Editor->ShownPalette()[10], (TMSXColor{7, 6, 0}));
  EXPECT_EQ(Editor->CurrentColor(), 0);  // a right click chooses nothing

  // The transparent button cannot be edited.
  QTest::mouseClick(Editor->pnlColors[16], Qt::RightButton);
  EXPECT_EQ(Editor->CurrentColor(), 0);
}

TEST_F(SpriteEditorTest, ImportImageTakesTheTopLeftCornerOfScreenFivePictures) {
  // Pixel value is (x + 2y) mod 16, so (15, 15) holds 45 mod 16 = 13 and (3, 1) holds 5.
  const QString picture = WriteScreen5("PIC.SR5", [](int x, int y) { return (x + 2 * y) % 16; });
  WritePaletteSet("PIC.pl5");
  Editor->cmbbxSize->setCurrentIndex(1);
  // The size is switched to 16 by 16 first, so the import takes a 16 by 16 corner.
  emit Editor->cmbbxSize->activated(1);
  {
    MessageBoxAnswerer boxes;
    FileDialogAnswerer dialog({picture});
    Trigger("acnImportImage");
    EXPECT_EQ(dialog.Titles, QStringList{"Open Image..."});
    EXPECT_TRUE(boxes.Texts.isEmpty());
  }
  EXPECT_EQ(Pixel(15, 15), (15 + 30) % 16);
  EXPECT_EQ(Pixel(3, 1), 5);
  // Palette 1 of the companion set becomes both the sprite palette and the shown palette.
  EXPECT_EQ(Editor->Sprite().Palette, FlatPalette(0));
  EXPECT_EQ(Editor->ShownPalette(), FlatPalette(0));
  // Once a set is loaded, the set menu entries enable, and choosing entry 2 shows set palette 1.
  EXPECT_TRUE(Enabled("mntmPalette2"));
  Trigger("mntmPalette2");
  EXPECT_EQ(Editor->ShownPalette(), FlatPalette(1));

  // A picture narrower than the sprite: an error, the sprite stays.
  QByteArray tiny("\x04\x00\x04\x00", 4);
  tiny += QByteArray(8, char(0x77));
  MessageBoxAnswerer boxes;
  Editor->ImportImage(Write("TINY.GL5", tiny));
  EXPECT_EQ(boxes.Texts, (QStringList{"Could not load PL5 file, will use 'default' MSX Palette...",
                                      "Image is smaller than ssprite size, result: Not loaded!"}));
  EXPECT_EQ(boxes.Captions.last(), "Error");
  EXPECT_EQ(Pixel(3, 1), 5);
  // The shown palette falls back to the default even though the picture was refused.
  EXPECT_EQ(Editor->ShownPalette(), DefaultMSXPalette);

  // Screen 7 pictures are not taken, and say so.
  Editor->ImportImage(WriteScreen7("WIDE.SR7"));
  EXPECT_TRUE(boxes.Texts.last().startsWith("Only screen 5 pictures"));
  EXPECT_EQ(Pixel(3, 1), 5);

  // A GE5 picture keeps the sprite palette.
  QByteArray ge5("\xFE\x00\x00\x9F\x76\x00\x00", 7);
  ge5 += QByteArray(kScreen5PageBytes, char(0x3A)) + QByteArray(32, char(0x77));
  Editor->ImportImage(Write("PIC.GE5", ge5));
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(1, 0), 0xA);
  // The trailing palette in the GE5 file is not taken, so the shown palette stays the default.
  EXPECT_EQ(Editor->ShownPalette(), DefaultMSXPalette);
}

TEST_F(SpriteEditorTest, PaletteImportCopyAndExport) {
  {
    // A .PL7 set is accepted, and its palette 1 becomes the shown palette and the button colours.
    FileDialogAnswerer dialog({WritePaletteSet("SET.PL7")});
    Trigger("acnImportPalette");
    EXPECT_EQ(dialog.Titles, QStringList{"Import palette"});
  }
  EXPECT_EQ(Editor->ShownPalette(), FlatPalette(0));
  EXPECT_EQ(Editor->pnlColors[0]->Color(), QColor::fromRgb(MSXColorToRgb(FlatPalette(0)[0])));
  // Copying the palette shows one notice box and puts the assembler text of the shown palette on
  // the clipboard.
  EXPECT_EQ(Run("acnCopyPalette").size(), 1);
  EXPECT_EQ(Clipboard(), PaletteToAsmText(FlatPalette(0)));

  PickColor(3);
  Paint(0, 0, 0);
  {
    FileDialogAnswerer dialog({Path("sprite.bmp")});
    Trigger("acnExport");
  }
  // The export is written at 1:1 size in the shown palette. Transparent pixels are written as (0,
  // 128, 128).
  const QImage written(Path("sprite.bmp"));
  ASSERT_EQ(written.size(), QSize(8, 8));
  EXPECT_EQ(written.pixel(0, 0), MSXColorToRgb(FlatPalette(0)[3]));
  EXPECT_EQ(written.pixel(1, 0), qRgb(0, 128, 128));
}
