#pragma once
// The IDE's main window: the multi-document frame that holds every child window.
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TfrmEditChild;
class TfrmSplash;
class TTellTail;
class TChildWindows;
class TDockPanels;
class TFileDrops;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // tellTail: the single-instance channel whose forwarded command lines this window
  // opens (none in windows made for other uses).
  explicit TfrmMain(TTellTail* tellTail = nullptr, QWidget* parent = nullptr);
  ~TfrmMain() override;

  QMdiArea* mdiArea = nullptr;
  QMenu* mnFile = nullptr;
  QMenu* mnWindow = nullptr;
  QAction* acnNew = nullptr;
  QAction* acnOpen = nullptr;
  QAction* acnSave = nullptr;
  QAction* acnSaveAs = nullptr;
  QAction* acnCloseAll = nullptr;
  QAction* acnExit = nullptr;
  QAction* mntmNextWindow = nullptr;
  QAction* mntmPreviousWindow = nullptr;
  QTimer* tmrStartup = nullptr;
  QTimer* tmrProcess = nullptr;
  QTimer* tmrPoll = nullptr;

  // The splash window; closed and freed by the start-up timer's second tick.
  QPointer<TfrmSplash> Splash;
  // The process's arguments (program path first), opened once by tmrProcess.
  QStringList ProcessArguments;
  // Opens a ".cap" project with the dialog skipped; set by the project subsystem.
  std::function<void(const QString& path)> OnOpenProject;
  // Where plug-in libraries are looked for, and the folder handed to the plug-in manager.
  QString PluginScanFolder;
  QString PluginManagerFolder;

  // Milliseconds since the window was created (plug-ins ask for it).
  qint64 MillisecondsSinceStart() const { return FStartTick.elapsed(); }
  bool FirstActivationDone() const { return FFirstActivationDone; }

  // --- child windows, tab strip, dock panels and file drops ---
  TChildWindows* ChildWindows = nullptr;
  TDockPanels* DockPanels = nullptr;
  TFileDrops* FileDrops = nullptr;
  // --- end of child windows ---

  // Opens every path of a command-line text; relative paths are taken from baseFolder.
  void OpenCommandLine(const QString& text, const QString& baseFolder = QString());
  // A ".cap" path opens as the project, an ".asm" path in an editor window; a path that
  // does not exist and any other extension are ignored.
  void OpenCommandLinePath(const QString& path, const QString& baseFolder = QString());

  // Opens a file in a new editor window ("File not found!" when it does not exist).
  TfrmEditChild* OpenFile(const QString& path);
  // A new untitled editor window with the default header.
  TfrmEditChild* NewDocument();
  // Saves an editor window, asking for a name when forced or never saved.
  bool SaveEditChild(TfrmEditChild* child, bool forced);
  // Closes every editor window, asking once about modified ones; false when the user
  // cancelled (and whatever started it must stop).
  bool CloseAllOpenFiles();

  QList<TfrmEditChild*> EditChildren() const;
  TfrmEditChild* ActiveEditChild() const;

  // Where the settings dialog opens; it is not part of the IDE yet, so nothing opens.
  void OpenSettingsDialog();
  // Registers the ".asm" and ".cap" file types with the desktop (first run, settings).
  void RegisterFileAssociations();
  // Where the tips dialog shows; it is not part of the IDE yet.
  void ShowTipsDialog();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void FirstActivation();
  void tmrStartupTimer();
  void tmrProcessTimer();
  void tmrPollTimer();
  void OpenDialog();
  void CloseSteps();
  QMdiSubWindow* AddChild(QWidget* child);

  TTellTail* FTellTail = nullptr;
  QElapsedTimer FStartTick;
  bool FFirstActivationDone = false;
  bool FClosing = false;
  int FStartupTicks = 0;
  QString FDialogFolder;
};
