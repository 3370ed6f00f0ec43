#include "ide/base/KVNMDIForm.h"

#include <QAction>
#include <QShortcut>

namespace korvane {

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

QAction* TKVNMDIForm::KeyAction(int combinedKey) const {
  const QKeySequence key(combinedKey);
  for (QAction* a : actions())
    if (a->isEnabled() && a->shortcuts().contains(key)) return a;
  return nullptr;
}

bool TKVNMDIForm::SwitchWindow(bool next) {
  // The frame's command of that name: a child knows its frame only as the window it sits in.
  QWidget* frame = window();
  if (!frame || frame == this) return false;
  auto* item = frame->findChild<QAction*>(
      next ? QStringLiteral("mntmNextWindow") : QStringLiteral("mntmPreviousWindow"),
      Qt::FindDirectChildrenOnly);
  if (!item) return false;
  item->trigger();
  return true;
}

}  // namespace korvane
