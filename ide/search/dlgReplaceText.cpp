/*
 * Adds a second text row to the search dialog. Loading, storing and accepting each do the base
 * dialog's work for the search text and the same work for the replacement box.
 */
#include "ide/search/dlgReplaceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ide/search/SearchState.h"

namespace korvane {

TdlgReplaceText::TdlgReplaceText(QWidget* parent) : TdlgSearchText(parent) {
  setObjectName(QStringLiteral("dlgReplaceText"));
  setWindowTitle(QStringLiteral("Replace text"));
  cbReplaceText = AddTextRow("cbReplaceText", QStringLiteral("&Replace with:"));
  // Tab goes from one text to the other before the options.
  setTabOrder(cbSearchText, cbReplaceText);
  setTabOrder(cbReplaceText, cbSearchCaseSensitive);
}

void TdlgReplaceText::LoadState(const TSearchState& state) {
  TdlgSearchText::LoadState(state);
  cbReplaceText->clear();
  cbReplaceText->addItems(state.ReplaceHistory);
  cbReplaceText->setEditText(state.ReplaceText);
}

void TdlgReplaceText::StoreState(TSearchState& state) const {
  TdlgSearchText::StoreState(state);
  state.ReplaceText = cbReplaceText->currentText();
  // The replacement history is cut to the first kHistorySize entries, as the search history is.
  state.ReplaceHistory = Items(cbReplaceText).mid(0, TSearchState::kHistorySize);
}

void TdlgReplaceText::accept() {
  // The replacement text goes to the top of its list before the base moves the search text and
  // closes the dialog.
  TextToTop(cbReplaceText);
  TdlgSearchText::accept();
}

}  // namespace korvane
