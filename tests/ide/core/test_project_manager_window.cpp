/*
 * Tests the project manager window in the main frame. The show action keeps at most one manager,
 * and its docked side and width are written to the project file and restored from it. Keys pressed
 * in a docked manager go to the manager, not the frame's shortcuts, and the Reopen menu's
 * "More..." opens the overview dialog, where a double-click opens the file.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "DialogCloser.h"
#include "FrameFixture.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FormMain.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/FormOverviewPF.h"
#include "ide/projects/FormProjectManager.h"
#include "ide/projects/Project.h"

using namespace korvane;

using testsupport::writeFile;

class ProjectManagerWindowTest : public FrameFixture {
 protected:
  // UpdateActions runs first so the action's check mark reflects whether a manager currently
  // exists.
  bool Checked() {
    FFrame->UpdateActions();
    return FFrame->Action("acnShowProjectManager")->isChecked();
  }
};

// The manager is docked right with a width of 230. Its section is saved as "[PROJECT MANAGER]",
// then the width, then the panel name, just before [TWL LIST].
TEST_F(ProjectManagerWindowTest, F11ShowsTheManagerWhosePlaceTheProjectFileKeeps) {
  writeFile(Work("a.asm"), "\tnop\r\n");
  FCore.Project.AddProjectFile(Work("a.asm"));
  EXPECT_FALSE(Checked());
  FFrame->Action("acnShowProjectManager")->trigger();
  QPointer<TfrmProjectManager> pm = FFrame->ProjectManager;
  ASSERT_TRUE(pm);
  EXPECT_TRUE(pm->isVisible());
  EXPECT_TRUE(Checked());
  EXPECT_EQ(pm->lstvwFiles->model()->rowCount(), 1);
  FFrame->Action("acnShowProjectManager")->trigger();
  EXPECT_EQ(FFrame->ProjectManager, pm) << "at most one exists";

  // Docked at the right, it is saved there and comes back there.
  SetDockedSize(pm, 230);
  ASSERT_TRUE(FFrame->DockPanels->Dock(pm, FFrame->DockPanels->pnlDockRight));
  ASSERT_TRUE(WriteProjectFile(FCore, FCore.Project, Work("p.cap"), FFrame.get()));
  const QString text = QString::fromUtf8(testsupport::readFile(Work("p.cap")));
  EXPECT_TRUE(text.contains("[PROJECT MANAGER]\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\r\n230\r\n")) << "its docked width";
  EXPECT_TRUE(text.contains("\r\npnlDockRight\r\n[TWL LIST]"));
  pm->btnClose->click();
  // Close only schedules deletion; delivering deferred deletes now lets the QPointer turn null
  // within the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pm.isNull()) << "closing frees it";
  EXPECT_EQ(FFrame->DockPanels->PanelSize(FFrame->DockPanels->pnlDockRight), 0) << "its panel closes with it";
  EXPECT_FALSE(Checked());

  // Reopening the project recreates the freed manager, docked in the same panel at the same width,
  // and lists the same single file.
  ASSERT_TRUE(FFrame->OpenProjectFile(Work("p.cap")));
  ASSERT_TRUE(FFrame->ProjectManager);
  EXPECT_EQ(FFrame->DockPanels->DockName(FFrame->ProjectManager), "pnlDockRight");
  EXPECT_EQ(FFrame->DockPanels->PanelSize(FFrame->DockPanels->pnlDockRight), 230);
  EXPECT_EQ(FFrame->ProjectManager->lstvwFiles->model()->rowCount(), 1);
}

// The frame must be the active window before key clicks reach the manager. Ctrl+Up on row 1 moves
// b.asm to index 0, and the editor's subwindow staying unmaximized shows the frame did not also
// handle the key.
TEST_F(ProjectManagerWindowTest, KeysInADockedManagerAreItsOwn) {
  for (const char* name : {"a.asm", "b.asm"}) {
    writeFile(Work(name), "\tnop\r\n");
    FCore.Project.AddProjectFile(Work(name));
  }
  FFrame->OpenFile(Work("a.asm"));
  TfrmProjectManager* pm = FFrame->ShowProjectManagerWindow();
  ASSERT_TRUE(FFrame->DockPanels->Dock(pm, FFrame->DockPanels->pnlDockLeft));
  FFrame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FFrame.get()));
  pm->SelectRow(1);
  pm->lstvwFiles->setFocus();
  QTest::keyClick(pm->lstvwFiles, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(FCore.Project.Files[0].Source, Work("b.asm")) << "Ctrl+Up moved the file up";
  EXPECT_FALSE(FFrame->mdiArea->currentSubWindow()->isMaximized()) << "not the frame's Maximize";
}

// gone.asm no longer exists, and with no recent projects the overview opens on its files page.
// Clicking and then double-clicking the first item opens recent.asm, so exactly one editor
// results.
TEST_F(ProjectManagerWindowTest, MoreOpensTheOverviewAndThenWhatWasDoubleClicked) {
  writeFile(Work("recent.asm"), "\tret\r\n");
  FCore.RecentFiles = {Work("recent.asm"), Work("gone.asm")};
  FFrame->BuildReopenMenu(FFrame->mnReopen);
  QAction* more = nullptr;
  for (QAction* a : FFrame->mnReopen->actions())
    if (a->text() == "More...") more = a;
  ASSERT_TRUE(more);
  DialogCloser closer([](QDialog* dialog) {
    auto* overview = qobject_cast<TfrmOverviewPF*>(dialog);
    ASSERT_TRUE(overview);
    QTreeWidget* list = overview->lstvwFiles;
    EXPECT_EQ(overview->pgcntrlLists->currentWidget(), list) << "no recent projects";
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  });
  more->trigger();
  EXPECT_EQ(closer.Titles, QStringList({"Recent projects / files overview..."}));
  ASSERT_EQ(FFrame->EditChildren().size(), 1);
  EXPECT_EQ(FFrame->EditChildren()[0]->Document().FileName(), Work("recent.asm"));
}
