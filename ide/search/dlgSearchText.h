#pragma once
// The "Search Text" dialog: the text to find with its history, the options and the
// direction. The replace dialog adds the replacement text (dlgReplaceText.h).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QRadioButton;

namespace korvane {

class TSearchState;

class TdlgSearchText : public QDialog {
  Q_OBJECT
 public:
  explicit TdlgSearchText(QWidget* parent = nullptr);

  QComboBox* cbSearchText = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbSearchFromCursor = nullptr;
  QCheckBox* cbSearchSelectedOnly = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // The controls start with the stored options, texts and histories.
  virtual void LoadState(const TSearchState& state);
  // After OK: the options, the texts and the first entries of the lists become the state.
  virtual void StoreState(TSearchState& state) const;

 protected:
  // OK puts the texts at the top of their lists.
  void accept() override;
  // A text row with its history list, added to the grid of texts.
  QComboBox* AddTextRow(const char* name, const QString& caption);
  // The text typed moves to the top of its list (an equal entry, in any case, leaves it).
  static void TextToTop(QComboBox* box);
  static QStringList Items(const QComboBox* box);

 private:
  QGridLayout* FTexts = nullptr;
};

}  // namespace korvane
