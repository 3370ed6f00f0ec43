#pragma once
// "Confirm replace": asked for every occurrence while a replace prompts, placed beside the
// occurrence so that the text stays visible.
#include <QDialog>
#include <QRect>

#include "ide/search/EditSearch.h"

class QLabel;
class QPushButton;

namespace korvane {

// Where the question goes, in screen coordinates: centred over an editor it is not
// narrower than, else at the occurrence's x moved left to stay within the editor's right
// edge; above the occurrence's line when that line ends below two thirds of the editor's
// height, else below it (4 pixels apart either way).
QPoint ConfirmReplacePosition(const QRect& editor, const QSize& dialog, int occurrenceX, int lineTop,
                              int lineBottom);

class TdlgConfirmReplace : public QDialog {
  Q_OBJECT
 public:
  explicit TdlgConfirmReplace(QWidget* parent = nullptr);

  QLabel* lblConfirmation = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;

  // Asks about one occurrence of search; closing the dialog counts as Cancel.
  TReplaceAnswer Ask(const QString& search, const QRect& editor, int occurrenceX, int lineTop,
                     int lineBottom);
};

}  // namespace korvane
