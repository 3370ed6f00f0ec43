#pragma once
// "Find Text": the phrase to find in files with its history, the options and where to look.
#include <QDialog>

#include "ide/search/FindInFiles.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace korvane {

class TKVNSettings;

class TfrmFindText : public QDialog {
  Q_OBJECT
 public:
  // The options and the history come from settings, and go back there however the dialog
  // closes. Where to look is limited by what there is: project files, open editor windows.
  TfrmFindText(TKVNSettings& settings, bool projectHasFiles, bool editorOpen, QWidget* parent = nullptr);

  QComboBox* cbSearchPhrase = nullptr;
  QCheckBox* chkCaseSensitive = nullptr;
  QCheckBox* chkWholeWords = nullptr;
  QRadioButton* rbOpenFiles = nullptr;
  QRadioButton* rbProjectFiles = nullptr;
  QRadioButton* rbBoth = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  TFindOptions Options() const;
  TSearchWhere Where() const;

  static constexpr int kHistorySize = 30;

 protected:
  void accept() override;
  void done(int result) override;

 private:
  TKVNSettings& FSettings;
};

}  // namespace korvane
