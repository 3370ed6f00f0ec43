#pragma once
// The hex editor window: a byte grid with its "Hex Editor" menu (shown in the frame's menu
// bar while the window is active), two tool bars, and a status line of six panels.
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>

#include "ide/base/KVNMDIForm.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace korvane {

class IChildFrame;
class THexEditor;

// Shared by every hex editor window for the whole run: the last find and its match.
struct THexFindState {
  QString LastFindText;  // as typed into the find prompt
  QByteArray SearchBytes;
  bool IgnoreCase = false;
  qint64 LastMatch = -1;
};

// What a hex editor window works with.
struct THexEditContext {
  THexFindState& FindState;
  IChildFrame& Frame;
};

class TfrmHexEdit : public TKVNMDIForm {
  Q_OBJECT
 public:
  explicit TfrmHexEdit(const THexEditContext& context, QWidget* parent = nullptr);

  THexEditor* HexEditor = nullptr;
  QMenu* mnHexEditor = nullptr;
  QMenu* mnFile = nullptr;
  QMenu* mnEdit = nullptr;
  QMenu* mnView = nullptr;
  QMenu* mnSearch = nullptr;
  QToolBar* tlbrMenus = nullptr;
  QToolBar* tlbrHex = nullptr;
  QStatusBar* stsbrHex = nullptr;
  // Position, selection, modified, read-only, typing mode and size.
  std::array<QLabel*, 6> StatusPanels{};
  QAction* actnOpen = nullptr;
  QAction* actnSave = nullptr;
  QAction* actnSaveAs = nullptr;
  QAction* actnUndo = nullptr;
  QAction* actnCut = nullptr;
  QAction* actnCopy = nullptr;
  QAction* actnPaste = nullptr;
  QAction* actnPasteText = nullptr;
  QAction* actnGoTo = nullptr;
  QAction* actnJumpAmount = nullptr;
  QAction* actnJumpForward = nullptr;
  QAction* actnJumpBackwards = nullptr;
  QAction* actnFind = nullptr;
  QAction* actnFindNext = nullptr;
  QAction* actnNewSameWindow = nullptr;
  QAction* actnNewWindow = nullptr;

  bool Untitled() const { return FUntitled; }
  // The path last opened or saved (used to find the window again and to reload it).
  const QString& FileName() const { return FFileName; }
  qint32 JumpAmount() const { return FJumpAmount; }

  // Loads a file into the window in overwrite mode; a failure is reported and leaves the
  // window as it was.
  bool LoadFile(const QString& path);
  // Loads the window's file again, asking first when the data was changed.
  void Reload();

  // The commands of the window's menus.
  void NewSameWindow();
  void OpenDialog();
  bool Save();
  bool SaveAs();
  void CopyBytes();
  void CutBytes();
  void PasteBytes();
  void PasteText();
  void GoToPosition();
  void AskJumpAmount();
  void Jump(bool forward);
  void Find();
  void FindNext();

  QString ChildTitle() const override;
  QMenu* MergedMenu() const override { return mnHexEditor; }
  // The enable rules of the commands and the status line.
  void UpdateActions();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusLine();
  QMenu* RadioMenu(QMenu* parent, const QString& title, const QList<QPair<QString, int>>& entries,
                   std::function<int()> current, std::function<void(int)> set);
  QAction* ToggleEntry(QMenu* menu, const QString& caption, std::function<bool()> current,
                       std::function<void(bool)> set);
  // Empty data named "Untitled " + number, in insert mode.
  void NewData(int number);
  // False when the user keeps unsaved data (cancelled, or the save failed).
  bool MayDiscardChanges();
  void UpdateCaption();
  void SelectMatch(qint64 pos);

  THexEditContext FContext;
  bool FUntitled = true;
  QString FFileName;
  qint32 FJumpAmount = 256;
  bool FClipboardText = false;
};

}  // namespace korvane
