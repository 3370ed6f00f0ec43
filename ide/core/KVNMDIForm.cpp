#include "ide/core/KVNMDIForm.h"

#include <QAction>
#include <QShortcut>

#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"

TKVNMDIForm::TKVNMDIForm(QWidget* parent) : QWidget(parent) {
  // Shortcuts are matched before the focused control sees the key, so an editor inside
  // the child cannot swallow them.
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  next->setContext(Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { SwitchWindow(true); });
  auto* prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  prev->setContext(Qt::WidgetWithChildrenShortcut);
  connect(prev, &QShortcut::activated, this, [this] { SwitchWindow(false); });
}

bool TKVNMDIForm::SwitchWindow(bool next) {
  auto* frame = qobject_cast<TfrmMain*>(KVNCore().MainWindow.data());
  if (!frame) return false;
  QAction* item = next ? frame->mntmNextWindow : frame->mntmPreviousWindow;
  if (!item) return false;
  item->trigger();
  return true;
}
