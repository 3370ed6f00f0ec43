/*
 * Builds the palette editor dialog and its gauge widget. The dialog edits FPalette, a copy of the
 * palette it is given: a left press on one of the 16 colour panels makes that entry current
 * through ShowEntry, and each change from a component panel writes the current entry, recolours
 * its panel and refreshes the numbers and gauges. Apply hands the copy to the owner and clears the
 * modified state that enables acnApply and btnApply; Copy From Image refills the copy from the
 * owner.
 */
#include "ide/msxgfx/FormPalEdit.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/msxgfx/GraphicsToolParts.h"

namespace korvane {

TComponentGauge::TComponentGauge(QColor color, QWidget* parent) : QWidget(parent), FColor(color) {
  setFixedSize(24, 90);
}

void TComponentGauge::SetValue(int value) {
  if (value == FValue) return;
  FValue = value;
  update();
}

void TComponentGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), palette().base());
  // The bar fills the inner height in proportion to 0..7: at the fixed height of 90, a value of 7
  // fills 88 pixels and 3 fills 264 / 7 = 37, drawn up from the bottom inside the one-pixel frame.
  const int filled = (height() - 2) * FValue / 7;
  p.fillRect(QRect(1, height() - 1 - filled, width() - 2, filled), FColor);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(frame);
}

namespace {
// The pure colour of a component's value: R x 36 in red, G x 36 in green, B x 36 in blue.
QColor ComponentColor(int component, int value) {
  // Example: value 7 gives 252, the colour each gauge is drawn in.
  const int v = value * 36;
  return component == 0 ? QColor(v, 0, 0) : component == 1 ? QColor(0, v, 0) : QColor(0, 0, v);
}
}  // namespace

TfrmPalEdit::TfrmPalEdit(IPaletteEditorOwner& owner, const TMSXPalette& palette, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FOwner(owner), FPalette(palette) {
  setObjectName(QStringLiteral("frmPalEdit"));
  setWindowTitle(QStringLiteral("Palette Editor"));
  setModal(true);

  auto* colors = new QGridLayout;
  colors->setSpacing(3);
  for (int i = 0; i < 16; ++i) {
    auto* panel = new TColorPanel(this);
    panel->setObjectName(QStringLiteral("pnlColor%1").arg(i, 2, 10, QLatin1Char('0')));
    panel->setFixedSize(36, 36);
    // Four by four: entry i sits on row i / 4, column i % 4, so entry 6 is on row 1, column 2.
    // Only a left press selects.
    colors->addWidget(panel, i / 4, i % 4);
    connect(panel, &TColorPanel::Pressed, this, [this, i](Qt::MouseButton button, QPoint) {
      if (button == Qt::LeftButton) ShowEntry(i);
    });
    pnlColors[size_t(i)] = panel;
  }

  pnlIndex = new QLabel(this);
  pnlIndex->setObjectName(QStringLiteral("pnlIndex"));
  pnlIndex->setFrameShape(QFrame::Panel);
  pnlIndex->setFrameShadow(QFrame::Sunken);
  pnlIndex->setAlignment(Qt::AlignCenter);
  pnlIndex->installEventFilter(this);
  auto* components = new QGridLayout;
  const char* names[3] = {"pnlRed", "pnlGreen", "pnlBlue"};
  for (int c = 0; c < 3; ++c) {
    auto* number = new TComponentPanel(FClickLock, this);
    number->setObjectName(QString::fromLatin1(names[c]));
    number->setFixedSize(24, 22);
    connect(number, &TComponentPanel::Changed, this, [this, c](int value) { ComponentChanged(c, value); });
    auto* gauge = new TComponentGauge(ComponentColor(c, 7), this);
    components->addWidget(number, 0, c, Qt::AlignHCenter);
    components->addWidget(gauge, 1, c, Qt::AlignHCenter);
    pnlComponents[size_t(c)] = number;
    gauges[size_t(c)] = gauge;
  }
  auto* right = new QVBoxLayout;
  right->addWidget(pnlIndex);
  right->addLayout(components);
  right->addStretch();

  btnCopyFromImage = new QPushButton(QStringLiteral("Copy From Image"), this);
  btnCopyFromImage->setObjectName(QStringLiteral("btnCopyFromImage"));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnApply = new QPushButton(QStringLiteral("&Apply"), this);
  btnApply->setObjectName(QStringLiteral("btnApply"));
  acnApply = new QAction(QStringLiteral("&Apply"), this);
  acnApply->setObjectName(QStringLiteral("acnApply"));
  acnApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  addAction(acnApply);
  connect(acnApply, &QAction::triggered, this, &TfrmPalEdit::Apply);
  // The button follows the action's enabled state and triggers it, so Ctrl+A and the button both
  // run Apply.
  connect(acnApply, &QAction::enabledChanged, btnApply, &QPushButton::setEnabled);
  connect(btnApply, &QPushButton::clicked, acnApply, &QAction::trigger);
  connect(btnCopyFromImage, &QPushButton::clicked, this, [this] {
    // The whole working copy is replaced without touching the modified state, and the current
    // index is kept.
    FPalette = FOwner.PictureShownPalette();
    PaintPanels();
    ShowEntry(FCurrent);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // OK applies only pending changes; Cancel just closes, and palettes applied earlier stay with
    // the owner.
    if (acnApply->isEnabled()) Apply();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addLayout(colors);
  top->addSpacing(8);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCopyFromImage);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnApply);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  PaintPanels();
  ShowEntry(0);
  // Apply starts enabled, so the first Apply or OK hands the palette over even without an edit.
  SetModified(true);
}

void TfrmPalEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the window that opened it.
  if (QWidget* owner = parentWidget()) {
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    // Done after showing, once the fixed-size layout has given the dialog its size.
    move(centre - QPoint(width() / 2, height() / 2));
  }
}

bool TfrmPalEdit::eventFilter(QObject* watched, QEvent* event) {
  // A press on the index changes nothing but counts as a change.
  if (watched == pnlIndex && event->type() == QEvent::MouseButtonPress) SetModified(true);
  return QDialog::eventFilter(watched, event);
}

void TfrmPalEdit::ShowEntry(int index) {
  FCurrent = index;
  pnlIndex->setText(QString::number(index));
  // The index is 0 to 15: callers pass a panel index, FCurrent or 0.
  const TMSXColor& c = FPalette[size_t(index)];
  const int values[3] = {c.R, c.G, c.B};
  for (int k = 0; k < 3; ++k) {
    pnlComponents[size_t(k)]->SetValue(values[k]);
    gauges[size_t(k)]->SetValue(values[k]);
  }
}

void TfrmPalEdit::PaintPanels() {
  for (int i = 0; i < 16; ++i)
    pnlColors[size_t(i)]->SetColor(QColor::fromRgb(MSXColorToRgb(FPalette[size_t(i)])));
}

void TfrmPalEdit::ComponentChanged(int component, int value) {
  TMSXColor& c = FPalette[size_t(FCurrent)];
  (component == 0 ? c.R : component == 1 ? c.G : c.B) = uint8_t(value);
  pnlColors[size_t(FCurrent)]->SetColor(QColor::fromRgb(MSXColorToRgb(c)));
  ShowEntry(FCurrent);
  SetModified(true);
}

void TfrmPalEdit::SetModified(bool modified) {
  FModified = modified;
  acnApply->setEnabled(modified);
  btnApply->setEnabled(modified);
}

void TfrmPalEdit::Apply() {
  // Cleared before the owner is called, so acnApply is already disabled while the owner redraws.
  SetModified(false);
  FOwner.ApplyCustomPalette(FPalette);
}

}  // namespace korvane
