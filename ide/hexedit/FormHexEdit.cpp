/*
 * An MDI child window that wraps a THexEditor with its own menus, tool bars and status line.
 * Actions come from a table, and the menus' radio and check entries read the editor's current
 * value each time a menu opens, so they never drift from it. UpdateActions recomputes enabled
 * states, status panel texts and the caption; it runs on the editor's StateChanged, on clipboard
 * changes and after file operations. FFileName and FUntitled track where Save writes, and
 * MayDiscardChanges guards closing, opening and starting new data. Find state is kept in
 * FContext.FindState.
 */
#include "ide/hexedit/FormHexEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/base/ChildFrame.h"
#include "ide/base/KVNDialogs.h"
#include "ide/hexedit/HexEditCommands.h"
#include "ide/hexedit/HexEditor.h"
#include "ide/hexedit/HexFormat.h"

namespace korvane {

namespace {

// One row of the action table; Member is a pointer to a TfrmHexEdit field, so the loop in
// CreateActions can store each new action in its named member.
struct THexActionDef {
  QAction* TfrmHexEdit::*Member;
  const char* Name;
  const char* Caption;
  const char* ToolTip;
  const char* Hint;
  QKeySequence Shortcut;
};

// Both file dialogs preselect the All Files filter rather than the binary one.
const QString kBinaryFilters = QStringLiteral("Binary files (*.BIN *.bin);;All Files (*)");
const QString kAllFilesFilter = QStringLiteral("All Files (*)");

// A one-line prompt; false when cancelled.
bool InputQuery(QWidget* parent, const QString& title, const QString& prompt, QString& value) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgInputQuery"));
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

// Small pictures for the tool bar: a character, or pages drawn as outlines.
QIcon GlyphIcon(const QString& glyph, const QColor& color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
  return QIcon(pixmap);
}

// Rectangles are drawn in list order with the same fill, so later pages cover earlier ones.
QIcon PagesIcon(const QList<QRectF>& pages, const QColor& fill) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(fill);
  for (const QRectF& r : pages) p.drawRect(r);
  return QIcon(pixmap);
}

}  // namespace

TfrmHexEdit::TfrmHexEdit(const THexEditContext& context, QWidget* parent)
    : TKVNMDIForm(parent), FContext(context) {
  setObjectName(QStringLiteral("frmHexEdit"));
  // The editor must exist before CreateActions and CreateMenus, which connect to it and capture it
  // in lambdas.
  HexEditor = new THexEditor(this);
  HexEditor->SetBytesPerLine(16);
  HexEditor->SetBytesPerColumn(1);
  HexEditor->SetTranslation(htAnsi);
  HexEditor->SetOffsetDisplay(hoHex);
  HexEditor->OffsetSeparator = QStringLiteral(":");
  HexEditor->BackupExtension = QStringLiteral(".bak");
  QFont font(QStringLiteral("Courier New"), 8);
  font.setStyleHint(QFont::Monospace);
  HexEditor->SetEditorFont(font);
  HexEditor->FocusFrame = true;
  // The first colour follows the widget palette's Base colour; the rest are fixed.
  HexEditor->Colors = {palette().color(QPalette::Base),
                       QColor(128, 0, 0),
                       Qt::white,
                       QColor(255, 255, 196),
                       Qt::black,
                       Qt::black,
                       QColor(128, 0, 0),
                       Qt::blue,
                       QColor(0, 0, 128)};
  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreateStatusLine();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The tool bars and status bar are created by the calls above, so the layout can only be built
  // after them.
  layout->addWidget(tlbrMenus);
  layout->addWidget(tlbrHex);
  layout->addWidget(HexEditor, 1);
  layout->addWidget(stsbrHex);
  setFocusProxy(HexEditor);
  resize(640, 400);

  connect(HexEditor, &THexEditor::StateChanged, this, &TfrmHexEdit::UpdateActions);
  QClipboard* board = QGuiApplication::clipboard();
  // Only whether the clipboard holds text matters; this flag gates both paste actions. It is
  // called once right away so the flag is correct before the clipboard first changes.
  auto noteClipboard = [this, board] {
    const QMimeData* data = board->mimeData();
    FClipboardText = data && data->hasText();
    UpdateActions();
  };
  connect(board, &QClipboard::dataChanged, this, noteClipboard);
  noteClipboard();
  // With two child widgets in the frame at this point, the new buffer is named "Untitled 3".
  NewData(int(FContext.Frame.ChildWidgets().size()) + 1);
}

void TfrmHexEdit::CreateActions() {
  const THexActionDef table[] = {
      {&TfrmHexEdit::actnOpen, "actnHexOpen", "Open...", "Open file",
       "Opens an existing file to edit with the hex editor...", Qt::CTRL | Qt::Key_O},
      {&TfrmHexEdit::actnSave, "actnHexSave", "Save", "Save file", "Save the current file to disk...",
       Qt::CTRL | Qt::Key_S},
      {&TfrmHexEdit::actnSaveAs, "actnHexSaveAs", "Save as...", "Save file as",
       "Saves the current file to disk with another name...", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
      {&TfrmHexEdit::actnUndo, "actnHexUndo", "Undo", "Undo", "Undo last change made...",
       Qt::CTRL | Qt::Key_Z},
      {&TfrmHexEdit::actnCut, "actnHexCut", "Cut", "Cut", "Move selected bytes to clipboard...",
       Qt::CTRL | Qt::Key_X},
      {&TfrmHexEdit::actnCopy, "actnHexCopy", "Copy", "Copy", "Copy selected bytes to clipboard...",
       Qt::CTRL | Qt::Key_C},
      {&TfrmHexEdit::actnPaste, "actnHexPaste", "Paste", "Paste", "Paste data from clipboard as binary...",
       Qt::CTRL | Qt::Key_V},
      {&TfrmHexEdit::actnPasteText, "actnHexPasteText", "Paste as text", "Paste as text",
       "Paste  data from clipboard as text...", Qt::CTRL | Qt::SHIFT | Qt::Key_V},
      {&TfrmHexEdit::actnGoTo, "actnHexGoTo", "Go to...", "Go to position",
       "Go to a specific byte in the file...", Qt::CTRL | Qt::Key_G},
      {&TfrmHexEdit::actnJumpAmount, "actnHexJumpAmount", "Ammount: 256", "Jump ammount",
       "How far should the hex editor jump when jumped?", QKeySequence()},
      {&TfrmHexEdit::actnJumpForward, "actnHexJumpForward", "Jump forward", "Jump forward",
       "Jumps forward in the file with the given ammount...", Qt::CTRL | Qt::Key_J},
      {&TfrmHexEdit::actnJumpBackwards, "actnHexJumpBackwards", "Jump backwards", "", "",
       Qt::CTRL | Qt::SHIFT | Qt::Key_J},
      {&TfrmHexEdit::actnFind, "actnHexFind", "Find...", "Find", "Find specific text or bytes in the file...",
       Qt::CTRL | Qt::Key_F},
      {&TfrmHexEdit::actnFindNext, "actnHexFindNext", "Find next", "Find next", "Find next occurence...",
       Qt::Key_F3},
      {&TfrmHexEdit::actnNewSameWindow, "actnHexNewSame", "Same window", "", "", QKeySequence()},
      {&TfrmHexEdit::actnNewWindow, "actnHexNewWindow", "New window", "", "", QKeySequence()},
  };
  for (const THexActionDef& d : table) {
    auto* a = new QAction(QString::fromUtf8(d.Caption), this);
    a->setObjectName(QString::fromUtf8(d.Name));
    a->setToolTip(QString::fromUtf8(d.ToolTip));
    a->setStatusTip(QString::fromUtf8(d.Hint));
    a->setShortcut(d.Shortcut);
    // With this context the shortcuts fire only while focus is inside this form, so several hex
    // windows can hold the same keys.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the form is what lets its shortcut work even though the menus are only
    // shown from tool buttons.
    addAction(a);
    this->*d.Member = a;
  }
  // Icons are set after the loop, because only then are the action members filled in.
  QStyle* st = style();
  actnOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  actnSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  actnUndo->setIcon(GlyphIcon(QStringLiteral("\u21B6"), QColor(20, 60, 160)));
  actnCopy->setIcon(PagesIcon({{1.5, 1.5, 8, 10}, {6.5, 4.5, 8, 10}}, Qt::white));
  actnCut->setIcon(GlyphIcon(QStringLiteral("\u2702"), QColor(40, 40, 40)));
  actnPaste->setIcon(PagesIcon({{1.5, 2.5, 11, 12}, {6.5, 6.5, 8, 8}}, QColor(200, 150, 80)));
  actnPasteText->setIcon(GlyphIcon(QStringLiteral("T"), QColor(120, 80, 20)));
  actnGoTo->setIcon(GlyphIcon(QStringLiteral("\u2192"), QColor(0, 110, 0)));
  actnJumpBackwards->setIcon(GlyphIcon(QStringLiteral("\u00AB"), QColor(0, 0, 128)));
  actnJumpForward->setIcon(GlyphIcon(QStringLiteral("\u00BB"), QColor(0, 0, 128)));
  actnFind->setIcon(GlyphIcon(QStringLiteral("?"), QColor(128, 0, 0)));
  actnFindNext->setIcon(GlyphIcon(QStringLiteral("?\u203A"), QColor(128, 0, 0)));

  connect(actnOpen, &QAction::triggered, this, &TfrmHexEdit::OpenDialog);
  connect(actnSave, &QAction::triggered, this, &TfrmHexEdit::Save);
  connect(actnSaveAs, &QAction::triggered, this, &TfrmHexEdit::SaveAs);
  connect(actnUndo, &QAction::triggered, HexEditor, &THexEditor::Undo);
  connect(actnCut, &QAction::triggered, this, &TfrmHexEdit::CutBytes);
  connect(actnCopy, &QAction::triggered, this, &TfrmHexEdit::CopyBytes);
  connect(actnPaste, &QAction::triggered, this, &TfrmHexEdit::PasteBytes);
  connect(actnPasteText, &QAction::triggered, this, &TfrmHexEdit::PasteText);
  connect(actnGoTo, &QAction::triggered, this, &TfrmHexEdit::GoToPosition);
  connect(actnJumpAmount, &QAction::triggered, this, &TfrmHexEdit::AskJumpAmount);
  connect(actnJumpForward, &QAction::triggered, this, [this] { Jump(true); });
  connect(actnJumpBackwards, &QAction::triggered, this, [this] { Jump(false); });
  connect(actnFind, &QAction::triggered, this, &TfrmHexEdit::Find);
  connect(actnFindNext, &QAction::triggered, this, &TfrmHexEdit::FindNext);
  connect(actnNewSameWindow, &QAction::triggered, this, &TfrmHexEdit::NewSameWindow);
  // Opens a further hex editor window with the same context.
  connect(actnNewWindow, &QAction::triggered, this, [this] { NewHexEditor(FContext); });
}

// Builds a submenu of checkable entries in one exclusive group; choosing an entry calls set with
// its value. The checks are not kept in step otherwise: on aboutToShow each entry is checked when
// its value equals current(), so changes made elsewhere still show. The submenu is returned so
// callers can append to it, as the caret menu does.
QMenu* TfrmHexEdit::RadioMenu(QMenu* parent, const QString& title, const QList<QPair<QString, int>>& entries,
                              std::function<int()> current, std::function<void(int)> set) {
  QMenu* menu = parent->addMenu(title);
  auto* group = new QActionGroup(menu);
  for (const auto& [caption, value] : entries) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setData(value);
    group->addAction(a);
    // value is copied into its own capture because a structured binding cannot be captured
    // directly before C++20.
    connect(a, &QAction::triggered, this, [set, value = value] { set(value); });
  }
  // The entry of the control's present value is checked whenever the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [group, current] {
    for (QAction* a : group->actions()) a->setChecked(a->data().toInt() == current());
  });
  return menu;
}

QAction* TfrmHexEdit::ToggleEntry(QMenu* menu, const QString& caption, std::function<bool()> current,
                                  std::function<void(bool)> set) {
  QAction* a = menu->addAction(caption);
  a->setCheckable(true);
  // A click sets the negation of the editor's current value rather than the action's checked
  // state, so the toggle stays right even if the value changed elsewhere.
  connect(a, &QAction::triggered, this, [set, current] { set(!current()); });
  connect(menu, &QMenu::aboutToShow, this, [a, current] { a->setChecked(current()); });
  return a;
}

void TfrmHexEdit::CreateMenus() {
  THexEditor* h = HexEditor;
  mnHexEditor = new QMenu(QStringLiteral("Hex Editor"), this);
  mnHexEditor->setObjectName(QStringLiteral("mnHexEditor"));
  mnFile = mnHexEditor->addMenu(QStringLiteral("File"));
  QMenu* mnNew = mnFile->addMenu(QStringLiteral("New"));
  mnNew->addActions({actnNewSameWindow, actnNewWindow});
  mnFile->addAction(actnOpen);
  mnFile->addSeparator();
  mnFile->addActions({actnSave, actnSaveAs});

  mnEdit = mnHexEditor->addMenu(QStringLiteral("Edit"));
  mnEdit->addAction(actnUndo);
  mnEdit->addSeparator();
  mnEdit->addActions({actnCut, actnCopy, actnPaste, actnPasteText});

  mnView = mnHexEditor->addMenu(QStringLiteral("&View"));
  RadioMenu(
      mnView, QStringLiteral("Line size"),
      {{QStringLiteral("16 Bytes per line"), 16},
       {QStringLiteral("32 Bytes per line"), 32},
       {QStringLiteral("64 Bytes per line"), 64}},
      [h] { return h->BytesPerLine(); }, [h](int v) { h->SetBytesPerLine(v); });
  RadioMenu(
      mnView, QStringLiteral("Column width"),
      {{QStringLiteral("1 Byte per column"), 1},
       {QStringLiteral("2 Bytes per column"), 2},
       {QStringLiteral("4 Bytes per column"), 4}},
      [h] { return h->BytesPerColumn(); }, [h](int v) { h->SetBytesPerColumn(v); });
  QMenu* caret = RadioMenu(
      mnView, QStringLiteral("Caret style"),
      {{QStringLiteral("Full block"), hcFullBlock},
       {QStringLiteral("Left line"), hcLeftLine},
       {QStringLiteral("Bottom line"), hcBottomLine}},
      [h] { return h->CaretStyle(); }, [h](int v) { h->SetCaretStyle(v); });
  caret->addSeparator();
  ToggleEntry(
      caret, QStringLiteral("Auto"), [h] { return h->AutoCaret(); }, [h](bool on) { h->SetAutoCaret(on); });
  RadioMenu(
      mnView, QStringLiteral("Offset display"),
      {{QStringLiteral("Hex"), hoHex},
       {QStringLiteral("Dec"), hoDec},
       {QStringLiteral("Octal"), hoOctal},
       {QStringLiteral("None"), hoNone}},
      [h] { return h->OffsetDisplay(); }, [h](int v) { h->SetOffsetDisplay(v); });
  mnView->addSeparator();
  RadioMenu(
      mnView, QStringLiteral("Translation"),
      {{QStringLiteral("Ansi"), htAnsi},
       {QStringLiteral("ASCII 7 Bit"), htAscii7Bit},
       {QStringLiteral("DOS 8 Bit"), htDos8Bit},
       {QStringLiteral("Mac"), htMac},
       {QStringLiteral("IBM EBCDIC CP 38"), htEbcdic}},
      [h] { return h->Translation(); }, [h](int v) { h->SetTranslation(v); });
  mnView->addSeparator();
  QAction* font = mnView->addAction(QStringLiteral("Set Font..."));
  font->setObjectName(QStringLiteral("mntmHexSetFont"));
  connect(font, &QAction::triggered, this, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, HexEditor->font(), this);
    if (ok) HexEditor->SetEditorFont(chosen);
  });
  mnView->addSeparator();
  ToggleEntry(
      mnView, QStringLiteral("Grid"), [h] { return h->GridLines(); }, [h](bool on) { h->SetGridLines(on); });
  ToggleEntry(
      mnView, QStringLiteral("Show markers"), [h] { return h->ShowMarkers(); },
      [h](bool on) { h->SetShowMarkers(on); });
  ToggleEntry(
      mnView, QStringLiteral("Swap Nibbles"), [h] { return h->SwapNibbles(); },
      [h](bool on) { h->SetSwapNibbles(on); });
  ToggleEntry(
      mnView, QStringLiteral("Mask Whitespaces"), [h] { return h->MaskWhiteSpace(); },
      [h](bool on) { h->SetMaskWhiteSpace(on); });
  ToggleEntry(
      mnView, QStringLiteral("Fixed File size"), [h] { return h->LockedSize(); },
      [h](bool on) { h->SetLockedSize(on); });
  // Read-only can only be switched on.
  ToggleEntry(
      mnView, QStringLiteral("ReadOnly"), [h] { return h->ReadOnlyFile(); },
      [h](bool) { h->SetReadOnlyFile(); });

  mnSearch = mnHexEditor->addMenu(QStringLiteral("Search"));
  mnSearch->addActions({actnFind, actnFindNext});
  mnSearch->addSeparator();
  QMenu* jump = mnSearch->addMenu(QStringLiteral("Jump"));
  jump->addAction(actnJumpAmount);
  jump->addSeparator();
  jump->addActions({actnJumpForward, actnJumpBackwards});
  mnSearch->addAction(actnGoTo);
}

// tlbrMenus stands in for a menu bar, with one instant-popup text button per top menu; mnHexEditor
// itself is not placed here.
void TfrmHexEdit::CreateToolBars() {
  tlbrMenus = new QToolBar(this);
  tlbrMenus->setObjectName(QStringLiteral("tlbrHexMenus"));
  for (QMenu* m : {mnFile, mnEdit, mnView, mnSearch}) {
    auto* button = new QToolButton(tlbrMenus);
    button->setText(m->title());
    button->setMenu(m);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbrMenus->addWidget(button);
  }
  tlbrHex = new QToolBar(this);
  tlbrHex->setObjectName(QStringLiteral("tlbrHex"));
  tlbrHex->setIconSize(QSize(16, 16));
  tlbrHex->addActions({actnOpen, actnSave, actnUndo, actnCopy, actnCut, actnPaste, actnPasteText, actnGoTo,
                       actnJumpBackwards, actnJumpForward, actnFind, actnFindNext});
}

void TfrmHexEdit::CreateStatusLine() {
  auto* bar = stsbrHex = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("stsbrHex"));
  bar->setSizeGripEnabled(false);
  // The six panels are position, selection, modified mark, read-only mark, insert mode and size,
  // the same order as the texts in UpdateActions. The first five have fixed widths, while the last
  // stretches with factor 1.
  const int widths[6] = {120, 150, 30, 30, 38, 50};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("pnlHexStatus%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (i < 5)
      panel->setFixedWidth(widths[i]);
    else
      panel->setMinimumWidth(widths[i]);
    bar->addWidget(panel, i == 5 ? 1 : 0);
    StatusPanels[size_t(i)] = panel;
  }
}

// --- state ---

void TfrmHexEdit::UpdateActions() {
  // Cut needs CanResize, Paste needs clipboard text and CanEdit, Find needs at least one byte, and
  // Save needs Modified.
  const THexEditor* h = HexEditor;
  const bool data = h->DataSize() > 0;
  const bool selection = h->SelCount() >= 1;
  actnSave->setEnabled(h->Modified());
  actnUndo->setEnabled(h->CanUndo());
  // Cut takes the bytes out; where the size may not change it would only copy.
  actnCut->setEnabled(selection && h->CanResize());
  actnCopy->setEnabled(selection);
  actnPaste->setEnabled(FClipboardText && h->CanEdit());
  actnPasteText->setEnabled(FClipboardText && h->CanEdit());
  actnFind->setEnabled(data);
  actnFindNext->setEnabled(data);
  actnJumpAmount->setText(QStringLiteral("Ammount: ") + QString::number(FJumpAmount));

  const QString texts[6] = {PositionPanelText(h->CursorPos()),
                            SelectionPanelText(h->SelStart(), h->SelEnd()),
                            h->Modified() ? QStringLiteral("*") : QString(),
                            h->ReadOnlyFile() ? QStringLiteral("R") : QString(),
                            h->InsertMode() ? QStringLiteral("INS") : QStringLiteral("OVW"),
                            SizePanelText(h->DataSize())};
  for (int i = 0; i < 6; ++i)
    if (StatusPanels[size_t(i)]->text() != texts[i]) StatusPanels[size_t(i)]->setText(texts[i]);
  UpdateCaption();
}

void TfrmHexEdit::UpdateCaption() {
  // The caption uses the editor's own file name, so untitled buffers show their "Untitled N" name.
  const QString caption = QStringLiteral("Hex editor [") + HexEditor->FileName() + u']';
  if (windowTitle() != caption) setWindowTitle(caption);
}

// Built from FFileName instead: "/x/rom.bin" gives "Hex: rom.bin", while an untitled buffer or
// empty name gives "Hex editor".
QString TfrmHexEdit::ChildTitle() const {
  const QString name = QFileInfo(FFileName).fileName();
  return FUntitled || name.isEmpty() ? QStringLiteral("Hex editor") : QStringLiteral("Hex: ") + name;
}

// --- files ---

void TfrmHexEdit::NewData(int number) {
  HexEditor->CreateEmptyFile(QStringLiteral("Untitled ") + QString::number(number));
  FUntitled = true;
  FFileName.clear();
  // New data starts empty with insert mode allowed and switched on; loaded files switch it off in
  // LoadFile.
  HexEditor->SetAllowInsertMode(true);
  HexEditor->SetInsertMode(true);
  UpdateActions();
}

void TfrmHexEdit::NewSameWindow() {
  if (!MayDiscardChanges()) return;
  NewData(int(FContext.Frame.ChildWidgets().size()) + 1);
}

bool TfrmHexEdit::LoadFile(const QString& path) {
  QString reason;
  if (!HexEditor->LoadFromFile(path, &reason)) {
    QString text = QStringLiteral("Could not load file '") + path + QStringLiteral("'...");
    // The editor's reason is added only for files larger than kMaxHexFileSize. On failure
    // FFileName and FUntitled are left as they were.
    if (QFileInfo(path).size() > kMaxHexFileSize) text += u'\r' + reason;
    ShowError(text, this);
    return false;
  }
  HexEditor->SetInsertMode(false);
  FUntitled = false;
  FFileName = path;
  UpdateActions();
  return true;
}

void TfrmHexEdit::Reload() {
  // Asks only when there are unsaved changes; otherwise the file on disk replaces the buffer at
  // once.
  if (HexEditor->Modified() && AskConfirmation(QStringLiteral("Changes not saved, reopen?"),
                                               QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
    return;
  LoadFile(FFileName);
}

bool TfrmHexEdit::MayDiscardChanges() {
  if (!HexEditor->Modified()) return true;
  const auto answer = AskConfirmation(windowTitle() + QStringLiteral(" has been modified...\rSave changes?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  // Yes returns whatever Save returns, which is false if the following Save As dialog is
  // cancelled. No discards the changes, and Cancel returns false.
  if (answer == QMessageBox::Yes) return Save();
  return answer == QMessageBox::No;
}

void TfrmHexEdit::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user cancels or saving fails.
  if (!MayDiscardChanges()) {
    event->ignore();
    return;
  }
  TKVNMDIForm::closeEvent(event);
}

void TfrmHexEdit::OpenDialog() {
  // The check comes before the dialog, so cancelling it keeps the current data untouched. The
  // dialog then opens in the folder of the current file.
  if (!MayDiscardChanges()) return;
  QFileDialog dialog(this, QStringLiteral("Open binary file"));
  dialog.setObjectName(QStringLiteral("dlgHexOpen"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kBinaryFilters);
  dialog.selectNameFilter(kAllFilesFilter);
  if (!FFileName.isEmpty()) dialog.setDirectory(QFileInfo(FFileName).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadFile(dialog.selectedFiles().first());
}

bool TfrmHexEdit::Save() {
  // Untitled data has no path yet, so it always goes through the file dialog.
  if (FUntitled) return SaveAs();
  if (HexEditor->SaveToFile(FFileName)) {
    UpdateActions();
    return true;
  }
  ShowError(QStringLiteral("Could not save file to '") + FFileName + QStringLiteral("'..."), this);
  // After a failed write the user is offered another name, and the result of that attempt is
  // returned.
  return SaveAs();
}

bool TfrmHexEdit::SaveAs() {
  QFileDialog dialog(this, QStringLiteral("Save binary file..."));
  dialog.setObjectName(QStringLiteral("dlgHexSave"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(kBinaryFilters);
  dialog.selectNameFilter(kAllFilesFilter);
  // "bin" is added only when the chosen name has no suffix.
  dialog.setDefaultSuffix(QStringLiteral("bin"));
  if (!FFileName.isEmpty()) dialog.selectFile(FFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().first();
  if (!HexEditor->SaveToFile(chosen)) {
    ShowError(QStringLiteral("Could not save file to '") + chosen + QStringLiteral("'..."), this);
    return false;
  }
  // The window's file switches to the new name only after a successful write.
  FUntitled = false;
  FFileName = chosen;
  UpdateActions();
  return true;
}

// --- clipboard ---

void TfrmHexEdit::CopyBytes() {
  if (HexEditor->SelCount() < 1) return;
  // The clipboard gets the selection as hex text from BytesToHexText, and PasteBytes reads it back
  // through HexTextToBytes.
  QGuiApplication::clipboard()->setText(
      BytesToHexText(HexEditor->GetBytes(HexEditor->SelStart(), HexEditor->SelCount())));
}

void TfrmHexEdit::CutBytes() {
  // The same conditions that enable the Cut action are checked here, so the bytes are never copied
  // without also being deleted.
  if (HexEditor->SelCount() < 1 || !HexEditor->CanResize()) return;
  CopyBytes();
  HexEditor->DeleteSelection();
}

void TfrmHexEdit::PasteBytes() {
  HexEditor->InsertBytes(HexTextToBytes(QGuiApplication::clipboard()->text()));
}

void TfrmHexEdit::PasteText() {
  // The text's bytes as the clipboard's 8-bit text form holds them.
  HexEditor->InsertBytes(TCharTranslation::Of(htAnsi).ToBytes(QGuiApplication::clipboard()->text()));
}

// --- go to, jump and find ---

void TfrmHexEdit::GoToPosition() {
  if (HexEditor->DataSize() < 1) return;
  // The prompt starts with the cursor position in decimal; ParseGoToPosition reads the typed text,
  // and a failed Seek is reported.
  QString answer = QString::number(HexEditor->CursorPos());
  if (!InputQuery(this, QStringLiteral("Goto file position..."),
                  QStringLiteral("(prefix \"0x\" or \"$\" means hex)"), answer))
    return;
  if (!HexEditor->Seek(ParseGoToPosition(answer))) ShowError(QStringLiteral("Invalid position..."), this);
}

void TfrmHexEdit::AskJumpAmount() {
  QString answer = QString::number(FJumpAmount);
  if (!InputQuery(this, QStringLiteral("Korvane"), QStringLiteral("Input jump ammount"), answer)) return;
  bool ok = false;
  // toInt accepts a sign, so a negative amount is stored and reverses both jump directions.
  const qint32 amount = answer.trimmed().toInt(&ok);
  if (!ok) {
    ShowError(u'\'' + answer + QStringLiteral("' is not a valid integer value"), this);
    return;
  }
  FJumpAmount = amount;
  UpdateActions();
}

void TfrmHexEdit::Jump(bool forward) {
  // The amount is widened to 64 bits before negating, so its sign flips without 32-bit overflow.
  HexEditor->Seek(forward ? qint64(FJumpAmount) : -qint64(FJumpAmount), true);
}

void TfrmHexEdit::SelectMatch(qint64 pos) {
  FContext.FindState.LastMatch = pos;
  // The end is inclusive: 3 search bytes matched at 10 select 10 to 12. LastMatch is what FindNext
  // continues from.
  HexEditor->Select(pos, pos + FContext.FindState.SearchBytes.size() - 1);
}

void TfrmHexEdit::Find() {
  if (HexEditor->DataSize() < 1) return;
  THexFindState& state = FContext.FindState;
  // LastMatch is reset so a failed or cancelled search leaves FindNext starting from offset 0.
  state.LastMatch = -1;
  QString answer = state.LastFindText;
  if (!InputQuery(this, QStringLiteral("Find Data"),
                  QStringLiteral("\"t..\" ascii, \"T..\" + ignore case, else search hex"), answer) ||
      answer.isEmpty())
    return;
  // The text is stored before parsing, so it is offered again next time even when it yields no
  // bytes.
  state.LastFindText = answer;
  const THexSearch search = ParseFindText(answer, HexEditor->CharTranslation());
  if (search.Bytes.isEmpty()) return;
  state.SearchBytes = search.Bytes;
  state.IgnoreCase = search.IgnoreCase;
  const qint64 at =
      HexEditor->Find(state.SearchBytes, HexEditor->CursorPos(), HexEditor->DataSize(), state.IgnoreCase);
  if (at >= 0)
    SelectMatch(at);
  else
    ShowInformation(QStringLiteral("Data not found..."), this);
}

void TfrmHexEdit::FindNext() {
  if (HexEditor->DataSize() < 1) return;
  THexFindState& state = FContext.FindState;
  if (state.LastFindText.isEmpty() || state.SearchBytes.isEmpty()) {
    Find();
    return;
  }
  // It starts at the last match, or one byte past it while the selection still starts there, so
  // the same match is not found twice. With a match at 40 still selected, the search starts at 41.
  // The cursor position is not used here.
  qint64 from = std::max<qint64>(state.LastMatch, 0);
  if (state.LastMatch >= 0 && HexEditor->SelStart() == state.LastMatch) ++from;
  const qint64 at = HexEditor->Find(state.SearchBytes, from, HexEditor->DataSize(), state.IgnoreCase);
  if (at >= 0)
    SelectMatch(at);
  else
    ShowInformation(QStringLiteral("No more occurences found..."), this);
}

}  // namespace korvane
