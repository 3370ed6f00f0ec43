/*
 * Builds the modal Change Color tool dialog: three component panels share one click lock, and a
 * change in any of them hands the whole colour, read back from all three, to OnChange. Callers
 * fill it with SetColor, run it, then read Color.
 */
#include "ide/msxgfx/FormChColor.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "ide/msxgfx/GraphicsToolParts.h"

namespace korvane {

TfrmChColor::TfrmChColor(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmChColor"));
  setWindowTitle(QStringLiteral("Change Color"));
  setModal(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 6, 6, 6);
  const char* names[3] = {"pnlRed", "pnlGreen", "pnlBlue"};
  for (int c = 0; c < 3; ++c) {
    auto* number = new TComponentPanel(FClickLock, this);
    number->setObjectName(QString::fromLatin1(names[c]));
    number->setFixedSize(32, 26);
    // Color() reads all three panels, so OnChange gets the full colour, not just the component
    // that moved.
    connect(number, &TComponentPanel::Changed, this, [this] {
      if (OnChange) OnChange(Color());
    });
    row->addWidget(number);
    pnlComponents[size_t(c)] = number;
  }
  row->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmChColor::SetColor(const TMSXColor& color) {
  pnlComponents[0]->SetValue(color.R);
  pnlComponents[1]->SetValue(color.G);
  pnlComponents[2]->SetValue(color.B);
}

TMSXColor TfrmChColor::Color() const {
  return {uint8_t(pnlComponents[0]->Value()), uint8_t(pnlComponents[1]->Value()),
          uint8_t(pnlComponents[2]->Value())};
}

void TfrmChColor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Escape accepts as well, so closing never throws the numbers away; EditColor in the sprite
      // editor reads Color() after exec either way.
      accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace korvane
