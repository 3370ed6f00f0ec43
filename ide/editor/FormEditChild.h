#pragma once
// The editor window: one Z80 source file in a child window of the IDE's frame.
//
// What the main window uses:
//   File      FFileName, FUntitled, SetFileName(path) (also renames the project entry),
//             LoadFromFile(path), SaveToFile(path), InsertDefaultHeader(), Modified(),
//             SetModified(), RawText(), Text(), FEncoding. Files are kept byte for byte: a
//             file that is valid UTF-8 is edited as UTF-8, any other as Latin-1, and saved
//             (through QSaveFile) in the encoding it came in, with its own line ends.
//   Actions   actnUndo, actnRedo, actnCut, actnCopy, actnPaste, actnDelete, actnSelectAll,
//             actnInsertTemplate, actnShowErrors: QActions with caption, hint (statusTip,
//             and toolTip = the part before '|'), shortcut and enable state kept current.
//             The frame may put them in its own menus and tool bars.
//   Errors    RefreshErrorPane() fills the error pane from KVNCore().CompilerOutput (after
//             a compile), ToggleErrorPane() is F12, HideErrorPane() (a new compile starts).
//             FListingPath / FBinaryPath are the listing and binary of this file (set by the
//             compile driver and the views).
//   Caret     SelectLine(line0), CaretLine()/CaretColumn(), PositionText() and the signal
//             PositionChanged(text) for the frame's status bar, FOverwrite and
//             OverwriteChanged(bool), ReturnToLastPosition() / FReturnPos, HelpWord().
//   Settings  ApplyFont(), ApplyColors(), SetShowSpaces/Tabs/EOL(), SetAllControlChars(),
//             AnyControlCharsShown().
//   Workspace Placement() (file, state, normal bounds, selection as a 1-based character
//             index with a line break counted as two) and ApplySelection(); FNormalBounds.
//   Templates InsertTemplate() (Ctrl+J), InsertTemplateByName(name) (the Templates menu)
//             and FillTemplatesMenu(menu, activeEditor) which builds that menu.
//   Closing   CloseQuery() (the "has been modified..." question); FSkipCloseQuery is set
//             by the frame while it closes all windows after asking once. Closing saves
//             through TfrmMain::SaveEditChild.
//   Activation Activate() (read-only files; also run when the window's sub-window becomes
//             active in its MDI area).
//   Frame     FrameActions: the frame's Arrange to fit, Save, Compile and Return to last
//             position actions for the editor's pop-up menu (looked up by object name
//             "acnWindowArrangeToFit", "acnSave", "acnCompileFile", "acnReturn" when not
//             set; the main window sets them). IncrementalSearchKey: the incremental search's
//             key hook.
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

#include "ide/core/KVNMDIForm.h"
#include "ide/editor/ExpressionHint.h"
#include "ide/editor/SourceScanner.h"
#include "ide/projects/ProjectWorkspace.h"

class QAction;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QListWidget;
class QListWidgetItem;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QsciScintilla;
class TZ80ASMLexer;
class TfrmCompletionList;
class TCodeTipBox;
class TSynEdit;

class TfrmEditChild : public TKVNMDIForm {
  Q_OBJECT
 public:
  enum class TTextEncoding { Utf8, Latin1 };
  struct TReturnPos {
    int Line = 0;    // 0-based
    int Column = 0;  // 0-based character index
    bool Set = false;
  };
  // Marker numbers in the gutter: bookmarks 0-9, the error mark 12.
  static constexpr int kErrorMarker = 12;

  explicit TfrmEditChild(QWidget* parent = nullptr);
  ~TfrmEditChild() override;

  QsciScintilla* SynEdit = nullptr;
  TZ80ASMLexer* Lexer = nullptr;
  QStatusBar* StatusBar = nullptr;  // incremental search bar, hidden
  QSplitter* Splitter = nullptr;
  QListWidget* lstbxErrors = nullptr;
  QMenu* pmnuEditor = nullptr;
  QMenu* pmnuErrors = nullptr;

  QAction* actnShowErrors = nullptr;
  QAction* actnCopy = nullptr;
  QAction* actnCut = nullptr;
  QAction* actnDelete = nullptr;
  QAction* actnPaste = nullptr;
  QAction* actnSelectAll = nullptr;
  QAction* actnInsertTemplate = nullptr;
  QAction* actnUndo = nullptr;
  QAction* actnRedo = nullptr;

  QString FFileName;
  bool FUntitled = true;
  bool FOverwrite = false;
  bool FShowSpaces = false;
  bool FShowTabs = false;
  bool FShowEOL = false;
  TReturnPos FReturnPos;
  QString FListingPath;
  QString FBinaryPath;
  QRect FNormalBounds;
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  // Set by the frame when it closes windows after asking once for all of them.
  bool FSkipCloseQuery = false;

  // Scanner lists (labels, macros, label names and lines, changed flag).
  TSourceLists FSource;
  // Hover state: the text under the mouse and, for a quoted name, the file it names.
  QString FHoverText;
  QString FHoverFile;
  bool FHoverFileExists = false;
  bool FCtrlAtMouseMove = false;
  int FLabelJumpLine = -1;
  bool FLabelHintShown = false;

  struct TFrameActions {
    QPointer<QAction> ArrangeToFit, Save, Compile, ReturnToLastPosition;
  } FrameActions;
  // Called while the incremental-search bar is shown with a typed character (or "\b"
  // for Backspace); true when the search used it up.
  std::function<bool(const QString& text)> IncrementalSearchKey;

  // --- file ---
  // Sets FFileName and the caption (the name without its folder); a project entry of the
  // old name follows the new one.
  void SetFileName(const QString& path);
  bool LoadFromFile(const QString& path);
  bool SaveToFile(const QString& path);
  void InsertDefaultHeader();
  QByteArray RawText() const;
  QString Text() const;
  bool Modified() const;
  void SetModified(bool modified);

  // --- settings ---
  void ApplyFont();
  void ApplyColors();
  void ApplyControlChars();
  void SetShowSpaces(bool on);
  void SetShowTabs(bool on);
  void SetShowEOL(bool on);
  bool AnyControlCharsShown() const { return FShowSpaces || FShowTabs || FShowEOL; }
  void SetAllControlChars(bool on);

  // --- caret and selection ---
  int CaretLine() const;    // 0-based
  int CaretColumn() const;  // 0-based character index
  // Selects the whole line (0-based), the caret at its start.
  void SelectLine(int line);
  // "Position: column, line\t\t(code)".
  QString PositionText() const;
  void UpdatePosition();
  bool CanReturnToLastPosition() const { return FReturnPos.Set; }
  void ReturnToLastPosition();
  // The selection, or the word at the caret; empty when there is none.
  QString HelpWord() const;

  // --- workspace ---
  TEditorWindowPlacement Placement() const;
  // selStart is 1-based, a line break counting as two characters.
  void ApplySelection(int selStart, int selLength);
  int CharIndexOfPosition(int pos) const;
  int PositionOfCharIndex(int index) const;

  // --- error pane ---
  void RefreshErrorPane(bool show = false);
  void ToggleErrorPane();
  // Hides the pane (and its splitter) without touching its lines.
  void HideErrorPane();
  bool ErrorPaneVisible() const;

  // --- completion, tooltips, templates ---
  void OpenCompletionList();
  void CloseCompletionList();
  TfrmCompletionList* CompletionList() const;
  void ShowCodeTip();
  void CloseCodeTip();
  TCodeTipBox* CodeTipBox() const;
  void InsertTemplate();
  void InsertTemplateByName(const QString& name);
  // Rebuilds the template items of a Templates menu (keeping the items it did not add).
  static void FillTemplatesMenu(QMenu* menu, const std::function<TfrmEditChild*()>& activeEditor);

  // --- hints ---
  // Gathers FHoverText and friends for a mouse position in the editor's viewport.
  void UpdateHover(const QPoint& viewportPos, bool ctrl);
  // The hint for the current hover text (file or expression); updates FLabelJumpLine.
  QString EvaluateEditorHint();
  void RescanSource();

  // --- activation and closing ---
  void Activate();
  bool CloseQuery();

  // Key and mouse handling of the editor control; true when used up.
  bool EditorKeyPress(QKeyEvent* event);
  void EditorKeyRelease(QKeyEvent* event);
  // After the key went to this window or to the control.
  void EditorKeyPressDone(QKeyEvent* event);
  bool EditorMousePress(QMouseEvent* event);
  void EditorMouseMove(QMouseEvent* event);
  bool EditorToolTip(QHelpEvent* event);
  void PaintControlChars(QPainter& painter);
  // The frame's caption bar back to its normal colours (any key or click in the editor).
  void ResetCaptionColors();

 signals:
  void PositionChanged(const QString& text);
  void OverwriteChanged(bool overwrite);
  void ActionsChanged();
  // The text changed (after the key or command that changed it). The control's own
  // textChanged/linesChanged signals are not sent: use this one.
  void TextChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMarkers();
  void UpdateActions();
  void UpdateGutterWidth();
  void TextChangeDone();
  void SetRawText(const QByteArray& bytes);
  bool MoveCaretVertically(int key, bool shift);
  bool CaretLeftAtLineStart(bool shift);
  bool AutoIndentEnter();
  void MoveSelectionInList(int key);
  void ReplaceWordAtCaret(const QString& text);
  void InsertTemplateCode(const QString& code, int selectFrom, int selectTo);
  void ErrorPaneDoubleClicked(QListWidgetItem* item);
  void ShowEditorMenu(const QPoint& pos);
  void InsertLineBelowCaret();
  void BackTab();
  void SetSelectionMode(int mode);
  void ApplySelectionMode();
  void SetBookmark(int n);
  void GotoBookmark(int n);
  void WatchSubWindow();
  void StoreNormalBounds(bool size);
  void SubWindowActivated(QMdiSubWindow* w);
  QString LineText(int line) const;
  int ScreenColumn(const QString& line, int index) const;
  QString Dir() const;

  QPointer<TCodeTipBox> FCodeTipBox;
  QWidget* FWatchedSubWindow = nullptr;
  QTimer* FMoveTimer = nullptr;
  QTimer* FChangeTimer = nullptr;
  bool FMoveTimerCreated = false;
  // Normal, column or line selection (Ctrl+Shift+N, C, L): the control's SC_SEL_ values.
  int FSelectionMode = 0;
  bool FErrorPaneAsked = false;
  int FBookmarkHandles[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int FBookmarkColumns[10] = {};
  friend class TSynEdit;
};
