#include "ide/editor/FormEditChild.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/core/KVNDialogs.h"
#include "ide/core/KVNTextFile.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/CodeTipBox.h"
#include "ide/editor/FormCompletionList.h"
#include "ide/editor/Templates.h"
#include "ide/editor/Z80ASMLexer.h"

// The editor control: hands keys, mouse events, hints and painting to its window first.
class TSynEdit : public QsciScintilla {
 public:
  TSynEdit(TfrmEditChild* owner, QWidget* parent) : QsciScintilla(parent), Owner(owner) {}
  TfrmEditChild* Owner;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!Owner->EditorKeyPress(e))
      QsciScintilla::keyPressEvent(e);
    else
      e->accept();
    Owner->EditorKeyPressDone(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QsciScintilla::keyReleaseEvent(e);
    Owner->EditorKeyRelease(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (Owner->EditorMousePress(e)) {
      e->accept();
      return;
    }
    QsciScintilla::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Owner->CloseCompletionList();
    Owner->CloseCodeTip();
    Owner->ResetCaptionColors();
    QsciScintilla::mouseReleaseEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Owner->EditorMouseMove(e);
    QsciScintilla::mouseMoveEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    QsciScintilla::paintEvent(e);
    if (Owner->FShowSpaces || Owner->FShowTabs) {
      QPainter p(viewport());
      Owner->PaintControlChars(p);
    }
  }
  void contextMenuEvent(QContextMenuEvent* e) override { Owner->ShowEditorMenu(e->globalPos()); }
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) return Owner->EditorToolTip(static_cast<QHelpEvent*>(e));
    return QsciScintilla::viewportEvent(e);
  }
};

namespace {
QColor FromWinColor(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = dec.decode(bytes);  // decoding happens on conversion
  (void)text;
  return !dec.hasError();
}

QsciScintilla::EolMode DetectEol(const QByteArray& bytes) {
  const qsizetype i = bytes.indexOf('\n'), j = bytes.indexOf('\r');
  if (i < 0 && j < 0) return QsciScintilla::EolWindows;
  if (j >= 0 && (i < 0 || j < i)) return j + 1 == i ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
  return QsciScintilla::EolUnix;
}

TfrmMain* Frame() {
  return qobject_cast<TfrmMain*>(KVNCore().MainWindow.data());
}

QMdiSubWindow* SubWindowOf(const QWidget* w) {
  return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// A bookmark image: a small blue flag with the bookmark's digit.
QPixmap BookmarkImage(int n) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0, 0, 96));
  p.setBrush(QColor(64, 128, 255));
  p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2, 2);
  QFont f(QStringLiteral("DejaVu Sans"), 7);
  f.setBold(true);
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(1, 1, 12, 12), Qt::AlignCenter, QString::number(n));
  return pm;
}

// The error mark: a red disc with a white cross.
QPixmap ErrorImage() {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(128, 0, 0));
  p.setBrush(QColor(224, 32, 32));
  p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
  p.setPen(QPen(Qt::white, 1.6));
  p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
  p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
  return pm;
}

// Digit of Ctrl+[Shift+]0..9: keyboards report the shifted symbol with Shift held, and
// layouts whose digit row types other symbols (French, German with Shift...) report those;
// the digit row's physical keys (X key codes 10-19 for 1..9, 0) settle it.
int DigitOfKey(int key, quint32 scanCode = 0) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  if (scanCode >= 10 && scanCode <= 19) return int(scanCode - 9) % 10;
  static const int shifted[10] = {
      Qt::Key_ParenRight, Qt::Key_Exclam,      Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
      Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};
  for (int i = 0; i < 10; ++i)
    if (shifted[i] == key) return i;
  return -1;
}

// The control's own accessibility object recounts the characters up to the caret on every
// screen update, which makes each key cost milliseconds deep in a large file. While no
// assistive technology is listening, the editor gets a plain widget interface instead;
// windows created once it listens get the full one.
QAccessibleInterface* EditorAccessibleFactory(const QString&, QObject* object) {
  if (QAccessible::isActive() || !dynamic_cast<TSynEdit*>(object)) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void SetHint(QAction* a, const QString& hint) {
  a->setStatusTip(hint);
  a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
}
}  // namespace

TfrmEditChild::TfrmEditChild(QWidget* parent) : TKVNMDIForm(parent) {
  setObjectName(QStringLiteral("frmEditChild"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(3);
  Splitter->setChildrenCollapsible(false);
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(EditorAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  auto* synEdit = new TSynEdit(this, Splitter);
  SynEdit = synEdit;
  SynEdit->setObjectName(QStringLiteral("SynEdit"));
  SynEdit->setProperty("hint", QStringLiteral("EditChild"));
  lstbxErrors = new QListWidget(Splitter);
  lstbxErrors->setObjectName(QStringLiteral("lstbxErrors"));
  lstbxErrors->setMouseTracking(true);
  lstbxErrors->installEventFilter(this);
  lstbxErrors->viewport()->installEventFilter(this);
  lstbxErrors->setMinimumHeight(20);
  Splitter->addWidget(SynEdit);
  Splitter->addWidget(lstbxErrors);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  Splitter->setSizes({400, 66});
  lstbxErrors->hide();
  layout->addWidget(Splitter, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusBar->hide();
  layout->addWidget(StatusBar);

  Lexer = new TZ80ASMLexer(SynEdit);
  SynEdit->setLexer(Lexer);
  SynEdit->setUtf8(true);
  SynEdit->setTabWidth(6);
  SynEdit->setIndentationWidth(0);
  SynEdit->setIndentationsUseTabs(true);
  SynEdit->setAutoIndent(false);
  SynEdit->setEolMode(QsciScintilla::EolWindows);
  SynEdit->setWhitespaceVisibility(QsciScintilla::WsInvisible);
  SynEdit->setBraceMatching(QsciScintilla::NoBraceMatch);
  SynEdit->SendScintilla(QsciScintilla::SCI_SETVIRTUALSPACEOPTIONS,
                         QsciScintilla::SCVS_USERACCESSIBLE | QsciScintilla::SCVS_RECTANGULARSELECTION);
  SynEdit->SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, 500L);
  SynEdit->viewport()->setMouseTracking(true);
  // Gutter: line numbers, then the line marks (bookmarks and errors), all light grey.
  const QColor gutter = FromWinColor(13160660);
  SynEdit->setMarginType(0, QsciScintilla::NumberMargin);
  SynEdit->setMarginType(1, QsciScintilla::SymbolMarginColor);
  SynEdit->setMarginWidth(1, 16);
  SynEdit->setMarginBackgroundColor(1, gutter);
  SynEdit->setMarginSensitivity(1, false);
  SynEdit->setMarginWidth(2, 0);
  SynEdit->setMarginsBackgroundColor(gutter);
  SynEdit->setFolding(QsciScintilla::NoFoldStyle);
  CreateMarkers();
  // Text changes are taken from the "before" notifications only: the control's own
  // insert/delete notifications make it count every character up to the change, which
  // costs milliseconds a key deep into a large file. What follows a change (undo state,
  // gutter width, TextChanged) runs once the key has been handled.
  SynEdit->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK,
                         long(QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE |
                              QsciScintilla::SC_MOD_CHANGEMARKER));
  FChangeTimer = new QTimer(this);
  FChangeTimer->setSingleShot(true);
  FChangeTimer->setInterval(0);
  connect(FChangeTimer, &QTimer::timeout, this, &TfrmEditChild::TextChangeDone);
  connect(SynEdit, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
    if (type & (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE)) {
      FSource.FSourceChanged = true;
      FChangeTimer->start();
    }
  });
  connect(SynEdit, &QsciScintilla::cursorPositionChanged, this, [this] { UpdatePosition(); });
  connect(SynEdit, &QsciScintilla::selectionChanged, this, [this] {
    UpdatePosition();
    UpdateActions();
  });
  connect(SynEdit, &QsciScintilla::modificationChanged, this, [this] { UpdateActions(); });
  connect(lstbxErrors, &QListWidget::itemDoubleClicked, this, &TfrmEditChild::ErrorPaneDoubleClicked);
  // Scroll hint: the top line while the scroll box is dragged.
  connect(SynEdit->verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
    QToolTip::showText(QCursor::pos(), QStringLiteral("Top Line: %1").arg(value + 1),
                       SynEdit->verticalScrollBar());
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) CloseCodeTip();
  });

  CreateActions();
  FMoveTimer = new QTimer(this);
  FMoveTimer->setSingleShot(true);
  FMoveTimer->setInterval(1);
  connect(FMoveTimer, &QTimer::timeout, this, [this] { StoreNormalBounds(false); });
  FMoveTimerCreated = true;

  // Creation: scanner lists are empty, nothing to return to, control characters and
  // font and colours from the settings.
  const TKVNSettings& s = KVNSettings();
  FShowSpaces = s.ShowSpaces;
  FShowTabs = s.ShowTabs;
  FShowEOL = s.ShowEOL;
  ApplyControlChars();
  ApplyFont();
  ApplyColors();
  UpdateGutterWidth();
  resize(560, 400);
  UpdatePosition();
}

TfrmEditChild::~TfrmEditChild() {
  CloseCompletionList();
  if (FCodeTipBox) delete FCodeTipBox.data();
}

// ---------------------------------------------------------------- set-up

void TfrmEditChild::CreateActions() {
  auto make = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) SetHint(a, hint);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  actnShowErrors =
      make("actnShowErrors", QStringLiteral("Show compile errors"), {}, QKeySequence(Qt::Key_F12));
  actnCopy =
      make("actnCopy", QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  actnCut =
      make("actnCut", QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  actnDelete = make("actnDelete", QStringLiteral("&Delete"), {}, {});
  actnPaste = make("actnPaste", QStringLiteral("&Paste"), QStringLiteral("Paste"),
                   QKeySequence(Qt::CTRL | Qt::Key_V));
  actnSelectAll =
      make("actnSelectAll", QStringLiteral("Select &All"), {}, QKeySequence(Qt::CTRL | Qt::Key_A));
  actnInsertTemplate = make("actnInsertTemplate", QStringLiteral("Insert template"),
                            QStringLiteral("Try to insert the template of the last word typed..."),
                            QKeySequence(Qt::CTRL | Qt::Key_J));
  actnUndo = make("actnUndo", QStringLiteral("Undo"), QStringLiteral("Undo|Undo last changes..."),
                  QKeySequence(Qt::CTRL | Qt::Key_Z));
  actnRedo = make("actnRedo", QStringLiteral("Redo"), QStringLiteral("Redo|Redo last undo..."),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  connect(actnShowErrors, &QAction::triggered, this, &TfrmEditChild::ToggleErrorPane);
  connect(actnCopy, &QAction::triggered, SynEdit, &QsciScintilla::copy);
  connect(actnCut, &QAction::triggered, SynEdit, &QsciScintilla::cut);
  connect(actnDelete, &QAction::triggered, SynEdit, &QsciScintilla::removeSelectedText);
  connect(actnPaste, &QAction::triggered, SynEdit, &QsciScintilla::paste);
  connect(actnSelectAll, &QAction::triggered, this, [this] { SynEdit->selectAll(true); });
  connect(actnInsertTemplate, &QAction::triggered, this, &TfrmEditChild::InsertTemplate);
  connect(actnUndo, &QAction::triggered, SynEdit, &QsciScintilla::undo);
  connect(actnRedo, &QAction::triggered, SynEdit, &QsciScintilla::redo);

  pmnuErrors = new QMenu(this);
  pmnuErrors->setObjectName(QStringLiteral("pmnuErrors"));
  pmnuErrors->addAction(actnShowErrors);
  lstbxErrors->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstbxErrors, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmnuErrors->popup(lstbxErrors->mapToGlobal(p)); });
  pmnuEditor = new QMenu(this);
  pmnuEditor->setObjectName(QStringLiteral("pmnuEditor"));
  UpdateActions();
}

void TfrmEditChild::CreateMarkers() {
  for (int n = 0; n < 10; ++n) SynEdit->markerDefine(BookmarkImage(n), n);
  SynEdit->markerDefine(ErrorImage(), kErrorMarker);
  SynEdit->setMarginMarkerMask(1, ((1 << 10) - 1) | (1 << kErrorMarker));
  SynEdit->setMarginMarkerMask(0, 0);
}

void TfrmEditChild::UpdateActions() {
  actnUndo->setEnabled(SynEdit->isUndoAvailable());
  actnRedo->setEnabled(SynEdit->isRedoAvailable());
  actnShowErrors->setText(lstbxErrors->isVisibleTo(this) ? QStringLiteral("Hide compile errors")
                                                         : QStringLiteral("Show compile errors"));
  emit ActionsChanged();
}

void TfrmEditChild::TextChangeDone() {
  FChangeTimer->stop();
  UpdateGutterWidth();
  UpdateActions();
  emit TextChanged();
}

void TfrmEditChild::UpdateGutterWidth() {
  int digits = 1;
  for (int n = SynEdit->lines(); n >= 10; n /= 10) ++digits;
  SynEdit->setMarginWidth(0, QString(std::max(2, digits) + 1, QLatin1Char('9')));
}

// ---------------------------------------------------------------- file

void TfrmEditChild::SetFileName(const QString& path) {
  const QString old = FFileName;
  TProject& project = KVNCore().Project;
  if (!old.isEmpty() && old != path) {
    const int i = project.FindProjectFile(old);
    if (i >= 0) {
      const TProjectFile entry = project.Files[size_t(i)];
      project.ChangeProjectFile(old, path, entry.Destination, entry.Build);
    }
  }
  FFileName = path;
  setWindowTitle(QFileInfo(path).fileName());
}

void TfrmEditChild::SetRawText(const QByteArray& bytes) {
  // Through the control's byte interface so that no byte (a NUL included) is lost.
  SynEdit->SendScintilla(QsciScintilla::SCI_CLEARALL);
  SynEdit->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
  SynEdit->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  SynEdit->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
  FSource.FSourceChanged = true;
}

QByteArray TfrmEditChild::RawText() const {
  const long length = SynEdit->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const char* data =
      reinterpret_cast<const char*>(SynEdit->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return data ? QByteArray(data, length) : QByteArray();
}

QString TfrmEditChild::Text() const {
  const QByteArray raw = RawText();
  return FEncoding == TTextEncoding::Utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

bool TfrmEditChild::Modified() const {
  return SynEdit->isModified();
}
void TfrmEditChild::SetModified(bool modified) {
  SynEdit->setModified(modified);
}

bool TfrmEditChild::LoadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  FEncoding = IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Latin1;
  SynEdit->setUtf8(FEncoding == TTextEncoding::Utf8);
  SynEdit->setEolMode(DetectEol(bytes));
  SetRawText(bytes);
  SetModified(false);
  return true;
}

bool TfrmEditChild::SaveToFile(const QString& path) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = RawText();
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) return false;
  SetModified(false);
  return true;
}

void TfrmEditChild::InsertDefaultHeader() {
  const TDefaultHeaderText header = DefaultHeaderForNewWindow(KVNSettings());
  SynEdit->setUtf8(true);
  FEncoding = TTextEncoding::Utf8;
  SynEdit->setEolMode(QsciScintilla::EolWindows);
  SetRawText(header.Insert ? header.Text.toUtf8() : QByteArray());
  if (header.Insert) SynEdit->setCursorPosition(header.CaretLine, header.CaretColumn);
  SetModified(false);
}

QString TfrmEditChild::Dir() const {
  if (FUntitled || !FFileName.contains(QLatin1Char('/'))) return QString();
  return QFileInfo(FFileName).absolutePath() + QLatin1Char('/');
}

QString TfrmEditChild::LineText(int line) const {
  QString t = SynEdit->text(line);
  while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
  return t;
}

// ---------------------------------------------------------------- settings

void TfrmEditChild::ApplyFont() {
  const TKVNSettings& s = KVNSettings();
  const int line = CaretLine(), index = CaretColumn();
  int fromLine, fromIndex, toLine, toIndex;
  SynEdit->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  QFont font = SynEdit->font();
  font.setFamily(s.FontName);
  font.setPointSize(std::max(1, s.FontSize));
  font.setStyleHint(QFont::Monospace);
  const QString style = s.FontStyle.toUpper();
  if (style == QLatin1String("REGULAR")) {
    font.setBold(false);
    font.setItalic(false);
  } else if (style == QLatin1String("BOLD")) {
    font.setBold(true);
    font.setItalic(false);
  } else if (style == QLatin1String("ITALIC")) {
    font.setBold(false);
    font.setItalic(true);
  } else if (style == QLatin1String("BOLD ITALIC")) {
    font.setBold(true);
    font.setItalic(true);
  }
  SynEdit->setFont(font);
  Lexer->ApplyFont(font);
  QFont margin = font;
  margin.setBold(false);
  margin.setItalic(false);
  SynEdit->setMarginsFont(margin);
  UpdateGutterWidth();
  // The selection is kept across the change.
  if (fromLine >= 0)
    SynEdit->setSelection(fromLine, fromIndex, toLine, toIndex);
  else
    SynEdit->setCursorPosition(line, index);
}

void TfrmEditChild::ApplyColors() {
  const TKVNSettings& s = KVNSettings();
  Lexer->ApplyColors(KVNCore().EditorColors, s.FontFC, s.FontBC);
  SynEdit->setColor(FromWinColor(s.FontFC));
  SynEdit->setPaper(FromWinColor(s.FontBC));
  SynEdit->setCaretForegroundColor(FromWinColor(s.FontFC));
  const QColor gutter = FromWinColor(13160660);
  SynEdit->setMarginsBackgroundColor(gutter);
  SynEdit->setMarginBackgroundColor(1, gutter);
  SynEdit->setMarginsForegroundColor(Qt::black);
  SynEdit->recolor();
  SynEdit->viewport()->update();
}

void TfrmEditChild::ApplyControlChars() {
  // Spaces and tabs are drawn by the window itself (the control shows them only together);
  // line ends are the control's own.
  SynEdit->setWhitespaceVisibility(QsciScintilla::WsInvisible);
  SynEdit->setEolVisibility(FShowEOL);
  SynEdit->viewport()->update();
}

void TfrmEditChild::SetShowSpaces(bool on) {
  FShowSpaces = on;
  ApplyControlChars();
}
void TfrmEditChild::SetShowTabs(bool on) {
  FShowTabs = on;
  ApplyControlChars();
}
void TfrmEditChild::SetShowEOL(bool on) {
  FShowEOL = on;
  ApplyControlChars();
}
void TfrmEditChild::SetAllControlChars(bool on) {
  FShowSpaces = FShowTabs = FShowEOL = on;
  ApplyControlChars();
}

void TfrmEditChild::PaintControlChars(QPainter& p) {
  auto send = [this](unsigned int msg, unsigned long w = 0, long l = 0) {
    return SynEdit->SendScintilla(msg, w, l);
  };
  int textLeft = 0;
  for (int m = 0; m < 5; ++m) textLeft += SynEdit->marginWidth(m);
  p.setClipRect(QRect(textLeft, 0, SynEdit->viewport()->width() - textLeft, SynEdit->viewport()->height()));
  const QColor color(140, 140, 160);
  p.setPen(QPen(color, 1));
  p.setBrush(color);
  p.setRenderHint(QPainter::Antialiasing, false);
  const long firstVisible = send(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
  const long onScreen = send(QsciScintilla::SCI_LINESONSCREEN) + 1;
  const long lineCount = send(QsciScintilla::SCI_GETLINECOUNT);
  const int height = int(send(QsciScintilla::SCI_TEXTHEIGHT, 0));
  for (long v = firstVisible; v < firstVisible + onScreen; ++v) {
    const long line = send(QsciScintilla::SCI_DOCLINEFROMVISIBLE, v);
    if (line >= lineCount) break;
    const long start = send(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long end = send(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    // The line's bytes in place; unlike the whole text this does not move the gap.
    const char* text = reinterpret_cast<const char*>(
        send(QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    if (!text) continue;
    for (long pos = start; pos < end; ++pos) {
      const char c = text[pos - start];
      if (c != ' ' && c != '\t') continue;
      if ((c == ' ' && !FShowSpaces) || (c == '\t' && !FShowTabs)) continue;
      const int x = int(send(QsciScintilla::SCI_POINTXFROMPOSITION, 0, pos));
      const int y = int(send(QsciScintilla::SCI_POINTYFROMPOSITION, 0, pos));
      const int x2 = int(send(QsciScintilla::SCI_POINTXFROMPOSITION, 0, pos + 1));
      const int mid = y + height / 2;
      if (c == ' ') {
        const int cx = (x + x2) / 2;
        p.drawRect(cx - 1, mid - 1, 2, 2);
      } else {
        const int l = x + 2, r = std::max(x + 4, x2 - 3);
        p.drawLine(l, mid, r, mid);
        p.drawLine(r, mid, r - 3, mid - 3);
        p.drawLine(r, mid, r - 3, mid + 3);
      }
    }
  }
}

// ---------------------------------------------------------------- caret and selection

int TfrmEditChild::CaretLine() const {
  int line, index;
  SynEdit->getCursorPosition(&line, &index);
  return line;
}

int TfrmEditChild::CaretColumn() const {
  int line, index;
  SynEdit->getCursorPosition(&line, &index);
  return index;
}

void TfrmEditChild::SelectLine(int line) {
  if (line < 0 || line >= SynEdit->lines()) return;
  const long start = SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line));
  const long end = SynEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, long(line));
  // Anchor at the line's end, caret at its start.
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, end, start);
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

QString TfrmEditChild::PositionText() const {
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long virt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int line = CaretLine(), index = CaretColumn();
  int code;
  const QString text = LineText(line);
  if (virt == 0 && index < text.size())
    code = text[index].unicode();
  else if (line + 1 >= SynEdit->lines())
    code = 48;
  else
    code = 13;
  (void)pos;
  return QStringLiteral("Position: %1, %2\t\t(%3)").arg(index + int(virt) + 1).arg(line + 1).arg(code);
}

void TfrmEditChild::UpdatePosition() {
  emit PositionChanged(PositionText());
}

void TfrmEditChild::ReturnToLastPosition() {
  if (!FReturnPos.Set) return;
  SynEdit->setCursorPosition(FReturnPos.Line, FReturnPos.Column);
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
  SynEdit->setFocus();
}

QString TfrmEditChild::HelpWord() const {
  if (SynEdit->hasSelectedText()) return SynEdit->selectedText();
  return WordAtCaret(LineText(CaretLine()), CaretColumn());
}

int TfrmEditChild::CharIndexOfPosition(int pos) const {
  const long line = SynEdit->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, long(pos));
  const long chars = SynEdit->SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, 0UL, long(pos));
  const int eolLength = SynEdit->eolMode() == QsciScintilla::EolWindows ? 2 : 1;
  return int(chars + line * (2 - eolLength));
}

int TfrmEditChild::PositionOfCharIndex(int index) const {
  const int lines = SynEdit->lines();
  for (int line = 0; line < lines; ++line) {
    const long start = SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line));
    const long end = SynEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, long(line));
    const long chars = SynEdit->SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, start, end);
    if (index <= chars || line + 1 == lines)
      return int(SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, start,
                                        long(std::min<long>(index, chars))));
    index -= int(chars) + 2;
    if (index < 0) return int(end);
  }
  return 0;
}

TEditorWindowPlacement TfrmEditChild::Placement() const {
  TEditorWindowPlacement p;
  p.FileName = FFileName;
  if (QMdiSubWindow* sub = SubWindowOf(this)) {
    if (sub->isMinimized())
      p.WindowState = 1;
    else if (sub->isMaximized())
      p.WindowState = 2;
  }
  p.NormalBounds = FNormalBounds;
  const long a = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long b = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  p.SelStart = CharIndexOfPosition(int(a)) + 1;
  p.SelLength = CharIndexOfPosition(int(b)) - CharIndexOfPosition(int(a));
  return p;
}

void TfrmEditChild::ApplySelection(int selStart, int selLength) {
  const long a = PositionOfCharIndex(std::max(0, selStart - 1));
  const long b = PositionOfCharIndex(std::max(0, selStart - 1 + std::max(0, selLength)));
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, a, b);
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

// ---------------------------------------------------------------- error pane

bool TfrmEditChild::ErrorPaneVisible() const {
  return lstbxErrors->isVisibleTo(const_cast<TfrmEditChild*>(this));
}

void TfrmEditChild::RefreshErrorPane(bool show) {
  SynEdit->markerDeleteAll(kErrorMarker);
  const TCompilerOutput& output = KVNCore().CompilerOutput;
  const QStringList lines =
      output.Count() == 0 ? QStringList{kNoCompilationText} : ErrorPaneLines(output, FFileName);
  lstbxErrors->clear();
  lstbxErrors->addItems(lines);
  QSet<int> marked;
  for (const QString& line : lines) {
    if (!line.startsWith(QLatin1String("Line "))) continue;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int n = line.mid(5, colon < 0 ? -1 : colon - 5).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > SynEdit->lines() || marked.contains(n)) continue;
    marked.insert(n);
    SynEdit->markerAdd(n - 1, kErrorMarker);
  }
  const TOutputFile* record = output.FindSource(FFileName);
  if ((record && record->ErrorCount > 0) || show) {
    lstbxErrors->show();
    QList<int> sizes = Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 66) Splitter->setSizes({total - 66, 66});
  }
  UpdateActions();
  SynEdit->viewport()->update();
}

void TfrmEditChild::ToggleErrorPane() {
  if (ErrorPaneVisible()) {
    lstbxErrors->hide();
    UpdateActions();
  } else {
    RefreshErrorPane(true);
  }
}

void TfrmEditChild::HideErrorPane() {
  if (!ErrorPaneVisible()) return;
  lstbxErrors->hide();
  UpdateActions();
}

void TfrmEditChild::ErrorPaneDoubleClicked(QListWidgetItem* item) {
  if (!item) return;
  const QString text = item->text();
  if (text.startsWith(QLatin1String("Line"))) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int n = text.mid(5, colon < 0 ? -1 : colon - 5).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > SynEdit->lines()) return;
    SelectLine(n - 1);
    SynEdit->setFocus();
    // The double-click's release leaves the caret at the end of the line.
    const long end = SynEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, long(n - 1));
    SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, end);
    return;
  }
  const qsizetype at = text.indexOf(QLatin1String(" line"), 1);
  if (at < 1) return;
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  QString file = text.left(blank);
  if (!QFileInfo::exists(file)) file = Dir() + file;
  if (!QFileInfo(file).isFile()) return;
  const qsizetype lineWord = text.indexOf(QLatin1String("line "), blank + 1, Qt::CaseInsensitive);
  const qsizetype colon = text.indexOf(QLatin1Char(':'), lineWord);
  bool ok = false;
  const int n =
      lineWord < 0 ? 0 : text.mid(lineWord + 5, colon < 0 ? -1 : colon - lineWord - 5).trimmed().toInt(&ok);
  TfrmMain* frame = Frame();
  if (!frame) return;
  TfrmEditChild* target = nullptr;
  for (TfrmEditChild* c : frame->EditChildren())
    if (c->FFileName.compare(QFileInfo(file).absoluteFilePath(), Qt::CaseInsensitive) == 0 ||
        c->FFileName.compare(file, Qt::CaseInsensitive) == 0)
      target = c;
  if (target) {
    if (QMdiSubWindow* sub = SubWindowOf(target)) {
      if (sub->isMinimized()) sub->showNormal();
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    }
  } else {
    target = frame->OpenFile(QFileInfo(file).absoluteFilePath());
  }
  if (target && ok && n > 0) {
    target->SelectLine(n - 1);
    target->SynEdit->setFocus();
  }
}

// ---------------------------------------------------------------- keyboard

int TfrmEditChild::ScreenColumn(const QString& line, int index) const {
  const int tab = std::max(1, SynEdit->tabWidth());
  int col = 0;
  for (int i = 0; i < index && i < line.size(); ++i)
    col = line[i] == QLatin1Char('\t') ? (col / tab + 1) * tab : col + 1;
  return col;
}

bool TfrmEditChild::CaretLeftAtLineStart(bool shift) {
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long virt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const long line = SynEdit->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, pos);
  if (virt != 0 || line == 0 || pos != SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line))
    return false;
  const long target = SynEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line - 1);
  if (shift) {
    const long anchor = SynEdit->SendScintilla(QsciScintilla::SCI_GETANCHOR);
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, target);
  } else {
    SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, target);
  }
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
  return true;
}

bool TfrmEditChild::MoveCaretVertically(int key, bool shift) {
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long virt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int lines = SynEdit->lines();
  int line, index;
  SynEdit->lineIndexFromPosition(int(pos), &line, &index);
  const int page = std::max(1, int(SynEdit->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)));
  int step = 0;
  switch (key) {
    case Qt::Key_Down:
      if (line + 1 < lines) step = 1;
      break;
    case Qt::Key_Up:
      if (line >= 1) step = -1;
      break;
    case Qt::Key_PageDown:
      if (lines - 1 - line >= page) step = page;
      break;
    case Qt::Key_PageUp:
      if (line > page) step = -page;
      break;
    default:
      break;
  }
  if (step == 0) return false;
  const int column = ScreenColumn(LineText(line), index) + int(virt);
  const int newLine = line + step;
  const QString t = LineText(newLine);
  int i = std::min<int>(index, int(t.size()));
  int newVirt = 0;
  if (ScreenColumn(t, i) < column) {
    while (i < t.size() && ScreenColumn(t, i) < column) ++i;
    const int reached = ScreenColumn(t, i);
    if (reached < column) newVirt = column - reached;
  } else {
    while (i > 0 && ScreenColumn(t, i) > column) --i;
  }
  const long target = SynEdit->positionFromLineIndex(newLine, i);
  if (shift) {
    const long anchor = SynEdit->SendScintilla(QsciScintilla::SCI_GETANCHOR);
    const long anchorVirt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0UL);
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, target);
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, anchorVirt);
  } else {
    SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, target);
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(newVirt));
  }
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(newVirt));
  if (key == Qt::Key_PageDown || key == Qt::Key_PageUp)
    SynEdit->SendScintilla(QsciScintilla::SCI_LINESCROLL, 0UL, long(step));
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
  SynEdit->SendScintilla(QsciScintilla::SCI_CHOOSECARETX);
  UpdatePosition();
  return true;
}

bool TfrmEditChild::AutoIndentEnter() {
  if (!KVNSettings().AutoIndent) return false;
  const long virt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int line = CaretLine(), index = CaretColumn();
  if (index == 0 && virt == 0) return false;
  const QString lineText = LineText(line);
  const QString t = lineText.left(index + 1);
  if (t.isEmpty()) return false;
  const QString eol = SynEdit->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                      : SynEdit->eolMode() == QsciScintilla::EolUnix  ? QStringLiteral("\n")
                                                                      : QStringLiteral("\r");
  QString insert;
  if (t[0].unicode() <= ' ') {
    int n = 0;
    while (n < t.size() && t[n].unicode() <= ' ') ++n;
    insert = eol + t.left(n);
  } else if (t.startsWith(QLatin1String("#DEFINE"), Qt::CaseInsensitive)) {
    int n = 7;
    while (n < t.size() && (t[n] == QLatin1Char(' ') || t[n] == QLatin1Char('\t'))) ++n;
    QString w = t.mid(7, n - 7);
    if (w.isEmpty()) w = QStringLiteral(" ");
    if (w.size() > 1 && w.endsWith(QLatin1String("  "))) w.chop(2);
    insert = eol + QStringLiteral("#defcont") + w + QStringLiteral("\\ ");
  } else if (t.startsWith(QLatin1String("#DEFCONT"), Qt::CaseInsensitive)) {
    const qsizetype bs = t.indexOf(QLatin1Char('\\'));
    insert = eol + (bs >= 0 ? t.left(bs + 1) + QLatin1Char(' ') : QStringLiteral("#defcont\t\\ "));
  } else {
    return false;
  }
  SynEdit->beginUndoAction();
  SynEdit->replaceSelectedText(insert);
  SynEdit->endUndoAction();
  return true;
}

void TfrmEditChild::MoveSelectionInList(int key) {
  TfrmCompletionList* list = CompletionList();
  if (!list || list->count() == 0) return;
  int row = list->currentRow();
  const int last = list->count() - 1;
  switch (key) {
    case Qt::Key_Down:
      row = std::min(last, row + 1);
      break;
    case Qt::Key_Up:
      row = std::max(0, row - 1);
      break;
    case Qt::Key_PageDown:
      row = std::min(last, row + list->ItemsPerPage());
      break;
    case Qt::Key_PageUp:
      row = std::max(0, row - list->ItemsPerPage());
      break;
    default:
      return;
  }
  list->clearSelection();
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(row));
}

void TfrmEditChild::InsertLineBelowCaret() {
  // Ctrl+N: a line break at the caret, the caret stays where it is.
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const QByteArray eol = SynEdit->eolMode() == QsciScintilla::EolWindows ? "\r\n"
                         : SynEdit->eolMode() == QsciScintilla::EolUnix  ? "\n"
                                                                         : "\r";
  SynEdit->SendScintilla(QsciScintilla::SCI_INSERTTEXT, pos, eol.constData());
  SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, pos);
}

void TfrmEditChild::BackTab() {
  // Shift+Tab: the caret moves back to the previous tab stop.
  const QString text = LineText(CaretLine());
  const long virt = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
  const int index = CaretColumn();
  const int tab = std::max(1, SynEdit->tabWidth());
  const int col = ScreenColumn(text, index) + int(virt);
  if (col == 0) return;
  const int target = (col - 1) / tab * tab;
  if (virt > 0 && ScreenColumn(text, index) <= target) {
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL,
                           long(target - ScreenColumn(text, index)));
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL,
                           long(target - ScreenColumn(text, index)));
    return;
  }
  int i = std::min<int>(index, int(text.size()));
  while (i > 0 && ScreenColumn(text, i) > target) --i;
  SynEdit->setCursorPosition(CaretLine(), i);
}

void TfrmEditChild::SetBookmark(int n) {
  const int line = CaretLine();
  const int old = FBookmarkHandles[n] >= 0 ? SynEdit->markerLine(FBookmarkHandles[n]) : -1;
  if (FBookmarkHandles[n] >= 0) SynEdit->markerDeleteHandle(FBookmarkHandles[n]);
  FBookmarkHandles[n] = -1;
  // Setting a bookmark again on its own line clears it.
  if (old != line) FBookmarkHandles[n] = SynEdit->markerAdd(line, n);
  FBookmarkColumns[n] = CaretColumn();
}

void TfrmEditChild::GotoBookmark(int n) {
  if (FBookmarkHandles[n] < 0) return;
  const int line = SynEdit->markerLine(FBookmarkHandles[n]);
  if (line < 0) return;
  // Back to the column it was set at, or the line's end when the line got shorter.
  SynEdit->setCursorPosition(line, std::min<int>(FBookmarkColumns[n], int(LineText(line).size())));
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

bool TfrmEditChild::EditorKeyPress(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  TfrmCompletionList* list = CompletionList();

  ResetCaptionColors();
  if (FCodeTipBox && !FCtrlAtMouseMove) CloseCodeTip();

  const bool moveKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                       key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (moveKey) StatusBar->hide();
  if (key == Qt::Key_Backspace && !mods && StatusBar->isVisibleTo(this)) {
    if (IncrementalSearchKey) IncrementalSearchKey(QStringLiteral("\b"));
    return true;
  }

  // A plain movement key leaves a column or line block as a plain move.
  const bool caretKey = moveKey || key == Qt::Key_Home || key == Qt::Key_End;
  if (caretKey && !shift && SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE) != 0) {
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(QsciScintilla::SC_SEL_STREAM));
    SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(QsciScintilla::SC_SEL_STREAM));
  }
  // Column mode: Shift with a movement key stretches a column block.
  if (shift && !ctrl && !alt && FSelectionMode == QsciScintilla::SC_SEL_RECTANGLE) {
    unsigned int msg = 0;
    switch (key) {
      case Qt::Key_Left:
        msg = QsciScintilla::SCI_CHARLEFTRECTEXTEND;
        break;
      case Qt::Key_Right:
        msg = QsciScintilla::SCI_CHARRIGHTRECTEXTEND;
        break;
      case Qt::Key_Up:
        msg = QsciScintilla::SCI_LINEUPRECTEXTEND;
        break;
      case Qt::Key_Down:
        msg = QsciScintilla::SCI_LINEDOWNRECTEXTEND;
        break;
      case Qt::Key_PageUp:
        msg = QsciScintilla::SCI_PAGEUPRECTEXTEND;
        break;
      case Qt::Key_PageDown:
        msg = QsciScintilla::SCI_PAGEDOWNRECTEXTEND;
        break;
      case Qt::Key_Home:
        msg = QsciScintilla::SCI_VCHOMERECTEXTEND;
        break;
      case Qt::Key_End:
        msg = QsciScintilla::SCI_LINEENDRECTEXTEND;
        break;
      default:
        break;
    }
    if (msg) {
      SynEdit->SendScintilla(msg);
      return true;
    }
  }

  if (key == Qt::Key_Left && !ctrl && !alt && CaretLeftAtLineStart(shift)) return true;

  const bool vertical =
      key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (vertical && !ctrl && !alt) {
    if (MoveCaretVertically(key, shift)) {
      if (list) {
        const int m = MatchCompletionItem(list->Items, WordAtCaret(LineText(CaretLine()), CaretColumn()));
        if (m >= 0 && !list->item(m)->isSelected()) list->SelectOnly(m);
      }
      return true;
    }
    if (list) {
      MoveSelectionInList(key);
      return true;
    }
    return false;
  }

  // The completion list and the code tooltip.
  if (key == Qt::Key_Space && ctrl && shift) {
    ShowCodeTip();
    return true;
  }
  if (key == Qt::Key_Space && ctrl && !alt) {
    if (!list) OpenCompletionList();
    return true;
  }
  if (list) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QListWidgetItem* current = list->currentItem();
      if (current && current->isSelected()) ReplaceWordAtCaret(CompletionInsertText(current->text()));
      CloseCompletionList();
      return true;
    }
    if (key == Qt::Key_Escape) {
      CloseCompletionList();
      return true;
    }
    if (key == Qt::Key_Space) CloseCompletionList();  // the blank is still typed
  }

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ctrl && !alt) {
    if (AutoIndentEnter()) return true;
    return false;
  }

  // Tab always inserts one tab character, replacing any selection.
  if (key == Qt::Key_Tab && !mods) {
    SynEdit->replaceSelectedText(QStringLiteral("\t"));
    return true;
  }
  if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift && !ctrl)) {
    BackTab();
    return true;
  }

  // The rest of the key table.
  if (ctrl && !alt) {
    const int digit = DigitOfKey(key, e->nativeScanCode());
    if (digit >= 0) {
      if (shift)
        SetBookmark(digit);
      else
        GotoBookmark(digit);
      return true;
    }
    auto cmd = [this](unsigned int msg) {
      SynEdit->SendScintilla(msg);
      return true;
    };
    if (key == Qt::Key_J && !shift) {  // reaches the editor when the action's shortcut did not
      InsertTemplate();
      return true;
    }
    if (shift) {
      switch (key) {
        case Qt::Key_I: {
          int l1, i1, l2, i2;
          SynEdit->getSelection(&l1, &i1, &l2, &i2);
          if (l1 < 0) l1 = l2 = CaretLine();
          if (l2 > l1 && i2 == 0) --l2;
          SynEdit->beginUndoAction();
          for (int l = l1; l <= l2; ++l) SynEdit->indent(l);
          SynEdit->endUndoAction();
          return true;
        }
        case Qt::Key_U: {
          int l1, i1, l2, i2;
          SynEdit->getSelection(&l1, &i1, &l2, &i2);
          if (l1 < 0) l1 = l2 = CaretLine();
          if (l2 > l1 && i2 == 0) --l2;
          SynEdit->beginUndoAction();
          for (int l = l1; l <= l2; ++l) SynEdit->unindent(l);
          SynEdit->endUndoAction();
          return true;
        }
        case Qt::Key_Y:
          return cmd(QsciScintilla::SCI_DELLINERIGHT);
        case Qt::Key_N:
          SetSelectionMode(QsciScintilla::SC_SEL_STREAM);
          return true;
        case Qt::Key_C:
          SetSelectionMode(QsciScintilla::SC_SEL_RECTANGLE);
          return true;
        case Qt::Key_L:
          SetSelectionMode(QsciScintilla::SC_SEL_LINES);
          return true;
        case Qt::Key_B: {
          // The caret goes onto the matching bracket of the one at (or just before) it.
          const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
          long match = SynEdit->SendScintilla(QsciScintilla::SCI_BRACEMATCH, pos, 0L);
          if (match < 0 && pos > 0)
            match = SynEdit->SendScintilla(QsciScintilla::SCI_BRACEMATCH, pos - 1, 0L);
          if (match >= 0) {
            SynEdit->SendScintilla(QsciScintilla::SCI_GOTOPOS, match);
            SynEdit->SendScintilla(QsciScintilla::SCI_CHOOSECARETX);
          }
          return true;
        }
        default:
          break;
      }
    } else {
      switch (key) {
        case Qt::Key_Y:
          return cmd(QsciScintilla::SCI_LINEDELETE);
        case Qt::Key_T:
          return cmd(QsciScintilla::SCI_DELWORDRIGHT);
        case Qt::Key_Backspace:
          return cmd(QsciScintilla::SCI_DELWORDLEFT);
        case Qt::Key_N:
          InsertLineBelowCaret();
          return true;
        case Qt::Key_M:
          return cmd(QsciScintilla::SCI_NEWLINE);
        default:
          break;
      }
    }
  }
  if (alt && !ctrl && key == Qt::Key_Backspace) {
    if (shift)
      SynEdit->redo();
    else
      ReturnToLastPosition();  // reaches the editor only when the frame has no such command
    return true;
  }

  // Typed characters go to the incremental search first while its bar is shown.
  if (!e->text().isEmpty() && e->text()[0].isPrint() && !ctrl && StatusBar->isVisibleTo(this) &&
      IncrementalSearchKey && IncrementalSearchKey(e->text()))
    return true;
  return false;
}

void TfrmEditChild::SetSelectionMode(int mode) {
  FSelectionMode = mode;
  ApplySelectionMode();
}

void TfrmEditChild::ApplySelectionMode() {
  // The control's own mode switch is sticky (plain caret moves then stretch the selection
  // too); switching twice converts the selection and leaves plain moves plain.
  if (!SynEdit->hasSelectedText() ||
      SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONMODE) == FSelectionMode)
    return;
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(FSelectionMode));
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE, long(FSelectionMode));
}

void TfrmEditChild::EditorKeyPressDone(QKeyEvent* e) {
  // Line mode: a selection stretched by the keyboard covers whole lines.
  if (FSelectionMode != QsciScintilla::SC_SEL_LINES || !(e->modifiers() & Qt::ShiftModifier)) return;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (SynEdit->hasSelectedText()) ApplySelectionMode();
      break;
    default:
      break;
  }
}

void TfrmEditChild::EditorKeyRelease(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_Insert && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    FOverwrite = !FOverwrite;
    SynEdit->setOverwriteMode(FOverwrite);
    emit OverwriteChanged(FOverwrite);
    return;
  }
  TfrmCompletionList* list = CompletionList();
  if (!list || list->Owner() != this) return;
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down) return;
  const int m = MatchCompletionItem(list->Items, WordAtCaret(LineText(CaretLine()), CaretColumn()));
  if (m >= 0 && !list->item(m)->isSelected()) list->SelectOnly(m);
}

// ---------------------------------------------------------------- completion, tips, templates

TfrmCompletionList* TfrmEditChild::CompletionList() const {
  TfrmCompletionList* list = TfrmCompletionList::Current();
  return list && list->Owner() == this ? list : nullptr;
}

void TfrmEditChild::RescanSource() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ScanSourceBuffer(FSource, SplitTextLines(Text()), Dir());
  QApplication::restoreOverrideCursor();
}

void TfrmEditChild::OpenCompletionList() {
  if (CompletionList()) return;
  RescanSource();
  QWidget* host = KVNCore().MainWindow ? KVNCore().MainWindow.data() : window();
  auto* list = new TfrmCompletionList(this, host);
  list->Items = CompletionItems(FSource);
  list->addItems(list->Items);
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const int x = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int lineHeight = QFontMetrics(SynEdit->font()).height();
  const QPoint at = host->mapFromGlobal(SynEdit->viewport()->mapToGlobal(QPoint(x, y + lineHeight + 2)));
  list->move(at);
  const int m = MatchCompletionItem(list->Items, WordAtCaret(LineText(CaretLine()), CaretColumn()));
  if (m >= 0) list->SelectOnly(m);
  list->show();
  list->raise();
  SynEdit->setFocus();
}

void TfrmEditChild::CloseCompletionList() {
  if (TfrmCompletionList* list = CompletionList()) delete list;
}

void TfrmEditChild::ReplaceWordAtCaret(const QString& text) {
  const int line = CaretLine();
  const QString lineText = LineText(line);
  int start = 0, end = 0;
  ReplaceRangeAtCaret(lineText, CaretColumn(), start, end);
  SynEdit->beginUndoAction();
  SynEdit->setSelection(line, start, line, end);
  SynEdit->replaceSelectedText(text);
  SynEdit->setCursorPosition(line, start + int(text.size()));
  SynEdit->endUndoAction();
}

TCodeTipBox* TfrmEditChild::CodeTipBox() const {
  return FCodeTipBox.data();
}

void TfrmEditChild::ShowCodeTip() {
  CloseCodeTip();
  const QString left = LineText(CaretLine()).left(CaretColumn());
  KVNCore().CodeTips.LookupCodeTip(left.trimmed());
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const int x = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int lineHeight = QFontMetrics(SynEdit->font()).height();
  auto* box = new TCodeTipBox(this);
  FCodeTipBox = box;
  box->ShowTip(KVNCore().CodeTips.LastTip, SynEdit->viewport()->mapToGlobal(QPoint(x, y + lineHeight)));
}

void TfrmEditChild::CloseCodeTip() {
  if (FCodeTipBox) FCodeTipBox->close();
  FCodeTipBox = nullptr;
}

void TfrmEditChild::InsertTemplateCode(const QString& rawCode, int selectFrom, int selectTo) {
  int caret = 0;
  QString code = TemplateCodeWithoutCaret(rawCode, &caret);
  // Template code is CR LF text; it goes in with the document's own line ends.
  const QString eol = SynEdit->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                      : SynEdit->eolMode() == QsciScintilla::EolUnix  ? QStringLiteral("\n")
                                                                      : QStringLiteral("\r");
  auto toDoc = [&eol](QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\x01"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\x01'));
    s.replace(QLatin1Char('\n'), QLatin1Char('\x01'));
    return s.replace(QLatin1Char('\x01'), eol);
  };
  const QString before = toDoc(code.left(caret));
  code = toDoc(code);
  SynEdit->beginUndoAction();
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, long(selectFrom), long(selectTo));
  SynEdit->replaceSelectedText(code);
  const long start = std::min(selectFrom, selectTo);
  const long target = SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, start, long(before.size()));
  SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, target);
  SynEdit->endUndoAction();
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

void TfrmEditChild::InsertTemplate() {
  const int line = CaretLine(), index = CaretColumn();
  const QString text = LineText(line);
  QString word;
  int wordStart = 0;
  if (!TemplateWordAtCaret(text, index, word, wordStart)) return;
  const TTemplates& templates = KVNCore().Templates;
  const int i = templates.FindTemplate(word);
  if (i < 0) return;
  if (text.startsWith(QLatin1Char('\t')) && wordStart > 0) --wordStart;
  InsertTemplateCode(templates.GetTemplate(i).Code, SynEdit->positionFromLineIndex(line, wordStart),
                     SynEdit->positionFromLineIndex(line, index));
}

void TfrmEditChild::InsertTemplateByName(const QString& name) {
  const TTemplates& templates = KVNCore().Templates;
  const int i = templates.FindTemplate(name);
  if (i < 0) return;
  const int line = CaretLine(), index = CaretColumn();
  const long caret = SynEdit->positionFromLineIndex(line, index);
  long from = caret;
  // On a tab-indented line the code (which brings its own indent) takes the place of the
  // tab left of the caret. Only a tab: any other character there is the user's text.
  const QString text = LineText(line);
  if (text.startsWith(QLatin1Char('\t')) && index > 0 && index <= text.size() &&
      text[index - 1] == QLatin1Char('\t'))
    from = SynEdit->positionFromLineIndex(line, index - 1);
  InsertTemplateCode(templates.GetTemplate(i).Code, int(from), int(caret));
  InsertTemplate();
  SynEdit->setFocus();
}

void TfrmEditChild::FillTemplatesMenu(QMenu* menu, const std::function<TfrmEditChild*()>& activeEditor) {
  for (QAction* a : menu->actions())
    if (a->property("kvnTemplateItem").toBool()) {
      menu->removeAction(a);
      a->deleteLater();
    }
  const TTemplates& templates = KVNCore().Templates;
  if (templates.Count() == 0) {
    QAction* none = menu->addAction(QStringLiteral("(No templates available)"));
    none->setProperty("kvnTemplateItem", true);
    none->setEnabled(false);
    return;
  }
  const bool enabled = activeEditor && activeEditor() != nullptr;
  for (const TTemplate& t : templates.Items()) {
    QAction* a = menu->addAction(TemplateMenuCaption(t));
    a->setProperty("kvnTemplateItem", true);
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, menu, [a, activeEditor] {
      TfrmEditChild* editor = activeEditor ? activeEditor() : nullptr;
      if (editor) editor->InsertTemplateByName(TemplateNameFromCaption(a->text()));
    });
  }
}

// ---------------------------------------------------------------- mouse and hints

void TfrmEditChild::UpdateHover(const QPoint& p, bool ctrl) {
  QWidget* view = SynEdit->viewport();
  FCtrlAtMouseMove = ctrl;
  if (FLabelHintShown && ctrl) view->setCursor(Qt::PointingHandCursor);
  // The file fields describe the hover text of the movement before. Only a quoted name
  // can name a file.
  if (FHoverText.size() > 2 && FHoverText.startsWith(QLatin1Char('"')) &&
      FHoverText.endsWith(QLatin1Char('"'))) {
    FHoverFile = HoverFileOf(FHoverText, Dir());
    FHoverFileExists = QFileInfo(FHoverFile).isFile();
    if (FHoverFileExists) view->setCursor(ctrl ? Qt::PointingHandCursor : Qt::IBeamCursor);
  } else {
    FHoverFile.clear();
    FHoverFileExists = false;
  }
  QString text;
  const long pos =
      SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE, long(p.x()), long(p.y()));
  if (pos >= 0) {
    int line, index;
    SynEdit->lineIndexFromPosition(int(pos), &line, &index);
    THoverSelection sel;
    sel.HasSelection = SynEdit->hasSelectedText();
    sel.MouseOnCaretLine = line == CaretLine();
    sel.CaretColumn = CaretColumn() + 1;
    if (sel.HasSelection && sel.MouseOnCaretLine) {  // only then can the selection be the hover text
      sel.SelectedText = SynEdit->selectedText();
      sel.SelectionLength = int(sel.SelectedText.size());
    }
    text = HoverTextAt(LineText(line), index, sel);
  }
  if (text != FHoverText) view->setCursor(Qt::IBeamCursor);
  FHoverText = text;
}

void TfrmEditChild::EditorMouseMove(QMouseEvent* e) {
  const QString before = FHoverText;
  UpdateHover(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
  // A hint that is showing follows the mouse to the next operand at once.
  if (QToolTip::isVisible() && FHoverText != before) {
    QHelpEvent help(QEvent::ToolTip, e->position().toPoint(), e->globalPosition().toPoint());
    EditorToolTip(&help);
  }
}

QString TfrmEditChild::EvaluateEditorHint() {
  TEditorHintSource source;
  source.HoverText = FHoverText;
  source.HoverFile = FHoverFile;
  source.HoverFileExists = FHoverFileExists;
  source.Lists = &FSource;
  source.Rescan = [this] { RescanSource(); };
  const THintDecision d = DispatchHint(QStringLiteral("EditChild"), &source, KVNCore().EditInfos);
  FLabelHintShown = d.Expression.LabelHintShown;
  FLabelJumpLine = d.Expression.LabelHintShown ? d.Expression.LabelJumpLine : -1;
  if (!FLabelHintShown)
    SynEdit->viewport()->setCursor(Qt::IBeamCursor);
  else if (FCtrlAtMouseMove)
    SynEdit->viewport()->setCursor(Qt::PointingHandCursor);
  return d.Show ? d.Text : QString();
}

bool TfrmEditChild::EditorToolTip(QHelpEvent* e) {
  UpdateHover(e->pos(), QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  const QString hint = EvaluateEditorHint();
  if (hint.isEmpty()) {
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  const QString html =
      QStringLiteral("<pre style=\"font-family:'Courier New',monospace; font-size:8pt; margin:0\">") +
      hint.toHtmlEscaped().replace(QLatin1Char('\r'), QLatin1Char('\n')) + QStringLiteral("</pre>");
  QToolTip::showText(e->globalPos(), html, SynEdit->viewport(), QRect(), 10000);
  return true;
}

bool TfrmEditChild::EditorMousePress(QMouseEvent* e) {
  CloseCompletionList();
  CloseCodeTip();
  ResetCaptionColors();
  if (e->button() != Qt::LeftButton || !(e->modifiers() & Qt::ControlModifier)) return false;
  if (FHoverFileExists) {
    TfrmMain* frame = Frame();
    for (TfrmEditChild* c : frame ? frame->EditChildren() : QList<TfrmEditChild*>()) {
      if (c->FFileName.compare(FHoverFile, Qt::CaseInsensitive) != 0) continue;
      if (QMdiSubWindow* sub = SubWindowOf(c)) {
        if (sub->isMinimized()) sub->showNormal();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
      }
      c->SynEdit->setFocus();
      return true;
    }
    if (frame) frame->OpenFile(FHoverFile);
    return true;
  }
  if (FLabelJumpLine > 0 && FLabelHintShown) {
    SynEdit->viewport()->setCursor(Qt::ArrowCursor);
    const QPoint p = e->position().toPoint();
    const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, long(p.x()), long(p.y()));
    int line, index;
    SynEdit->lineIndexFromPosition(int(pos), &line, &index);
    FReturnPos = {line, index, true};
    SelectLine(FLabelJumpLine - 1);
    return true;
  }
  return false;
}

void TfrmEditChild::ShowEditorMenu(const QPoint& globalPos) {
  pmnuEditor->clear();
  TfrmMain* frame = Frame();
  auto frameAction = [frame](const QPointer<QAction>& set, const char* name) -> QAction* {
    if (set) return set.data();
    return frame ? frame->findChild<QAction*>(QLatin1String(name)) : nullptr;
  };
  pmnuEditor->addAction(actnUndo);
  pmnuEditor->addAction(actnRedo);
  pmnuEditor->addSeparator();
  pmnuEditor->addAction(actnCopy);
  pmnuEditor->addAction(actnCut);
  pmnuEditor->addAction(actnPaste);
  pmnuEditor->addAction(actnDelete);
  pmnuEditor->addAction(actnSelectAll);
  if (QAction* a = frameAction(FrameActions.ArrangeToFit, "acnWindowArrangeToFit")) pmnuEditor->addAction(a);
  pmnuEditor->addAction(actnInsertTemplate);
  pmnuEditor->addSeparator();
  if (QAction* a = frameAction(FrameActions.Save, "acnSave")) pmnuEditor->addAction(a);
  if (QAction* a = frameAction(FrameActions.Compile, "acnCompileFile")) pmnuEditor->addAction(a);
  pmnuEditor->addSeparator();
  if (QAction* a = frameAction(FrameActions.ReturnToLastPosition, "acnReturn")) {
    pmnuEditor->addAction(a);
  } else {
    QAction* back = pmnuEditor->addAction(QStringLiteral("Return to last position"));
    back->setEnabled(FReturnPos.Set);
    connect(back, &QAction::triggered, this, &TfrmEditChild::ReturnToLastPosition);
  }
  pmnuEditor->addAction(actnShowErrors);
  UpdateActions();
  pmnuEditor->popup(globalPos);
}

// ---------------------------------------------------------------- window

void TfrmEditChild::ResetCaptionColors() {
  if (TfrmMain* frame = Frame()) frame->ResetCaptionColors();
}

void TfrmEditChild::Activate() {
  SynEdit->setReadOnly(false);
  const QFileInfo fi(FFileName);
  if (!FFileName.isEmpty() && fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner)) {
    SynEdit->setReadOnly(true);
    SetModified(false);
  }
  UpdatePosition();
}

void TfrmEditChild::WatchSubWindow() {
  QMdiSubWindow* sub = SubWindowOf(this);
  if (sub == FWatchedSubWindow) return;
  if (FWatchedSubWindow) FWatchedSubWindow->removeEventFilter(this);
  FWatchedSubWindow = sub;
  if (!sub) return;
  sub->installEventFilter(this);
  if (QMdiArea* area = sub->mdiArea()) {
    connect(area, &QMdiArea::subWindowActivated, this, &TfrmEditChild::SubWindowActivated,
            Qt::UniqueConnection);
  }
}

void TfrmEditChild::SubWindowActivated(QMdiSubWindow* w) {
  if (w && w == FWatchedSubWindow) Activate();
}

void TfrmEditChild::StoreNormalBounds(bool size) {
  QWidget* w = FWatchedSubWindow ? FWatchedSubWindow : this;
  if (w->isMinimized() || w->isMaximized()) return;
  if (size)
    FNormalBounds.setSize(w->size());
  else
    FNormalBounds.moveTopLeft(w->pos());
}

void TfrmEditChild::changeEvent(QEvent* event) {
  TKVNMDIForm::changeEvent(event);
  if (event->type() == QEvent::ParentChange) WatchSubWindow();
}

bool TfrmEditChild::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWatchedSubWindow && FWatchedSubWindow) {
    if (event->type() == QEvent::Resize) {
      // Looked at once the sub-window has handled the resize: while the MDI area resizes a
      // maximised child, Qt drops the maximised state until the child's own resize handler
      // puts it back, so a filter that looks now would take the maximised size as normal.
      QMetaObject::invokeMethod(
          this, [this] { StoreNormalBounds(true); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Move) {
      if (FMoveTimerCreated)
        FMoveTimer->start();
      else
        FNormalBounds.moveTopLeft(QPoint(0, 0));
    }
  } else if ((watched == lstbxErrors || watched == lstbxErrors->viewport()) &&
             event->type() == QEvent::ToolTip) {
    // A line wider than the pane shows its full text as a long-lasting hint.
    auto* he = static_cast<QHelpEvent*>(event);
    QListWidgetItem* item = lstbxErrors->itemAt(lstbxErrors->viewport()->mapFrom(lstbxErrors, he->pos()));
    if (watched == lstbxErrors->viewport()) item = lstbxErrors->itemAt(he->pos());
    if (item &&
        lstbxErrors->fontMetrics().horizontalAdvance(item->text()) > lstbxErrors->viewport()->width()) {
      const THintDecision d =
          DispatchHint(QStringLiteral("LISTBOX") + item->text(), nullptr, KVNCore().EditInfos);
      QToolTip::showText(he->globalPos(), d.Text, lstbxErrors, QRect(), d.HidePause);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return TKVNMDIForm::eventFilter(watched, event);
}

bool TfrmEditChild::CloseQuery() {
  if (FSkipCloseQuery || !Modified()) return true;
  const auto answer = AskConfirmation(windowTitle() + QStringLiteral(" has been modified...\rSave changes?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) {
    TfrmMain* frame = Frame();
    if (!frame || !frame->SaveEditChild(this, false)) return false;
  }
  return true;
}

void TfrmEditChild::closeEvent(QCloseEvent* event) {
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  CloseCompletionList();
  CloseCodeTip();
  TProject& project = KVNCore().Project;
  if (project.Count() > 0 && !QFileInfo(FFileName).isFile()) project.RemoveProjectFile(FFileName);
  event->accept();
}
