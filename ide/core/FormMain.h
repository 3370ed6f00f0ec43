#pragma once
// The IDE's main window: the multi-document frame that holds every child window, with
// the command table, the main menu, the toolbars and the status bar.
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "ide/base/ChildFrame.h"
#include "ide/build/BuildViewCommands.h"
#include "ide/build/CompileDriver.h"
#include "ide/core/ExceptionReport.h"
#include "ide/core/SettingsHost.h"
#include "ide/editor/EditorHost.h"
#include "ide/hexedit/FormHexEdit.h"
#include "ide/media/MediaHost.h"
#include "ide/msxgfx/MSXGraphicsCommands.h"
#include "ide/plugins/PluginCommands.h"
#include "ide/plugins/PluginManager.h"
#include "ide/projects/ProjectManagerHost.h"
#include "ide/projects/ProjectWorkspace.h"
#include "ide/run/RunHost.h"
#include "ide/search/SearchHost.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace korvane {

class TfrmEditChild;
class TfrmHelp;
class TfrmProjectManager;
class TfrmSplash;
class TTellTail;
class TChildWindows;
class TDockPanels;
class TFileDrops;
class TKVNCore;
class TMainActions;
class TProgramChoice;
class TVelmoxRun;

class TfrmMain : public QMainWindow,
                 public IProjectWorkspace,
                 public ICompileHost,
                 public IEditorHost,
                 public IChildFrame,
                 public IMSXGraphicsHost,
                 public IProjectManagerHost,
                 public ISettingsHost,
                 public ISearchHost,
                 public IMediaHost,
                 public IPluginHost,
                 public IRunHost {
  Q_OBJECT
 public:
  // core: the whole-run objects, owned by the program entry. tellTail: the single-instance
  // channel whose forwarded command lines this window opens (none in windows made for
  // other uses).
  explicit TfrmMain(TKVNCore& core, TTellTail* tellTail = nullptr, QWidget* parent = nullptr);
  ~TfrmMain() override;

  TKVNCore& Core() const { return FCore; }

  QMdiArea* mdiArea = nullptr;

  // The commands, by the names of the command table; Action() finds any of them. Each
  // folder of the IDE wires its own commands into the table (see RegisterCommands).
  QAction* Action(const QString& name) const;
  TMainActions& Actions() const { return *FActions; }
  QAction* acnNew = nullptr;
  QAction* acnNewAndAdd = nullptr;
  QAction* acnOpen = nullptr;
  QAction* acnOpenProject = nullptr;
  QAction* acnSave = nullptr;
  QAction* acnSaveAs = nullptr;
  QAction* acnSaveProjectAs = nullptr;
  QAction* acnSaveAll = nullptr;
  QAction* acnCloseAll = nullptr;
  QAction* actnCloseAllIP = nullptr;
  QAction* acnExit = nullptr;
  QAction* actnControlChars = nullptr;
  QAction* acnCompileFile = nullptr;
  QAction* acnBuildProject = nullptr;
  QAction* actnHelpOn = nullptr;
  QAction* acnStatusUpdate = nullptr;
  QAction* mntmNextWindow = nullptr;
  QAction* mntmPreviousWindow = nullptr;

  QMenu* mnFile = nullptr;
  QMenu* mnReopen = nullptr;
  QMenu* mnEdit = nullptr;
  QMenu* mnView = nullptr;
  QMenu* mnSearch = nullptr;
  QMenu* mnProject = nullptr;
  QMenu* mnProgramToRun = nullptr;
  QMenu* mnTemplates = nullptr;
  QMenu* mnExtra = nullptr;
  QMenu* mnPlugins = nullptr;
  QMenu* mnWindow = nullptr;
  QMenu* mnHelp = nullptr;
  // Drop-downs of the toolbar buttons.
  QMenu* pmnNew = nullptr;
  QMenu* pmnOpen = nullptr;
  QMenu* pmnControlChars = nullptr;

  QToolBar* tlbrStandard = nullptr;
  QToolBar* tlbrEdit = nullptr;
  QToolBar* tlbrWindow = nullptr;
  // The five status bar panels: editor, NUM, CAPS, SCRL, editor state and messages.
  std::array<QLabel*, 5> StatusPanels{};
  // The left end of the caption bar, coloured by the last compile.
  QLabel* lblCaptionColor = nullptr;
  uint32_t CaptionColor = 0;
  // The last compile's colour mark lasts until the user works on in an editor.
  void ResetCaptionColors() override;

  QTimer* tmrStartup = nullptr;
  QTimer* tmrProcess = nullptr;
  QTimer* tmrPoll = nullptr;
  // Drives the update pass of every command's enable rule besides the input events.
  QTimer* tmrUpdate = nullptr;

  // The splash window; closed and freed by the start-up timer's second tick.
  QPointer<TfrmSplash> Splash;
  // The process's arguments (program path first), opened once by tmrProcess.
  QStringList ProcessArguments;
  // Opens a ".cap" project with the dialog skipped. By default the window's own
  // "Open Project..." steps; callers may replace it.
  std::function<void(const QString& path)> OnOpenProject;
  // Where plug-in libraries are looked for, and the folder handed to the plug-in manager.
  QString PluginScanFolder;
  QString PluginManagerFolder;

  // Loads the plug-ins of PluginScanFolder into the "&Plug-Ins" menu, then initializes each
  // loaded plug-in once more. Run once, after the window is made.
  void LoadPlugins();
  const TPluginMenu& PluginMenu() const { return FPluginMenu; }

  // IPluginHost (and the plug-ins' clock: milliseconds since the window was created)
  qint64 MillisecondsSinceStart() const override { return FStartTick.elapsed(); }
  QString ActiveFileName() const override;
  QString ProjectFileName() const override;
  bool InsertTextInActiveEditor(const QString& text) override;
  void ShowPluginMessage(const QString& caption, const QString& text) override;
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
  TfrmEditChild* OpenFile(const QString& path) override;
  // Brings the editor window of path (case-insensitive) to the front, or opens the file.
  TfrmEditChild* ActivateOrOpenFile(const QString& path);
  // A new untitled editor window with the default header.
  TfrmEditChild* NewDocument();
  // Saves an editor window, asking for a name when forced or never saved.
  bool SaveEditChild(TfrmEditChild* child, bool forced);
  // Every modified editor window, then the project; false when something did not save.
  bool SaveAll() override;
  // Closes every editor window, asking once about modified ones; false when the user
  // cancelled (and whatever started it must stop).
  bool CloseAllOpenFiles();
  // The project commands; path empty shows the dialog.
  bool OpenProjectFile(const QString& path = QString());
  bool SaveProjectAsDialog();
  // "Open...": files in editor windows, a single ".cap" as the project.
  void OpenDialog();

  QList<TfrmEditChild*> EditChildren() const override;
  TfrmEditChild* ActiveEditChild() const override;
  QMdiSubWindow* SubWindowOf(QWidget* child) const;

  // One pass over every command's enable rule, checked state and dynamic caption, and the
  // status bar; or one such pass once the current event is handled.
  void UpdateActions();
  void ScheduleUpdate();
  void UpdateStatusBar();
  // Builds the reopen entries into menu (after its fixed entries) and frees the previous
  // build's entries.
  void BuildReopenMenu(QMenu* menu);
  QList<QAction*> ReopenActions() const { return FReopenItems; }
  void PrepareHelpOn();
  void RebuildTemplatesMenu();
  // A message in the status bar's single simple panel (docking messages, compile result).
  void ShowSimpleStatus(const QString& text, bool bold = false, uint32_t color = 0, int points = 8);

  // Help window (created on first use).
  TfrmHelp* HelpWindow();
  void ShowHelpContents();
  void ShowHelpIndex();
  void ShowHelpOn();

  // The modal settings dialog ("Preferences / Settings..." and the first run), or its code
  // templates page alone ("&Edit code templates").
  void OpenSettingsDialog();
  void OpenTemplatesEditor();
  // Registers the ".asm" and ".cap" file types with the desktop (first run, settings).
  void RegisterFileAssociations();
  // The modal tips dialog; its check box decides whether it shows at start-up.
  void ShowTipsDialog();
  // "Tile Horizontally" / "Tile Vertically" and "Arrange All" (the minimised windows).
  void TileWindows(Qt::Orientation orientation);
  void ArrangeIcons();
  // The View menu's "MACRO'S.ASM" and "Korvane updates".
  void OpenMacrosFile();
  void OpenKorvaneUpdates();

  // --- project manager and the recent-files overview ---
  QPointer<TfrmProjectManager> ProjectManager;
  // Creates the project manager when it does not exist, shows and fills it.
  TfrmProjectManager* ShowProjectManagerWindow();
  // The overview of the recent lists ("More..."); opens what the user double-clicked.
  void ShowRecentOverview();

  // --- errors that escape an event handler ---
  // Logs the error and shows it, or opens the recovery when the same error comes again
  // within a second.
  void HandleError(const TErrorReport& report);
  TRecoveryState RecoveryState(const TErrorReport& report) const;
  void RunRecoveryAction(TRecoveryAction action);
  // Saves every modified editor and the project; an editor that does not save normally
  // leaves a recovery copy beside its file. False when anything did not save normally.
  bool RecoverySaveAll();
  // Starts tmrForceClose1 and tmrForceClose2.
  void StartForceClose();
  QTimer* tmrForceClose1 = nullptr;
  QTimer* tmrForceClose2 = nullptr;
  // The clock of the repeat rule, the request to end the message loop and the immediate end
  // of the process; tests replace them.
  std::function<qint64()> TickCount;
  std::function<void()> OnTerminate;
  std::function<void()> OnBruteForceExit;

  // IProjectManagerHost
  void NewProjectDocument() override;
  void CompileProjectFile(const QString& source) override;
  void BuildProject() override;
  bool ActivateEditor(const QString& path) override;
  bool OpenSourceFile(const QString& path) override;
  void CloseActiveChild() override;
  QString& FileDialogFolder() override { return FDialogFolder; }

  // ISettingsHost
  void ApplyEditorFont() override;
  void ApplyEditorColors() override;
  void ApplyTabStrip() override;
  void StoreWindowBounds(TKVNSettings& settings) override;
  void RegisterFileTypes() override;
  void ShowHelpTopic(const QString& topic) override;

  // IProjectWorkspace
  std::optional<TProjectManagerPlacement> ProjectManagerPlacement() const override;
  TPlaylistState PlaylistState() const override;
  std::optional<QRect> MediaPlayerBounds() const override;
  QList<TEditorWindowPlacement> EditorWindows() const override;
  bool CloseAllFiles() override;
  void ClearWorkspace() override;
  void ShowProjectManager(const TProjectManagerPlacement& placement) override;
  void SetPlaylistIndex(int index) override;
  void AddPlaylistTrack(const QString& path) override;
  void ShowMediaPlayer(const QRect& bounds) override;
  void OpenEditorWindow(const TEditorWindowPlacement& placement) override;
  void ApplyEditorWindowStates() override;
  void StartPlaying() override;

  // IEditorHost
  TfrmEditChild* FindEditor(const QString& path) const override;
  bool SaveEditor(TfrmEditChild* editor) override;
  void EditorClosed(TfrmEditChild* editor) override;

  // ICompileHost
  void HideErrorPanes() override;
  void FileCompiled(const QString& source, const QString& listingPath, bool hasErrors) override;
  void ReloadListFileViewers(const QString& listingPath) override;
  void ShowListFile(const QString& listingPath) override;
  void RefreshErrorList() override;
  void RefreshLastOutput() override;
  void ShowCompileResult(TCompileResult result) override;

  // IChildFrame
  void AddChildWindow(QWidget* child) override;
  void ShowChildWindow(QWidget* child) override;
  QList<QWidget*> ChildWidgets() const override;

  // What the views of the last compile and the hex editor windows work with.
  TBuildViewContext BuildViewContext();
  THexEditContext HexEditContext();
  // IMSXGraphicsHost
  void ShowToolWindow(TKVNMDIForm* window) override;
  // ISearchHost
  void ShowSearchResults(TfrmSearchResults* window) override;
  // IMediaHost (FileDialogFolder above serves it too)
  void ReportError(const EKVNException& error) override;
  TMediaContext MediaContext();
  // IRunHost
  void ShowRunStatus(const QString& text) override { ShowSimpleStatus(text); }
  void LogRunEvent(const QString& text) override;
  TfrmEditChild* BringEditorToFront(const QString& path) override { return ActivateOrOpenFile(path); }
  // "Run in VELMOX" and the link to the emulator it started.
  TVelmoxRun* VelmoxRun() const { return FVelmoxRun; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  void CreateTimers();
  void RegisterCommands();
  void FirstActivation();
  void tmrStartupTimer();
  void tmrProcessTimer();
  void tmrPollTimer();
  void CloseSteps();
  void UnloadPlugins();
  void CreateRecoveryTimers();
  void ConnectEditor(TfrmEditChild* editor);
  bool CommandKey(QObject* watched, QEvent* event);
  // A docking message in the last panel; the caret position in the first.
  void ShowPanelStatus(const QString& text);
  void ShowPositionText(const QString& text);
  // The active child's own menu (see TKVNMDIForm::MergedMenu) stands in the menu bar.
  void SyncMergedMenu();
  // Closes the windows that are no editors, each asking about unsaved work; false when one stays.
  bool CloseOtherChildren();
  QMdiSubWindow* AddChild(QWidget* child);

  TKVNCore& FCore;
  TTellTail* FTellTail = nullptr;
  TVelmoxRun* FVelmoxRun = nullptr;
  std::unique_ptr<TProgramChoice> FProgramChoice;
  QElapsedTimer FStartTick;
  bool FFirstActivationDone = false;
  bool FClosing = false;
  int FStartupTicks = 0;
  QString FDialogFolder;
  QString FProjectDialogFolder;
  std::unique_ptr<TMainActions> FActions;
  QList<QAction*> FReopenItems;
  TPluginMenu FPluginMenu;
  QList<QPair<TfrmEditChild*, int>> FPendingStates;
  QPointer<TfrmHelp> FHelp;
  QPointer<QMenu> FMergedMenu;
  QStringList FLockLeds[3];
  QFont FStatusFont;
  TErrorRepeat FErrorRepeat;
  QString FStatusState;  // the editor state last written to the last panel
};

}  // namespace korvane
