/*
 * Builds the main window's actions from a definition table and keeps their state in step with the
 * registered handlers and rules. The constructor makes each action and files it in FActions under
 * its object name, which every other method uses to find it. OnTrigger connects a handler and
 * records the name as handled. Update runs all rules and then disables every action that has no
 * handler. ScheduleUpdate folds many requests into one deferred Update, and IndexWindowKeys builds
 * the key map that WindowKeyAction reads.
 */
#include "ide/base/ActionTable.h"

#include <QAction>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace korvane {

// Splits at the first "|" only: "Save|Saves the file" gives Short "Save" and Long "Saves the
// file", and any later "|" stays in Long.
TSplitHint SplitHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  if (bar < 0) return {hint, hint};
  return {hint.left(bar), hint.mid(bar + 1)};
}

QString NotAvailableHint(const QString& caption) {
  QString name = caption;
  // Removes each "&" that is not followed by another one, so access-key marks vanish and "&&"
  // collapses to "&": "&Open..." gives "Open...", and the loop below makes it "Open".
  name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  while (name.endsWith(u'.')) name.chop(1);
  return QStringLiteral("Not available yet|") + name + QStringLiteral(" is not available yet");
}

QString LiteralCaption(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

QString FromLiteralCaption(QString text) {
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

TMainActions::TMainActions(QWidget* window, const std::vector<TActionDef>& table) : FWindow(window) {
  for (const TActionDef& def : table) {
    auto* a = new QAction(QString::fromUtf8(def.Caption), window);
    a->setObjectName(QString::fromUtf8(def.Name));
    if (!def.Shortcut.isEmpty()) {
      // The menu names the main Enter key "Enter"; it arrives as Return (the keypad's as
      // Enter), so both keys run the command.
      QList<QKeySequence> keys{def.Shortcut};
      // Only the first key of the sequence is checked and mirrored, with its modifiers, so
      // Ctrl+Enter also gets Ctrl+Return.
      if (def.Shortcut[0].key() == Qt::Key_Enter)
        keys << QKeySequence(def.Shortcut[0].keyboardModifiers() | Qt::Key_Return);
      a->setShortcuts(keys);
    }
    const TSplitHint hint = SplitHint(QString::fromUtf8(def.Hint));
    a->setToolTip(hint.Short);
    a->setStatusTip(hint.Long);
    window->addAction(a);
    // A repeated name replaces the earlier entry here, although both actions stay added to the
    // window.
    FActions.insert(a->objectName(), a);
  }
}

void TMainActions::Add(QAction* action) {
  FActions.insert(action->objectName(), action);
}

void TMainActions::OnTrigger(const QString& name, std::function<void()> handler) {
  FHandled.insert(name);
  // FWindow is the context object, so the connection ends when the window is destroyed.
  QObject::connect(Action(name), &QAction::triggered, FWindow, [handler = std::move(handler)] { handler(); });
}

void TMainActions::AddUpdateRule(std::function<void()> rule) {
  FRules.push_back(std::move(rule));
}

void TMainActions::Update() {
  // Rules run first, so the loop below overrides any enable state a rule gave an unhandled
  // command.
  for (const auto& rule : FRules) rule();
  for (QAction* a : std::as_const(FActions)) {
    if (FHandled.contains(a->objectName())) continue;
    if (a->isEnabled()) a->setEnabled(false);
    SetHint(a->objectName(), NotAvailableHint(a->text()));
  }
  if (OnUpdated) OnUpdated();
}

void TMainActions::ScheduleUpdate() {
  // One timer per event, however many requests arrive; the flag is cleared before Update, so a
  // request made during that pass schedules another one.
  if (FUpdateScheduled) return;
  FUpdateScheduled = true;
  QTimer::singleShot(0, FWindow, [this] {
    FUpdateScheduled = false;
    Update();
  });
}

void TMainActions::Enable(const QString& name, bool on) {
  QAction* a = Action(name);
  if (a->isEnabled() != on) a->setEnabled(on);
}

void TMainActions::Check(const QString& name, bool on) {
  QAction* a = Action(name);
  if (a->isChecked() != on) a->setChecked(on);
}

void TMainActions::SetCaption(const QString& name, const QString& caption) {
  QAction* a = Action(name);
  if (a->text() != caption) a->setText(caption);
}

void TMainActions::SetHint(const QString& name, const QString& hint) {
  QAction* a = Action(name);
  const TSplitHint h = SplitHint(hint);
  if (a->toolTip() != h.Short) a->setToolTip(h.Short);
  if (a->statusTip() != h.Long) a->setStatusTip(h.Long);
}

void TMainActions::IndexWindowKeys() {
  FKeyActions.clear();
  // Rebuilt from scratch and only from the first key of each shortcut of window-context actions;
  // two actions with the same key leave only one of them in the map.
  for (QAction* a : std::as_const(FActions))
    if (a->shortcutContext() == Qt::WindowShortcut)
      for (const QKeySequence& key : a->shortcuts()) FKeyActions.insert(key[0].toCombined(), a);
}

}  // namespace korvane
