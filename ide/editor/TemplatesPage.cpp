/*
 * Shows the template list as a table with a code editor below it, plus Add, Delete and Edit
 * commands bound to both shortcuts and buttons. The page edits the TTemplates object it is given
 * in place. Typing in the code editor writes back to the template named by FShownName. Each
 * command stores pending code, changes the list, emits ChangedState and rebuilds the table.
 * FFilling marks updates made by the code so they neither store code nor react to selection. Table
 * rows follow the order of Items(), so a row number is also a template index.
 */
#include "ide/editor/TemplatesPage.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNException.h"
#include "ide/editor/FormAddTemplate.h"
#include "ide/editor/Templates.h"

namespace korvane {

namespace {
// The editor works with LF line ends; FromEditor restores the CR LF form stored in templates.
QString ForEditor(QString code) {
  return code.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString FromEditor(QString text) {
  return text.replace(u'\n', QStringLiteral("\r\n"));
}
}  // namespace

TTemplatesPage::TTemplatesPage(TTemplates& templates, QWidget* parent)
    : QWidget(parent), FTemplates(templates) {
  setObjectName(QStringLiteral("pgTemplates"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("-= Code templates =-"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);

  splTemplates = new QSplitter(Qt::Vertical, this);
  splTemplates->setObjectName(QStringLiteral("splTemplates"));
  splTemplates->setChildrenCollapsible(false);
  lstvwTemplates = new QTreeWidget(splTemplates);
  lstvwTemplates->setObjectName(QStringLiteral("lstvwTemplates"));
  lstvwTemplates->setRootIsDecorated(false);
  lstvwTemplates->setHeaderLabels({QStringLiteral("Shortcut"), QStringLiteral("(Brief) Description")});
  lstvwTemplates->header()->resizeSection(0, 100);
  lstvwTemplates->header()->setStretchLastSection(true);
  lstvwTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvwTemplates->setSelectionMode(QAbstractItemView::ExtendedSelection);
  memCode = new QPlainTextEdit(splTemplates);
  memCode->setObjectName(QStringLiteral("memCode"));
  memCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memCode->setLineWrapMode(QPlainTextEdit::NoWrap);
  splTemplates->handle(1)->setToolTip(QStringLiteral("Resize the code editor..."));
  layout->addWidget(splTemplates, 1);

  // Each command is an action whose shortcut works within this page and its children, mirrored by
  // a button whose enabled state follows the action. The button's name swaps the first three
  // characters for "btn", so acnAdd gives btnAdd.
  auto command = [this](QAction*& action, QPushButton*& button, const char* name, const QString& caption,
                        const QKeySequence& key, const QString& hint) {
    action = new QAction(caption, this);
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(hint);
    addAction(action);
    button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("btn") + QString::fromUtf8(name).mid(3));
    button->setToolTip(hint);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
  };
  command(acnAdd, btnAdd, "acnAdd", QStringLiteral("&Add"), Qt::CTRL | Qt::Key_A,
          QStringLiteral("Add a new code template..."));
  command(acnDelete, btnDelete, "acnDelete", QStringLiteral("&Delete"), Qt::CTRL | Qt::Key_Delete,
          QStringLiteral("Delete all the selected templates..."));
  command(acnEdit, btnEdit, "acnEdit", QStringLiteral("&Edit"), Qt::CTRL | Qt::Key_E,
          QStringLiteral("Edit the selected code template..."));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  buttons->addWidget(btnEdit);
  buttons->addStretch();
  layout->addLayout(buttons);

  connect(acnAdd, &QAction::triggered, this, &TTemplatesPage::AddTemplate);
  connect(acnEdit, &QAction::triggered, this, &TTemplatesPage::EditTemplate);
  connect(acnDelete, &QAction::triggered, this, &TTemplatesPage::DeleteTemplates);
  connect(lstvwTemplates, &QTreeWidget::itemSelectionChanged, this, &TTemplatesPage::SelectionChanged);
  // Every user edit is written back at once to the shown template; FFilling filters out
  // setPlainText calls, and an empty FShownName filters out the placeholder text.
  connect(memCode, &QPlainTextEdit::textChanged, this, [this] {
    if (FFilling || FShownName.isEmpty()) return;
    StoreCode();
    MarkChanged();
  });
  Refresh();
}

QList<int> TTemplatesPage::SelectedRows() const {
  QList<int> rows;
  for (QTreeWidgetItem* item : lstvwTemplates->selectedItems())
    rows << lstvwTemplates->indexOfTopLevelItem(item);
  // The rows are sorted so the first entry is the topmost selected row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TTemplatesPage::MarkChanged() {
  FChanged = true;
  emit ChangedState();
}

void TTemplatesPage::StoreCode() {
  if (FShownName.isEmpty()) return;
  // The template is found by the name it was shown for, not by the current selection, so the code
  // still reaches the right template after the selection moves.
  const int index = FTemplates.FindTemplate(FShownName);
  if (index < 0) return;
  const TTemplate t = FTemplates.GetTemplate(index);
  // Name and description are passed back unchanged, so only the code can differ.
  FTemplates.ChangeTemplate(t.Name, t.Name, FromEditor(memCode->toPlainText()), t.Description);
}

void TTemplatesPage::Refresh() {
  const QList<int> before = SelectedRows();
  // FFilling keeps clear() and the refill from running SelectionChanged for each item.
  FFilling = true;
  lstvwTemplates->clear();
  for (const TTemplate& t : FTemplates.Items()) new QTreeWidgetItem(lstvwTemplates, {t.Name, t.Description});
  FFilling = false;
  // It is cleared so the SelectionChanged below does not store the editor's old text into a
  // template after a rename or delete.
  FShownName.clear();
  // Only the first previously selected row is restored, by position; if the list shrank below it,
  // nothing is selected.
  if (!before.isEmpty() && before.first() < lstvwTemplates->topLevelItemCount())
    lstvwTemplates->setCurrentItem(lstvwTemplates->topLevelItem(before.first()));
  SelectionChanged();
}

void TTemplatesPage::SelectionChanged() {
  if (FFilling) return;
  // The code shown so far belongs to the template it was shown for.
  StoreCode();
  ShowCode();
  const int selected = int(SelectedRows().size());
  // Edit needs exactly one selected row, Delete at least one.
  acnEdit->setEnabled(selected == 1);
  acnDelete->setEnabled(selected >= 1);
}

void TTemplatesPage::ShowCode() {
  const QList<int> rows = SelectedRows();
  FFilling = true;
  QPalette palette = memCode->palette();
  // Only a single selection shows editable code; otherwise a read-only notice appears on the
  // button colour.
  if (rows.size() == 1) {
    const TTemplate t = FTemplates.GetTemplate(rows.first());
    FShownName = t.Name;
    memCode->setPlainText(ForEditor(t.Code));
    memCode->setReadOnly(false);
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Base));
  } else {
    FShownName.clear();
    memCode->setPlainText(rows.isEmpty()
                              ? QStringLiteral("Can't display template\n(No templates selected)")
                              : QStringLiteral("Can't display template\n(More than one template selected)"));
    memCode->setReadOnly(true);
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Button));
  }
  memCode->setPalette(palette);
  FFilling = false;
}

void TTemplatesPage::AddTemplate() {
  TfrmAddTemplate dialog(QStringLiteral("Add Code Template"), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Pending code is stored before the list changes.
  StoreCode();
  try {
    // A new template starts with empty code and is appended, which is why the last row is selected
    // afterwards.
    FTemplates.AddTemplate(dialog.Name(), dialog.Description(), QString());
  } catch (const EKVNException& e) {
    ShowError(e.Message(), this);
    return;
  }
  MarkChanged();
  Refresh();
  lstvwTemplates->clearSelection();
  // Selecting the new last row runs SelectionChanged, which shows the new template's empty code.
  lstvwTemplates->setCurrentItem(lstvwTemplates->topLevelItem(lstvwTemplates->topLevelItemCount() - 1));
  memCode->clear();
}

void TTemplatesPage::EditTemplate() {
  const QList<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  StoreCode();
  const TTemplate t = FTemplates.GetTemplate(rows.first());
  TfrmAddTemplate dialog(QStringLiteral("Edit Code Template"), this);
  dialog.edtName->setText(t.Name);
  dialog.edtDescription->setText(t.Description);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // The ".NC." marker keeps the code as it is, so only the name and description change.
    FTemplates.ChangeTemplate(t.Name, dialog.Name(), QStringLiteral(".NC."), dialog.Description());
  } catch (const EKVNException& e) {
    ShowError(e.Message(), this);
    return;
  }
  MarkChanged();
  Refresh();
}

void TTemplatesPage::DeleteTemplates() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  const QString question =
      rows.size() == 1 ? QStringLiteral("Are you sure you want to remove this entry?")
                       : QStringLiteral("Are you sure you want to remove these %1 entries?").arg(rows.size());
  if (AskConfirmation(question, QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes) return;
  StoreCode();
  QStringList names;
  // Names are collected first because each deletion shifts the indexes of later rows.
  for (int row : rows) names << FTemplates.GetTemplate(row).Name;
  // It is cleared so no later StoreCode writes to a deleted template.
  FShownName.clear();
  for (const QString& name : names) FTemplates.DeleteTemplate(name);
  MarkChanged();
  Refresh();
}

}  // namespace korvane
