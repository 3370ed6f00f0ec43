/*
 * Binds the editor's main-window commands to trigger handlers and update rules on TMainActions,
 * and fills a Templates menu. Every handler and rule asks the host for its active editor when it
 * runs rather than keeping one, so they follow editor switches. The actions and host are captured
 * by reference, so both must outlive every handler and rule. Whether the clipboard holds text is
 * cached in a flag that a clipboard listener and the Paste rule share. FillTemplatesMenu may run
 * again at any time and replaces only the items it added itself.
 */
#include "ide/editor/EditorCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <memory>

#include "ide/base/ActionTable.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"
#include "ide/editor/Templates.h"

namespace korvane {

// A positive state means the editor shows the characters, so the command offers to hide them; zero
// offers to show them; any negative value, used when no editor is active, gives a neutral caption.
QString ControlCharsCaption(int state) {
  if (state > 0) return QStringLiteral("Hide all control characters");
  if (state == 0) return QStringLiteral("Show all control characters");
  return QStringLiteral("Control characters");
}

// Same three cases as the caption; each text carries two parts joined by '|'.
QString ControlCharsHint(int state) {
  if (state > 0)
    return QStringLiteral(
        "Hide all control characters|This will hide the control characters in the active editor...");
  if (state == 0)
    return QStringLiteral(
        "Show all control characters|This will show the control characters in the active editor...");
  return QStringLiteral(
      "Hide/show control characters|This will hide/show the control characters in the active editor...");
}

namespace {

void RegisterClipboardCommands(TMainActions& actions, IEditorHost& host) {
  // The clipboard commands act on whichever control has the focus, as the platform's do.
  using TEditCommand = void (TfrmEditChild::*)();
  const std::tuple<const char*, const char*, TEditCommand> clipboard[] = {
      {"acnCut", "cut", &TfrmEditChild::Cut},
      {"acnCopy", "copy", &TfrmEditChild::Copy},
      {"acnPaste", "paste", &TfrmEditChild::Paste}};
  // The focused widget gets each command by slot name first, so a line edit with the focus does
  // its own cut, copy or paste; the active editor's member runs only when nothing has the focus or
  // the widget lacks that slot.
  for (const auto& [name, slot, command] : clipboard) {
    actions.OnTrigger(name, [&host, method = slot, command = command] {
      QWidget* w = QApplication::focusWidget();
      if (!w || !QMetaObject::invokeMethod(w, method))
        if (TfrmEditChild* c = host.ActiveEditChild()) (c->*command)();
    });
  }
  // A QsciScintilla with the focus is called directly with selectAll(true); other widgets follow
  // the same slot-then-editor fallback.
  actions.OnTrigger("acnSelectAll", [&host] {
    QWidget* w = QApplication::focusWidget();
    if (auto* e = qobject_cast<QsciScintilla*>(w))
      e->selectAll(true);
    else if (!w || !QMetaObject::invokeMethod(w, "selectAll"))
      if (TfrmEditChild* c = host.ActiveEditChild()) c->SelectAll();
  });

  // Paste needs text on the clipboard; asking the clipboard on every update pass would
  // cost a round trip to its owner each time, so the answer is kept until it changes.
  auto clipboardText = std::make_shared<bool>(false);
  QClipboard* board = QGuiApplication::clipboard();
  // Both this lambda and the update rule outlive the function, so the flag lives in a shared_ptr;
  // each clipboard change refreshes it and schedules an update pass so Paste's enabled state
  // follows.
  auto noteClipboard = [&actions, board, clipboardText] {
    const QMimeData* data = board->mimeData();
    *clipboardText = data && data->hasText();
    actions.ScheduleUpdate();
  };
  // With the Paste action as context, the connection ends when that action is destroyed; the
  // direct call seeds the flag, because dataChanged reports only later changes.
  QObject::connect(board, &QClipboard::dataChanged, actions.Action("acnPaste"), noteClipboard);
  noteClipboard();

  actions.AddUpdateRule([&actions, &host, clipboardText] {
    TfrmEditChild* ed = host.ActiveEditChild();
    // selection is true only when an editor exists, so the ed-> calls it guards never see null;
    // Paste needs no selection, only a writable editor and text on the clipboard.
    const bool selection = ed && ed->HasSelection();
    actions.Enable("actnUndo", ed && ed->CanUndo());
    actions.Enable("actnRedo", ed && ed->CanRedo());
    actions.Enable("acnCut", selection && !ed->ReadOnly());
    actions.Enable("acnCopy", selection);
    actions.Enable("acnPaste", ed && !ed->ReadOnly() && *clipboardText);
    actions.Enable("acnSelectAll", ed);
    actions.Enable("actnDelete", selection && !ed->ReadOnly());
  });
}

void RegisterControlCharCommands(TMainActions& actions, IEditorHost& host) {
  actions.OnTrigger("actnControlChars", [&actions, &host] {
    TfrmEditChild* c = host.ActiveEditChild();
    if (!c) return;
    c->SetAllControlChars(!c->AllControlCharsShown());
    actions.Update();
  });
  using TShow = bool (TfrmEditChild::*)() const;
  using TSetShow = void (TfrmEditChild::*)(bool);
  const std::tuple<const char*, TShow, TSetShow> shows[] = {
      {"actnShowSpaces", &TfrmEditChild::ShowSpaces, &TfrmEditChild::SetShowSpaces},
      {"actnShowTabs", &TfrmEditChild::ShowTabs, &TfrmEditChild::SetShowTabs},
      {"actnShowEOL", &TfrmEditChild::ShowEOL, &TfrmEditChild::SetShowEOL}};
  for (const auto& [name, show, setShow] : shows) {
    // Each toggle passes the negated getter value to its setter through the table's member
    // pointers; Update runs even when no editor is active.
    actions.OnTrigger(name, [&actions, &host, show = show, setShow = setShow] {
      if (TfrmEditChild* c = host.ActiveEditChild()) (c->*setShow)(!(c->*show)());
      actions.Update();
    });
  }
  actions.AddUpdateRule([&actions, &host] {
    TfrmEditChild* ed = host.ActiveEditChild();
    // Gives the 1, 0 or -1 that ControlCharsCaption and ControlCharsHint expect; a toggle is
    // checked only when an editor exists and has that option on.
    const int state = ed ? (ed->AllControlCharsShown() ? 1 : 0) : -1;
    actions.SetCaption("actnControlChars", ControlCharsCaption(state));
    actions.SetHint("actnControlChars", ControlCharsHint(state));
    actions.Enable("actnControlChars", ed);
    actions.Enable("actnShowSpaces", ed);
    actions.Check("actnShowSpaces", ed && ed->ShowSpaces());
    actions.Enable("actnShowTabs", ed);
    actions.Check("actnShowTabs", ed && ed->ShowTabs());
    actions.Enable("actnShowEOL", ed);
    actions.Check("actnShowEOL", ed && ed->ShowEOL());
  });
}

}  // namespace

void RegisterEditorCommands(TMainActions& actions, IEditorHost& host) {
  actions.OnTrigger("actnUndo", [&host] {
    if (TfrmEditChild* c = host.ActiveEditChild()) c->Undo();
  });
  actions.OnTrigger("actnRedo", [&host] {
    if (TfrmEditChild* c = host.ActiveEditChild()) c->Redo();
  });
  actions.OnTrigger("actnDelete", [&host] {
    if (TfrmEditChild* c = host.ActiveEditChild()) c->DeleteSelection();
  });
  // Returning moves the caret, which may change CanReturnToLastPosition, so an update pass is
  // scheduled for the rule below.
  actions.OnTrigger("acnReturn", [&actions, &host] {
    if (TfrmEditChild* c = host.ActiveEditChild()) c->ReturnToLastPosition();
    actions.ScheduleUpdate();
  });
  actions.AddUpdateRule([&actions, &host] {
    TfrmEditChild* ed = host.ActiveEditChild();
    actions.Enable("acnReturn", ed && ed->CanReturnToLastPosition());
  });
  RegisterClipboardCommands(actions, host);
  RegisterControlCharCommands(actions, host);
}

void FillTemplatesMenu(QMenu* menu, const TTemplates& templates,
                       const std::function<TfrmEditChild*()>& activeEditor) {
  // Items tagged kvnTemplateItem, the placeholder included, are the ones an earlier fill added, so
  // only those go; actions() returns a copy, so removing items does not disturb the loop.
  for (QAction* a : menu->actions())
    if (a->property("kvnTemplateItem").toBool()) {
      menu->removeAction(a);
      a->deleteLater();
    }
  if (templates.Count() == 0) {
    QAction* none = menu->addAction(QStringLiteral("(No templates available)"));
    none->setProperty("kvnTemplateItem", true);
    none->setEnabled(false);
    return;
  }
  // The enabled state is fixed when the menu is filled, but the handler asks activeEditor again on
  // each click, so a click after the editor has closed does nothing.
  const bool enabled = activeEditor && activeEditor() != nullptr;
  for (const TTemplate& t : templates.Items()) {
    // The menu lines its text after the first tab up in one column by itself; the caption's
    // second tab for short names would only push those descriptions out of line.
    QString caption = TemplateMenuCaption(t);
    caption.replace(QStringLiteral("\t\t"), QStringLiteral("\t"));
    QAction* a = menu->addAction(caption);
    a->setProperty("kvnTemplateItem", true);
    a->setEnabled(enabled);
    // The template name is read back from the item's shown text, after the tab collapsing above,
    // by TemplateNameFromCaption.
    QObject::connect(a, &QAction::triggered, menu, [a, activeEditor] {
      TfrmEditChild* editor = activeEditor ? activeEditor() : nullptr;
      if (editor) editor->InsertTemplateByName(TemplateNameFromCaption(a->text()));
    });
  }
}

}  // namespace korvane
