/*
 * Keeps the frame's MDI children in step with a tab strip in the bottom dock panel, the
 * next/previous window commands and "Arrange to fit". Child changes reach eventFilter (children
 * added or removed in the viewport, and the state, title, show, hide and close of each watched
 * child) or the activation signal, and all of them only schedule one zero-delay idle pass.
 * IdleUpdate then watches new children, decides the strip's visibility from ChildTabStyle and the
 * active child's state, and refreshes the tabs. Tabs and children are matched by title, kept as
 * tab data, so of two children with one title only the first is ever reached. InstallChildWindows
 * creates the dock panels and this object and rewires the frame's actions.
 */
#include "ide/core/ChildWindows.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <cstdint>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNMDIForm.h"
#include "ide/base/KVNSettings.h"
#include "ide/core/DockPanels.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

namespace {
// Property that marks a subwindow already given its event filters, so Watch runs only once per
// child.
const char* const kWatched = "KVNTabWatched";
// Width and height of a minimised child's icon on the frame's client area.
constexpr int kIconWidth = 161;
constexpr int kIconHeight = 24;
}  // namespace

// Kinds with a document show its file name after a prefix and a generic name when the path has
// none; SourceEditor and Other keep the caption they were given.
QString ChildTitleOf(TChildKind kind, const QString& caption, const QString& documentPath) {
  const QString name = QFileInfo(documentPath).fileName();
  switch (kind) {
    case TChildKind::ImageViewer:
      return name.isEmpty() ? QStringLiteral("Image viewer") : QStringLiteral("Image: ") + name;
    case TChildKind::HexEditor:
      return name.isEmpty() ? QStringLiteral("Hex editor") : QStringLiteral("Hex: ") + name;
    case TChildKind::ListFileViewer:
      return name.isEmpty() ? QStringLiteral("Listfile") : QStringLiteral("Listfile: ") + name;
    case TChildKind::SearchResults:
      return QStringLiteral("Search results");
    case TChildKind::MediaPlayer:
      return QStringLiteral("TWL");
    case TChildKind::CompilerOutput:
      return QStringLiteral("Compiler output");
    case TChildKind::SourceEditor:
    case TChildKind::Other:
      break;
  }
  return caption;
}

// A TKVNMDIForm names itself; any other content uses the widget's title, or the subwindow's title
// when it has no widget.
QString ChildTitle(const QMdiSubWindow* sub) {
  if (!sub) return QString();
  const QWidget* w = sub->widget();
  if (const auto* form = qobject_cast<const TKVNMDIForm*>(w)) return form->ChildTitle();
  return w ? w->windowTitle() : sub->windowTitle();
}

// Too small means less than one icon fits across: a width of 160 gives 160 / 161 = 0.
TArrangeToFitCheck CheckArrangeToFit(int childCount, int clientWidth) {
  if (childCount <= 0) return TArrangeToFitCheck::NoWindows;
  if (clientWidth / kIconWidth == 0) return TArrangeToFitCheck::TooSmall;
  return TArrangeToFitCheck::Ok;
}

// Height left after reserving rows of minimised icons and the frame's bars. With ClientWidth 1000
// six icons fit per row; 8 children give rows 1, rest 2 and h = -24, while 6 children give rest 0
// and h = 0. Then with ClientHeight 700, status 20, control bar 30 and no bottom dock, h = -24 +
// 700 + 4 - 20 - 30 - 0 - 28 = 602, returned as 599. The width takes off both docks, 4, and the
// splitter of each dock that has a width.
QSize ArrangeToFitSize(const TArrangeToFitMetrics& m) {
  const int perRow = qMax(1, m.ClientWidth / kIconWidth);
  const int rows = m.ChildCount / perRow;
  const int rest = m.ChildCount % perRow;
  int h = rest == 0 ? (1 - rows) * kIconHeight : -rows * kIconHeight;
  h = h + m.ClientHeight + (m.DockUnderHeight <= 0 ? 4 : 0) - m.StatusBarHeight - m.ControlBarHeight -
      m.DockUnderHeight - 28;
  // The height is a 16-bit quantity, as the window bounds it feeds.
  h = static_cast<int16_t>(h);
  int width = m.ClientWidth - m.DockLeftWidth - m.DockRightWidth - 4;
  if (m.DockLeftWidth > 0) width -= m.SplitterLeftWidth;
  if (m.DockRightWidth > 0) width -= m.SplitterRightWidth;
  return QSize(width, h - 3);
}

// The strip goes into the dock's bottom layout, hidden; pnlSaveTabs is a spacer that TabUpkeep
// sizes to the left dock so the tabs start right of it. The tab bar takes no focus, so clicking a
// tab leaves the keyboard with the children.
TChildWindows::TChildWindows(QMainWindow* frame, QMdiArea* mdiArea, TDockPanels* dock,
                             const TKVNSettings& settings)
    : QObject(frame), FFrame(frame), FMdiArea(mdiArea), FDock(dock), FSettings(settings) {
  setObjectName(QStringLiteral("ChildWindows"));
  pnlTabs = new QWidget(dock->Client);
  pnlTabs->setObjectName(QStringLiteral("pnlTabs"));
  auto* row = new QHBoxLayout(pnlTabs);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  pnlSaveTabs = new QWidget(pnlTabs);
  pnlSaveTabs->setObjectName(QStringLiteral("pnlSaveTabs"));
  pnlSaveTabs->setFixedWidth(0);
  tbcntrlFiles = new QTabBar(pnlTabs);
  tbcntrlFiles->setObjectName(QStringLiteral("tbcntrlFiles"));
  tbcntrlFiles->setExpanding(false);
  tbcntrlFiles->setDrawBase(true);
  tbcntrlFiles->setUsesScrollButtons(true);
  tbcntrlFiles->setFocusPolicy(Qt::NoFocus);
  row->addWidget(pnlSaveTabs);
  row->addWidget(tbcntrlFiles, 1);
  dock->BottomLayout->addWidget(pnlTabs);
  pnlTabs->hide();

  // A click beside the tabs reports -1 and is ignored; otherwise the child is found by the tab's
  // stored title.
  connect(tbcntrlFiles, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) ActivateByTitle(TabTitle(index));
  });

  // The idle pass runs once after whatever changed the children, not on a clock.
  FIdle.setSingleShot(true);
  FIdle.setInterval(0);
  connect(&FIdle, &QTimer::timeout, this, &TChildWindows::IdleUpdate);
  // The viewport's filter reports subwindows being added and removed, which no child-level event
  // covers.
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &TChildWindows::ScheduleIdle);
  mdiArea->viewport()->installEventFilter(this);
}

// A pass already queued is not queued again, so a burst of events gives one idle pass.
void TChildWindows::ScheduleIdle() {
  if (!FIdle.isActive()) FIdle.start();
}

// Filters go on both the subwindow and its content widget, and the dock panels are told about the
// child as well.
void TChildWindows::Watch(QMdiSubWindow* sub) {
  if (sub->property(kWatched).toBool()) return;
  sub->setProperty(kWatched, true);
  sub->installEventFilter(this);
  if (sub->widget()) sub->widget()->installEventFilter(this);
  FDock->WatchChild(sub);
}

// Only viewport child changes and child window events schedule a pass; false is always returned,
// so every event still reaches its target.
bool TChildWindows::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
      if (watched == FMdiArea->viewport()) ScheduleIdle();
      break;
    case QEvent::WindowStateChange:
    case QEvent::WindowTitleChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
      if (watched != FMdiArea->viewport()) ScheduleIdle();
      break;
    default:
      break;
  }
  return false;
}

// Hidden subwindows are skipped and the activation history is reversed; RebuildTabs walks this
// list backwards again, so the tabs follow the history's own order.
QList<QMdiSubWindow*> TChildWindows::Children() const {
  QList<QMdiSubWindow*> list;
  const QList<QMdiSubWindow*> history = FMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = history.crbegin(); it != history.crend(); ++it)
    if (!(*it)->isHidden()) list.append(*it);
  return list;
}

QMdiSubWindow* TChildWindows::ActiveChild() const {
  QMdiSubWindow* sub = FMdiArea->currentSubWindow();
  // Until the frame takes input its children cannot be activated: the top one counts.
  if (!sub && !FFrame->isEnabled() && !FMdiArea->subWindowList().isEmpty())
    sub = FMdiArea->subWindowList(QMdiArea::StackingOrder).last();
  return sub;
}

// Style 1 shows the strip only for a maximised active child, 2 for any active child, and every
// other value never. Nothing is done when visibility is unchanged, and the tabs are refreshed only
// when the strip appears.
void TChildWindows::ApplyTabVisibility() {
  QMdiSubWindow* active = ActiveChild();
  bool visible = false;
  switch (FSettings.ChildTabStyle) {
    case 1:
      visible = active && active->isMaximized();
      break;
    case 2:
      visible = active != nullptr;
      break;
    default:
      visible = false;
      break;
  }
  if (visible == !pnlTabs->isHidden()) return;
  pnlTabs->setVisible(visible);
  if (visible) TabUpkeep();
}

// Style 1 gives raised button tabs, 2 flat tabs framed on hover, anything else the plain tab look
// along the bottom edge.
void TChildWindows::ApplyTabStyle() {
  switch (FSettings.TabButtonStyle) {
    case 1:
      tbcntrlFiles->setShape(QTabBar::RoundedNorth);
      tbcntrlFiles->setDrawBase(false);
      tbcntrlFiles->setStyleSheet(
          QStringLiteral("QTabBar::tab { background: palette(button); border: 2px outset palette(mid); "
                         "padding: 2px 10px; margin: 2px 1px; }"
                         "QTabBar::tab:selected { border-style: inset; background: palette(midlight); }"));
      break;
    case 2:
      tbcntrlFiles->setShape(QTabBar::RoundedNorth);
      tbcntrlFiles->setDrawBase(false);
      tbcntrlFiles->setStyleSheet(QStringLiteral(
          "QTabBar::tab { background: transparent; border: 1px solid transparent; "
          "padding: 2px 10px; margin: 2px 1px; }"
          "QTabBar::tab:hover { border: 1px solid palette(mid); }"
          "QTabBar::tab:selected { border: 1px solid palette(dark); background: palette(midlight); }"));
      break;
    default:
      tbcntrlFiles->setStyleSheet(QString());
      tbcntrlFiles->setDrawBase(true);
      tbcntrlFiles->setShape(QTabBar::RoundedSouth);
      break;
  }
}

// Signals are blocked so clearing and refilling emit no tab changes. An '&' is doubled in the
// label so it is not taken as a mnemonic, while the tab data keeps the exact title that TabTitle
// and ActivateByTitle compare; FTabsCount is the count TabUpkeep checks against.
void TChildWindows::RebuildTabs() {
  const QSignalBlocker block(tbcntrlFiles);
  while (tbcntrlFiles->count() > 0) tbcntrlFiles->removeTab(tbcntrlFiles->count() - 1);
  const QList<QMdiSubWindow*> children = Children();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    const QString title = ChildTitle(*it);
    const int index = tbcntrlFiles->addTab(QString(title).replace(u'&', QStringLiteral("&&")));
    tbcntrlFiles->setTabData(index, title);
  }
  FTabsCount = int(children.size());
}

QString TChildWindows::TabTitle(int index) const {
  return tbcntrlFiles->tabData(index).toString();
}

void TChildWindows::SelectTab(int index) {
  const QSignalBlocker block(tbcntrlFiles);
  tbcntrlFiles->setCurrentIndex(index);
}

// The tabs are rebuilt when the child count changed or any child's title is missing from them,
// which also covers a renamed child. After that the active child's tab is selected without
// signals, only when the current tab does not already carry its title.
void TChildWindows::TabUpkeep() {
  // Keep the tabs clear of a project manager docked on the left.
  const int splitter = FDock->splDockLeft->isHidden() ? 0 : TDockSplitter::kThickness;
  pnlSaveTabs->setFixedWidth(FDock->PanelSize(FDock->pnlDockLeft) + splitter);

  const QList<QMdiSubWindow*> children = Children();
  if (int(children.size()) != FTabsCount) {
    RebuildTabs();
  } else {
    QStringList tabs;
    for (int i = 0; i < tbcntrlFiles->count(); ++i) tabs << TabTitle(i);
    for (QMdiSubWindow* sub : children)
      if (!tabs.contains(ChildTitle(sub))) {
        RebuildTabs();
        break;
      }
  }
  if (QMdiSubWindow* active = ActiveChild()) {
    const QString title = ChildTitle(active);
    const int current = tbcntrlFiles->currentIndex();
    if (current < 0 || TabTitle(current) != title) {
      for (int i = 0; i < tbcntrlFiles->count(); ++i)
        if (TabTitle(i) == title) {
          SelectTab(i);
          break;
        }
    }
  }
}

// Every subwindow is passed to Watch, which skips those already watched. Visibility is worked out
// again when there is no active child, on the first pass, after a pass that had none, or when the
// minimised or maximised state changed; then this pass's state is stored for the next.
void TChildWindows::IdleUpdate() {
  for (QMdiSubWindow* sub : FMdiArea->subWindowList()) Watch(sub);
  QMdiSubWindow* active = ActiveChild();
  const Qt::WindowStates state =
      active ? active->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowNoState;
  // A child that becomes active after none was counts as a change too (a normal child
  // has the same state flags as no child at all).
  if (!active || !FHaveState || !FHadActive || state != FLastState) ApplyTabVisibility();
  FHaveState = true;
  FHadActive = active != nullptr;
  FLastState = state;
  if (!pnlTabs->isHidden()) TabUpkeep();
}

// The first visible child whose title matches is activated and raised; no match does nothing.
void TChildWindows::ActivateByTitle(const QString& title) {
  for (QMdiSubWindow* sub : Children())
    if (ChildTitle(sub) == title) {
      FMdiArea->setActiveSubWindow(sub);
      sub->raise();
      return;
    }
}

// Steps wrap around: with 4 tabs, index 3 and step 1 give 0, and index 0 and step -1 give (0 - 1 +
// 4) % 4 = 3. With no current tab a forward step starts at the first tab and a backward one at the
// last.
void TChildWindows::SwitchTab(int step) {
  // The tabs are brought up to date first, also while the strip is hidden, so the keys
  // switch windows whatever the tab setting.
  TabUpkeep();
  const int count = tbcntrlFiles->count();
  if (count == 0) return;
  int index = tbcntrlFiles->currentIndex();
  if (index < 0)
    index = step > 0 ? 0 : count - 1;
  else
    index = (index + step + count) % count;
  SelectTab(index);
  ActivateByTitle(TabTitle(index));
}

void TChildWindows::NextWindow() {
  SwitchTab(1);
}

void TChildWindows::PreviousWindow() {
  SwitchTab(-1);
}

// The client height leaves out a visible menu bar, and only a status bar that is a direct child of
// the frame and visible is counted.
TArrangeToFitMetrics TChildWindows::Metrics() const {
  TArrangeToFitMetrics m;
  const QWidget* menu = FFrame->menuWidget();
  m.ClientWidth = FFrame->width();
  m.ClientHeight = FFrame->height() - (menu && menu->isVisible() ? menu->height() : 0);
  m.ChildCount = int(Children().size());
  const auto* status = FFrame->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
  m.StatusBarHeight = status && status->isVisible() ? status->height() : 0;
  m.ControlBarHeight = FDock->ControlBarRect().height();
  m.DockLeftWidth = FDock->PanelSize(FDock->pnlDockLeft);
  m.DockRightWidth = FDock->PanelSize(FDock->pnlDockRight);
  // The bottom panel carries the tab strip and a manager docked below.
  m.DockUnderHeight = FDock->PanelSize(FDock->pnlDockUnder) +
                      (FDock->splDockUnder->isHidden() ? 0 : TDockSplitter::kThickness) +
                      (pnlTabs->isHidden() ? 0 : pnlTabs->height());
  m.SplitterLeftWidth = TDockSplitter::kThickness;
  m.SplitterRightWidth = TDockSplitter::kThickness;
  return m;
}

// The active child, or the first one, is restored before measuring so the size fits the frame as
// it will be. In the loop a minimised child is restored first so setGeometry sets its normal
// bounds, editors also keep those bounds, and every child but the active one is then minimised;
// for an editor, pending events are handled before and after the caret is brought into view so it
// works on the new size.
void TChildWindows::ArrangeToFit() {
  const QList<QMdiSubWindow*> children = Children();
  switch (CheckArrangeToFit(int(children.size()), FFrame->width())) {
    case TArrangeToFitCheck::NoWindows:
      ShowInformation(QStringLiteral("Cannot 'Arrange to fit', because no windows are open!"), FFrame);
      return;
    case TArrangeToFitCheck::TooSmall:
      ShowInformation(
          QStringLiteral("Cannot 'Arrange to fit', because no the application window is too small! "
                         "Enlarge the window and try again..."),
          FFrame);
      return;
    case TArrangeToFitCheck::Ok:
      break;
  }
  QMdiSubWindow* active = ActiveChild();
  if (!active) active = children.first();
  active->showNormal();
  // The windows fit the frame as it is after this: a strip shown only for a maximised
  // child goes now, not at the next idle pass.
  ApplyTabVisibility();
  const QSize size = ArrangeToFitSize(Metrics());
  const QRect bounds(0, 0, size.width(), size.height());
  for (QMdiSubWindow* sub : children) {
    // Every other child is minimised with these bounds as the ones it is restored to.
    if (sub != active && sub->isMinimized()) sub->showNormal();
    sub->setGeometry(bounds);
    if (auto* editor = qobject_cast<TfrmEditChild*>(sub->widget())) editor->SetNormalBounds(bounds);
    if (sub != active) sub->showMinimized();
    sub->update();
  }
  FMdiArea->setActiveSubWindow(active);
  if (auto* editor = qobject_cast<TfrmEditChild*>(active->widget())) {
    QApplication::processEvents();
    editor->EnsureCaretVisible();
    QApplication::processEvents();
  }
  ScheduleIdle();
}

// The wire lambda finds an action by object name, removes its triggered connections to the frame
// and the MDI area, connects it to the handler, and returns false when there is no such action.
TChildWindows* InstallChildWindows(QMainWindow* frame, QMdiArea* mdiArea, const TKVNSettings& settings) {
  auto* dock = new TDockPanels(frame, mdiArea);
  auto* windows = new TChildWindows(frame, mdiArea, dock, settings);

  auto wire = [&](const char* name, void (TChildWindows::*handler)()) {
    QAction* action = frame->findChild<QAction*>(QLatin1String(name));
    if (!action) return false;
    QObject::disconnect(action, &QAction::triggered, frame, nullptr);
    QObject::disconnect(action, &QAction::triggered, mdiArea, nullptr);
    QObject::connect(action, &QAction::triggered, windows, handler);
    return true;
  };
  wire("mntmNextWindow", &TChildWindows::NextWindow);
  wire("mntmPreviousWindow", &TChildWindows::PreviousWindow);
  // Inside a child window its own Ctrl+Tab and Ctrl+Shift+Tab raise these commands; the
  // menu items' keys must not compete with them there (two owners of one key fire none).
  for (const char* name : {"mntmNextWindow", "mntmPreviousWindow"})
    if (QAction* action = frame->findChild<QAction*>(QLatin1String(name))) {
      // The check keeps the lambda from setting the context again when nothing needs changing,
      // since each change emits changed and would call it once more.
      auto keepOutOfChildren = [action] {
        if (!action->shortcut().isEmpty() && action->shortcutContext() != Qt::WidgetShortcut)
          action->setShortcutContext(Qt::WidgetShortcut);
      };
      keepOutOfChildren();
      QObject::connect(action, &QAction::changed, windows, keepOutOfChildren);
    }
  // A frame without the command gets one with Alt+F, added to the frame and to its Window menu
  // when there is one; the second wire then finds the new action by its object name.
  if (!wire("acnWindowArrangeToFit", &TChildWindows::ArrangeToFit)) {
    // A frame without the command gets it in its Window menu.
    auto* action = new QAction(QStringLiteral("Arrange to fit"), frame);
    action->setObjectName(QStringLiteral("acnWindowArrangeToFit"));
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    action->setToolTip(QStringLiteral("Arrange to fit"));
    action->setStatusTip(QStringLiteral("Arranges all windows to fit, including minimized windows..."));
    frame->addAction(action);
    if (auto* menu = frame->findChild<QMenu*>(QStringLiteral("mnWindow"))) {
      menu->addSeparator();
      menu->addAction(action);
    }
    wire("acnWindowArrangeToFit", &TChildWindows::ArrangeToFit);
  }
  return windows;
}

}  // namespace korvane
