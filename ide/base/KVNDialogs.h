#pragma once
// The IDE's message boxes with their fixed captions: "Error", "Information",
// "Confirmation" and "Result". A "\r" in a text becomes a line break.
#include <QMessageBox>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace korvane {

void ShowError(const QString& text, QWidget* owner = nullptr);
void ShowInformation(const QString& text, QWidget* owner = nullptr);
void ShowResult(const QString& text, QWidget* owner = nullptr);
// Yes/No or Yes/No/Cancel question with the "Confirmation" caption.
QMessageBox::StandardButton AskConfirmation(const QString& text, QMessageBox::StandardButtons buttons,
                                            QWidget* owner = nullptr);

// The "&OK" (default) and "&Cancel" buttons of a dialog, wired to its accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

// The white panel across the top of a dialog: a bold title and a line under it.
QWidget* DialogHeaderPanel(QWidget* parent, const QString& title, const QString& text);

}  // namespace korvane
