/*
 * Builds the About dialog: a fixed-size black window with a level meter down each side, a clipping
 * panel in which a tall text block scrolls upward, and a bottom strip with the icon, the product
 * and version labels and a Close button. A 30 ms timer drives ScrollTick, which moves the text one
 * pixel and passes the music player's stereo level to the meters. The constructor loads and
 * amplifies the music, showEvent starts it, and the first call to done stops and frees it. The
 * destructor frees it as well.
 */
#include "ide/media/FormAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ide/media/AboutText.h"
#include "ide/media/LevelMeter.h"

namespace korvane {

namespace {

constexpr int kWidth = 645;
constexpr int kHeight = 362;
constexpr int kMeterWidth = 9;
constexpr int kTextAreaWidth = 627;

// The size is set in pixels rather than points, which keeps the text in step with the fixed pixel
// layout.
QFont VerdanaBold(int pixels) {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

// Black background and yellow text. Auto-fill makes Qt paint the Window colour behind the widget.
void Blacken(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::yellow);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// The scrolling text: one row a line, centred, every row as high as the font's letters.
class TTextBlock : public QWidget {
 public:
  TTextBlock(const QStringList& lines, const QFont& font, QWidget* parent) : QWidget(parent), FLines(lines) {
    setFont(font);
    // The height of a one-line label in this font: ascent and descent, whatever the letters.
    FLineHeight = QFontMetrics(font).height();
  }
  int LineHeight() const { return FLineHeight; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    p.setPen(Qt::yellow);
    p.setFont(font());
    // Only the rows in the area to repaint.
    const int first = std::max(0, event->rect().top() / FLineHeight);
    // With a row height of 40 and a repaint band from y 90 to y 210, rows 2 to 5 are drawn,
    // clamped to the last line.
    const int last = std::min(int(FLines.size()) - 1, event->rect().bottom() / FLineHeight);
    for (int i = first; i <= last; ++i)
      p.drawText(QRect(0, i * FLineHeight, width(), FLineHeight), Qt::AlignHCenter | Qt::AlignTop, FLines[i]);
  }

 private:
  QStringList FLines;
  int FLineHeight = 1;
};

}  // namespace

TfrmAbout::TfrmAbout(const QString& programFolder, TAudioOutput& output, QWidget* parent)
    : QDialog(parent), FMusic(output) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  // Not resizable; Qt paints every widget double-buffered, so the scroll does not flicker.
  setFixedSize(kWidth, kHeight);
  CreateControls();

  FMusic.Load(programFolder + QStringLiteral("data/korvane_00.dat"));
  FMusic.SetAmplify(75);

  // Runs from creation, whether or not the application is the active one.
  tmrScroll = new QTimer(this);
  tmrScroll->setObjectName(QStringLiteral("tmrScroll"));
  tmrScroll->setInterval(30);
  connect(tmrScroll, &QTimer::timeout, this, &TfrmAbout::ScrollTick);
  tmrScroll->start();

  // Centres the dialog on the parent's screen, or on the primary screen when there is no parent,
  // using the area left free of taskbars.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmAbout::~TfrmAbout() {
  FMusic.Free();
}

void TfrmAbout::CreateControls() {
  Blacken(this);
  mtrLeft = new TLevelMeter(this);
  mtrLeft->setObjectName(QStringLiteral("mtrLeft"));
  mtrLeft->setGeometry(0, 0, kMeterWidth, kHeight);
  mtrRight = new TLevelMeter(this);
  mtrRight->setObjectName(QStringLiteral("mtrRight"));
  mtrRight->setGeometry(kWidth - kMeterWidth, 0, kMeterWidth, kHeight);

  pnlText = new QWidget(this);
  pnlText->setObjectName(QStringLiteral("pnlText"));
  // pnlText is only kTextAreaHeight tall and clips the much taller text block; pnlBottom covers
  // the rest. Mouse events pass through to the dialog.
  pnlText->setGeometry(kMeterWidth, 0, kTextAreaWidth, kTextAreaHeight);
  pnlText->setAttribute(Qt::WA_TransparentForMouseEvents);
  pnlText->setFocusPolicy(Qt::NoFocus);
  Blacken(pnlText);

  lblText = new TTextBlock(AboutTextLines(), VerdanaBold(32), pnlText);
  lblText->setObjectName(QStringLiteral("lblText"));
  Blacken(lblText);
  // The block's height is taken from its own row height, one row per line. ScrollTick's wrap test
  // compares against exactly that height.
  FLineHeight = static_cast<TTextBlock*>(lblText)->LineHeight();
  // The text starts at kFirstTop, near the bottom of the clipping panel, so the first row rises
  // into view from below.
  lblText->setGeometry(1, kFirstTop, kTextAreaWidth - 2, int(AboutTextLines().size()) * FLineHeight);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setGeometry(kMeterWidth, kTextAreaHeight, kTextAreaWidth, kHeight - kTextAreaHeight);
  Blacken(pnlBottom);
  imgIcon = new QLabel(pnlBottom);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setGeometry(8, 10, 32, 32);
  imgIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  imgIcon->setAttribute(Qt::WA_TranslucentBackground);
  lblProduct = new QLabel(QStringLiteral("Korvane"), pnlBottom);
  lblProduct->setObjectName(QStringLiteral("lblProduct"));
  lblVersion = new QLabel(pnlBottom);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  for (QLabel* l : {lblProduct, lblVersion}) {
    l->setFont(VerdanaBold(11));
    Blacken(l);
  }
  lblProduct->setGeometry(48, 13, 200, 15);
  lblVersion->setGeometry(48, 29, 200, 15);

  btnClose = new QPushButton(QStringLiteral("&Close"), pnlBottom);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(544, 16, 73, 25);
  btnClose->setFont(VerdanaBold(11));
  btnClose->setFlat(true);
  // As the default button, Close answers Enter. Its click goes to reject, which ends in done.
  btnClose->setDefault(true);
  QPalette p = btnClose->palette();
  p.setColor(QPalette::ButtonText, Qt::yellow);
  p.setColor(QPalette::Button, Qt::black);
  btnClose->setPalette(p);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAbout::ScrollTick() {
  // One pixel up every tick, so at 30 ms the text climbs about 33 pixels a second.
  int top = lblText->y() - 1;
  // The last row has left at the top: the text comes back in from below.
  if (top == -lblText->height()) top = pnlText->height() + 8;
  // With pnlText 313 pixels tall, the text comes back at y 321, eight pixels below the visible
  // area, and climbs from there.
  lblText->move(lblText->x(), top);
  // The level is read on every tick, so the meters follow the music at the scroll rate.
  const TStereoLevel level = FMusic.Level();
  mtrLeft->SetValue(level.Left);
  mtrRight->SetValue(level.Right);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Music starts only when the dialog is shown, so a dialog that is built but never shown stays
  // silent.
  FMusic.Play();
}

void TfrmAbout::done(int result) {
  // done can run more than once (Close button, Escape, closing the window). FClosed makes the stop
  // and free happen only the first time.
  if (!FClosed) {
    FClosed = true;
    FMusic.Stop();
    FMusic.Free();
  }
  QDialog::done(result);
}

}  // namespace korvane
