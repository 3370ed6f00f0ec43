// The views of a compile's results and the hex editor inside the main window, filled from
// real runs of the bundled tasm.
#include <Qsci/qsciscintilla.h>

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabWidget>

#include "FileDialogAnswerer.h"
#include "MainWindowFixture.h"
#include "MessageBoxAnswerer.h"
#include "ide/build/BuildViewCommands.h"
#include "ide/build/FormCompile.h"
#include "ide/build/FormErrorList.h"
#include "ide/build/FormLastOutput.h"
#include "ide/build/FormViewListFile.h"
#include "ide/build/LineTipListBox.h"
#include "ide/editor/EditControl.h"
#include "ide/hexedit/FormHexEdit.h"
#include "ide/hexedit/HexEditor.h"
#include "tests/ide/editor/QStringPrint.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

class ResultViewsTest : public MainCommandsTest {
 protected:
  void SetUp() override {
    MainCommandsTest::SetUp();
    FCore.Settings.TASMLocation = testsupport::binPath("tasm");
    FCore.Settings.AutoSaveFilesOnCompile = true;
    // A run of several files with errors waits for OK.
    QObject::connect(&FOkPresser, &QTimer::timeout, [] {
      auto* compile = qobject_cast<TfrmCompile*>(QApplication::activeModalWidget());
      if (compile && !compile->Busy() && compile->btnCancel->text() == "&OK") compile->btnCancel->click();
    });
    FOkPresser.start(50);
  }
  template <class TWindow>
  QList<TWindow*> Windows() const {
    QList<TWindow*> list;
    for (QWidget* w : FFrame->ChildWidgets())
      if (auto* t = qobject_cast<TWindow*>(w)) list << t;
    return list;
  }
  QWidget* ActiveChild() const {
    QMdiSubWindow* sub = FFrame->mdiArea->currentSubWindow();
    return sub ? sub->widget() : nullptr;
  }
  QStringList Lines(QListWidget* list) const {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  void DoubleClick(TfrmErrorList* list, int row) {
    list->lstbxErrors->setCurrentRow(row);
    emit list->lstbxErrors->itemDoubleClicked(list->lstbxErrors->item(row));
  }
  // Runs a command and waits for the run it starts to show its result on the caption.
  void RunAndWait(const char* command, uint32_t captionColor) {
    FFrame->CaptionColor = 0;
    Trigger(command);
    ASSERT_TRUE(WaitFor([&] { return FFrame->CaptionColor == captionColor; }, 20000));
  }

  QTimer FOkPresser;
};

constexpr uint32_t kGreen = 0x008000u, kRed = 0x0000FFu;

}  // namespace

TEST_F(ResultViewsTest, EachViewIsFilledFromABuildWithOneError) {
  writeFile(Work("good.asm"), "\t.org $4000\r\n\tld a,1\r\n\tret\r\n\t.end\r\n");
  writeFile(Work("bad.asm"), "\t.org $8000\r\n\tnop\r\n\tld hl,\r\n\t.end\r\n");
  TProject& project = FCore.Project;
  project.FileName = Work("game.cap");
  project.NeverSaved = false;
  project.AddProjectFileWith(Work("good.asm"), Work("out/good.rom"), true);
  project.AddProjectFileWith(Work("bad.asm"), Work("out/bad.rom"), true);
  TfrmEditChild* good = FFrame->OpenFile(Work("good.asm"));
  TfrmEditChild* bad = FFrame->OpenFile(Work("bad.asm"));
  for (const char* view : {"acnViewErrors", "acnLastCmpOut", "actnShowObjectFile", "acnViewListFile"})
    EXPECT_FALSE(Enabled(view)) << view;
  EXPECT_EQ(Lines(ShowErrorList(FFrame->BuildViewContext())->lstbxErrors),
            QStringList({"[No compilation done yet]"}));

  RunAndWait("acnBuildProject", kRed);
  // The error list left open is filled at the end of the run.
  TfrmErrorList* errors = Windows<TfrmErrorList>().value(0);
  ASSERT_TRUE(errors);
  const QString errorLine = "\"" + Work("bad.asm") + "\" - Line 0003: unrecognized argument. (HL,)";
  EXPECT_EQ(Lines(errors->lstbxErrors), QStringList({errorLine, "", "Total number of errors: 1"}));
  QTest::keyClick(bad->SynEdit, Qt::Key_F10);
  EXPECT_EQ(Windows<TfrmErrorList>().size(), 1);
  EXPECT_EQ(ActiveChild(), errors);

  // A double-click selects the line in the source's window; the total line leads nowhere.
  DoubleClick(errors, 0);
  EXPECT_EQ(ActiveChild(), bad);
  EXPECT_EQ(bad->CaretLine(), 2);
  EXPECT_EQ(bad->SelectedText(), "\tld hl,");
  FFrame->ShowChildWindow(errors);
  DoubleClick(errors, 2);
  EXPECT_EQ(ActiveChild(), errors);
  // A closed source is opened first; a source that is gone is reported.
  FFrame->SubWindowOf(bad)->close();
  QTest::qWait(20);
  DoubleClick(errors, 0);
  TfrmEditChild* reopened = FFrame->FindEditor(Work("bad.asm"));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->CaretLine(), 2);
  FFrame->SubWindowOf(reopened)->close();
  QTest::qWait(20);
  QFile::rename(Work("bad.asm"), Work("moved.asm"));
  {
    MessageBoxAnswerer boxes;
    DoubleClick(errors, 0);
    EXPECT_EQ(boxes.Texts, QStringList({"File '" + Work("bad.asm") + "' not found!"}));
    EXPECT_EQ(boxes.Captions, QStringList({"Error"}));
  }
  QFile::rename(Work("moved.asm"), Work("bad.asm"));

  // The whole output of each file, a page each with the tabs at the bottom.
  FFrame->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == FFrame.get(); }));
  QTest::keyClick(good->SynEdit, Qt::Key_F3, Qt::ControlModifier);
  TfrmOutput* output = Windows<TfrmOutput>().value(0);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->windowTitle(), "Compiler output (last build / compile)...");
  QTabWidget* pages = output->pgcntrlOutput;
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "good.asm");
  EXPECT_EQ(pages->tabText(1), "bad.asm");
  EXPECT_EQ(pages->currentIndex(), 0);
  const QStringList badOutput = Lines(qobject_cast<QListWidget*>(pages->widget(1)));
  EXPECT_TRUE(badOutput.contains("bad.asm line 0003: unrecognized argument. (HL,)"));
  EXPECT_EQ(badOutput.last(), "tasm: Number of errors = 1");

  // The listing of the active source, reused when asked again.
  FFrame->ShowChildWindow(good);
  EXPECT_TRUE(Enabled("acnViewListFile"));
  Trigger("acnViewListFile");
  Trigger("acnViewListFile");
  ASSERT_EQ(Windows<TfrmViewListFile>().size(), 1);
  TfrmViewListFile* listing = Windows<TfrmViewListFile>().first();
  EXPECT_EQ(listing->windowTitle(), "List output for file: " + Work("good.lst"));
  EXPECT_TRUE(listing->synListFile->text().contains("0002   4000 3E 01"));
  EXPECT_TRUE(listing->synListFile->isReadOnly());
  EXPECT_EQ(listing->ChildTitle(), "Listfile: good.lst");

  // The produced binary in the hex editor, whose menu joins the menu bar while it is active.
  FFrame->ShowChildWindow(good);
  EXPECT_TRUE(Enabled("actnShowObjectFile"));
  Trigger("actnShowObjectFile");
  TfrmHexEdit* hex = Windows<TfrmHexEdit>().value(0);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->FileName(), Work("out/good.rom"));
  EXPECT_EQ(hex->HexEditor->Data().Bytes(0, 3), QByteArray("\x3e\x01\xc9", 3));
  FFrame->UpdateActions();
  const QList<QAction*> bar = FFrame->menuBar()->actions();
  const qsizetype at = bar.indexOf(hex->mnHexEditor->menuAction());
  ASSERT_GE(at, 0);
  EXPECT_EQ(bar.value(at + 1), FFrame->mnWindow->menuAction());
  // The hex editor's own Ctrl+O goes before the frame's.
  {
    FileDialogAnswerer dialogs({""});
    QTest::keyClick(hex->HexEditor, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Titles, QStringList({"Open binary file"}));
  }
  FFrame->ShowChildWindow(good);
  FFrame->UpdateActions();
  EXPECT_FALSE(FFrame->menuBar()->actions().contains(hex->mnHexEditor->menuAction()));

  // Mended and built again: the open error list says so.
  writeFile(Work("bad.asm"), "\t.org $8000\r\n\tnop\r\n\tld hl,1\r\n\t.end\r\n");
  RunAndWait("acnBuildProject", kGreen);
  EXPECT_EQ(Lines(errors->lstbxErrors), QStringList({"All sources successfully compiled!"}));
}

TEST_F(ResultViewsTest, OpenAfterCompileShowsAndRefreshesOneListing) {
  FCore.Settings.OpenAfterCompile = true;
  writeFile(Work("one.asm"), "\tnop\r\n");
  TfrmEditChild* one = FFrame->OpenFile(Work("one.asm"));
  RunAndWait("acnCompileFile", kGreen);
  ASSERT_EQ(Windows<TfrmViewListFile>().size(), 1);
  one->SynEdit->setText("\tnop\r\n\tret\r\n");
  FFrame->ShowChildWindow(one);
  RunAndWait("acnCompileFile", kGreen);
  ASSERT_EQ(Windows<TfrmViewListFile>().size(), 1);
  EXPECT_TRUE(Windows<TfrmViewListFile>().first()->synListFile->text().contains("C9"));
  // A source in no project: its binary is the object file beside it.
  FFrame->ShowChildWindow(one);
  Trigger("actnShowObjectFile");
  TfrmHexEdit* hex = Windows<TfrmHexEdit>().value(0);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->HexEditor->Data().Bytes(0, 2), QByteArray("\x00\xc9", 2));
}

TEST_F(ResultViewsTest, HexEditorFromItsKeyAsksAboutChangesWhenTheIdeCloses) {
  QTest::keyClick(FFrame.get(), Qt::Key_F7, Qt::ControlModifier);
  TfrmHexEdit* hex = Windows<TfrmHexEdit>().value(0);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->windowTitle(), "Hex editor [Untitled 1]");
  QTest::keyClicks(hex->HexEditor, "4142");
  {
    MessageBoxAnswerer boxes({QMessageBox::Cancel});
    EXPECT_FALSE(FFrame->close());
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].startsWith("Hex editor [Untitled 1] has been modified..."));
  }
  EXPECT_EQ(Windows<TfrmHexEdit>().size(), 1);
  MessageBoxAnswerer boxes({QMessageBox::No});
  EXPECT_TRUE(FFrame->close());
}
