/*
 * Builds the Find Text dialog from settings and writes its choices back however it closes. The
 * phrase box lists the recent searches but starts empty, and OK stays disabled until something is
 * typed. Accept rearranges the history with the phrase before closing; done, which follows accept
 * and cancel alike, stores both check boxes and the box's whole item list. Options and Where read
 * the current controls, for the caller once the dialog has closed.
 */
#include "ide/search/FormFindText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ide/base/KVNSettings.h"
#include "ide/search/DialogButtons.h"
#include "ide/search/SearchState.h"

namespace korvane {

TfrmFindText::TfrmFindText(TKVNSettings& settings, bool projectHasFiles, bool editorOpen, QWidget* parent)
    : QDialog(parent), FSettings(settings) {
  setObjectName(QStringLiteral("frmFindText"));
  setWindowTitle(QStringLiteral("Find Text"));
  auto* layout = new QVBoxLayout(this);
  cbSearchPhrase = new QComboBox(this);
  cbSearchPhrase->setObjectName(QStringLiteral("cbSearchPhrase"));
  cbSearchPhrase->setEditable(true);
  // The box never adds items itself; the history changes only in accept.
  cbSearchPhrase->setInsertPolicy(QComboBox::NoInsert);
  cbSearchPhrase->completer()->setCaseSensitivity(Qt::CaseSensitive);  // the phrase keeps the case typed
  cbSearchPhrase->setMinimumWidth(300);
  cbSearchPhrase->addItems(settings.RecentSearches);
  // Starting empty means no recent search is preselected, and OK stays disabled until text is
  // typed.
  cbSearchPhrase->setEditText(QString());
  auto* label = new QLabel(QStringLiteral("&Search Phrase:"), this);
  label->setBuddy(cbSearchPhrase);
  layout->addWidget(label);
  layout->addWidget(cbSearchPhrase);

  auto* row = new QHBoxLayout;
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  chkCaseSensitive = new QCheckBox(QStringLiteral("&Case Sensitive"), options);
  chkCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
  chkCaseSensitive->setChecked(settings.FindCaseSensitive);
  chkWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), options);
  chkWholeWords->setObjectName(QStringLiteral("chkWholeWords"));
  chkWholeWords->setChecked(settings.FindWholeWords);
  optionsLayout->addWidget(chkCaseSensitive);
  optionsLayout->addWidget(chkWholeWords);
  optionsLayout->addStretch();
  auto* where = new QGroupBox(QStringLiteral("Where"), this);
  auto* whereLayout = new QVBoxLayout(where);
  auto radio = [where, whereLayout](const char* name, const QString& caption, bool enabled) {
    auto* r = new QRadioButton(caption, where);
    r->setObjectName(QLatin1String(name));
    r->setEnabled(enabled);
    whereLayout->addWidget(r);
    return r;
  };
  rbOpenFiles = radio("rbOpenFiles", QStringLiteral("All &open files"), editorOpen);
  rbProjectFiles = radio("rbProjectFiles", QStringLiteral("All &files in project"), projectHasFiles);
  rbBoth = radio("rbBoth", QStringLiteral("&All open files and all files in project"),
                 editorOpen && projectHasFiles);
  (projectHasFiles ? rbProjectFiles : rbOpenFiles)->setChecked(true);
  row->addWidget(options);
  row->addWidget(where, 1);
  layout->addLayout(row);

  const TDialogButtons buttons =
      AddDialogButtons(*this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"));
  btnOK = buttons.OK;
  btnCancel = buttons.Cancel;
  btnOK->setEnabled(false);
  connect(cbSearchPhrase, &QComboBox::editTextChanged, this,
          [this](const QString& text) { btnOK->setEnabled(!text.isEmpty()); });
  cbSearchPhrase->setFocus();
}

TFindOptions TfrmFindText::Options() const {
  return {cbSearchPhrase->currentText(), chkCaseSensitive->isChecked(), chkWholeWords->isChecked()};
}

TSearchWhere TfrmFindText::Where() const {
  if (rbOpenFiles->isChecked()) return TSearchWhere::OpenFiles;
  if (rbBoth->isChecked()) return TSearchWhere::Both;
  // Reached when rbProjectFiles is checked, and also when no button is.
  return TSearchWhere::ProjectFiles;
}

void TfrmFindText::accept() {
  // Enter in the phrase box comes here too, also while OK is disabled.
  const QString phrase = cbSearchPhrase->currentText();
  // An empty phrase leaves the dialog open, since Enter reaches here even while OK is disabled.
  if (phrase.isEmpty()) return;
  QStringList items;
  for (int i = 0; i < cbSearchPhrase->count(); ++i) items << cbSearchPhrase->itemText(i);
  // The box's items are rebuilt from the list as MoveToTop leaves it, and item 0 is made current.
  MoveToTop(items, phrase, kHistorySize);
  cbSearchPhrase->clear();
  cbSearchPhrase->addItems(items);
  cbSearchPhrase->setCurrentIndex(0);
  QDialog::accept();
}

// Runs after both accept and reject, so options and history are saved even on cancel; after a
// cancel the history is the box's items unchanged.
void TfrmFindText::done(int result) {
  FSettings.FindCaseSensitive = chkCaseSensitive->isChecked();
  FSettings.FindWholeWords = chkWholeWords->isChecked();
  QStringList items;
  for (int i = 0; i < cbSearchPhrase->count(); ++i) items << cbSearchPhrase->itemText(i);
  FSettings.RecentSearches = items;
  QDialog::done(result);
}

}  // namespace korvane
