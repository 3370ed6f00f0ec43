#pragma once
// The editor window: one Z80 source file in a child window of the IDE's frame. The file
// side (name, flags, encoding, compile results) is its document; the frame reaches the
// window through the document and the commands below, and the window reaches the frame
// through IEditorHost.
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "ide/base/KVNMDIForm.h"
#include "ide/base/Printable.h"
#include "ide/editor/EditDocument.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/ExpressionHint.h"
#include "ide/editor/SourceScanner.h"
#include "ide/projects/ProjectWorkspace.h"

class QAction;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QListWidget;
class QListWidgetItem;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;

namespace korvane {

class TZ80ASMLexer;
class TfrmCompletionList;
class TCodeTipBox;
class TSynEdit;

class TfrmEditChild : public TKVNMDIForm, public IPrintable {
  Q_OBJECT
 public:
  struct TReturnPos {
    int Line = 0;    // 0-based
    int Column = 0;  // 0-based character index
    bool Set = false;
  };
  // The frame's commands shown in the editor's pop-up menu.
  struct TFrameActions {
    QPointer<QAction> ArrangeToFit, Save, Compile, ReturnToLastPosition;
  };
  // The gutter's error mark, the breakpoints a click in the gutter sets, and the line where the
  // emulator stopped.
  static constexpr int kErrorMarker = 12;
  static constexpr int kBreakpointMarker = 13;
  static constexpr int kStopMarker = 14;
  static constexpr int kStopLineMarker = 15;  // the stop's line background, beside its arrow

  explicit TfrmEditChild(const TEditorContext& context, QWidget* parent = nullptr);
  ~TfrmEditChild() override;

  // The window's controls and commands, named as the form names them.
  TSynEdit* SynEdit = nullptr;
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

  TEditDocument& Document() { return *FDocument; }
  const TEditDocument& Document() const { return *FDocument; }

  // --- file ---
  // The caption follows the document's name (the name without its folder).
  void SetFileName(const QString& path) { FDocument->SetFileName(path); }
  bool LoadFromFile(const QString& path) { return FDocument->LoadFromFile(path); }
  bool SaveToFile(const QString& path) { return FDocument->SaveToFile(path); }
  bool Modified() const { return FDocument->Modified(); }
  void SetModified(bool modified) { FDocument->SetModified(modified); }
  // The default header of the settings (or nothing), the caret where its '|' was.
  void InsertDefaultHeader();

  // --- settings ---
  void ApplyFont();
  void ApplyColors();
  void ApplyControlChars();
  bool ShowSpaces() const { return FShowSpaces; }
  bool ShowTabs() const { return FShowTabs; }
  bool ShowEOL() const { return FShowEOL; }
  void SetShowSpaces(bool on);
  void SetShowTabs(bool on);
  void SetShowEOL(bool on);
  bool AnyControlCharsShown() const { return FShowSpaces || FShowTabs || FShowEOL; }
  bool AllControlCharsShown() const { return FShowSpaces && FShowTabs && FShowEOL; }
  void SetAllControlChars(bool on);
  bool Overwrite() const { return FOverwrite; }

  // --- the edit commands of the frame's menus ---
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void DeleteSelection();
  void SelectAll();
  bool CanUndo() const;
  bool CanRedo() const;
  bool HasSelection() const;
  bool ReadOnly() const;
  bool IsEmpty() const;
  // IPrintable: the text, as a source (coloured when printed)
  bool CanPrint() const override { return !IsEmpty(); }
  TPrintDocument PrintDocument() const override;
  QString SelectedText() const;
  // The caret's line without its line break.
  QString CaretLineText() const;
  void FocusEditor();
  // After the frame rearranged its windows.
  void EnsureCaretVisible();
  // The text area, for the frame's file drops.
  QWidget* TextViewport() const;

  // --- caret and selection ---
  int CaretLine() const;    // 0-based
  int CaretColumn() const;  // 0-based character index
  // Selects the whole line (0-based), the caret at its start.
  void SelectLine(int line);
  // "Position: column, line\t\t(code)".
  QString PositionText() const;
  void UpdatePosition();
  const TReturnPos& ReturnPos() const { return FReturnPos; }
  bool CanReturnToLastPosition() const { return FReturnPos.Set; }
  void ReturnToLastPosition();
  // The selection, or the word at the caret; empty when there is none.
  QString HelpWord() const;

  // --- workspace ---
  // File, state, normal bounds and the selection as a 1-based character index with a line
  // break counted as two.
  TEditorWindowPlacement Placement() const;
  void ApplySelection(int selStart, int selLength);
  QRect NormalBounds() const { return FNormalBounds; }
  void SetNormalBounds(const QRect& bounds) { FNormalBounds = bounds; }

  // --- error pane ---
  // Fills the pane from the last compile (opening it when the file has errors, or when show).
  void RefreshErrorPane(bool show = false);
  void ToggleErrorPane();
  // Hides the pane (and its splitter) without touching its lines.
  void HideErrorPane();
  bool ErrorPaneVisible() const;

  // --- breakpoints for the emulator ---
  // The lines (0-based) with a breakpoint, top down; they move with the text.
  QList<int> BreakpointLines() const;
  void ToggleBreakpoint(int line);
  // Marks the line where the emulator stopped and brings the caret there; -1 clears the mark.
  void ShowStopLine(int line);
  int StopLine() const;

  // --- completion, tooltips, templates ---
  void OpenCompletionList();
  void CloseCompletionList();
  TfrmCompletionList* CompletionList() const;
  void ShowCodeTip();
  void CloseCodeTip();
  TCodeTipBox* CodeTipBox() const;
  // Ctrl+J: the template named by the word left of the caret.
  void InsertTemplate();
  // The Templates menu: the template's code at the caret, then Ctrl+J on the result.
  void InsertTemplateByName(const QString& name);

  // --- hints ---
  const TSourceLists& SourceLists() const { return FSource; }
  void RescanSource();
  // Gathers the hover text for a mouse position in the editor's viewport.
  void UpdateHover(const QPoint& viewportPos, bool ctrl);
  // The hint for the current hover text (file or expression); updates the label jump line.
  QString EvaluateEditorHint();
  const QString& HoverText() const { return FHoverText; }
  bool HoverFileExists() const { return FHoverFileExists; }
  int LabelJumpLine() const { return FLabelJumpLine; }

  // --- frame ---
  const TFrameActions& FrameActions() const { return FFrameActions; }
  void SetFrameActions(const TFrameActions& actions) { FFrameActions = actions; }
  // Called while the incremental-search bar is shown with a typed character (or "\b"
  // for Backspace, "\x1b" for Escape, "\r" for Enter); true when the search used it up.
  std::function<bool(const QString& text)> IncrementalSearchKey;
  // Read-only files: run when the window's sub-window becomes active in its MDI area.
  void Activate();
  // The "has been modified..." question; closing saves through the host.
  bool CloseQuery();
  // Set by the frame when it closes windows after asking once for all of them.
  void SetSkipCloseQuery(bool skip) { FSkipCloseQuery = skip; }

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
  friend class TSynEdit;

  // The control's whole text was replaced: the scanner lists are out of date.
  void TextReplaced() { FSource.SourceChanged = true; }

  // Keys, mouse and hints of the control; true when used up.
  bool EditorKeyPress(QKeyEvent* event);
  void EditorKeyRelease(QKeyEvent* event);
  // After the key went to this window or to the control.
  void EditorKeyPressDone(QKeyEvent* event);
  bool EditorMousePress(QMouseEvent* event);
  void EditorMouseRelease();
  void EditorMouseMove(QMouseEvent* event);
  bool EditorToolTip(QHelpEvent* event);
  void ShowEditorMenu(const QPoint& globalPos);
  bool KeyForSelectionMode(int key, Qt::KeyboardModifiers mods);
  bool KeyForCaretMove(int key, Qt::KeyboardModifiers mods);
  bool KeyForCompletion(int key, Qt::KeyboardModifiers mods);
  bool KeyForTyping(int key, Qt::KeyboardModifiers mods);
  bool KeyForCommand(QKeyEvent* event);
  void MoveSelectionInList(int key);
  void MatchCompletionToCaret();

  void CreateControls();
  void CreateActions();
  void CreateMarkers();
  void ConnectControl();
  void UpdateActions();
  void UpdateGutterWidth();
  void TextChangeDone();
  void ErrorPaneDoubleClicked(QListWidgetItem* item);
  bool ErrorPaneToolTip(QObject* watched, QHelpEvent* event);
  // Brings an open editor window to the front, or opens the file; nullptr when neither.
  TfrmEditChild* ShowEditorOf(const QString& path, const QString& otherForm = QString());
  void WatchSubWindow();
  void StoreNormalBounds(bool size);
  void SubWindowActivated(QMdiSubWindow* w);
  void ResetCaptionColors();

  TEditorContext FContext;
  std::unique_ptr<TEditDocument> FDocument;
  bool FOverwrite = false;
  bool FShowSpaces = false;
  bool FShowTabs = false;
  bool FShowEOL = false;
  bool FSkipCloseQuery = false;
  TReturnPos FReturnPos;
  QRect FNormalBounds;
  TFrameActions FFrameActions;
  // Scanner lists (labels, macros, label names and lines, changed flag).
  TSourceLists FSource;
  // Hover state: the text under the mouse and, for a quoted name, the file it names.
  QString FHoverText;
  QString FHoverFile;
  bool FHoverFileExists = false;
  bool FCtrlAtMouseMove = false;
  int FLabelJumpLine = -1;
  bool FLabelHintShown = false;
  QPointer<TCodeTipBox> FCodeTipBox;
  QWidget* FWatchedSubWindow = nullptr;
  QTimer* FMoveTimer = nullptr;
  QTimer* FChangeTimer = nullptr;
  bool FMoveTimerCreated = false;
};

}  // namespace korvane
