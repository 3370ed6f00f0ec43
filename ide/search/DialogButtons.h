#pragma once
// The OK and Cancel buttons the search dialogs end with.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace korvane {

struct TDialogButtons {
  QPushButton* OK;
  QPushButton* Cancel;
};

// Adds the two buttons (named btnOK and btnCancel, OK the default) at the end of layout,
// accepting and rejecting dialog, and makes the dialog keep the size its layout wants.
TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout* layout, const QString& ok,
                                const QString& cancel);

}  // namespace korvane
