/*
 * Hosts one Z80 assembly source file in an MDI child window: a TSynEdit (a QScintilla control)
 * sits in a vertical splitter above a compile-error list, with a hidden status bar below. The
 * constructor builds the controls first, then the TEditDocument bound to the control, then the
 * signal wiring and actions, and last applies the settings, which need the control and the lexer
 * to exist. Edits reach the window through the control's "before" change notifications and a
 * zero-interval timer that runs TextChangeDone once per handled key. The marks margin shows
 * bookmarks, errors, breakpoints and a stop line, while the error list jumps to lines here or in
 * another editor that the IEditorHost finds or opens. The completion list and the code tip box are
 * made on demand and closed together with the window.
 */
#include "ide/editor/FormEditChild.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNFolders.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/CodeTipBox.h"
#include "ide/editor/CodeTips.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormCompletionList.h"
#include "ide/editor/Templates.h"
#include "ide/editor/Z80ASMLexer.h"

namespace korvane {

namespace {
// Unpacks a colour stored with red in the low byte, green in the next and blue in the third; the
// top byte is ignored. Example: 0x0000FF gives QColor(255, 0, 0).
QColor FromWinColor(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Null when w is null or when its parent is not a QMdiSubWindow, as before the window is added to
// an MDI area.
QMdiSubWindow* SubWindowOf(const QWidget* w) {
  return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// A bookmark image: a small blue flag with the bookmark's digit.
QPixmap BookmarkImage(int n) {
  // A transparent 14-pixel square fits inside the 16-pixel marks margin. The number is drawn
  // centred in 12 pixels, so only single digits fit, which covers the 0 to 9 that CreateMarkers
  // uses.
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0, 0, 96));
  p.setBrush(QColor(64, 128, 255));
  p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2, 2);
  QFont f(QStringLiteral("DejaVu Sans"), 7);
  f.setBold(true);
  // setPixelSize replaces the 7-point size given above, so the digit is 9 pixels tall whatever the
  // screen resolution.
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(1, 1, 12, 12), Qt::AlignCenter, QString::number(n));
  return pm;
}

// A gutter mark: a disc inset from the 14-pixel square.
QPixmap DiscImage(const QColor& edge, const QColor& fill, qreal inset) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(edge);
  p.setBrush(fill);
  // The inset is taken from every side. Example: an inset of 1.5 gives an 11-pixel disc and an
  // inset of 2.5 gives a 9-pixel disc, both centred on (7, 7).
  p.drawEllipse(QRectF(inset, inset, 14 - 2 * inset, 14 - 2 * inset));
  return pm;
}

// The error mark: a red disc with a white cross.
QPixmap ErrorImage() {
  QPixmap pm = DiscImage(QColor(128, 0, 0), QColor(224, 32, 32), 1.5);
  // The cross is painted over the returned disc. Its lines run between 4.5 and 9.5 on each axis,
  // so it is centred on the same point as the disc.
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.6));
  p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
  p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
  return pm;
}

// A breakpoint: a smaller dark red disc.
QPixmap BreakpointImage() {
  return DiscImage(QColor(96, 0, 0), QColor(176, 0, 0), 2.5);
}

// The control's own accessibility object recounts the characters up to the caret on every
// screen update, which makes each key cost milliseconds deep in a large file. While no
// assistive technology is listening, the editor gets a plain widget interface instead;
// windows created once it listens get the full one.
QAccessibleInterface* EditorAccessibleFactory(const QString&, QObject* object) {
  // Qt asks each installed factory whenever it needs an interface for an object. Returning null
  // leaves the choice to the other factories and to Qt's built-in interface, and the dynamic_cast
  // limits the replacement to TSynEdit objects.
  if (QAccessible::isActive() || !dynamic_cast<TSynEdit*>(object)) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void SetHint(QAction* a, const QString& hint) {
  // A hint may have the form "short|long". The status bar gets the whole string, while the tooltip
  // gets only the part before the first '|'. Example: "Undo|Undo last changes..." gives the
  // tooltip "Undo".
  a->setStatusTip(hint);
  a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
}

// The 1-based line number of an error pane line "Line 0012: ..." (0 when there is none).
int ErrorPaneLineNumber(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  bool ok = false;
  const int n = text.mid(5, colon < 0 ? -1 : colon - 5).trimmed().toInt(&ok);
  return ok ? n : 0;
}
}  // namespace

TfrmEditChild::TfrmEditChild(const TEditorContext& context, QWidget* parent)
    : TKVNMDIForm(parent), FContext(context) {
  setObjectName(QStringLiteral("frmEditChild"));
  CreateControls();
  // The document is built on the editor control, so it can only be made after CreateControls.
  FDocument = std::make_unique<TEditDocument>(*SynEdit);
  // Only the last part of the file name is used as the title, so "src/main.asm" shows as
  // "main.asm".
  FDocument->OnFileNameChanged = [this] { setWindowTitle(QFileInfo(FDocument->FileName()).fileName()); };
  ConnectControl();
  CreateActions();
  // Each move event restarts this 1 ms single-shot timer. A burst of moves therefore stores the
  // top-left corner once, after the window stops moving.
  FMoveTimer = new QTimer(this);
  FMoveTimer->setSingleShot(true);
  FMoveTimer->setInterval(1);
  connect(FMoveTimer, &QTimer::timeout, this, [this] { StoreNormalBounds(false); });
  // eventFilter reads this flag. A move that arrives before the timer exists resets the stored
  // corner to (0, 0) instead of starting the timer.
  FMoveTimerCreated = true;

  // Creation: scanner lists are empty, nothing to return to, control characters and
  // font and colours from the settings.
  const TKVNSettings& s = FContext.Services.Settings;
  FShowSpaces = s.ShowSpaces;
  FShowTabs = s.ShowTabs;
  FShowEOL = s.ShowEOL;
  // The three control-character flags must be set before ApplyControlChars reads them.
  ApplyControlChars();
  ApplyFont();
  ApplyColors();
  UpdateGutterWidth();
  resize(560, 400);
  UpdatePosition();
}

TfrmEditChild::~TfrmEditChild() {
  // The completion list is parented to the frame window, not to this editor, so it is deleted here
  // or it would outlive the editor that owns it.
  CloseCompletionList();
  if (FCodeTipBox) delete FCodeTipBox.data();
}

// ---------------------------------------------------------------- set-up

void TfrmEditChild::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  // With zero margins and spacing, the splitter and the status bar fill the whole window.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  Splitter->setHandleWidth(3);
  Splitter->setChildrenCollapsible(false);
  // The static local runs its lambda once per process, on the first editor window. This installs
  // the accessibility factory before the first TSynEdit is created, so even that editor's
  // interface comes from the factory.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(EditorAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  SynEdit = new TSynEdit(this, Splitter);
  SynEdit->setObjectName(QStringLiteral("SynEdit"));
  SynEdit->setProperty("hint", QStringLiteral("EditChild"));
  lstbxErrors = new QListWidget(Splitter);
  lstbxErrors->setObjectName(QStringLiteral("lstbxErrors"));
  // Mouse tracking and the filters on both the list and its viewport let eventFilter catch tooltip
  // events over the error pane and pass them to ErrorPaneToolTip.
  lstbxErrors->setMouseTracking(true);
  lstbxErrors->installEventFilter(this);
  lstbxErrors->viewport()->installEventFilter(this);
  lstbxErrors->setMinimumHeight(20);
  Splitter->addWidget(SynEdit);
  Splitter->addWidget(lstbxErrors);
  // The editor takes all extra height, so the error pane keeps its height when the window grows.
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  // The 66-pixel pane height matches the height RefreshErrorPane gives the pane each time it shows
  // it.
  Splitter->setSizes({400, 66});
  // The pane stays hidden until RefreshErrorPane or ToggleErrorPane shows it.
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
  // In QScintilla an indentation width of 0 means the tab width is used, so one indent level is a
  // single tab as wide as 6 columns.
  SynEdit->setIndentationWidth(0);
  SynEdit->setIndentationsUseTabs(true);
  SynEdit->setAutoIndent(false);
  // New line ends are typed as CR LF.
  SynEdit->setEolMode(QsciScintilla::EolWindows);
  SynEdit->setWhitespaceVisibility(QsciScintilla::WsInvisible);
  SynEdit->setBraceMatching(QsciScintilla::NoBraceMatch);
  // Virtual space lets the caret, and rectangular selections, go past the end of a line.
  SynEdit->SendScintilla(QsciScintilla::SCI_SETVIRTUALSPACEOPTIONS,
                         QsciScintilla::SCVS_USERACCESSIBLE | QsciScintilla::SCVS_RECTANGULARSELECTION);
  SynEdit->SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, 500L);
  SynEdit->viewport()->setMouseTracking(true);
  // Gutter: line numbers, then the line marks (bookmarks and errors), all light grey.
  const QColor gutter = FromWinColor(13160660);
  // Margin 0 shows line numbers, and its width is set from the line count by UpdateGutterWidth.
  SynEdit->setMarginType(0, QsciScintilla::NumberMargin);
  SynEdit->setMarginType(1, QsciScintilla::SymbolMarginColor);
  SynEdit->setMarginWidth(1, 16);
  SynEdit->setMarginBackgroundColor(1, gutter);
  // A click in the marks' column sets or clears a breakpoint.
  SynEdit->setMarginSensitivity(1, true);
  // Margin 2 is hidden by giving it zero width, and folding is switched off on the line below.
  SynEdit->setMarginWidth(2, 0);
  SynEdit->setMarginsBackgroundColor(gutter);
  SynEdit->setFolding(QsciScintilla::NoFoldStyle);
  // The markers are defined after the margins, because CreateMarkers sets the masks of margins 0
  // and 1.
  CreateMarkers();
}

void TfrmEditChild::ConnectControl() {
  // Text changes are taken from the "before" notifications only: the control's own
  // insert/delete notifications make it count every character up to the change, which
  // costs milliseconds a key deep into a large file. What follows a change (undo state,
  // gutter width, TextChanged) runs once the key has been handled.
  SynEdit->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK,
                         long(QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE |
                              QsciScintilla::SC_MOD_CHANGEMARKER));
  // A zero-interval single-shot timer fires on the first event loop pass after the current key has
  // been handled.
  FChangeTimer = new QTimer(this);
  FChangeTimer->setSingleShot(true);
  FChangeTimer->setInterval(0);
  connect(FChangeTimer, &QTimer::timeout, this, &TfrmEditChild::TextChangeDone);
  // Every before-insert or before-delete marks the scanned source as stale and restarts the timer.
  // A paste or replace that raises several notifications therefore leads to a single
  // TextChangeDone.
  connect(SynEdit, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
    if (type & (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE)) {
      FSource.SourceChanged = true;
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
  connect(SynEdit, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    // Margin 1 is the marks column made click-sensitive in CreateControls, and the line arrives
    // 0-based from the control.
    if (margin == 1) ToggleBreakpoint(line);
  });
  // Scroll hint: the top line while the scroll box is dragged.
  connect(SynEdit->verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
    // The slider value is the 0-based first visible line, so it is shown plus one. Example: a
    // value of 0 shows "Top Line: 1".
    QToolTip::showText(QCursor::pos(), QStringLiteral("Top Line: %1").arg(value + 1),
                       SynEdit->verticalScrollBar());
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    // Any state other than active, such as another application taking the focus, closes this
    // window's code tip.
    if (s != Qt::ApplicationActive) CloseCodeTip();
  });
}

void TfrmEditChild::CreateActions() {
  // Each action is added to this window so its shortcut works without being in a menu.
  // WidgetWithChildrenShortcut makes the shortcut fire only while the focus is inside this window,
  // so several open editors can use the same keys without clashing.
  auto make = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    // An empty hint leaves the status tip and tooltip unset, and an empty key sequence leaves the
    // action without a shortcut.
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
  connect(actnCopy, &QAction::triggered, this, &TfrmEditChild::Copy);
  connect(actnCut, &QAction::triggered, this, &TfrmEditChild::Cut);
  connect(actnDelete, &QAction::triggered, this, &TfrmEditChild::DeleteSelection);
  connect(actnPaste, &QAction::triggered, this, &TfrmEditChild::Paste);
  connect(actnSelectAll, &QAction::triggered, this, &TfrmEditChild::SelectAll);
  connect(actnInsertTemplate, &QAction::triggered, this, &TfrmEditChild::InsertTemplate);
  connect(actnUndo, &QAction::triggered, this, &TfrmEditChild::Undo);
  connect(actnRedo, &QAction::triggered, this, &TfrmEditChild::Redo);

  pmnuErrors = new QMenu(this);
  pmnuErrors->setObjectName(QStringLiteral("pmnuErrors"));
  pmnuErrors->addAction(actnShowErrors);
  lstbxErrors->setContextMenuPolicy(Qt::CustomContextMenu);
  // The click position is local to the list, so it is mapped to screen coordinates for popup.
  connect(lstbxErrors, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmnuErrors->popup(lstbxErrors->mapToGlobal(p)); });
  // The actions in the editor menu are added each time ShowEditorMenu is called, not here.
  pmnuEditor = new QMenu(this);
  pmnuEditor->setObjectName(QStringLiteral("pmnuEditor"));
  // Sets the starting undo and redo states and the show or hide caption; it needs lstbxErrors,
  // which CreateControls made earlier.
  UpdateActions();
}

void TfrmEditChild::CreateMarkers() {
  // Markers 0 to 9 are the bookmarks, so the bookmark for digit n is marker n.
  for (int n = 0; n < 10; ++n) SynEdit->markerDefine(BookmarkImage(n), n);
  SynEdit->markerDefine(ErrorImage(), kErrorMarker);
  SynEdit->markerDefine(BreakpointImage(), kBreakpointMarker);
  SynEdit->markerDefine(QsciScintilla::RightArrow, kStopMarker);
  SynEdit->setMarkerBackgroundColor(QColor(0, 160, 0), kStopMarker);
  SynEdit->setMarkerForegroundColor(QColor(0, 64, 0), kStopMarker);
  SynEdit->markerDefine(QsciScintilla::Background, kStopLineMarker);
  SynEdit->setMarkerBackgroundColor(QColor(200, 240, 200), kStopLineMarker);
  // The value (1 << 10) - 1 = 1023 covers bookmark bits 0 to 9, and the error, breakpoint and stop
  // bits are added to it. The stop-line marker is a Background type that tints the whole line, so
  // it is left out of the margin's mask.
  SynEdit->setMarginMarkerMask(
      1, ((1 << 10) - 1) | (1 << kErrorMarker) | (1 << kBreakpointMarker) | (1 << kStopMarker));
  // Clearing the mask of margin 0 keeps any marker out of the line-number column.
  SynEdit->setMarginMarkerMask(0, 0);
}

QList<int> TfrmEditChild::BreakpointLines() const {
  QList<int> lines;
  // markerFindNext returns -1 when no line from the given one down has the marker. Searching again
  // from line + 1 collects every breakpoint line, 0-based and in ascending order.
  for (int line = SynEdit->markerFindNext(0, 1 << kBreakpointMarker); line >= 0;
       line = SynEdit->markerFindNext(line + 1, 1 << kBreakpointMarker))
    lines << line;
  return lines;
}

void TfrmEditChild::ToggleBreakpoint(int line) {
  // Lines outside the document are ignored. markersAtLine returns a bit mask, so the breakpoint
  // bit is tested and then cleared or set.
  if (line < 0 || line >= SynEdit->lines()) return;
  if (SynEdit->markersAtLine(line) & (1 << kBreakpointMarker))
    SynEdit->markerDelete(line, kBreakpointMarker);
  else
    SynEdit->markerAdd(line, kBreakpointMarker);
}

void TfrmEditChild::ShowStopLine(int line) {
  // Both markers are cleared from every line first, so at most one stop line exists, and a
  // negative line only clears it.
  SynEdit->markerDeleteAll(kStopMarker);
  SynEdit->markerDeleteAll(kStopLineMarker);
  if (line < 0 || line >= SynEdit->lines()) return;
  SynEdit->markerAdd(line, kStopMarker);
  SynEdit->markerAdd(line, kStopLineMarker);
  SynEdit->setCursorPosition(line, 0);
  SynEdit->ensureLineVisible(line);
}

int TfrmEditChild::StopLine() const {
  // Returns -1 when no stop line is shown. Because ShowStopLine keeps at most one, the first match
  // is the stop line.
  return SynEdit->markerFindNext(0, 1 << kStopMarker);
}

void TfrmEditChild::UpdateActions() {
  actnUndo->setEnabled(SynEdit->isUndoAvailable());
  actnRedo->setEnabled(SynEdit->isRedoAvailable());
  // isVisibleTo(this) follows the pane's own shown or hidden state, so the caption stays right
  // while the whole window is hidden or minimised.
  actnShowErrors->setText(lstbxErrors->isVisibleTo(this) ? QStringLiteral("Hide compile errors")
                                                         : QStringLiteral("Show compile errors"));
  emit ActionsChanged();
}

void TfrmEditChild::TextChangeDone() {
  // Stopping the timer first means that a direct call is not followed by a second run from a timer
  // that was still pending.
  FChangeTimer->stop();
  UpdateGutterWidth();
  UpdateActions();
  emit TextChanged();
}

void TfrmEditChild::UpdateGutterWidth() {
  int digits = 1;
  // Counts the digits of the line count, then sizes the margin to a string of that many nines plus
  // one, using at least three. Example: 1234 lines give 4 digits and "99999", while 5 lines give
  // max(2, 1) + 1 = 3 and "999".
  for (int n = SynEdit->lines(); n >= 10; n /= 10) ++digits;
  SynEdit->setMarginWidth(0, QString(std::max(2, digits) + 1, QLatin1Char('9')));
}

// ---------------------------------------------------------------- file

void TfrmEditChild::InsertDefaultHeader() {
  const TDefaultHeaderText header = DefaultHeaderForNewWindow(FContext.Services.Settings);
  // When no header is to be inserted, the new document starts empty.
  FDocument->SetNewText(header.Insert ? header.Text : QString());
  if (header.Insert) SynEdit->setCursorPosition(header.CaretLine, header.CaretColumn);
  // The window has no width yet, so placing the caret scrolled the text sideways to show it;
  // a new document starts at column 1 (the caret is near the left edge anyway).
  SynEdit->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
  // The header does not count as a change, so CloseQuery lets a fresh, untouched window close
  // without asking to save.
  SetModified(false);
}

// ---------------------------------------------------------------- settings

void TfrmEditChild::ApplyFont() {
  const TKVNSettings& s = FContext.Services.Settings;
  // The caret and selection are read before the font changes, because the change can move them.
  const int line = CaretLine(), index = CaretColumn();
  int fromLine, fromIndex, toLine, toIndex;
  SynEdit->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  const QFont font = EditorFont(s, SynEdit->font());
  SynEdit->setFont(font);
  Lexer->ApplyFont(font);
  // The margins use the editor font without bold or italic.
  QFont margin = font;
  margin.setBold(false);
  margin.setItalic(false);
  SynEdit->setMarginsFont(margin);
  // The gutter width is measured after the margin font changes, because the nines are measured in
  // that font.
  UpdateGutterWidth();
  // The selection is kept across the change.
  if (fromLine >= 0)
    SynEdit->setSelection(fromLine, fromIndex, toLine, toIndex);
  else
    SynEdit->setCursorPosition(line, index);
}

void TfrmEditChild::ApplyColors() {
  const TKVNSettings& s = FContext.Services.Settings;
  // The lexer gets the colour table plus the default text and background colours, and the
  // control's own colours below come from the same two packed values.
  Lexer->ApplyColors(FContext.Services.EditorColors, s.FontFC, s.FontBC);
  SynEdit->setColor(FromWinColor(s.FontFC));
  SynEdit->setPaper(FromWinColor(s.FontBC));
  SynEdit->setCaretForegroundColor(FromWinColor(s.FontFC));
  const QColor gutter = FromWinColor(13160660);
  SynEdit->setMarginsBackgroundColor(gutter);
  SynEdit->setMarginBackgroundColor(1, gutter);
  SynEdit->setMarginsForegroundColor(Qt::black);
  // recolor styles the text again, so the new lexer colours show at once.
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
  // Each setter stores its flag and applies the change again. The viewport repaint inside
  // ApplyControlChars then redraws spaces and tabs by the new flags.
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
  // Sets all three flags with one repaint.
  FShowSpaces = FShowTabs = FShowEOL = on;
  ApplyControlChars();
}

// ---------------------------------------------------------------- edit commands

void TfrmEditChild::Undo() {
  // The edit commands pass straight to the control. Their effects on the undo state reach
  // UpdateActions through the control's notifications and TextChangeDone.
  SynEdit->undo();
}
void TfrmEditChild::Redo() {
  SynEdit->redo();
}
void TfrmEditChild::Cut() {
  SynEdit->cut();
}
void TfrmEditChild::Copy() {
  SynEdit->copy();
}
void TfrmEditChild::Paste() {
  SynEdit->paste();
}
void TfrmEditChild::DeleteSelection() {
  SynEdit->removeSelectedText();
}
void TfrmEditChild::SelectAll() {
  SynEdit->selectAll(true);
}
bool TfrmEditChild::CanUndo() const {
  return SynEdit->isUndoAvailable();
}
bool TfrmEditChild::CanRedo() const {
  return SynEdit->isRedoAvailable();
}
bool TfrmEditChild::HasSelection() const {
  return SynEdit->hasSelectedText();
}
bool TfrmEditChild::ReadOnly() const {
  return SynEdit->isReadOnly();
}
bool TfrmEditChild::IsEmpty() const {
  return SynEdit->length() == 0;
}
TPrintDocument TfrmEditChild::PrintDocument() const {
  // The print document is built from the document's text split into lines, so it matches what has
  // been typed, not what is on disk.
  return {SplitTextLines(FDocument->Text()), FDocument->FileName(), true, FDocument->Untitled()};
}
QString TfrmEditChild::SelectedText() const {
  return SynEdit->selectedText();
}
QString TfrmEditChild::CaretLineText() const {
  return SynEdit->LineText(CaretLine());
}
void TfrmEditChild::FocusEditor() {
  SynEdit->setFocus();
}
void TfrmEditChild::EnsureCaretVisible() {
  // The update after scrolling repaints the control at once.
  SynEdit->ensureCursorVisible();
  SynEdit->update();
}
QWidget* TfrmEditChild::TextViewport() const {
  return SynEdit->viewport();
}

// ---------------------------------------------------------------- caret and selection

int TfrmEditChild::CaretLine() const {
  return SynEdit->CaretLine();
}

int TfrmEditChild::CaretColumn() const {
  return SynEdit->CaretColumn();
}

void TfrmEditChild::SelectLine(int line) {
  SynEdit->SelectLine(line);
}

QString TfrmEditChild::PositionText() const {
  return SynEdit->PositionText();
}

void TfrmEditChild::UpdatePosition() {
  // Runs on every caret move and selection change, and also at creation and on activation, so the
  // frame's position display follows this window.
  emit PositionChanged(PositionText());
}

void TfrmEditChild::ReturnToLastPosition() {
  // Does nothing until FReturnPos has been set. SCI_SCROLLCARET brings the restored caret into
  // view.
  if (!FReturnPos.Set) return;
  SynEdit->setCursorPosition(FReturnPos.Line, FReturnPos.Column);
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
  SynEdit->setFocus();
}

QString TfrmEditChild::HelpWord() const {
  // A selection takes priority over the word at the caret.
  if (SynEdit->hasSelectedText()) return SynEdit->selectedText();
  return WordAtCaret(CaretLineText(), CaretColumn());
}

TEditorWindowPlacement TfrmEditChild::Placement() const {
  TEditorWindowPlacement p;
  p.FileName = FDocument->FileName();
  if (QMdiSubWindow* sub = SubWindowOf(this)) {
    // The window state is 1 when minimised and 2 when maximised; otherwise p keeps its default.
    if (sub->isMinimized())
      p.WindowState = 1;
    else if (sub->isMaximized())
      p.WindowState = 2;
  }
  p.NormalBounds = FNormalBounds;
  const long a = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long b = SynEdit->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  // Scintilla positions are converted to character indexes, and the start is made 1-based.
  // Example: a caret after the third character with nothing selected gives SelStart 4 and
  // SelLength 0.
  p.SelStart = SynEdit->CharIndexOfPosition(int(a)) + 1;
  p.SelLength = SynEdit->CharIndexOfPosition(int(b)) - SynEdit->CharIndexOfPosition(int(a));
  return p;
}

void TfrmEditChild::ApplySelection(int selStart, int selLength) {
  // Reverses Placement: the 1-based start becomes a 0-based index, a start below 1 is clamped to
  // the beginning, and a negative length counts as 0. Example: selStart 4 and selLength 2 select
  // character indexes 3 to 5.
  const long a = SynEdit->PositionOfCharIndex(std::max(0, selStart - 1));
  const long b = SynEdit->PositionOfCharIndex(std::max(0, selStart - 1 + std::max(0, selLength)));
  SynEdit->SendScintilla(QsciScintilla::SCI_SETSEL, a, b);
  SynEdit->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

// ---------------------------------------------------------------- error pane

bool TfrmEditChild::ErrorPaneVisible() const {
  return lstbxErrors->isVisibleTo(const_cast<TfrmEditChild*>(this));
}

void TfrmEditChild::RefreshErrorPane(bool show) {
  // Old error marks are cleared first, so marks from an earlier compile never remain.
  SynEdit->markerDeleteAll(kErrorMarker);
  // When the context supplies CompileResultsOf, the latest results for this file replace the
  // stored ones; otherwise the document's stored results are shown again.
  if (FContext.CompileResultsOf)
    FDocument->SetCompileResults(FContext.CompileResultsOf(FDocument->FileName()));
  const TFileCompileResults& results = FDocument->CompileResults();
  lstbxErrors->clear();
  lstbxErrors->addItems(results.Lines);
  QSet<int> marked;
  for (const QString& line : results.Lines) {
    if (!line.startsWith(QLatin1String("Line "))) continue;
    const int n = ErrorPaneLineNumber(line);
    if (n < 1 || n > SynEdit->lines() || marked.contains(n)) continue;
    marked.insert(n);
    SynEdit->markerAdd(n - 1, kErrorMarker);
  }
  // The pane is shown when there are errors or a show was asked for, but this method never hides
  // it.
  if (results.ErrorCount > 0 || show) {
    lstbxErrors->show();
    QList<int> sizes = Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Gives the pane 66 pixels out of the splitter's current total. Example: a total of 466
    // becomes {400, 66}, and a total of 66 or less is left as it is.
    if (total > 66) Splitter->setSizes({total - 66, 66});
  }
  UpdateActions();
  SynEdit->viewport()->update();
}

void TfrmEditChild::ToggleErrorPane() {
  // Hiding only changes visibility, while showing reloads the results and the marks through
  // RefreshErrorPane.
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
  // Entries about this file go to the line they name, but numbers outside the document do nothing.
  if (!item) return;
  const QString text = item->text();
  if (text.startsWith(QLatin1String("Line"))) {
    const int n = ErrorPaneLineNumber(text);
    if (n < 1 || n > SynEdit->lines()) return;
    SelectLine(n - 1);
    SynEdit->setFocus();
    // The double-click's release leaves the caret at the end of the line.
    const long end = SynEdit->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, long(n - 1));
    // Moves the caret to the end of the selected line with no selection.
    SynEdit->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, end);
    return;
  }
  // "file line n: ..." of an included file.
  const qsizetype at = text.indexOf(QLatin1String(" line"), 1);
  // Entries with no " line" after the first character are not file references.
  if (at < 1) return;
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  QString file = text.left(blank);
  // A name that does not exist as given is tried relative to this document's folder, and anything
  // that is not a file is ignored.
  if (!QFileInfo::exists(file)) file = FDocument->Folder() + file;
  if (!QFileInfo(file).isFile()) return;
  const qsizetype lineWord = text.indexOf(QLatin1String("line "), blank + 1, Qt::CaseInsensitive);
  const qsizetype colon = text.indexOf(QLatin1Char(':'), lineWord);
  bool ok = false;
  const int n =
      lineWord < 0 ? 0 : text.mid(lineWord + 5, colon < 0 ? -1 : colon - lineWord - 5).trimmed().toInt(&ok);
  TfrmEditChild* target = ShowEditorOf(QFileInfo(file).absoluteFilePath(), file);
  // The other editor comes to the front even when the number cannot be read, but a line is
  // selected only when the number is positive.
  if (target && ok && n > 0) {
    target->SelectLine(n - 1);
    target->SynEdit->setFocus();
  }
}

TfrmEditChild* TfrmEditChild::ShowEditorOf(const QString& path, const QString& otherForm) {
  // Looks for an open editor by path first and then by the other name. When neither is open, the
  // host opens the file, and that result may be null.
  IEditorHost* host = FContext.Host;
  if (!host) return nullptr;
  TfrmEditChild* target = host->FindEditor(path);
  if (!target && !otherForm.isEmpty()) target = host->FindEditor(otherForm);
  if (!target) return host->OpenFile(path);
  if (QMdiSubWindow* sub = SubWindowOf(target)) {
    // A minimised editor is restored before it is made the active sub-window.
    if (sub->isMinimized()) sub->showNormal();
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  return target;
}

bool TfrmEditChild::ErrorPaneToolTip(QObject* watched, QHelpEvent* he) {
  // A line wider than the pane shows its full text as a long-lasting hint.
  QListWidgetItem* item = lstbxErrors->itemAt(lstbxErrors->viewport()->mapFrom(lstbxErrors, he->pos()));
  if (watched == lstbxErrors->viewport()) item = lstbxErrors->itemAt(he->pos());
  // The long hint is shown only when the line is wider than the viewport, and any other tooltip is
  // hidden.
  if (item && lstbxErrors->fontMetrics().horizontalAdvance(item->text()) > lstbxErrors->viewport()->width()) {
    const THintDecision d =
        DispatchHint(QStringLiteral("LISTBOX") + item->text(), nullptr, FContext.EditInfos);
    QToolTip::showText(he->globalPos(), d.Text, lstbxErrors, QRect(), d.HidePause);
  } else {
    QToolTip::hideText();
  }
  // Returning true consumes the event, so Qt shows no default tooltip for the pane.
  return true;
}

// ---------------------------------------------------------------- completion, tips, templates

TfrmCompletionList* TfrmEditChild::CompletionList() const {
  // The list lives in the frame window. It is returned only when this editor opened it, so another
  // editor's list is never reused or closed from here.
  TfrmCompletionList* list = TfrmCompletionList::Current(window());
  return list && list->Owner() == this ? list : nullptr;
}

void TfrmEditChild::RescanSource() {
  // Shows a wait cursor for the length of the scan, which reads the current text, the document's
  // folder and the include folders into FSource.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ScanSourceBuffer(
      FSource, SplitTextLines(FDocument->Text()), FDocument->Folder(), FContext.EditInfos,
      IncludeFolders(FContext.Services.Settings.DefaultProjectLocation, FContext.Services.ProgramFolder));
  QApplication::restoreOverrideCursor();
}

void TfrmEditChild::OpenCompletionList() {
  // Does nothing if this editor's list is already open. A list opened by another editor is deleted
  // by the new list's constructor.
  if (CompletionList()) return;
  RescanSource();
  // The list floats above every child window: it belongs to the frame.
  QWidget* host = window();
  auto* list = new TfrmCompletionList(this, host);
  list->Items = CompletionItems(FSource);
  list->addItems(list->Items);
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // These points are in viewport pixels. The list is placed a line height plus 2 pixels below the
  // caret, then mapped through global coordinates into the frame's coordinates.
  const int x = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int lineHeight = QFontMetrics(SynEdit->font()).height();
  const QPoint at = host->mapFromGlobal(SynEdit->viewport()->mapToGlobal(QPoint(x, y + lineHeight + 2)));
  list->move(at);
  // The entry matching the word at the caret, if any, is selected and scrolled to the top.
  const int m = MatchCompletionItem(list->Items, WordAtCaret(CaretLineText(), CaretColumn()));
  if (m >= 0) list->SelectOnly(m);
  list->show();
  list->raise();
  // The list never keeps the focus, so the keyboard goes back to the editor.
  SynEdit->setFocus();
}

void TfrmEditChild::CloseCompletionList() {
  if (TfrmCompletionList* list = CompletionList()) delete list;
}

TCodeTipBox* TfrmEditChild::CodeTipBox() const {
  return FCodeTipBox.data();
}

void TfrmEditChild::ShowCodeTip() {
  // Only one tip exists at a time, so the old box is closed first.
  CloseCodeTip();
  const QString left = CaretLineText().left(CaretColumn());
  TCodeTips& tips = FContext.CodeTips;
  // The text left of the caret is trimmed and used to look up the tip, and the result is read back
  // from LastTip.
  tips.LookupCodeTip(left.trimmed());
  const long pos = SynEdit->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const int x = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(SynEdit->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int lineHeight = QFontMetrics(SynEdit->font()).height();
  auto* box = new TCodeTipBox(this);
  FCodeTipBox = box;
  // The tip is placed one line height below the caret, in screen coordinates.
  box->ShowTip(tips.LastTip, SynEdit->viewport()->mapToGlobal(QPoint(x, y + lineHeight)));
}

void TfrmEditChild::CloseCodeTip() {
  if (FCodeTipBox) FCodeTipBox->close();
  // Clearing the pointer makes CodeTipBox() return null until the next tip is shown.
  FCodeTipBox = nullptr;
}

void TfrmEditChild::InsertTemplate() {
  const int line = CaretLine(), index = CaretColumn();
  const QString text = CaretLineText();
  QString word;
  int wordStart = 0;
  // Nothing happens when no template word is found at the caret or when no template has that name.
  if (!TemplateWordAtCaret(text, index, word, wordStart)) return;
  const TTemplates& templates = FContext.Templates;
  const int i = templates.FindTemplate(word);
  if (i < 0) return;
  // On a line that starts with a tab, the replaced range begins one character before the word,
  // because the template code brings its own indent. Example: on "\tld" with the caret at 3 and
  // the word at 1, the range becomes 0 to 3.
  if (text.startsWith(QLatin1Char('\t')) && wordStart > 0) --wordStart;
  SynEdit->InsertTemplateCode(templates.GetTemplate(i).Code, SynEdit->positionFromLineIndex(line, wordStart),
                              SynEdit->positionFromLineIndex(line, index));
}

void TfrmEditChild::InsertTemplateByName(const QString& name) {
  const TTemplates& templates = FContext.Templates;
  const int i = templates.FindTemplate(name);
  if (i < 0) return;
  const int line = CaretLine(), index = CaretColumn();
  const long caret = SynEdit->positionFromLineIndex(line, index);
  long from = caret;
  // On a tab-indented line the code (which brings its own indent) takes the place of the
  // tab left of the caret. Only a tab: any other character there is the user's text.
  const QString text = CaretLineText();
  // index <= text.size() guards the text[index - 1] read, and only a tab right before the caret is
  // taken into the replaced range.
  if (text.startsWith(QLatin1Char('\t')) && index > 0 && index <= text.size() &&
      text[index - 1] == QLatin1Char('\t'))
    from = SynEdit->positionFromLineIndex(line, index - 1);
  SynEdit->InsertTemplateCode(templates.GetTemplate(i).Code, int(from), int(caret));
  // InsertTemplate then runs at the new caret, so if a template word ends up before the caret it
  // is expanded as well.
  InsertTemplate();
  SynEdit->setFocus();
}

// ---------------------------------------------------------------- pop-up menu

void TfrmEditChild::ShowEditorMenu(const QPoint& globalPos) {
  // The menu is built again on every call, so frame actions that are not set are left out. clear()
  // deletes the menu-owned fallback action made last time, together with its connection.
  pmnuEditor->clear();
  pmnuEditor->addAction(actnUndo);
  pmnuEditor->addAction(actnRedo);
  pmnuEditor->addSeparator();
  pmnuEditor->addAction(actnCopy);
  pmnuEditor->addAction(actnCut);
  pmnuEditor->addAction(actnPaste);
  pmnuEditor->addAction(actnDelete);
  pmnuEditor->addAction(actnSelectAll);
  if (FFrameActions.ArrangeToFit) pmnuEditor->addAction(FFrameActions.ArrangeToFit);
  pmnuEditor->addAction(actnInsertTemplate);
  pmnuEditor->addSeparator();
  if (FFrameActions.Save) pmnuEditor->addAction(FFrameActions.Save);
  if (FFrameActions.Compile) pmnuEditor->addAction(FFrameActions.Compile);
  pmnuEditor->addSeparator();
  if (FFrameActions.ReturnToLastPosition) {
    pmnuEditor->addAction(FFrameActions.ReturnToLastPosition);
  } else {
    // Used when the frame supplies no action of its own, and enabled only once a return position
    // has been set.
    QAction* back = pmnuEditor->addAction(QStringLiteral("Return to last position"));
    back->setEnabled(FReturnPos.Set);
    connect(back, &QAction::triggered, this, &TfrmEditChild::ReturnToLastPosition);
  }
  pmnuEditor->addAction(actnShowErrors);
  // Refreshes the undo, redo and error-pane entries just before the menu appears.
  UpdateActions();
  pmnuEditor->popup(globalPos);
}

// ---------------------------------------------------------------- window

void TfrmEditChild::ResetCaptionColors() {
  if (FContext.Host) FContext.Host->ResetCaptionColors();
}

void TfrmEditChild::Activate() {
  // The editor is made writable again each time. Only an existing file that lacks owner write
  // permission makes it read-only and clears the modified flag, so an untitled file is always
  // editable.
  SynEdit->setReadOnly(false);
  const QString& fileName = FDocument->FileName();
  const QFileInfo fi(fileName);
  if (!fileName.isEmpty() && fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner)) {
    SynEdit->setReadOnly(true);
    SetModified(false);
  }
  UpdatePosition();
}

void TfrmEditChild::WatchSubWindow() {
  QMdiSubWindow* sub = SubWindowOf(this);
  // Runs on every parent change, and nothing happens when the sub-window is the same one.
  if (sub == FWatchedSubWindow) return;
  // The filter moves from the old sub-window to the new one, so only the current frame's resizes
  // and moves are tracked.
  if (FWatchedSubWindow) FWatchedSubWindow->removeEventFilter(this);
  FWatchedSubWindow = sub;
  if (!sub) return;
  sub->installEventFilter(this);
  if (QMdiArea* area = sub->mdiArea()) {
    // Qt::UniqueConnection keeps repeated reparenting within the same MDI area from connecting the
    // slot twice.
    connect(area, &QMdiArea::subWindowActivated, this, &TfrmEditChild::SubWindowActivated,
            Qt::UniqueConnection);
  }
}

void TfrmEditChild::SubWindowActivated(QMdiSubWindow* w) {
  // Activations of other sub-windows in the area are ignored.
  if (w && w == FWatchedSubWindow) Activate();
}

void TfrmEditChild::StoreNormalBounds(bool size) {
  // Uses the sub-window when there is one and this widget otherwise. Nothing is stored while it is
  // minimised or maximised, so FNormalBounds keeps the restored geometry.
  QWidget* w = FWatchedSubWindow ? FWatchedSubWindow : this;
  if (w->isMinimized() || w->isMaximized()) return;
  // Resizes store only the size and moves store only the top-left corner, so each event updates
  // its own part of the bounds.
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
      // The move is stored when the timer fires, so a burst of moves saves only the final corner.
      if (FMoveTimerCreated)
        FMoveTimer->start();
      else
        FNormalBounds.moveTopLeft(QPoint(0, 0));
    }
  } else if ((watched == lstbxErrors || watched == lstbxErrors->viewport()) &&
             event->type() == QEvent::ToolTip) {
    // Tooltip events over the error pane are answered here and are not passed on to the base
    // filter.
    return ErrorPaneToolTip(watched, static_cast<QHelpEvent*>(event));
  }
  // All other events go to the base class filter.
  return TKVNMDIForm::eventFilter(watched, event);
}

bool TfrmEditChild::CloseQuery() {
  // A window that skips the query or has no changes closes without asking.
  if (FSkipCloseQuery || !Modified()) return true;
  const auto answer = AskConfirmation(windowTitle() + QStringLiteral(" has been modified...\rSave changes?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) {
    // Choosing Yes saves through the host, and a missing host or a failed save keeps the window
    // open. Choosing No closes the window without saving.
    if (!FContext.Host || !FContext.Host->SaveEditor(this)) return false;
  }
  return true;
}

void TfrmEditChild::closeEvent(QCloseEvent* event) {
  if (!CloseQuery()) {
    // Ignoring the event keeps the window open after Cancel or a failed save.
    event->ignore();
    return;
  }
  // The helper windows are closed before the host is told that this editor has closed.
  CloseCompletionList();
  CloseCodeTip();
  if (FContext.Host) FContext.Host->EditorClosed(this);
  event->accept();
}

}  // namespace korvane
