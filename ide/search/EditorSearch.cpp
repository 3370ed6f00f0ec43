/*
 * Runs the editor window's searches through SearchReplace and adds the dialogs around it. A
 * question dialog, created on first use, asks about each replacement beside the occurrence. A
 * message box reports when nothing is found. The incremental search state is a named QObject child
 * of the editor window, so each window has one, found again by name. It keeps a cached copy of the
 * text that is dropped on every text change. While the status bar is shown, typed keys and Find
 * Next or Find Previous go to that session rather than to the saved search.
 */
#include "ide/search/EditorSearch.h"

#include <QPointer>
#include <QStatusBar>
#include <memory>

#include "ide/base/KVNDialogs.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/search/EditSearch.h"
#include "ide/search/FormGoToLine.h"
#include "ide/search/IncrementalSearch.h"
#include "ide/search/dlgConfirmReplace.h"
#include "ide/search/dlgReplaceText.h"

namespace korvane {

namespace {

long Send(TSynEdit& edit, unsigned int msg, unsigned long w = 0, long l = 0) {
  return edit.SendScintilla(msg, w, l);
}

// The replace question placed beside the occurrence the control has selected.
TReplaceAnswer AskReplace(TdlgConfirmReplace& prompt, TSynEdit& edit, const QString& search) {
  // The dialog's position comes from the occurrence's start. Its y plus the line's text height
  // gives the bottom edge the dialog should avoid.
  const long pos = Send(edit, QsciScintilla::SCI_GETSELECTIONSTART);
  const long line = Send(edit, QsciScintilla::SCI_LINEFROMPOSITION, pos);
  const QPoint at(int(Send(edit, QsciScintilla::SCI_POINTXFROMPOSITION, 0, pos)),
                  int(Send(edit, QsciScintilla::SCI_POINTYFROMPOSITION, 0, pos)));
  const QPoint global = edit.viewport()->mapToGlobal(at);
  const int height = int(Send(edit, QsciScintilla::SCI_TEXTHEIGHT, line));
  const QRect editor(edit.mapToGlobal(QPoint(0, 0)), edit.size());
  return prompt.Ask(search, editor, global.x(), global.y(), global.y() + height);
}

// The incremental search of one editor window, kept with the window: its bar text, start
// offset and the text it searches (made again once the text changed).
class TIncrementalSession : public QObject {
 public:
  static constexpr const char* kName = "kvnIncrementalSearch";

  // The session is looked up by object name among the editor's direct children. Otherwise a new
  // one is made, parented to the editor and deleted with it.
  static TIncrementalSession& Of(TfrmEditChild& editor) {
    if (auto* s = editor.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
      return *static_cast<TIncrementalSession*>(s);
    return *new TIncrementalSession(editor);
  }

  TIncrementalSearch& Search() { return FSearch; }

  bool Key(const QString& key) {
    // While the bar is hidden the key is not consumed. When the search rejects a key, the bar
    // closes but the key still counts as handled.
    if (!FEditor.StatusBar->isVisibleTo(&FEditor)) return false;
    if (!FSearch.Key(key, [this]() -> const QString& { return Haystack(); })) {
      FEditor.StatusBar->hide();
      return true;
    }
    FEditor.StatusBar->showMessage(FSearch.BarText());
    if (FSearch.Match().Offset >= 0) SelectMatch(FSearch.Match());
    return true;
  }

 private:
  explicit TIncrementalSession(TfrmEditChild& editor) : QObject(&editor), FEditor(editor) {
    setObjectName(QLatin1String(kName));
    connect(&editor, &TfrmEditChild::TextChanged, this, [this] { FHaystack.clear(); });
  }

  const QString& Haystack() {
    // The text is rebuilt only after a TextChanged has cleared it.
    if (FHaystack.isNull()) FHaystack = IncrementalHaystack(FEditor.SynEdit->text());
    return FHaystack;
  }

  // The match (offsets counting a line break as two) selected, the caret at its end.
  void SelectMatch(const TIncrementalMatch& m) {
    const QString& hay = Haystack();
    const QStringView before = QStringView(hay).left(m.Offset);
    const int line = int(before.count(u'\n'));
    const int column = m.Offset - int(before.lastIndexOf(u'\n') + 1);
    TSynEdit& edit = *FEditor.SynEdit;
    const long start = edit.positionFromLineIndex(line, column);
    const long end = edit.positionFromLineIndex(line, column + m.Length);
    Send(edit, QsciScintilla::SCI_SETSEL, start, end);
  }

  TfrmEditChild& FEditor;
  TIncrementalSearch FSearch;
  QString FHaystack;
};

// Find Next and Find Previous while the bar is shown: the pattern typed so far, in any case.
void IncrementalFindAgain(TfrmEditChild& editor, bool backwards, QWidget* parent) {
  TIncrementalSession& session = TIncrementalSession::Of(editor);
  TSynEdit& edit = *editor.SynEdit;
  // A backward search starts from the selection's start, so the selection is collapsed there
  // first.
  if (backwards)
    Send(edit, QsciScintilla::SCI_SETEMPTYSELECTION, Send(edit, QsciScintilla::SCI_GETSELECTIONSTART));
  session.Search().SetStartOffset(
      edit.CharIndexOfPosition(int(Send(edit, QsciScintilla::SCI_GETSELECTIONSTART))));
  TSearchOptions options;
  options.Backwards = backwards;
  // SearchReplace leaves the caret at the start of a backward match. Here the same match is
  // selected again with the caret at its end.
  if (RunEditorSearch(editor, session.Search().Pattern(), QString(), options, parent) > 0 && backwards)
    Send(edit, QsciScintilla::SCI_SETSEL, Send(edit, QsciScintilla::SCI_GETSELECTIONSTART),
         Send(edit, QsciScintilla::SCI_GETSELECTIONEND));
}

}  // namespace

int RunEditorSearch(TfrmEditChild& editor, const QString& search, const QString& replace,
                    const TSearchOptions& options, QWidget* parent) {
  TSynEdit& edit = *editor.SynEdit;
  // One question dialog for the whole search, gone with it.
  std::unique_ptr<TdlgConfirmReplace> prompt;
  auto ask = [&]() {
    // When the replacement equals the search text, each occurrence is skipped without showing the
    // dialog.
    if (search == replace) return TReplaceAnswer::Skip;
    if (!prompt) prompt = std::make_unique<TdlgConfirmReplace>(parent);
    return AskReplace(*prompt, edit, search);
  };
  const int count = SearchReplace(edit, search, replace, options, ask);
  if (count == 0) {
    ShowInformation(QStringLiteral("No occurence found..."), parent);
    const long to = Send(
        edit, options.Backwards ? QsciScintilla::SCI_GETSELECTIONSTART : QsciScintilla::SCI_GETSELECTIONEND);
    Send(edit, QsciScintilla::SCI_SETEMPTYSELECTION, to);
  }
  return count;
}

void ShowSearchDialog(TfrmEditChild& editor, TSearchState& state, bool replace, QWidget* parent) {
  std::unique_ptr<TdlgSearchText> dialog =
      replace ? std::make_unique<TdlgReplaceText>(parent) : std::make_unique<TdlgSearchText>(parent);
  dialog->LoadState(state);
  // The editor may close while the modal dialog runs, and the guard then becomes null.
  QPointer<TfrmEditChild> guard(&editor);
  if (dialog->exec() != QDialog::Accepted) return;
  dialog->StoreState(state);
  if (state.SearchText.isEmpty() || !guard) return;
  RunEditorSearch(editor, state.SearchText, state.ReplaceText,
                  SearchOptionsOf(state, state.Backwards, replace), parent);
  // Later searches continue from the caret rather than from the scope's start.
  state.ContinueFromCaret = true;
}

void FindAgain(TfrmEditChild& editor, const TSearchState& state, bool backwards, QWidget* parent) {
  if (IncrementalSearchShown(editor)) {
    IncrementalFindAgain(editor, backwards, parent);
    return;
  }
  RunEditorSearch(editor, state.SearchText, state.ReplaceText, SearchOptionsOf(state, backwards, false),
                  parent);
}

void StartIncrementalSearch(TfrmEditChild& editor) {
  TIncrementalSession& session = TIncrementalSession::Of(editor);
  TSynEdit& edit = *editor.SynEdit;
  // The search starts from the caret as a character index.
  session.Search().Start(edit.CharIndexOfPosition(int(Send(edit, QsciScintilla::SCI_GETCURRENTPOS))));
  // The session is a child of the editor, so the reference lives as long as the editor.
  editor.IncrementalSearchKey = [&session](const QString& key) { return session.Key(key); };
  editor.StatusBar->showMessage(session.Search().BarText());
  editor.StatusBar->show();
}

bool IncrementalSearchShown(const TfrmEditChild& editor) {
  return editor.StatusBar->isVisibleTo(&editor);
}

void GoToLine(TfrmEditChild& editor, QWidget* parent) {
  TfrmGoToLine dialog(editor.CaretLine() + 1, editor.SynEdit->lines(), parent);
  QPointer<TfrmEditChild> guard(&editor);
  // The dialog works with one-based line numbers and SelectLine with zero-based ones.
  if (dialog.exec() == QDialog::Accepted && guard) editor.SelectLine(dialog.Line() - 1);
}

}  // namespace korvane
