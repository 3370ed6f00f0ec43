/*
 * Builds the frame's client area: left and right dock panels with splitters on either side of the
 * MDI area, a bottom layout, and an under panel with its splitter. Only windows flagged as the
 * Project Manager can be docked in these panels. A grip drag (TDockDrag) calls DragOver while the
 * pointer moves, which shows a rubber-band preview and status text, then DragDrop on release,
 * which docks the window or, failing that, undocks it. Docking reparents the window into a panel
 * and keeps its floating geometry, flags and parent as dynamic properties for Undock. A panel's
 * fixed size is its open size, with 0 meaning closed. The event filter closes a panel when its
 * window leaves or hides, and reopens it on show.
 */
#include "ide/core/DockPanels.h"

#include <QApplication>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

namespace korvane {

namespace {
const char* const kProjectManagerFlag = "KVNProjectManager";
// Width (left or right panel) or height (under panel) the window takes when docked.
const char* const kDockedSize = "KVNDockedSize";  // the window's "tag"
// The three properties below are written by Dock only when the window was floating, and read back
// by Undock.
const char* const kUndockedGeometry = "KVNUndockedGeometry";
const char* const kFloatFlags = "KVNFloatFlags";
const char* const kFloatParent = "KVNFloatParent";
// A closed panel (width or height 0) still catches a drag in this strip along its edge.
constexpr int kClosedPanelZone = 12;

// Screen coordinates, so the result compares directly with global pointer positions.
QRect GlobalRect(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// No margins or spacing, so a docked window fills its panel exactly.
QWidget* NewPanel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return panel;
}
}  // namespace

void FlagAsProjectManager(QWidget* window, bool flag) {
  window->setProperty(kProjectManagerFlag, flag);
}

bool IsProjectManager(const QWidget* window) {
  return window && window->property(kProjectManagerFlag).toBool();
}

// 0 when the window is null or the property was never set; Dock takes 0 as "use the window's
// current size".
int DockedSize(const QWidget* window) {
  return window ? window->property(kDockedSize).toInt() : 0;
}

void SetDockedSize(QWidget* window, int size) {
  window->setProperty(kDockedSize, size);
}

// --- TDockSplitter ---

TDockSplitter::TDockSplitter(TSide side, QWidget* panel, QWidget* parent)
    : QWidget(parent), FSide(side), FPanel(panel) {
  // Fixed thickness across the bar; the under splitter is a horizontal bar that resizes heights.
  if (side == Under) {
    setFixedHeight(kThickness);
    setCursor(Qt::SplitVCursor);
  } else {
    setFixedWidth(kThickness);
    setCursor(Qt::SplitHCursor);
  }
}

void TDockSplitter::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  FStart = e->globalPosition().toPoint();
  // Panels are sized with setFixedWidth/Height, so the maximum equals the current size.
  FStartSize = FSide == Under ? FPanel->maximumHeight() : FPanel->maximumWidth();
}

void TDockSplitter::mouseMoveEvent(QMouseEvent* e) {
  if (FStartSize < 0 || !(e->buttons() & Qt::LeftButton)) return;
  const QPoint d = e->globalPosition().toPoint() - FStart;
  // Signs make a drag away from the MDI area's side grow the panel, e.g. a right panel of 200
  // dragged 50 pixels left gives d.x() = -50, delta 50, size 250.
  const int delta = FSide == Left ? d.x() : FSide == Right ? -d.x() : -d.y();
  // A docked window never shrinks away under the splitter.
  const int size = qMax(30, FStartSize + delta);
  if (FSide == Under)
    FPanel->setFixedHeight(size);
  else
    FPanel->setFixedWidth(size);
}

void TDockSplitter::mouseReleaseEvent(QMouseEvent*) {
  // Marks no drag in progress, so moves after the release resize nothing.
  FStartSize = -1;
}

void TDockSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOption option;
  option.initFrom(this);
  if (FSide != Under) option.state |= QStyle::State_Horizontal;
  style()->drawControl(QStyle::CE_Splitter, &option, &p, this);
}

// --- TDockPanels ---

TDockPanels::TDockPanels(QMainWindow* frame, QMdiArea* mdiArea)
    : QObject(frame), FFrame(frame), FMdiArea(mdiArea) {
  setObjectName(QStringLiteral("DockPanels"));
  // Taking the MDI area out first keeps QMainWindow::setCentralWidget from deleting it when Client
  // replaces it.
  if (frame->centralWidget() == mdiArea) frame->takeCentralWidget();

  Client = new QWidget(frame);
  Client->setObjectName(QStringLiteral("pnlClient"));
  auto* column = new QVBoxLayout(Client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  pnlDockLeft = NewPanel("pnlDockLeft", Client);
  pnlDockRight = NewPanel("pnlDockRight", Client);
  splDockLeft = new TDockSplitter(TDockSplitter::Left, pnlDockLeft, Client);
  splDockLeft->setObjectName(QStringLiteral("splDockLeft"));
  splDockRight = new TDockSplitter(TDockSplitter::Right, pnlDockRight, Client);
  splDockRight->setObjectName(QStringLiteral("splDockRight"));
  row->addWidget(pnlDockLeft);
  row->addWidget(splDockLeft);
  // Stretch 1: the MDI area takes all width the panels and splitters leave.
  row->addWidget(mdiArea, 1);
  row->addWidget(splDockRight);
  row->addWidget(pnlDockRight);
  column->addLayout(row, 1);

  // Empty here; it sits between the main row and the under splitter.
  BottomLayout = new QVBoxLayout;
  BottomLayout->setSpacing(0);
  column->addLayout(BottomLayout);

  pnlDockUnder = NewPanel("pnlDockUnder", Client);
  splDockUnder = new TDockSplitter(TDockSplitter::Under, pnlDockUnder, Client);
  splDockUnder->setObjectName(QStringLiteral("splDockUnder"));
  column->addWidget(splDockUnder);
  column->addWidget(pnlDockUnder);
  frame->setCentralWidget(Client);

  // Nothing is docked at start: every panel is closed and its splitter hidden.
  for (QWidget* panel : {pnlDockLeft, pnlDockRight, pnlDockUnder}) {
    ClosePanel(panel);
    // The filter sees ChildRemoved on each panel and closes it when its window goes.
    panel->installEventFilter(this);
  }

  // A child of the frame, so its geometry is set in frame coordinates (see DragOver).
  FPreview = new QRubberBand(QRubberBand::Rectangle, frame);
  FPreview->setObjectName(QStringLiteral("DockPreview"));
  FPreview->hide();
}

TDockPanels* TDockPanels::OfWindow(QWidget* frame) {
  // Finds the object this constructor parented to the frame, looking at direct children only.
  return frame ? frame->findChild<TDockPanels*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int TDockPanels::PanelSize(const QWidget* panel) const {
  // The fixed size is the panel's size as soon as it is set, before any layout pass.
  if (!panel) return 0;
  return panel == pnlDockUnder ? panel->maximumHeight() : panel->maximumWidth();
}

void TDockPanels::SetPanelSize(QWidget* panel, int size) {
  size = qMax(0, size);
  if (panel == pnlDockUnder)
    panel->setFixedHeight(size);
  else
    panel->setFixedWidth(size);
}

TDockSplitter* TDockPanels::SplitterOf(const QWidget* panel) const {
  if (panel == pnlDockLeft) return splDockLeft;
  if (panel == pnlDockRight) return splDockRight;
  if (panel == pnlDockUnder) return splDockUnder;
  return nullptr;
}

// The panel must be one of the three; SplitterOf returns null for any other.
void TDockPanels::ClosePanel(QWidget* panel) {
  SetPanelSize(panel, 0);
  SplitterOf(panel)->hide();
}

QWidget* TDockPanels::PanelAt(const QPoint& pos) const {
  if (!Client->isVisible()) return nullptr;
  for (QWidget* panel : {pnlDockLeft, pnlDockRight, pnlDockUnder}) {
    QRect r = GlobalRect(panel);
    // A closed panel has zero width or height, so a 12-pixel strip reaching into the MDI area
    // (left, right) or above it (under) stands in for it.
    if (PanelSize(panel) <= 0) {
      if (panel == pnlDockLeft)
        r = QRect(r.left(), r.top(), kClosedPanelZone, r.height());
      else if (panel == pnlDockRight)
        r = QRect(r.left() - kClosedPanelZone, r.top(), kClosedPanelZone, r.height());
      else
        r = QRect(r.left(), r.top() - kClosedPanelZone, r.width(), kClosedPanelZone);
    }
    if (r.contains(pos)) return panel;
  }
  return nullptr;
}

QRect TDockPanels::ControlBarRect() const {
  const QWidget* menu = FFrame->menuWidget();
  // The band between the menu's bottom and Client's top, where tool bars sit, e.g. menu bottom 21
  // and Client top 60 give a 38-pixel band from y 22; empty when nothing lies between.
  const int top = menu && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
  const int bottom = Client->geometry().top();
  if (bottom <= top) return QRect();
  return QRect(FFrame->mapToGlobal(QPoint(0, top)), QSize(FFrame->width(), bottom - top));
}

QRect TDockPanels::DockRect(QWidget* window, QWidget* panel) const {
  // A docked window previews at the size it floats with.
  const QSize size = HostPanel(window) ? window->property(kUndockedGeometry).toRect().size() : window->size();
  const QRect r = GlobalRect(panel);
  // The preview hugs the panel's outer edge: e.g. a 250-wide window over a closed right panel at x
  // 900 previews from x 650 to 899.
  if (panel == pnlDockLeft) return QRect(r.left(), r.top(), size.width(), r.height());
  if (panel == pnlDockRight)
    return QRect(r.left() + r.width() - size.width(), r.top(), size.width(), r.height());
  return QRect(r.left(), r.top() + r.height() - size.height(), r.width(), size.height());
}

void TDockPanels::ShowStatus(const QString& text) {
  if (StatusText)
    StatusText(text);
  else
    FFrame->statusBar()->showMessage(text);
}

bool TDockPanels::DragOver(QWidget* window, const QPoint& pos) {
  // Returns true only for a Project Manager over a panel; it also stores the preview's width or
  // height as the docked size, which the following Dock then uses.
  if (QWidget* panel = PanelAt(pos)) {
    if (!IsProjectManager(window)) {
      FPreview->hide();
      ShowStatus(QStringLiteral("Only the Project Manager can be docked here..."));
      return false;
    }
    ShowStatus(QStringLiteral("Dock project manager..."));
    const QRect rect = DockRect(window, panel);
    SetDockedSize(window, panel == pnlDockUnder ? rect.height() : rect.width());
    FPreview->setGeometry(QRect(FFrame->mapFromGlobal(rect.topLeft()), rect.size()));
    FPreview->show();
    FPreview->raise();
    return true;
  }
  FPreview->hide();
  if (IsProjectManager(window) && ControlBarRect().contains(pos))
    ShowStatus(QStringLiteral("You can't dock the Project Manager here..."));
  return false;
}

bool TDockPanels::DragDrop(QWidget* window, const QPoint& pos) {
  // The drop is judged afresh at the release point, and the preview hidden, before docking into
  // the panel found there.
  const bool accepted = DragOver(window, pos);
  DragCancel();
  return accepted && Dock(window, PanelAt(pos));
}

void TDockPanels::DragCancel() {
  FPreview->hide();
}

QRect TDockPanels::PreviewRect() const {
  return FPreview->isVisible() ? QRect(FFrame->mapToGlobal(FPreview->pos()), FPreview->size()) : QRect();
}

QWidget* TDockPanels::HostPanel(const QWidget* window) const {
  if (!window) return nullptr;
  QWidget* parent = window->parentWidget();
  return parent == pnlDockLeft || parent == pnlDockRight || parent == pnlDockUnder ? parent : nullptr;
}

QString TDockPanels::DockName(const QWidget* window) const {
  const QWidget* panel = HostPanel(window);
  return panel ? panel->objectName() : QStringLiteral("nil");
}

QWidget* TDockPanels::PanelByName(const QString& name) const {
  for (QWidget* panel : {pnlDockLeft, pnlDockRight, pnlDockUnder})
    if (panel->objectName() == name) return panel;
  return nullptr;
}

bool TDockPanels::Dock(QWidget* window, QWidget* panel) {
  if (!window || !SplitterOf(panel) || !IsProjectManager(window)) return false;
  // Null when floating; moving between panels keeps the floating state saved on the first dock.
  QWidget* old = HostPanel(window);
  int size = DockedSize(window);
  if (size <= 0) size = panel == pnlDockUnder ? window->height() : window->width();
  SetDockedSize(window, size);
  if (!old) {
    // What it floats with again when it leaves the panel.
    window->setProperty(kUndockedGeometry, window->geometry());
    window->setProperty(kFloatFlags, int(window->windowFlags()));
    window->setProperty(kFloatParent, QVariant::fromValue<QObject*>(window->parentWidget()));
  }
  if (old != panel) {
    // Qt::Widget makes it a plain child instead of a top-level window; leaving the old panel
    // triggers its ChildRemoved and closes it.
    window->setParent(panel, Qt::Widget);
    panel->layout()->addWidget(window);
    // So hiding or showing the docked window closes or reopens its panel.
    window->installEventFilter(this);
  }
  SetPanelSize(panel, size);
  SplitterOf(panel)->show();
  window->show();
  return true;
}

void TDockPanels::Undock(QWidget* window, const QPoint& pos) {
  QWidget* panel = HostPanel(window);
  if (!panel) {
    // A floating window is only moved; a null point leaves it in place.
    if (window && !pos.isNull()) window->move(pos);
    return;
  }
  // Dropped before reparenting, so what follows is no longer handled as events of a docked window.
  window->removeEventFilter(this);
  const QRect geometry = window->property(kUndockedGeometry).toRect();
  auto* parent = qobject_cast<QWidget*>(window->property(kFloatParent).value<QObject*>());
  Qt::WindowFlags flags = Qt::WindowFlags(window->property(kFloatFlags).toInt());
  // Flags without Qt::Window, as when none were stored, would leave it a child widget; Qt::Tool
  // makes it a top-level tool window.
  if (!(flags & Qt::Window)) flags = Qt::Tool;
  window->setParent(parent, flags);
  ClosePanel(panel);
  if (geometry.isValid()) window->resize(geometry.size());
  // A null point puts the window back where it floated before docking.
  window->move(pos.isNull() ? geometry.topLeft() : pos);
  window->show();
}

void TDockPanels::WatchChild(QMdiSubWindow* sub) {
  // Removing first keeps a single registration however often a child is passed in.
  sub->removeEventFilter(this);
  sub->installEventFilter(this);
}

bool TDockPanels::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // Panels, docked windows and MDI children are all watched here; no event is ever consumed.
  if (widget == pnlDockLeft || widget == pnlDockRight || widget == pnlDockUnder) {
    // The docked window was closed (freed) or moved out: the panel closes with it.
    if (event->type() == QEvent::ChildRemoved) {
      QObject* removed = static_cast<QChildEvent*>(event)->child();
      bool empty = true;
      // Widgets only, so the panel's layout object is not counted; the child being removed is
      // skipped as well.
      for (QWidget* w : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != removed) empty = false;
      if (empty) ClosePanel(widget);
    }
    return false;
  }
  if (QWidget* panel = HostPanel(widget)) {
    if (event->type() == QEvent::HideToParent) ClosePanel(panel);
    if (event->type() == QEvent::ShowToParent) {
      // Reopens at the stored docked size, or 100 pixels when none is stored.
      SetPanelSize(panel, DockedSize(widget) > 0 ? DockedSize(widget) : 100);
      SplitterOf(panel)->show();
    }
    return false;
  }
  auto* sub = qobject_cast<QMdiSubWindow*>(widget);
  if (!sub) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      QStyleOptionTitleBar option;
      option.initFrom(sub);
      const int titleHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
      // Only a left press inside the title-bar height of a non-maximised child starts a watched
      // drag.
      if (e->button() == Qt::LeftButton && !sub->isMaximized() && e->position().y() < titleHeight)
        FChildDrag = sub;
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (FChildDrag == sub && (e->buttons() & Qt::LeftButton)) {
        const QPoint pos = e->globalPosition().toPoint();
        // A child window never docks; over a panel it is told so.
        if (PanelAt(pos)) DragOver(sub->widget() ? sub->widget() : sub, pos);
        // Hidden unconditionally, so a child window never shows a dock preview.
        FPreview->hide();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (FChildDrag == sub) {
        FChildDrag = nullptr;
        DragCancel();
      }
      break;
    default:
      break;
  }
  return false;
}

// --- dragging a window by its grip ---

namespace {
// Installed on a grip it is also parented to, so it is deleted with the grip; the QPointers become
// null if the dock or window goes first.
class TDockDrag : public QObject {
 public:
  TDockDrag(TDockPanels* dock, QWidget* window, QWidget* grip)
      : QObject(grip), FDock(dock), FWindow(window) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!FWindow) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        FPressed = true;
        FDragging = false;
        FPress = e->globalPosition().toPoint();
        FWindowStart = FWindow->pos();
        // The press point relative to the window's top-left, used on undock to keep the grip under
        // the pointer.
        FGripOffset = FPress - FWindow->mapToGlobal(QPoint(0, 0));
        return false;
      }
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!FPressed || !(e->buttons() & Qt::LeftButton)) return false;
        const QPoint pos = e->globalPosition().toPoint();
        // Below the start-drag distance the move passes through, so plain clicks on the grip still
        // work.
        if (!FDragging && (pos - FPress).manhattanLength() < QApplication::startDragDistance()) return false;
        FDragging = true;
        TDockPanels* dock = FDock;
        const bool over = dock && dock->DragOver(FWindow, pos);
        // A floating window follows the pointer; over a panel the preview shows instead.
        if (!over && (!dock || !dock->HostPanel(FWindow)) && FWindow->isWindow())
          FWindow->move(FWindowStart + pos - FPress);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!FPressed || e->button() != Qt::LeftButton) return false;
        FPressed = false;
        if (!FDragging) return false;
        FDragging = false;
        const QPoint pos = e->globalPosition().toPoint();
        TDockPanels* dock = FDock;
        if (!dock) return true;
        // A failed drop of a docked window undocks it with its top-left at the pointer minus the
        // grip offset; a floating window is already where it was dragged.
        if (!dock->DragDrop(FWindow, pos) && dock->HostPanel(FWindow))
          dock->Undock(FWindow, pos - FGripOffset);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QPointer<TDockPanels> FDock;
  QPointer<QWidget> FWindow;
  bool FPressed = false;
  bool FDragging = false;
  QPoint FPress;
  QPoint FWindowStart;
  QPoint FGripOffset;
};
}  // namespace

void InstallDockDrag(TDockPanels* dock, QWidget* window, QWidget* grip) {
  grip->installEventFilter(new TDockDrag(dock, window, grip));
}

}  // namespace korvane
