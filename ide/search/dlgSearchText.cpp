/*
 * Builds the search dialog's text rows, option checkboxes and direction buttons, and moves values
 * between them and TSearchState. LoadState fills the widgets before the dialog is shown, and
 * StoreState copies them back afterwards. Accepting first moves each entered text to the top of
 * its history. Subclasses add rows through AddTextRow, which puts each new label and box on the
 * next grid row.
 */
#include "ide/search/dlgSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ide/search/DialogButtons.h"
#include "ide/search/SearchState.h"

namespace korvane {

TdlgSearchText::TdlgSearchText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgSearchText"));
  setWindowTitle(QStringLiteral("Search Text"));
  auto* layout = new QVBoxLayout(this);
  FTexts = new QGridLayout;
  layout->addLayout(FTexts);
  // Made first so that it takes grid row 0; rows a subclass adds go below it.
  cbSearchText = AddTextRow("cbSearchText", QStringLiteral("&Search for:"));

  auto* row = new QHBoxLayout;
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  options->setObjectName(QStringLiteral("gbSearchOptions"));
  auto* optionsLayout = new QVBoxLayout(options);
  auto check = [this, optionsLayout](const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(name));
    optionsLayout->addWidget(c);
    return c;
  };
  cbSearchCaseSensitive = check("cbSearchCaseSensitive", QStringLiteral("C&ase sensitivity"));
  cbSearchWholeWords = check("cbSearchWholeWords", QStringLiteral("&Whole words only"));
  cbSearchFromCursor = check("cbSearchFromCursor", QStringLiteral("Search from &caret"));
  cbSearchSelectedOnly = check("cbSearchSelectedOnly", QStringLiteral("&Selected text only"));
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  direction->setObjectName(QStringLiteral("rgSearchDirection"));
  auto* directionLayout = new QVBoxLayout(direction);
  rbForward = new QRadioButton(QStringLiteral("&Forward"), direction);
  rbForward->setObjectName(QStringLiteral("rbForward"));
  rbBackward = new QRadioButton(QStringLiteral("&Backward"), direction);
  rbBackward->setObjectName(QStringLiteral("rbBackward"));
  directionLayout->addWidget(rbForward);
  directionLayout->addWidget(rbBackward);
  directionLayout->addStretch();
  rbForward->setChecked(true);
  row->addWidget(options);
  row->addWidget(direction);
  layout->addLayout(row);

  const TDialogButtons buttons =
      AddDialogButtons(*this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"));
  btnOK = buttons.OK;
  btnCancel = buttons.Cancel;
}

QComboBox* TdlgSearchText::AddTextRow(const char* name, const QString& caption) {
  auto* box = new QComboBox(this);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  // With NoInsert, Enter does not add the text to the list; TextToTop keeps the history instead.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(260);
  // Completing from the history keeps the case the user types.
  box->completer()->setCaseSensitivity(Qt::CaseSensitive);
  auto* label = new QLabel(caption, this);
  label->setBuddy(box);
  // After the search row the grid holds 2 widgets, so a second row goes to row 1.
  const int row = FTexts->count() / 2;  // a label and a box per row
  FTexts->addWidget(label, row, 0);
  FTexts->addWidget(box, row, 1);
  return box;
}

QStringList TdlgSearchText::Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void TdlgSearchText::TextToTop(QComboBox* box) {
  const QString text = box->currentText();
  if (text.isEmpty()) return;  // an empty text is nothing to remember
  QStringList items = Items(box);
  // The limit is one above the current count, so nothing is cut here; StoreState trims to
  // kHistorySize.
  MoveToTop(items, text, int(items.size()) + 1);
  box->clear();
  box->addItems(items);
  // The entered text is now item 0, so choosing that item puts it back in the edit field.
  box->setCurrentIndex(0);
}

void TdlgSearchText::LoadState(const TSearchState& state) {
  cbSearchCaseSensitive->setChecked(state.CaseSensitive);
  cbSearchWholeWords->setChecked(state.WholeWords);
  cbSearchFromCursor->setChecked(state.FromCaret);
  cbSearchSelectedOnly->setChecked(state.SelectedOnly);
  (state.Backwards ? rbBackward : rbForward)->setChecked(true);
  cbSearchText->clear();
  cbSearchText->addItems(state.SearchHistory);
  // Set after filling the list, because adding items to the empty box makes its first item the
  // edit text.
  cbSearchText->setEditText(state.SearchText);
  // Selected so that typing replaces the last text at once.
  cbSearchText->lineEdit()->selectAll();
}

void TdlgSearchText::StoreState(TSearchState& state) const {
  state.CaseSensitive = cbSearchCaseSensitive->isChecked();
  state.WholeWords = cbSearchWholeWords->isChecked();
  state.FromCaret = cbSearchFromCursor->isChecked();
  state.SelectedOnly = cbSearchSelectedOnly->isChecked();
  state.Backwards = rbBackward->isChecked();
  state.SearchText = cbSearchText->currentText();
  state.SearchHistory = Items(cbSearchText).mid(0, TSearchState::kHistorySize);
  // SearchOptionsOf turns ContinueFromCaret into EntireScope, so this checkbox decides where Find
  // Next and Find Previous start.
  state.ContinueFromCaret = state.FromCaret;
}

void TdlgSearchText::accept() {
  // The text reaches the top of the history before the dialog closes, so StoreState finds it
  // first.
  TextToTop(cbSearchText);
  QDialog::accept();
}

}  // namespace korvane
