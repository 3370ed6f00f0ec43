/*
 * Tests the main window's handling of its MDI child windows: the tab strip and its styles,
 * Ctrl+Tab cycling, Arrange to fit and its arithmetic, docking the project manager into the side
 * and bottom panels, dropping files and projects on the frame, and the desktop file associations.
 * Each fixture test sets its settings before Ready() builds the frame. Message boxes and other
 * modal dialogs are answered by timer-driven helpers, which must exist before the code that opens
 * them runs. Mouse drags are synthetic events sent straight to widgets rather than through the
 * window system.
 */
#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "CoreFixture.h"
#include "DialogCloser.h"
#include "MessageBoxAnswerer.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/FormMain.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/ProjectWorkspace.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

namespace {
// A floating tool window that can be dragged by its caption label, as the project
// manager is; flagged or not.
class TTestToolWindow : public QWidget {
 public:
  // Qt::Tool makes it a floating window owned by the frame. Only the label is passed to
  // InstallDockDrag, so drags start from it. The 204 by 330 size comes back in the tests as the
  // docked width at the sides, the docked height underneath, and the floating size after
  // undocking.
  explicit TTestToolWindow(QWidget* frame, bool projectManager) : QWidget(frame, Qt::Tool) {
    auto* layout = new QVBoxLayout(this);
    Grip = new QLabel(QStringLiteral("Project Manager"), this);
    layout->addWidget(Grip);
    layout->addStretch();
    if (projectManager) FlagAsProjectManager(this);
    InstallDockDrag(TDockPanels::OfWindow(frame), this, Grip);
    resize(204, 330);
  }
  // Public so that tests can press on it through DragGrip.
  QLabel* Grip;
};

// Another kind of child window in the frame.
class TTestSpriteWindow : public TKVNMDIForm {
 public:
  // A titled child that is not an editor, so that tabs and docking can be checked against a window
  // of another kind.
  TTestSpriteWindow() { setWindowTitle(QStringLiteral("Sprite editor")); }
};

// The event carries the point both local to the target and in global form, and it is delivered
// synchronously. The button that caused it is always Left, while buttons gives the ones still
// held, so a release passes NoButton.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// Presses on the grip, moves to the target and (optionally) releases there.
void DragGrip(QWidget* grip, const QPoint& target, bool release = true) {
  // The press lands 5,5 inside the grip, in global coordinates, so later moves can be measured
  // from it.
  const QPoint start = grip->mapToGlobal(QPoint(5, 5));
  SendMouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
  // A halfway move offset by 20,20 comes before the move to the target. For a start of 100,100 and
  // a target of 300,200 it goes to 220,170, so the target is reached by a second move, as in a
  // real drag.
  SendMouse(grip, QEvent::MouseMove, (start + target) / 2 + QPoint(20, 20), Qt::LeftButton);
  SendMouse(grip, QEvent::MouseMove, target, Qt::LeftButton);
  // With release false, a test can check the status text and the preview while the drag still
  // hovers over a panel, and then release by hand.
  if (release) SendMouse(grip, QEvent::MouseButtonRelease, target, Qt::NoButton);
}

// A widget's rectangle in screen coordinates, so that widgets with different parents can be
// compared.
QRect GlobalRect(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QStringList TabTexts(const QTabBar* bar) {
  QStringList texts;
  for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
  return texts;
}

// Opens projects over the real frame: its files close, its sources open in editors.
class TFrameWorkspace : public IProjectWorkspace {
 public:
  // Only closing files and opening editors reach the frame. Every other workspace step does
  // nothing or reports nothing, so opening a project changes only the frame's editors.
  explicit TFrameWorkspace(TfrmMain* frame) : FFrame(frame) {}
  std::optional<TProjectManagerPlacement> ProjectManagerPlacement() const override { return std::nullopt; }
  TPlaylistState PlaylistState() const override { return {}; }
  std::optional<QRect> MediaPlayerBounds() const override { return std::nullopt; }
  QList<TEditorWindowPlacement> EditorWindows() const override { return {}; }
  bool CloseAllFiles() override { return FFrame->CloseAllOpenFiles(); }
  void ClearWorkspace() override {}
  void ShowProjectManager(const TProjectManagerPlacement&) override {}
  void SetPlaylistIndex(int) override {}
  void AddPlaylistTrack(const QString&) override {}
  void ShowMediaPlayer(const QRect&) override {}
  // Each editor window named by the project opens as a file in the frame.
  void OpenEditorWindow(const TEditorWindowPlacement& p) override { FFrame->OpenFile(p.FileName); }
  void ApplyEditorWindowStates() override {}
  void StartPlaying() override {}

 private:
  TfrmMain* FFrame;
};
}  // namespace

class ChildWindowsTest : public CoreFixture {
 protected:
  // The main window's state and bounds are fixed before any frame is built, so its geometry is the
  // same on every run.
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FCore.Settings.MainState = 0;
    FCore.Settings.MainLeft = 50;
    FCore.Settings.MainTop = 40;
    FCore.Settings.MainWidth = 900;
    FCore.Settings.MainHeight = 650;
  }
  // An activated main window that takes input.
  std::unique_ptr<TfrmMain> Ready() {
    // Returns only after the first activation is done and the frame is enabled, so startup work
    // has finished before a test sends input. EXPECT is used because a function that returns a
    // value cannot use ASSERT.
    auto frm = std::make_unique<TfrmMain>(FCore);
    frm->ProcessArguments = {"korvane"};
    EXPECT_TRUE(WaitFor([&] { return frm->FirstActivationDone() && frm->isEnabled(); }));
    frm->activateWindow();
    return frm;
  }
  QString Work(const QString& name) const { return FWork.path() + "/" + name; }
  // Each child widget sits inside a QMdiSubWindow. This returns that wrapper, or null if the
  // parent is not one.
  static QMdiSubWindow* Sub(QWidget* child) { return qobject_cast<QMdiSubWindow*>(child->parentWidget()); }
  // Runs events for 30 ms, for the cases where there is no condition to wait on.
  static void Settle() { QTest::qWait(30); }
  QTemporaryDir FWork;
};

// A document path contributes only its file name, as in "Hex: game.rom". A kind with no document
// falls back to a fixed title. Search results ignore the path they are given. SourceEditor and
// Other keep the caption passed in.
TEST(ChildTitles, FollowTheWindowKind) {
  struct Case {
    TChildKind Kind;
    const char* Document;
    const char* Title;
  };
  const Case cases[] = {
      {TChildKind::SourceEditor, "/src/a.asm", "caption"},
      {TChildKind::ImageViewer, "/pics/TITLE.SR5", "Image: TITLE.SR5"},
      {TChildKind::ImageViewer, "", "Image viewer"},
      {TChildKind::HexEditor, "/bin/game.rom", "Hex: game.rom"},
      {TChildKind::HexEditor, "", "Hex editor"},
      {TChildKind::ListFileViewer, "/src/a.lst", "Listfile: a.lst"},
      {TChildKind::ListFileViewer, "", "Listfile"},
      {TChildKind::SearchResults, "/x", "Search results"},
      {TChildKind::MediaPlayer, "", "TWL"},
      {TChildKind::CompilerOutput, "", "Compiler output"},
      {TChildKind::Other, "", "caption"},
  };
  // The document and the kind number in the failure message identify the failing case.
  for (const Case& c : cases)
    EXPECT_EQ(ChildTitleOf(c.Kind, "caption", c.Document), c.Title) << c.Document << " " << int(c.Kind);
}

TEST_F(ChildWindowsTest, TabStripWithStyle1FollowsMaximiseAndRestore) {
  // Style 1 shows the strip only while the active child is maximised.
  FCore.Settings.ChildTabStyle = 1;
  auto frm = Ready();
  QWidget* tabs = frm->ChildWindows->pnlTabs;
  QTabBar* bar = frm->ChildWindows->tbcntrlFiles;
  EXPECT_FALSE(tabs->isVisible()) << "no child window";
  frm->NewDocument();
  TfrmEditChild* two = frm->NewDocument();
  Settle();
  EXPECT_FALSE(tabs->isVisible()) << "the active child is not maximised";

  // Maximising a child shows the strip. The tabs list every child in creation order, and the
  // current tab is the maximised child.
  Sub(two)->showMaximized();
  ASSERT_TRUE(WaitFor([&] { return tabs->isVisible(); }));
  EXPECT_EQ(TabTexts(bar), QStringList({"Untitled 1", "Untitled 2"}));
  EXPECT_EQ(bar->tabText(bar->currentIndex()), "Untitled 2");
  // The strip sits between the client area and the status bar.
  EXPECT_GE(GlobalRect(tabs).top(), GlobalRect(frm->mdiArea).bottom());

  Sub(two)->showNormal();
  ASSERT_TRUE(WaitFor([&] { return !tabs->isVisible(); }));
  Sub(two)->showMaximized();
  ASSERT_TRUE(WaitFor([&] { return tabs->isVisible(); }));
  // Closing the last child hides the strip.
  for (QMdiSubWindow* sub : frm->mdiArea->subWindowList()) sub->close();
  ASSERT_TRUE(WaitFor([&] { return !tabs->isVisible(); }));
}

TEST_F(ChildWindowsTest, TabStripWithStyle0NeverShowsAndWithStyle2AlwaysShows) {
  // Style 0 keeps the strip hidden even while a child is maximised.
  FCore.Settings.ChildTabStyle = 0;
  auto frm = Ready();
  TfrmEditChild* one = frm->NewDocument();
  Sub(one)->showMaximized();
  Settle();
  EXPECT_FALSE(frm->ChildWindows->pnlTabs->isVisible());

  // The setting changes after the frame exists. The next change of window state picks up style 2
  // and shows the strip with no child maximised.
  FCore.Settings.ChildTabStyle = 2;
  Sub(one)->showNormal();
  ASSERT_TRUE(WaitFor([&] { return frm->ChildWindows->pnlTabs->isVisible(); }));
  frm->NewDocument();
  ASSERT_TRUE(WaitFor([&] { return frm->ChildWindows->tbcntrlFiles->count() == 2; }));
}

TEST_F(ChildWindowsTest, TabButtonStylesShapeTheTabs) {
  QStringList sheets;
  // A frame is built for each style. Style 0 puts the tabs at the bottom with no style sheet.
  // Styles 1 and 2 put them at the top with two different sheets.
  for (int style : {0, 1, 2}) {
    FCore.Settings.TabButtonStyle = style;
    auto frm = Ready();
    QTabBar* bar = frm->ChildWindows->tbcntrlFiles;
    EXPECT_EQ(bar->shape(), style == 0 ? QTabBar::RoundedSouth : QTabBar::RoundedNorth) << style;
    sheets << bar->styleSheet();
  }
  EXPECT_TRUE(sheets[0].isEmpty());
  EXPECT_FALSE(sheets[1].isEmpty());
  EXPECT_FALSE(sheets[2].isEmpty());
  EXPECT_NE(sheets[1], sheets[2]);
}

TEST_F(ChildWindowsTest, TabsFollowTitlesAndAClickActivatesTheLatestWindowWithThatTitle) {
  FCore.Settings.ChildTabStyle = 2;
  // Two files named x.asm in different folders give two tabs with the same text, so a tab's text
  // alone cannot tell them apart.
  QDir().mkpath(Work("a"));
  QDir().mkpath(Work("b"));
  writeFile(Work("a/x.asm"), "");
  writeFile(Work("b/x.asm"), "");
  writeFile(Work("y.asm"), "");
  auto frm = Ready();
  TfrmEditChild* ax = frm->OpenFile(Work("a/x.asm"));
  TfrmEditChild* bx = frm->OpenFile(Work("b/x.asm"));
  TfrmEditChild* y = frm->OpenFile(Work("y.asm"));
  auto* sprite = new TTestSpriteWindow;
  QMdiSubWindow* spriteSub = frm->mdiArea->addSubWindow(sprite);
  spriteSub->setAttribute(Qt::WA_DeleteOnClose);
  spriteSub->show();
  // Making y active selects the last tab, index 3, because tabs follow creation order and the
  // sprite window was added after y.
  frm->mdiArea->setActiveSubWindow(Sub(y));
  QTabBar* bar = frm->ChildWindows->tbcntrlFiles;
  ASSERT_TRUE(WaitFor([&] { return bar->count() == 4; }));
  EXPECT_EQ(TabTexts(bar), QStringList({"x.asm", "x.asm", "Sprite editor", "y.asm"}));
  EXPECT_EQ(bar->currentIndex(), 3);

  // Both "x.asm" tabs lead to the window with that title that was active last.
  for (int tab : {0, 1}) {
    // y is made active again before each click, so it is the click that changes the active window.
    // bx was opened after ax, so both x.asm tabs lead to bx.
    frm->mdiArea->setActiveSubWindow(Sub(y));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    EXPECT_EQ(frm->ActiveEditChild(), bx) << tab;
  }
  EXPECT_NE(frm->ActiveEditChild(), ax);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(frm->mdiArea->currentSubWindow(), spriteSub);

  // A renamed window (Save As) and a closed one rebuild the tabs. A "&" in a title shows
  // as itself ("&&" in a tab's text), and its tab still leads to the window.
  y->SetFileName(Work("R&D.asm"));
  ASSERT_TRUE(WaitFor([&] { return TabTexts(bar).contains("R&&D.asm"); }));
  // ax is made active first, so any later change to y comes from the tab click.
  frm->mdiArea->setActiveSubWindow(Sub(ax));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(TabTexts(bar).indexOf("R&&D.asm"))).center());
  EXPECT_EQ(frm->ActiveEditChild(), y);
  // The sprite's subwindow deletes itself on close, and its tab goes, leaving three.
  spriteSub->close();
  ASSERT_TRUE(WaitFor([&] { return bar->count() == 3; }));
  EXPECT_FALSE(TabTexts(bar).contains("Sprite editor"));
}

TEST_F(ChildWindowsTest, CtrlTabWrapsAroundTheTabsFromInsideAnEditor) {
  for (int tabStyle : {2, 0}) {  // the keys work whether or not the strip shows
    FCore.Settings.ChildTabStyle = tabStyle;
    auto frm = Ready();
    // The menu items carry the same keys as the child windows.
    frm->mntmNextWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    frm->mntmPreviousWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    // Three new documents, with the last one active.
    TfrmEditChild* one = frm->NewDocument();
    TfrmEditChild* two = frm->NewDocument();
    TfrmEditChild* three = frm->NewDocument();
    Settle();
    ASSERT_EQ(frm->ActiveEditChild(), three);
    // Starting from three, Next wraps to one and then goes to two, three, and one again. Each
    // press starts in the active editor with focus in its editing control, so the key is taken
    // from inside an editor.
    const QList<TfrmEditChild*> expected = {one, two, three, one};
    TfrmEditChild* current = three;
    for (TfrmEditChild* next : expected) {
      current->SynEdit->setFocus();
      QTest::keyClick(current->SynEdit, Qt::Key_Tab, Qt::ControlModifier);
      ASSERT_EQ(frm->ActiveEditChild(), next) << tabStyle;
      current = next;
    }
    // Previous from the first tab wraps to the last.
    QTest::keyClick(one->SynEdit, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frm->ActiveEditChild(), three) << tabStyle;
    QTest::keyClick(three->SynEdit, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frm->ActiveEditChild(), two) << tabStyle;
    // The menu command does the same.
    frm->mntmNextWindow->trigger();
    EXPECT_EQ(frm->ActiveEditChild(), three) << tabStyle;
  }
}

TEST(ArrangeToFit, Arithmetic) {
  TArrangeToFitMetrics m;
  m.ClientWidth = 400;  // two icons to a row
  m.ClientHeight = 500;
  m.ChildCount = 6;
  m.StatusBarHeight = 20;
  m.ControlBarHeight = 30;
  // Three full rows of icons: h = client height - 48 (+4, bottom panel closed) - bars - 28.
  EXPECT_EQ(ArrangeToFitSize(m), QSize(400 - 4, 500 - 48 + 4 - 20 - 30 - 28 - 3));
  // A part row counts as a row too; an open bottom panel takes its height and not the 4.
  m.ChildCount = 5;
  m.DockUnderHeight = 60;
  // With five children and a 60-pixel bottom panel: 500 - 48 - 20 - 30 - 60 - 28 - 3 = 311.
  EXPECT_EQ(ArrangeToFitSize(m).height(), 500 - 48 - 20 - 30 - 60 - 28 - 3);
  // Docked panels and their splitters narrow the windows.
  m.DockLeftWidth = 100;
  m.SplitterLeftWidth = 4;
  m.SplitterRightWidth = 4;
  // Left panel and both splitters: 400 - 108 = 292. The right splitter counts even though the
  // right panel is still zero.
  EXPECT_EQ(ArrangeToFitSize(m).width(), 400 - 100 - 4 - 4);
  m.DockRightWidth = 50;
  // Adding the 50-pixel right panel takes off one more 4 as well: 400 - 100 - 50 - 12 = 238.
  EXPECT_EQ(ArrangeToFitSize(m).width(), 400 - 100 - 50 - 4 - 4 - 4);
  // The height is kept to 16 bits.
  m.ChildCount = 1;
  m.DockUnderHeight = 0;
  m.ClientHeight = 70000;
  // With one child no 48 is taken. 70000 + 4 - 20 - 30 - 28 = 69926, which wraps in 16 bits to
  // 69926 - 65536 = 4390, and minus 3 gives 4387.
  EXPECT_EQ(ArrangeToFitSize(m).height(), int(int16_t(70000 + 4 - 20 - 30 - 28)) - 3);

  // No windows is refused at any width. Three windows need a client width above 160, so 160 is
  // refused and 161 accepted.
  EXPECT_EQ(CheckArrangeToFit(0, 900), TArrangeToFitCheck::NoWindows);
  EXPECT_EQ(CheckArrangeToFit(3, 160), TArrangeToFitCheck::TooSmall);
  EXPECT_EQ(CheckArrangeToFit(3, 161), TArrangeToFitCheck::Ok);
}

TEST_F(ChildWindowsTest, ArrangeToFitFillsTheClientAreaAndMinimisesTheOthers) {
  FCore.Settings.ChildTabStyle = 0;
  auto frm = Ready();
  auto* action = frm->findChild<QAction*>("acnWindowArrangeToFit");
  ASSERT_TRUE(action);
  {
    // The command is disabled without child windows; its own guard still answers when run.
    frm->UpdateActions();
    EXPECT_FALSE(action->isEnabled());
    MessageBoxAnswerer answerer;
    // Calling ArrangeToFit directly skips the disabled action and reaches the guard's message box,
    // which the answerer made just before it replies to.
    frm->ChildWindows->ArrangeToFit();
    ASSERT_EQ(answerer.Texts, QStringList({"Cannot 'Arrange to fit', because no windows are open!"}));
    EXPECT_EQ(answerer.Captions, QStringList({"Information"}));
  }
  TfrmEditChild* one = frm->NewDocument();
  TfrmEditChild* two = frm->NewDocument();
  TfrmEditChild* three = frm->NewDocument();
  // One child is maximised and another is active. Afterwards the active child is neither maximised
  // nor minimised, and all the others are minimised.
  Sub(one)->showMaximized();
  frm->mdiArea->setActiveSubWindow(Sub(two));
  Settle();
  frm->UpdateActions();
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  Settle();
  QMdiSubWindow* active = Sub(two);
  EXPECT_EQ(frm->mdiArea->currentSubWindow(), active);
  EXPECT_FALSE(active->isMinimized() || active->isMaximized());
  EXPECT_TRUE(Sub(one)->isMinimized());
  EXPECT_TRUE(Sub(three)->isMinimized());
  const QRect viewport = frm->mdiArea->viewport()->rect();
  // The active child is placed at the top-left of the client area, 4 pixels narrower than the
  // frame.
  EXPECT_EQ(active->pos(), QPoint(0, 0));
  EXPECT_EQ(active->width(), frm->width() - 4);
  // The window fits above one row of icons.
  EXPECT_LE(active->geometry().bottom(), viewport.bottom());
  // At most 40 pixels stay below it, enough for the single row of icons.
  EXPECT_LE(viewport.height() - active->height(), 40);
  // The child records the fitted rectangle as its normal bounds, which a restore returns it to.
  EXPECT_EQ(two->NormalBounds(), active->geometry());
  // A minimised child is restored to the same bounds.
  Sub(three)->showNormal();
  EXPECT_EQ(Sub(three)->geometry(), active->geometry());
}

TEST_F(ChildWindowsTest, ProjectManagerDocksLeftAndFloatsAgain) {
  auto frm = Ready();
  TDockPanels* dock = frm->DockPanels;
  // With nothing docked, both side panels have size 0 and all three splitters are hidden.
  EXPECT_EQ(dock->PanelSize(dock->pnlDockLeft), 0);
  EXPECT_EQ(dock->PanelSize(dock->pnlDockRight), 0);
  EXPECT_TRUE(dock->splDockLeft->isHidden() && dock->splDockRight->isHidden() &&
              dock->splDockUnder->isHidden());

  // Flagged as the project manager, so the panels accept it.
  TTestToolWindow manager(frm.get(), true);
  manager.move(frm->mapToGlobal(QPoint(300, 200)));
  manager.show();
  // Over the closed left panel: the message and the preview at its left edge.
  const QRect left = GlobalRect(dock->pnlDockLeft);
  // A point 3 pixels in from the left panel's left edge and 100 down counts as over that panel,
  // even while the panel is closed.
  const QPoint overLeft = left.topLeft() + QPoint(3, 100);
  DragGrip(manager.Grip, overLeft, false);
  EXPECT_EQ(frm->StatusPanels[4]->text(), "Dock project manager...");
  // The preview is the window's own 204 width at the panel's left edge, over the panel's full
  // height.
  EXPECT_EQ(dock->PreviewRect(), QRect(left.left(), left.top(), 204, left.height()));
  SendMouse(manager.Grip, QEvent::MouseButtonRelease, overLeft, Qt::NoButton);
  // On release the window moves into the left panel, the panel grows to its width, and the
  // splitter appears.
  EXPECT_EQ(dock->HostPanel(&manager), dock->pnlDockLeft);
  EXPECT_EQ(dock->DockName(&manager), "pnlDockLeft");
  EXPECT_EQ(DockedSize(&manager), 204);
  EXPECT_EQ(dock->PanelSize(dock->pnlDockLeft), 204);
  EXPECT_FALSE(dock->splDockLeft->isHidden());
  EXPECT_TRUE(dock->PreviewRect().isNull());
  Settle();
  EXPECT_EQ(dock->pnlDockLeft->width(), 204);
  // The MDI area is pushed right past the panel and its splitter.
  EXPECT_GE(frm->mdiArea->mapTo(frm.get(), QPoint(0, 0)).x(), 204 + TDockSplitter::kThickness);

  // Dragged out into the client area it floats again at its own size.
  const QPoint middle = GlobalRect(frm->mdiArea).center();
  DragGrip(manager.Grip, middle);
  EXPECT_EQ(dock->HostPanel(&manager), nullptr);
  EXPECT_TRUE(manager.isWindow());
  EXPECT_EQ(manager.size(), QSize(204, 330));
  EXPECT_EQ(dock->PanelSize(dock->pnlDockLeft), 0);
  EXPECT_TRUE(dock->splDockLeft->isHidden());
}

TEST_F(ChildWindowsTest, ProjectManagerDocksBelowAndRightAndItsPanelClosesWithIt) {
  auto frm = Ready();
  TDockPanels* dock = frm->DockPanels;
  auto* manager = new TTestToolWindow(frm.get(), true);
  manager->show();

  const QRect under = GlobalRect(dock->pnlDockUnder);
  // A point 3 pixels above the bottom panel's top edge counts as over that panel.
  const QPoint overUnder(under.center().x(), under.top() - 3);
  DragGrip(manager->Grip, overUnder, false);
  // Below, the preview is the window's 330 height rising from the panel's bottom edge, across the
  // panel's full width.
  EXPECT_EQ(dock->PreviewRect(), QRect(under.left(), under.bottom() + 1 - 330, under.width(), 330));
  SendMouse(manager->Grip, QEvent::MouseButtonRelease, overUnder, Qt::NoButton);
  EXPECT_EQ(dock->DockName(manager), "pnlDockUnder");
  EXPECT_EQ(dock->PanelSize(dock->pnlDockUnder), 330);
  EXPECT_FALSE(dock->splDockUnder->isHidden());
  Settle();
  // The status bar stays below the docked window.
  EXPECT_GE(GlobalRect(frm->statusBar()).top(), GlobalRect(dock->pnlDockUnder).bottom());

  // From the bottom straight to the right panel: the bottom one closes.
  const QRect right = GlobalRect(dock->pnlDockRight);
  // A point 3 pixels left of the right panel docks there, and the bottom panel it left closes.
  DragGrip(manager->Grip, QPoint(right.left() - 3, right.center().y()));
  EXPECT_EQ(dock->DockName(manager), "pnlDockRight");
  EXPECT_EQ(dock->PanelSize(dock->pnlDockUnder), 0);
  EXPECT_TRUE(dock->splDockUnder->isHidden());
  // The right panel takes the window's width of 204, not the 330 it had underneath.
  EXPECT_EQ(dock->PanelSize(dock->pnlDockRight), 204);

  // Closing the docked window closes its panel.
  manager->close();
  EXPECT_EQ(dock->PanelSize(dock->pnlDockRight), 0);
  EXPECT_TRUE(dock->splDockRight->isHidden());
  // Deleting the window after closing it leaves the panel at 0.
  delete manager;
  EXPECT_EQ(dock->PanelSize(dock->pnlDockRight), 0);
}

TEST_F(ChildWindowsTest, OnlyTheProjectManagerMayDock) {
  auto frm = Ready();
  TDockPanels* dock = frm->DockPanels;
  const QRect left = GlobalRect(dock->pnlDockLeft);
  const QPoint overLeft = left.topLeft() + QPoint(3, 100);

  // Another tool window is refused over a panel.
  TTestToolWindow other(frm.get(), false);
  other.show();
  DragGrip(other.Grip, overLeft);
  EXPECT_EQ(frm->StatusPanels[4]->text(), "Only the Project Manager can be docked here...");
  EXPECT_EQ(dock->HostPanel(&other), nullptr);
  EXPECT_EQ(dock->PanelSize(dock->pnlDockLeft), 0);

  // A child window dragged by its title bar over a panel is refused too.
  frm->StatusPanels[4]->clear();
  // An MDI child placed at 40,40 with a title bar to press on.
  auto* sprite = new TTestSpriteWindow;
  QMdiSubWindow* sub = frm->mdiArea->addSubWindow(sprite);
  sub->setGeometry(40, 40, 200, 150);
  sub->show();
  Settle();
  // The point 60,8 of the subwindow lies in its title bar. Press and move are sent straight to the
  // subwindow, so its own move handling sees the drag.
  const QPoint title = sub->mapToGlobal(QPoint(60, 8));
  SendMouse(sub, QEvent::MouseButtonPress, title, Qt::LeftButton);
  SendMouse(sub, QEvent::MouseMove, overLeft, Qt::LeftButton);
  EXPECT_EQ(frm->StatusPanels[4]->text(), "Only the Project Manager can be docked here...");
  SendMouse(sub, QEvent::MouseButtonRelease, overLeft, Qt::NoButton);
  // The sprite is still the subwindow's child, so no dock panel took it.
  EXPECT_EQ(sprite->parentWidget(), sub);

  // The project manager is refused over the toolbars.
  auto* toolbar = frm->addToolBar("Standard");
  toolbar->addAction("New");
  Settle();
  TTestToolWindow manager(frm.get(), true);
  manager.show();
  ASSERT_FALSE(dock->ControlBarRect().isEmpty());
  DragGrip(manager.Grip, dock->ControlBarRect().center());
  EXPECT_EQ(frm->StatusPanels[4]->text(), "You can't dock the Project Manager here...");
  EXPECT_EQ(dock->HostPanel(&manager), nullptr);
}

namespace {
// Sends a drag enter and then a drop at 200,200 on the frame, and both must be accepted. A failed
// ASSERT here ends only this helper, not the calling test.
void Drop(TfrmMain* frm, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPointF pos(200, 200);
  QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frm, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frm, &drop);
  ASSERT_TRUE(drop.isAccepted());
}
}  // namespace

TEST_F(ChildWindowsTest, DroppingMoreThanTenFilesAsksFirst) {
  QStringList paths;
  // Eleven files, one more than the ten that open without a question.
  for (int i = 0; i < 11; ++i) {
    paths << Work(QString("f%1.asm").arg(i));
    writeFile(paths.last(), "\tnop\r\n");
  }
  auto frm = Ready();
  {
    // Answering No opens none of them.
    MessageBoxAnswerer answerer({QMessageBox::No});
    Drop(frm.get(), paths);
    ASSERT_TRUE(WaitFor([&] { return answerer.Texts.size() == 1; }));
    EXPECT_EQ(answerer.Texts[0], "Are you sure you want to drop 11 files?!?!");
    EXPECT_EQ(answerer.Captions[0], "Confirmation");
    Settle();
    EXPECT_TRUE(frm->EditChildren().isEmpty());
  }
  {
    MessageBoxAnswerer answerer;
    // Ten files open without a question, in drop order.
    paths.removeLast();
    Drop(frm.get(), paths);
    ASSERT_TRUE(WaitFor([&] { return frm->EditChildren().size() == 10; }));
    EXPECT_TRUE(answerer.Texts.isEmpty());
    EXPECT_EQ(frm->EditChildren()[0]->Document().FileName(), paths[0]);
    EXPECT_EQ(frm->EditChildren()[9]->Document().FileName(), paths[9]);
  }
  // A file dropped on an editor opens; the editor's text stays as it was.
  TfrmEditChild* first = frm->EditChildren()[0];
  const QString text = first->Document().Text();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Work("f10.asm"))});
  // The drop carries both a URL and the path as text. The test then checks that the editor opens
  // the file and does not insert the text.
  data.setText(Work("f10.asm"));
  QWidget* viewport = first->SynEdit->viewport();
  QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  ASSERT_TRUE(WaitFor([&] { return frm->EditChildren().size() == 11; }));
  EXPECT_EQ(frm->EditChildren()[10]->Document().FileName(), Work("f10.asm"));
  EXPECT_EQ(first->Document().Text(), text);
}

TEST_F(ChildWindowsTest, DroppedProjectOpensAsTheProjectAndAMissingFileIsReported) {
  writeFile(Work("main.asm"), "\tret\r\n");
  writeFile(Work("other.asm"), "\tnop\r\n");
  {
    TProject project;
    project.AddProjectFile(Work("main.asm"));
    // The project file is written before the frame exists and lists only main.asm.
    ASSERT_TRUE(WriteProjectFile(FCore, project, Work("game.CAP"), nullptr));
  }
  auto frm = Ready();
  TFrameWorkspace workspace(frm.get());
  // When the frame is asked to open a project, OpenProject runs through TFrameWorkspace, so the
  // project's editors open in this frame.
  frm->OnOpenProject = [&](const QString& path) {
    QString error;
    OpenProject(FCore, FCore.Project, path, workspace, &error);
  };
  MessageBoxAnswerer answerer;
  // The missing file is reported and skipped, the project opens from game.CAP, and other.asm opens
  // in an editor. The wait ends once there is exactly one editor.
  Drop(frm.get(), {Work("missing.asm"), Work("game.CAP"), Work("other.asm")});
  ASSERT_TRUE(WaitFor([&] { return frm->EditChildren().size() == 1; }));
  EXPECT_EQ(answerer.Texts, QStringList({"File not found!\n(" + Work("missing.asm") + ")"}));
  EXPECT_EQ(FCore.Project.FileName, Work("game.CAP"));
  ASSERT_EQ(FCore.Project.Count(), 1);
  EXPECT_EQ(FCore.Project.Files[0].Source, Work("main.asm"));
  // The project's file is not opened by the drop; the source after it is.
  EXPECT_EQ(frm->EditChildren()[0]->Document().FileName(), Work("other.asm"));
  // Clears the project loaded here, so the shared core starts the next test without it.
  FCore.Project = TProject();
}

TEST(FileAssociations, ExecArgumentsAreQuotedForDesktopEntries) {
  EXPECT_EQ(DesktopExecArgument("/usr/bin/korvane"), "\"/usr/bin/korvane\"");
  // A path with a space is only wrapped in quotes, with nothing escaped.
  EXPECT_EQ(DesktopExecArgument("/opt/My Tools/korvane"), "\"/opt/My Tools/korvane\"");
  // " ` $ \ are escaped inside the quotes, then every backslash once more; % doubles.
  EXPECT_EQ(DesktopExecArgument("/a\"b`c$d\\e%f"), "\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\"");
}

TEST_F(ChildWindowsTest, FileAssociationsAreWrittenIntoTheUsersDataFolder) {
  QTemporaryDir data;
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  // XDG_DATA_HOME points to a temporary folder, so the writes stay there. The ASSERT confirms that
  // Qt resolves its data location to that folder.
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), data.path());

  // The first run registers them through the main window.
  FCore.Settings.FirstRun = true;
  {
    MessageBoxAnswerer answerer;
    // Closes any dialog the first run opens that is not a message box. The frame is destroyed at
    // the end of the block, before the files are checked.
    DialogCloser settings;
    auto frm = Ready();
  }
  const QString desktop = data.path() + "/applications/korvane.desktop";
  const QString package = data.path() + "/mime/packages/korvane.xml";
  ASSERT_TRUE(QFileInfo::exists(desktop));
  ASSERT_TRUE(QFileInfo::exists(package));

  // Registering again with a path that contains a space rewrites the entry, so its Exec line shows
  // the quoting.
  ASSERT_TRUE(RegisterFileAssociations(nullptr, "/opt/My Tools/korvane"));
  const QString entry = QString::fromUtf8(readFile(desktop));
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/My Tools/korvane\" %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=text/x-asm;application/x-korvane-project;\n"));
  // Under the program's own icon, installed with the entry.
  EXPECT_TRUE(entry.contains("\nIcon=korvane\n"));
  const QByteArray icon = readFile(data.path() + "/icons/hicolor/scalable/apps/korvane.svg");
  EXPECT_EQ(icon, readFile(testsupport::sourceDir() + "/data/icons/korvane.svg"));
  const QString mime = QString::fromUtf8(readFile(package));
  EXPECT_TRUE(mime.contains("<mime-type type=\"text/x-asm\">"));
  EXPECT_TRUE(mime.contains("<comment>Assembler source file</comment>"));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.asm\"/>"));
  EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-korvane-project\">"));
  EXPECT_TRUE(mime.contains("<comment>Korvane Project</comment>"));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.cap\"/>"));

  // The desktop's caches are refreshed where the tools exist.
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
    const QByteArray globs = readFile(data.path() + "/mime/globs2");
    EXPECT_TRUE(globs.contains("application/x-korvane-project:*.cap"));
    EXPECT_TRUE(globs.contains("text/x-asm:*.asm"));
  }
  if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
    const QByteArray cache = readFile(data.path() + "/applications/mimeinfo.cache");
    EXPECT_TRUE(cache.contains("application/x-korvane-project=korvane.desktop;"));
  }
  // Restores the variable to its value from before the test.
  qputenv("XDG_DATA_HOME", old);
}
