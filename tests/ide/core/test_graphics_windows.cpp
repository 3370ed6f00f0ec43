// The graphics tool windows in the frame: opened from the Extra menu's commands, each with
// its own menu in the menu bar while it is the active child.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "CoreFixture.h"
#include "WaitFor.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/FormMain.h"
#include "ide/msxgfx/FormImageViewer.h"
#include "ide/msxgfx/FormSpriteEditor.h"

using namespace korvane;

namespace {

// Builds a main window with the first-run greeting and the tips turned off, so no modal box blocks
// SetUp. It then waits until the frame accepts input.
class GraphicsWindowsTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FFrame = std::make_unique<TfrmMain>(FCore);
    FFrame->ProcessArguments = {"korvane"};
    // ASSERT inside SetUp stops the test before its body when the frame never becomes enabled.
    ASSERT_TRUE(WaitFor([&] { return FFrame->isEnabled(); }));
  }
  void TearDown() override {
    // The frame is destroyed before the fixture's own tear-down, while the core it was built on
    // still exists.
    FFrame.reset();
    CoreFixture::TearDown();
  }
  // Menu-bar titles in order, used to find where a tool window's menu sits.
  QStringList MenuBarTitles() const {
    QStringList titles;
    for (QAction* a : FFrame->menuBar()->actions()) titles << a->text();
    return titles;
  }
  // Widget of the active MDI child, or null when no child is active.
  QWidget* Active() const {
    QMdiSubWindow* sub = FFrame->mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

  std::unique_ptr<TfrmMain> FFrame;
};

}  // namespace

TEST_F(GraphicsWindowsTest, ExtraCommandsOpenToolWindowsWhoseMenuJoinsTheMenuBar) {
  FFrame->UpdateActions();
  EXPECT_TRUE(FFrame->Action("mntmIMGView")->isEnabled());
  EXPECT_TRUE(FFrame->Action("mntmSpriteEdit")->isEnabled());

  FFrame->Action("mntmIMGView")->trigger();
  auto* viewer = qobject_cast<TfrmImageViewer*>(Active());
  ASSERT_TRUE(viewer);
  QMdiSubWindow* viewerSub = FFrame->mdiArea->activeSubWindow();
  EXPECT_EQ(ChildTitle(viewerSub), "Image viewer");
  QStringList titles = MenuBarTitles();
  ASSERT_TRUE(titles.contains("Image viewer"));
  // The tool window's menu is inserted directly before the Window menu.
  EXPECT_EQ(titles.indexOf("Image viewer") + 1, titles.indexOf("&Window"));

  FFrame->Action("mntmSpriteEdit")->trigger();
  ASSERT_TRUE(qobject_cast<TfrmSpriteEdit*>(Active()));
  titles = MenuBarTitles();
  EXPECT_TRUE(titles.contains("Sprite editor"));
  // Only the active child's menu is shown, so opening the sprite editor swaps the viewer's menu
  // out.
  EXPECT_FALSE(titles.contains("Image viewer"));

  FFrame->mdiArea->setActiveSubWindow(viewerSub);
  titles = MenuBarTitles();
  EXPECT_TRUE(titles.contains("Image viewer"));
  EXPECT_FALSE(titles.contains("Sprite editor"));

  // The menu's "Close" closes its window, and its menu goes with it.
  viewer->Action("acnCloseViewer")->trigger();
  // The subwindow goes away after the trigger returns, so the test waits for the count to drop to
  // one.
  ASSERT_TRUE(WaitFor([&] { return FFrame->mdiArea->subWindowList().size() == 1; }));
  EXPECT_FALSE(MenuBarTitles().contains("Image viewer"));
  FFrame->mdiArea->closeAllSubWindows();
  ASSERT_TRUE(WaitFor([&] { return FFrame->mdiArea->subWindowList().isEmpty(); }));
  EXPECT_FALSE(MenuBarTitles().contains("Sprite editor"));
  // With no children left the bar ends with Help again, so no tool menu is left behind.
  EXPECT_EQ(MenuBarTitles().last(), "&Help");
}
