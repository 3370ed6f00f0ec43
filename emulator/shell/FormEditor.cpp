/*
 * A source editor window: a plain text edit in a fixed-pitch font whose menu commands, most on
 * two-key chords, open and save the file, search and replace, work on one marked block, and hand
 * the saved file to the host to rebuild and run. Open records the path, the text encoding and the
 * line-end style, and Save writes the text back with the same three. The block's two ends are
 * QTextCursors on the document, so they follow later edits. The window deletes itself once closed,
 * and closeEvent lets it go only after MayLeave agrees, emitting Closing just before it goes.
 */
#include "emulator/shell/FormEditor.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include "common/SaveFile.h"

namespace velmox {

TfrmEditor::TfrmEditor(IEditorHost& host, IUserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), FHost(host), FDialogs(dialogs) {
  setObjectName("frmEditor");
  // Closing deletes the window, so anything that keeps it must notice its end, as the debugger's
  // QPointer does.
  setAttribute(Qt::WA_DeleteOnClose);
  edText = new QPlainTextEdit(this);
  edText->setObjectName("edText");
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  edText->setFont(font);
  edText->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab stops are kTabWidth space widths apart, which matches the blanks that eventFilter inserts
  // for TAB.
  edText->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * kTabWidth);
  // Lets eventFilter see edText's key presses before the edit handles them.
  edText->installEventFilter(this);
  setCentralWidget(edText);
  QMenu* file = menuBar()->addMenu("&File");
  acOpen = AddAction(file, "&Open...", "Ctrl+K, O", &TfrmEditor::AskOpen);
  // Has no slot of its own because Save needs an error out-parameter, so the lambda below reports
  // a failed save.
  acSave = AddAction(file, "&Save", "Ctrl+K, S", nullptr);
  connect(acSave, &QAction::triggered, this, [this] {
    QString error;
    if (!Save(&error)) Tell(error);
  });
  acClose = AddAction(file, "&Close", "Ctrl+K, Q", nullptr);
  // Closing goes through closeEvent, so unsaved changes are asked about here too.
  connect(acClose, &QAction::triggered, this, &QWidget::close);
  QMenu* edit = menuBar()->addMenu("&Edit");
  acFind = AddAction(edit, "&Find...", "Ctrl+Q, F", &TfrmEditor::Find);
  acReplace = AddAction(edit, "&Replace...", "Ctrl+Q, A", &TfrmEditor::Replace);
  acFindNext = AddAction(edit, "Find &next", "Ctrl+L", &TfrmEditor::FindNext);
  QMenu* block = menuBar()->addMenu("&Block");
  acBlockBegin = AddAction(block, "Mark &begin", "Ctrl+K, B", &TfrmEditor::MarkBegin);
  acBlockEnd = AddAction(block, "Mark &end", "Ctrl+K, K", &TfrmEditor::MarkEnd);
  acBlockCopy = AddAction(block, "&Copy block here", "Ctrl+K, C", &TfrmEditor::CopyBlock);
  acBlockMove = AddAction(block, "&Move block here", "Ctrl+K, V", &TfrmEditor::MoveBlock);
  acBlockDelete = AddAction(block, "&Delete block", "Ctrl+K, Y", &TfrmEditor::DeleteBlock);
  acBlockHide = AddAction(block, "&Hide/show block", "Ctrl+K, H", &TfrmEditor::HideBlock);
  QMenu* build = menuBar()->addMenu("B&uild");
  acRebuild = AddAction(build, "Rebuild and &Run", "F9", &TfrmEditor::Rebuild);
  // Keeps the " *" in the title in step with the document's modified flag.
  connect(edText->document(), &QTextDocument::modificationChanged, this, &TfrmEditor::UpdateTitle);
  resize(640, 480);
  UpdateTitle();
}

QAction* TfrmEditor::AddAction(QMenu* menu, const QString& caption, const QString& keys,
                               void (TfrmEditor::*slot)()) {
  QAction* a = menu->addAction(caption);
  a->setShortcut(QKeySequence(keys));
  a->setShortcutContext(Qt::WindowShortcut);
  if (slot) connect(a, &QAction::triggered, this, slot);
  return a;
}

void TfrmEditor::Tell(const QString& text) {
  FDialogs.Message(this, QMessageBox::Information, "Velmox Editor", text);
}

void TfrmEditor::UpdateTitle() {
  const QString name = FPath.isEmpty() ? "untitled" : QFileInfo(FPath).fileName();
  setWindowTitle("Velmox Editor - " + name + (edText->document()->isModified() ? " *" : ""));
}

// A path that does not exist is not an error: the editor opens empty under that path, so the first
// Save creates the file.
bool TfrmEditor::Open(const QString& path, QString* error) {
  QFile file(path);
  QByteArray bytes;
  if (file.exists()) {
    // The size is checked before anything is read, so a file that is too large is never loaded.
    if (file.size() > kMaxFileSize) {
      if (error) *error = path + " is larger than 16 MB";
      return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
      if (error) *error = "Cannot read " + path + ": " + file.errorString();
      return false;
    }
    bytes = file.readAll();
  }
  // UTF-8 when the bytes are valid UTF-8, else Latin-1; saved back the same way.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // Empty input decodes without error, so a new file counts as UTF-8. Latin-1 maps each byte to
  // one character, so the fallback cannot fail.
  FUtf8 = !utf8.hasError();
  if (!FUtf8) text = QString::fromLatin1(bytes);
  // One CRLF anywhere makes Save write every line end as CRLF.
  FCrLf = bytes.contains("\r\n");
  FPath = path;
  edText->setPlainText(text);
  edText->document()->setModified(false);
  // setPlainText replaces the whole document, so the old block marks are dropped with it.
  FBegin = FEnd = QTextCursor();
  ShowBlock();
  UpdateTitle();
  return true;
}

bool TfrmEditor::Save(QString* error) {
  QString text = edText->toPlainText();
  if (FCrLf) text.replace('\n', "\r\n");
  const QByteArray bytes = FUtf8 ? text.toUtf8() : text.toLatin1();
  std::string reason;
  if (!common::SaveWholeFile(FPath.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                             &reason)) {
    if (error) *error = QString::fromStdString(reason);
    return false;
  }
  // The modified flag is cleared only after a successful write, so the title keeps its " *" when a
  // save fails.
  edText->document()->setModified(false);
  return true;
}

void TfrmEditor::GoToLine(int line) {
  // line is 1-based, and 0 or below goes to the first line. A line past the end leaves the cursor
  // where it was.
  const QTextBlock block = edText->document()->findBlockByLineNumber(std::max(0, line - 1));
  if (!block.isValid()) return;
  QTextCursor c(block);
  edText->setTextCursor(c);
  edText->centerCursor();
}

bool TfrmEditor::MayLeave() {
  if (!edText->document()->isModified()) return true;
  const auto answer = QMessageBox::question(this, "Velmox Editor", "Save the changes to " + FPath + "?",
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  QString error;
  // Discard leaves at once. Cancel, or a Save that fails, keeps the window, and only the failed
  // save has an error to show.
  if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save(&error))) {
    if (!error.isEmpty()) Tell(error);
    return false;
  }
  return true;
}

void TfrmEditor::closeEvent(QCloseEvent* event) {
  if (!MayLeave()) {
    event->ignore();
    return;
  }
  emit Closing();
  event->accept();
}

void TfrmEditor::AskOpen() {
  // Unsaved changes are settled first. An empty path from the dialog means it was cancelled, and
  // nothing changes.
  if (!MayLeave()) return;
  const QString path = FDialogs.OpenFile(this, "Edit file...", QFileInfo(FPath).absolutePath(), kFilter);
  QString error;
  if (!path.isEmpty() && !Open(path, &error)) Tell(error);
}

// TAB puts blanks up to the next multiple of eight columns.
bool TfrmEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edText && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      QTextCursor c = edText->textCursor();
      const int column = c.positionInBlock();
      // With kTabWidth 8, a caret at column 5 gets 3 blanks, and at column 8 a full 8. Only a
      // plain Tab is taken, so Shift+Tab passes on, and returning true keeps the edit from
      // inserting a tab character.
      c.insertText(QString(kTabWidth - column % kTabWidth, ' '));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Search

void TfrmEditor::Find() {
  QString text = FFind;
  // A cancelled or empty answer leaves the old search text in place.
  if (!FDialogs.Ask(this, "Find:", text) || text.isEmpty()) return;
  FFind = text;
  FindNext();
}

void TfrmEditor::FindNext() {
  // With no search text yet, the user is asked for one first, and Find then searches.
  if (FFind.isEmpty()) return Find();
  // Searches forward from the caret and selects the match. The default flags make the search
  // case-insensitive.
  if (edText->find(FFind)) return;
  // Round from the top once.
  const QTextCursor here = edText->textCursor();
  edText->moveCursor(QTextCursor::Start);
  if (!edText->find(FFind)) {
    // When the wrapped search fails as well, the caret goes back to where it was, so a failed
    // search does not move it.
    edText->setTextCursor(here);
    Tell("Not found");
  }
}

void TfrmEditor::Replace() {
  QString what = FFind, with;
  if (!FDialogs.Ask(this, "Find:", what) || what.isEmpty()) return;
  // An empty replacement is allowed and deletes each match.
  if (!FDialogs.Ask(this, "Replace with:", with)) return;
  FFind = what;
  int count = 0;
  QTextCursor edit(edText->document());
  // One edit block makes the whole replace a single undo step.
  edit.beginEditBlock();
  QTextCursor at(edText->document());
  for (;;) {
    // Replace starts at the top whatever the caret's place. After insertText the cursor sits just
    // past the inserted text, so a replacement that contains the search text is never found again.
    at = edText->document()->find(what, at);
    if (at.isNull()) break;
    at.insertText(with);
    ++count;
  }
  edit.endEditBlock();
  Tell(count ? QString("%1 replaced").arg(count) : "Not found");
}

// ---------------------------------------------------------------------------------------------
// Blocks

bool TfrmEditor::HasBlock() const {
  // A hidden block counts as none, so copy, move and delete refuse it. A block also needs its
  // begin strictly before its end, so marking the end before the begin leaves no block.
  return !FHidden && !FBegin.isNull() && !FEnd.isNull() && FBegin.position() < FEnd.position();
}

QString TfrmEditor::BlockText() const {
  if (!HasBlock()) return {};
  QTextCursor c(edText->document());
  c.setPosition(FBegin.position());
  c.setPosition(FEnd.position(), QTextCursor::KeepAnchor);
  return c.selection().toPlainText();
}

void TfrmEditor::ShowBlock() {
  // The block is drawn as an extra selection, which leaves the real selection and caret free. An
  // empty list clears the highlight.
  QList<QTextEdit::ExtraSelection> marks;
  if (HasBlock()) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(edText->document());
    mark.cursor.setPosition(FBegin.position());
    mark.cursor.setPosition(FEnd.position(), QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(0xC0, 0xD8, 0xFF));
    marks << mark;
  }
  edText->setExtraSelections(marks);
}

void TfrmEditor::MarkBegin() {
  // A cursor of its own on the document, so the mark moves with text inserted or removed before
  // it.
  FBegin = QTextCursor(edText->document());
  FBegin.setPosition(edText->textCursor().position());
  FHidden = false;
  ShowBlock();
}

void TfrmEditor::MarkEnd() {
  FEnd = QTextCursor(edText->document());
  FEnd.setPosition(edText->textCursor().position());
  FHidden = false;
  ShowBlock();
}

void TfrmEditor::HideBlock() {
  FHidden = !FHidden;
  ShowBlock();
}

void TfrmEditor::CopyBlock() {
  const QString text = BlockText();
  if (text.isEmpty()) return Tell("No block marked");
  QTextCursor c = edText->textCursor();
  const int start = c.position();
  c.insertText(text);
  // The copy becomes the marked block.
  FBegin.setPosition(start);
  // The marks move to the copy: a 5-character block copied with the caret at 40 becomes 40..45.
  FEnd.setPosition(start + int(text.size()));
  ShowBlock();
}

void TfrmEditor::MoveBlock() {
  const QString text = BlockText();
  if (text.isEmpty()) return Tell("No block marked");
  const int at = edText->textCursor().position();
  // A caret strictly inside the block is refused. A caret on either end is allowed.
  if (at > FBegin.position() && at < FEnd.position()) return Tell("The cursor is inside the block");
  QTextCursor c(edText->document());
  c.beginEditBlock();
  QTextCursor target(edText->document());
  // target is placed before the removal so that it shifts with it: for block 10..15 and caret 40,
  // target ends at 35 and the block becomes 35..40, while a caret before the block stays where it
  // is.
  target.setPosition(at);
  c.setPosition(FBegin.position());
  c.setPosition(FEnd.position(), QTextCursor::KeepAnchor);
  c.removeSelectedText();
  const int start = target.position();
  target.insertText(text);
  c.endEditBlock();
  FBegin.setPosition(start);
  FEnd.setPosition(start + int(text.size()));
  ShowBlock();
}

void TfrmEditor::DeleteBlock() {
  if (!HasBlock()) return Tell("No block marked");
  QTextCursor c(edText->document());
  c.setPosition(FBegin.position());
  c.setPosition(FEnd.position(), QTextCursor::KeepAnchor);
  c.removeSelectedText();
  // The deleted text leaves the marks nothing to span, so both are cleared.
  FBegin = FEnd = QTextCursor();
  ShowBlock();
}

void TfrmEditor::Rebuild() {
  QString error;
  // The host is called only after the file on disk matches the editor, and a failed save stops the
  // rebuild.
  if (!Save(&error)) return Tell(error);
  FHost.RebuildAndRun(FPath);
}

}  // namespace velmox
