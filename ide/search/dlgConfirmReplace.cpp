/*
 * Builds the four-answer replace question and places it beside the occurrence before each modal
 * ask. Ask sets the text, resizes and moves the dialog, then maps the exec result back to a
 * TReplaceAnswer by subtracting one.
 */
#include "ide/search/dlgConfirmReplace.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace korvane {

QPoint ConfirmReplacePosition(const QRect& editor, const QSize& dialog, int occurrenceX, int lineTop,
                              int lineBottom) {
  int left;
  // Take an editor at left 100 and width 600, a dialog 300 wide and the occurrence at x 500. Then
  // left = min(500, 400) = 400, so the dialog's right edge meets the editor's. A dialog 700 wide
  // instead gets left 100 - 50 = 50, overhanging both sides by the same 50.
  if (dialog.width() >= editor.width())
    left = editor.left() + (editor.width() - dialog.width()) / 2;
  else
    left = std::min(occurrenceX, editor.left() + editor.width() - dialog.width());
  // lineBottom is measured from the editor's top. With height 300 the limit is 200, so a line
  // ending 250 below the top puts the dialog above that line.
  const bool lowerPart = lineBottom - editor.top() > editor.height() * 2 / 3;
  const int top = lowerPart ? lineTop - 4 - dialog.height() : lineBottom + 4;
  return {left, top};
}

TdlgConfirmReplace::TdlgConfirmReplace(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgConfirmReplace"));
  setWindowTitle(QStringLiteral("Confirm replace"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(lblConfirmation, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  auto button = [this, buttons](const char* name, const QString& caption, TReplaceAnswer answer) {
    QPushButton* b = buttons->addButton(caption, QDialogButtonBox::ActionRole);
    b->setObjectName(QLatin1String(name));
    // Results from 1 up: 0 is the dialog's own rejection.
    connect(b, &QPushButton::clicked, this, [this, answer] { done(int(answer) + 1); });
    return b;
  };
  btnReplace = button("btnReplace", QStringLiteral("&Yes"), TReplaceAnswer::Replace);
  btnSkip = button("btnSkip", QStringLiteral("&No"), TReplaceAnswer::Skip);
  btnCancel = button("btnCancel", QStringLiteral("Cancel"), TReplaceAnswer::Cancel);
  btnReplaceAll = button("btnReplaceAll", QStringLiteral("Yes to &all"), TReplaceAnswer::ReplaceAll);
  btnReplace->setDefault(true);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TReplaceAnswer TdlgConfirmReplace::Ask(const QString& search, const QRect& editor, int occurrenceX,
                                       int lineTop, int lineBottom) {
  lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(search));
  // The dialog is resized first so that frameGeometry holds the size for the new label text before
  // the position is worked out.
  adjustSize();
  move(ConfirmReplacePosition(editor, frameGeometry().size(), occurrenceX, lineTop, lineBottom));
  btnReplace->setFocus();
  const int result = exec();
  // Escape and the close box reject: that stops the replace.
  return result == QDialog::Rejected ? TReplaceAnswer::Cancel : TReplaceAnswer(result - 1);
}

}  // namespace korvane
