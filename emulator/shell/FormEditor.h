#pragma once
// "Velmox Editor", the built-in text editor of "Edit Ascii File": WordStar-style block commands
// (Ctrl+K B/K mark, C copy, V move, Y delete, H hide), search and replace (Ctrl+Q F, Ctrl+Q A,
// Ctrl+L again), TAB expanded to the next multiple of eight columns, and "Rebuild and Run" (F9),
// which saves the file and has the host assemble and run it. Files are saved in the encoding and
// with the line ends they came with.
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "emulator/shell/UserDialogs.h"

namespace velmox {

class IEditorHost {
 public:
  virtual ~IEditorHost() = default;
  // The file (saved) assembled into memory and run.
  virtual void RebuildAndRun(const QString& path) = 0;
};

class TfrmEditor : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kTabWidth = 8;
  static constexpr qint64 kMaxFileSize = 16 << 20;
  static constexpr const char* kFilter =
      "Text/Asm Files (*.ASM *.TRN *.TXT *.ASC *.PYM *.asm *.trn *.txt *.asc *.pym)";

  TfrmEditor(IEditorHost& host, IUserDialogs& dialogs, QWidget* parent = nullptr);

  // Reads a file (a missing one starts empty); false with the reason.
  bool Open(const QString& path, QString* error);
  bool Save(QString* error);
  void GoToLine(int line);
  const QString& Path() const { return FPath; }
  // The marked block ("" when none is marked or it is hidden).
  QString BlockText() const;

  QPlainTextEdit* edText;
  QAction* acOpen;
  QAction* acSave;
  QAction* acClose;
  QAction* acFind;
  QAction* acReplace;
  QAction* acFindNext;
  QAction* acBlockBegin;
  QAction* acBlockEnd;
  QAction* acBlockCopy;
  QAction* acBlockMove;
  QAction* acBlockDelete;
  QAction* acBlockHide;
  QAction* acRebuild;

 signals:
  // The window is about to close (its place can be kept).
  void Closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* AddAction(QMenu* menu, const QString& caption, const QString& keys, void (TfrmEditor::*slot)());
  // False when the user keeps unsaved changes (cancelled, or the save failed).
  bool MayLeave();
  void AskOpen();
  bool HasBlock() const;
  void Find();
  void FindNext();
  void Replace();
  void MarkBegin();
  void MarkEnd();
  void CopyBlock();
  void MoveBlock();
  void DeleteBlock();
  void HideBlock();
  void Rebuild();
  void ShowBlock();
  void UpdateTitle();
  void Tell(const QString& text);

  IEditorHost& FHost;
  IUserDialogs& FDialogs;
  QString FPath;
  bool FUtf8 = true;
  bool FCrLf = false;
  QTextCursor FBegin, FEnd;
  bool FHidden = false;
  QString FFind;
};

}  // namespace velmox
