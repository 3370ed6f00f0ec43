// The image viewer driven through its actions, dialogs and mouse.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "FileSizeLimit.h"
#include "GraphicsFixture.h"
#include "ide/base/ActionTable.h"
#include "ide/msxgfx/FormImageViewer.h"
#include "ide/msxgfx/FormPalEdit.h"
#include "ide/msxgfx/GraphicsToolParts.h"
#include "ide/msxgfx/ViewerGeometry.h"

using namespace korvane;

namespace {

// The text of the box shown after a Shift+right click copies a selection.
const QString kSelectionCopied =
    "Selection information copied to clipboard...\n(use Paste (CTRL + V) in any editable field in any "
    "application to paste it)";

class ImageViewerTest : public GraphicsFixture {
 protected:
  // Each test gets a new viewer on the shared state. It also gets PIC.sr5, whose pixel (x, y) has
  // colour (x + y) % 16, and PIC.pl5 beside it with the eight flat palettes, which the viewer
  // loads with the picture without a message.
  void SetUp() override {
    Viewer = std::make_unique<TfrmImageViewer>(FState);
    Picture = WriteScreen5("PIC.sr5", [](int x, int y) { return (x + y) % 16; });
    WritePaletteSet("PIC.pl5");
  }
  void Trigger(const char* name) { Viewer->Action(name)->trigger(); }
  // Update runs first, so the state read reflects the viewer as it is now.
  bool Enabled(const QString& name) {
    Viewer->Actions().Update();
    return Viewer->Action(name)->isEnabled();
  }
  // Panel 0 shows the position, 1 the zoom and 2 the selection, as the tests read them.
  QString Panel(int i) const { return Viewer->StatusPanels[size_t(i)]->text(); }
  // Loads through "Load image..." and its dialog; returns the messages shown.
  QStringList Load(const QString& path) {
    MessageBoxAnswerer boxes;
    FileDialogAnswerer dialog({path});
    Trigger("acnLoadImage");
    EXPECT_EQ(dialog.Titles, QStringList{"Open Image..."});
    return boxes.Texts;
  }
  // The point in the middle of picture pixel (x, y) at the current zoom.
  QPoint PointOf(int x, int y) const {
    const int z = Viewer->Zoom();
    return QPoint(x * z + z / 2, y * z + z / 2);
  }

  std::unique_ptr<TfrmImageViewer> Viewer;
  QString Picture;
};

}  // namespace

// Before any picture only Load is on; after one, the titles, zoom, size, palette and commands
// follow it.
TEST_F(ImageViewerTest, StartsEmptyAndShowsTheFirstPictureAtZoomTwo) {
  EXPECT_EQ(Viewer->windowTitle(), "Image Viewer");
  EXPECT_EQ(Viewer->ChildTitle(), "Image viewer");
  EXPECT_EQ(Viewer->MergedMenu()->title(), "Image viewer");
  EXPECT_TRUE(Enabled("acnLoadImage"));
  for (const char* name : {"acnExportImage", "acnZoomIn", "acnZoomOut", "acnDefaultSize", "acnCopyPalette",
                           "acnImportPalette", "acnCustomPalette", "mntmPalette1"})
    EXPECT_FALSE(Enabled(name)) << name;

  EXPECT_TRUE(Load(Picture).isEmpty());
  EXPECT_EQ(Viewer->windowTitle(), "Image Viewer - " + Picture);
  EXPECT_EQ(Viewer->ChildTitle(), "Image: PIC.sr5");
  EXPECT_EQ(Viewer->Zoom(), 2);
  EXPECT_EQ(Panel(1), "Zoom factor: 2");
  // 256 by 212 pixels shown at zoom 2 make 512 by 424.
  EXPECT_EQ(Viewer->imgImage->size(), QSize(512, 424));
  EXPECT_EQ(Viewer->Picture().Palette, FlatPalette(0));
  EXPECT_EQ(Viewer->SelectedPalette(), 0);
  // Pixel (3, 0) has colour (3 + 0) % 16 = 3.
  EXPECT_EQ(Viewer->imgImage->Bitmap().pixel(3, 0), MSXColorToRgb(FlatPalette(0)[3]));
  for (const char* name : {"acnExportImage", "acnZoomIn", "acnZoomOut", "acnDefaultSize", "acnCopyPalette",
                           "acnImportPalette", "acnCustomPalette", "mntmPalette8"})
    EXPECT_TRUE(Enabled(name)) << name;

  // A later picture keeps the zoom the user chose; without its palette file it says so.
  Trigger("acnZoomIn");
  const QString other = WriteScreen5("OTHER.SR5", [](int, int) { return 1; });
  EXPECT_EQ(Load(other), QStringList{"Could not load PL5 file, will use 'default' MSX Palette..."});
  // Zoom In from 2 gave 3, and the second load kept it.
  EXPECT_EQ(Viewer->Zoom(), 3);
  EXPECT_EQ(Viewer->Picture().Palette, DefaultMSXPalette);
}

// A screen 7 picture has no palette file here, so the default palette is used.
TEST_F(ImageViewerTest, ScreenSevenPicturesHaveWidePixels) {
  const QString wide = WriteScreen7("WIDE.SR7");
  EXPECT_EQ(Load(wide), QStringList{"Could not load PL7 file, will use 'default' MSX Palette..."});
  EXPECT_TRUE(Viewer->WidePixels());
  EXPECT_EQ(Viewer->Picture().Palette, DefaultMSXPalette);
  Trigger("acnDefaultSize");
  // Default size shows 256 by 212, so mouse x 100 reads as picture x 200: each shown pixel covers
  // two picture pixels.
  EXPECT_EQ(Viewer->imgImage->size(), QSize(256, 212));
  MoveMouse(Viewer->imgImage, {100, 10});
  EXPECT_EQ(Panel(0), "Position: 200, 10");
  // A screen 5 picture after it has square pixels again.
  Load(Picture);
  EXPECT_FALSE(Viewer->WidePixels());
  // The size stays at the one chosen for the screen 7 picture.
  EXPECT_EQ(Viewer->imgImage->size(), QSize(256, 212));
}

TEST_F(ImageViewerTest, ZoomStepsLimitsAndMouseReadout) {
  Load(Picture);
  struct Step {
    int Zoom;
    QPoint Point, Pixel;
  };
  // Seen from these cases, zoom 3 maps point (7, 7) to pixel (2, 2), zoom 0 doubles the point to
  // (20, 20), and zoom 1 maps one to one.
  for (const Step& s : {Step{3, {7, 7}, {2, 2}}, Step{0, {10, 10}, {20, 20}}, Step{1, {5, 6}, {5, 6}}}) {
    Viewer->SetZoom(s.Zoom);
    MoveMouse(Viewer->imgImage, s.Point);
    EXPECT_EQ(Panel(0), PixelPositionText(s.Pixel)) << s.Zoom;
  }
  // Outside the picture the read-outs are cleared.
  MoveMouse(Viewer->scrlbxImage->viewport(), {400, 400});
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(1), "");

  while (Enabled("acnZoomOut")) Trigger("acnZoomOut");
  // The lowest zoom is -9, which the panel shows as "-10".
  EXPECT_EQ(Viewer->Zoom(), -9);
  EXPECT_EQ(Panel(1), "Zoom factor: -10");
  while (Enabled("acnZoomIn")) Trigger("acnZoomIn");
  EXPECT_EQ(Viewer->Zoom(), 8);

  // The drop-downs' steps: the current one checked and disabled.
  emit Viewer->pmnZoomOut->aboutToShow();
  const QList<QAction*> steps = Viewer->pmnZoomOut->actions();
  ASSERT_EQ(steps.size(), 8);
  EXPECT_EQ(steps.first()->text(), "Zoom x8");
  EXPECT_TRUE(steps.first()->isChecked());
  EXPECT_FALSE(steps.first()->isEnabled());
  steps.last()->trigger();
  EXPECT_EQ(Viewer->Zoom(), 1);
  // At zoom 1, Default Size has nothing to do and is off.
  EXPECT_FALSE(Enabled("acnDefaultSize"));

  // Ctrl + left / right button, Shift + wheel.
  PressMouse(Viewer->imgImage, {1, 1}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Viewer->Zoom(), 2);
  PressMouse(Viewer->imgImage, {1, 1}, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(Viewer->Zoom(), 1);
  TurnWheel(Viewer->scrlbxImage->viewport(), false, Qt::ShiftModifier);
  EXPECT_EQ(Viewer->Zoom(), 2);
  TurnWheel(Viewer->scrlbxImage->viewport(), true, Qt::ShiftModifier);
  EXPECT_EQ(Viewer->Zoom(), 1);
}

TEST_F(ImageViewerTest, WheelScrollsDownFasterThanUp) {
  Load(Picture);
  Viewer->SetZoom(8);
  Viewer->resize(400, 300);
  Viewer->show();
  QApplication::processEvents();
  QScrollBar* vertical = Viewer->scrlbxImage->verticalScrollBar();
  QScrollBar* horizontal = Viewer->scrlbxImage->horizontalScrollBar();
  ASSERT_GT(vertical->maximum(), 100);
  TurnWheel(Viewer->imgImage, true);
  // A notch towards the user scrolls down 24; one away scrolls up only 16, from 24 to 8.
  EXPECT_EQ(vertical->value(), 24);
  TurnWheel(Viewer->imgImage, false);
  EXPECT_EQ(vertical->value(), 8);
  // With Ctrl, the notch scrolls sideways by 24 and leaves the vertical position alone.
  TurnWheel(Viewer->scrlbxImage->viewport(), true, Qt::ControlModifier);
  EXPECT_EQ(horizontal->value(), 24);
  EXPECT_EQ(vertical->value(), 8);
}

TEST_F(ImageViewerTest, ShiftMeasuresARectangleAndShiftRightCopiesIt) {
  Load(Picture);
  Viewer->SetZoom(4);
  Viewer->resize(300, 200);
  Viewer->show();
  QApplication::processEvents();
  // The view is scrolled, but mouse points are given in the image widget's own coordinates, so
  // PointOf needs no offset.
  Viewer->scrlbxImage->horizontalScrollBar()->setValue(100);
  Viewer->scrlbxImage->verticalScrollBar()->setValue(50);

  MoveMouse(Viewer->imgImage, PointOf(10, 5), Qt::NoButton, Qt::ShiftModifier);
  MoveMouse(Viewer->imgImage, PointOf(6, 7), Qt::NoButton, Qt::ShiftModifier);
  MoveMouse(Viewer->imgImage, PointOf(3, 8), Qt::NoButton, Qt::ShiftModifier);
  // The selection bounds every point the mouse passed: x from 3 to 10 and y from 5 to 8, counted
  // inclusively as 8 by 4.
  EXPECT_EQ(Panel(2), "Selected: (3, 5) - (10, 8) (Size: 8, 4)");
  EXPECT_TRUE(Viewer->imgImage->FrameVisible());
  // At zoom 4 the frame in widget pixels is (3 * 4, 5 * 4, 8 * 4, 4 * 4).
  EXPECT_EQ(Viewer->imgImage->Frame(), QRect(12, 20, 32, 16));
  {
    MessageBoxAnswerer boxes;
    PressMouse(Viewer->imgImage, PointOf(3, 8), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(boxes.Texts, QStringList{kSelectionCopied});
  }
  // One assembler comment line per value, joined by CR LF.
  EXPECT_EQ(Clipboard(), "; X1 = 3\r\n; Y1 = 5\r\n; X2 = 10\r\n; Y2 = 8\r\n; NX = 8\r\n; NY = 4");

  // Without Shift the selection ends; at zoom 1 none can be made and nothing is copied.
  MoveMouse(Viewer->imgImage, PointOf(4, 4));
  EXPECT_EQ(Panel(2), "");
  EXPECT_FALSE(Viewer->imgImage->FrameVisible());
  Viewer->SetZoom(1);
  QApplication::clipboard()->setText("kept");
  MoveMouse(Viewer->imgImage, {10, 10}, Qt::NoButton, Qt::ShiftModifier);
  MoveMouse(Viewer->imgImage, {20, 20}, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_EQ(Panel(2), "");
  MessageBoxAnswerer boxes;
  PressMouse(Viewer->imgImage, {20, 20}, Qt::RightButton, Qt::ShiftModifier);
  // Waits 60 ms so any box that would appear has time to.
  QTest::qWait(60);
  EXPECT_TRUE(boxes.Texts.isEmpty());
  EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(ImageViewerTest, PaletteChoicesImportAndCopy) {
  Load(Picture);
  // Menu entries count from 1, so entry 3 selects palette index 2.
  Trigger("mntmPalette3");
  EXPECT_EQ(Viewer->Picture().Palette, FlatPalette(2));
  EXPECT_EQ(Viewer->SelectedPalette(), 2);
  EXPECT_TRUE(Viewer->Action("mntmPalette3")->isChecked());
  EXPECT_FALSE(Viewer->Action("mntmPalette1")->isChecked());
  // The checked entry again: no redraw.
  const qint64 shown = Viewer->imgImage->Bitmap().cacheKey();
  Trigger("mntmPalette3");
  EXPECT_EQ(Viewer->imgImage->Bitmap().cacheKey(), shown);
  EXPECT_TRUE(Viewer->Action("mntmPalette3")->isChecked());

  {
    MessageBoxAnswerer boxes;
    Trigger("acnCopyPalette");
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].startsWith("Palette information copied to clipboard...\n"));
  }
  EXPECT_EQ(Clipboard(), PaletteToAsmText(FlatPalette(2)));

  // A GE5 palette replaces the shown palette only, and the set no longer counts as loaded.
  QByteArray ge5(7 + kScreen5PageBytes, 0);
  for (int j = 0; j < 16; ++j) ge5 += QByteArray("\x77\x01", 2);
  {
    FileDialogAnswerer dialog({Write("COLORS.GE5", ge5)});
    Trigger("acnImportPalette");
    EXPECT_EQ(dialog.Titles, QStringList{"Import palette"});
  }
  EXPECT_EQ(Viewer->Picture().Palette[15], (TMSXColor{7, 1, 7}));
  // After the import, the palette set no longer counts as loaded, so its menu entries go off.
  EXPECT_FALSE(Enabled("mntmPalette1"));
  // A palette file that cannot be read leaves the set as it was and shows its first palette.
  MessageBoxAnswerer boxes;
  // The set is left alone, but the first palette is shown again in place of the imported one.
  Viewer->OpenPalette(Path("missing.pl5"));
  EXPECT_EQ(boxes.Texts, QStringList{"Could not load palette file, Palette will not be affected..."});
  EXPECT_EQ(Viewer->Picture().Palette, FlatPalette(0));
  // Another kind of file is refused with its name.
  Viewer->OpenPalette(Write("notes.txt", "text"));
  EXPECT_EQ(boxes.Texts.last(), "Not a palette file (" + Path("notes.txt") + ")");
  EXPECT_EQ(Viewer->Picture().Palette, FlatPalette(0));
}

TEST_F(ImageViewerTest, CustomPaletteEditorAppliesAndCancelKeepsWhatWasApplied) {
  Load(Picture);
  Trigger("mntmPalette3");
  TMSXPalette applied;
  // The answerer polls for the editor once the command opens it modally and runs these steps
  // inside it.
  ModalAnswerer<TfrmPalEdit> answer([&](TfrmPalEdit& editor) {
    EXPECT_EQ(editor.windowTitle(), "Palette Editor");
    EXPECT_EQ(editor.Palette(), DefaultMSXPalette);  // the custom palette starts as the default one
    EXPECT_TRUE(editor.acnApply->isEnabled());
    editor.btnCopyFromImage->click();
    EXPECT_EQ(editor.Palette(), FlatPalette(2));
    QTest::mouseClick(editor.pnlColors[5], Qt::LeftButton);
    // Colour 5 of FlatPalette(2) is (2, 5, 1); one click raises red to 3, and Apply then gives (3,
    // 5, 1).
    QTest::mouseClick(editor.pnlComponents[0], Qt::LeftButton);  // R 2 -> 3
    editor.acnApply->trigger();
    applied = editor.Palette();
    EXPECT_FALSE(editor.btnApply->isEnabled());
    // This change comes after Apply, so Cancel drops it and keeps the applied palette.
    QTest::mouseClick(editor.pnlComponents[0], Qt::LeftButton);  // R 3 -> 4, not applied
    editor.btnCancel->click();
  });
  Trigger("acnCustomPalette");
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(applied[5], (TMSXColor{3, 5, 1}));
  EXPECT_EQ(Viewer->Picture().Palette, applied);
  EXPECT_EQ(Viewer->CustomPalette(), applied);
  // The custom palette counts as selection 9.
  EXPECT_EQ(Viewer->SelectedPalette(), 9);
  Viewer->Actions().Update();
  EXPECT_TRUE(Viewer->Action("acnCustomPalette")->isChecked());
  EXPECT_FALSE(Viewer->Action("mntmPalette3")->isChecked());
}

// The export must use the picture's own size whatever the zoom, and a failed write must report its
// reason.
TEST_F(ImageViewerTest, ExportWritesThePictureAtItsOwnSize) {
  Load(WriteScreen7("WIDE.SR7"));
  Trigger("acnZoomIn");
  for (const char* name : {"out.bmp", "out.png"}) {
    {
      FileDialogAnswerer dialog({Path(name)});
      Trigger("acnExportImage");
      EXPECT_EQ(dialog.Titles, QStringList{"Export image..."});
    }
    const QImage written(Path(name));
    ASSERT_FALSE(written.isNull()) << name;
    // A screen 7 picture is 512 by 212 at its own size. The 0x12 fill gives colours 1 and 2 in
    // turn, as the next checks show.
    EXPECT_EQ(written.size(), QSize(512, 212));
    EXPECT_EQ(written.pixel(0, 0), MSXColorToRgb(DefaultMSXPalette[1]));
    EXPECT_EQ(written.pixel(1, 0), MSXColorToRgb(DefaultMSXPalette[2]));
    EXPECT_LE(written.colorCount(), 16);
  }
  // A file that cannot be written is told, not passed over.
  QString reason;
  // A folder that does not exist makes the write fail with a reason.
  EXPECT_FALSE(WriteBitmapFile(Viewer->imgImage->Bitmap(), Path("no/such/folder/x.bmp"), &reason));
  EXPECT_FALSE(reason.isEmpty());
  // Nor one that fails part-way, as on a full disk: the old picture stays whole.
  const QByteArray old = testsupport::readFile(Path("out.bmp"));
  // Writing under a 1024-byte file size limit must fail with "File too large" and leave the
  // earlier out.bmp as it was.
  const std::string report = testsupport::RunWithFileSizeLimit(1024, [&] {
    QString why;
    return WriteBitmapFile(Viewer->imgImage->Bitmap(), Path("out.bmp"), &why) ? "saved" : why.toStdString();
  });
  EXPECT_NE(report.find("File too large"), std::string::npos) << report;
  EXPECT_EQ(testsupport::readFile(Path("out.bmp")), old);
}

// Each failed open must show an error box while the picture, title and zoom stay as they were.
TEST_F(ImageViewerTest, ReadErrorsLeaveTheShownPictureAsItWas) {
  Load(Picture);
  Trigger("acnZoomIn");
  const qint64 shown = Viewer->imgImage->Bitmap().cacheKey();
  struct Case {
    QString Path, Message;
  };
  const Case cases[] = {
      {Path("nothing.sr7"), "SR7 file not found (" + Path("nothing.sr7") + ")"},
      {Path("nothing.gl5"), "Image file not found (" + Path("nothing.gl5") + ")"},
      {Write("notes.txt", "text"), "Not a picture the image viewer reads (" + Path("notes.txt") + ")"},
  };
  for (const Case& c : cases) {
    MessageBoxAnswerer boxes;
    Viewer->OpenImage(c.Path);
    // (A missing picture may first have its missing palette told.)
    ASSERT_FALSE(boxes.Texts.isEmpty());
    EXPECT_EQ(boxes.Captions.last(), "Error");
    EXPECT_EQ(boxes.Texts.last(), c.Message);
  }
  EXPECT_EQ(Viewer->windowTitle(), "Image Viewer - " + Picture);
  EXPECT_EQ(Viewer->imgImage->Bitmap().cacheKey(), shown);
  EXPECT_FALSE(Viewer->WidePixels());
  // Zoom 3 keeps 256 by 212 shown as 768 by 636.
  EXPECT_EQ(Viewer->imgImage->size(), QSize(768, 636));
}
