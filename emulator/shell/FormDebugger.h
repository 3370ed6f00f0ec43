#pragma once
// "Velmox Debugger", VELMOX's main window: the main menu, the debugger (panes and status line) in
// its central area, the emulation window beside it, and the debugger's other windows (I/O map,
// editor, assembler progress). Menu items and hotkeys run one command path keyed by the hotkey;
// emulation runs on this thread from a timer, a few milliseconds of work at a time, so the windows
// stay responsive.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>

#include "emulator/debugger/DebugSession.h"
#include "emulator/shell/DebuggerView.h"
#include "emulator/shell/DiskCommands.h"
#include "emulator/shell/FormEditor.h"
#include "emulator/shell/FormEmulation.h"
#include "emulator/shell/FormFilesList.h"
#include "emulator/shell/FormIOMap.h"
#include "emulator/shell/FormSetup.h"
#include "emulator/shell/Hotkeys.h"
#include "emulator/shell/OsShell.h"
#include "emulator/shell/ProgramRun.h"
#include "emulator/shell/RecentFiles.h"
#include "emulator/shell/VelmoxContext.h"

class QMenu;

namespace velmox {

class TfrmDebugger : public QMainWindow,
                     public IEmulationHost,
                     public ISetupHost,
                     public IFilesListHost,
                     public IDebuggerHost,
                     public IEditorHost {
  Q_OBJECT
 public:
  static constexpr int64_t kStepMicros = 15000;  // host time one timer tick may emulate

  explicit TfrmDebugger(TVelmoxContext& context, QWidget* parent = nullptr);
  ~TfrmDebugger() override;

  // Shows both windows at their saved places, inserts the command line's image and starts in
  // debug or emulation mode as "When Loading Velmox" says; a program given runs at once.
  void StartUp(const QString& image, const QString& runName, const TProgramLaunch& launch = {});

  // Loads a program with its labels and breakpoints (see TProgramStart) and runs it; labels and
  // breakpoints alone replace the debugger's. False with the reason, the machine untouched when
  // the files were at fault.
  bool RunProgram(const TProgramLaunch& launch, QString* error);

  // A command by its identity (its hotkey's key code); variant: the setup page, the floppy menu's
  // kind.
  void RunCommand(int id, int variant = 0) override;
  QAction* Action(int id, int variant = 0) const;

  // A cartridge (ROM), snapshot (SNA), disk image (DSK), archive (ARJ, ZIP) or BASIC binary (BIN,
  // run at once); false when it was not taken (told why). A disk goes into drive A, or B for InsertB;
  // AutostartA with a run name writes the AUTOEXEC that starts it.
  bool InsertImage(const QString& path, const QString& runName = {}, TAction action = TAction::InsertA);

  void StartEmulation();
  // why: shown in the central area ("Paused by the user", "HALT with interrupts off at 1234", ...).
  void StopEmulation(const QString& why);
  // Puts the setup into effect: what can change at once does, a new machine resets.
  void ApplySetup(const TVelmoxOptions& options) override;
  // The window places into the options (before they are saved).
  void CaptureWindowPlaces();

  TfrmEmulation* EmulationWindow() const { return frmEmulation; }
  TDebuggerView* Debugger() const { return FView; }
  TDebugSession& Session() { return FSession; }
  TfrmIOMap* IOMapWindow() const { return frmIOMap; }
  TfrmEditor* EditorWindow() const { return frmEditor; }

  // Labels from a label table (tasm's listing, a "name value" list, a symbol file) for the panes
  // and the prompts; false with the reason.
  bool LoadSymbols(const QString& path, QString* error);
  // Opens a source in the editor the setup chooses, at a line (0: the top).
  void EditFile(const QString& path, int line = 0);
  // Assembles a source file into memory (progress dialog); with run, the program then runs from
  // its first byte.
  void AssembleFile(const QString& path, bool run);

  // IEmulationHost
  void EmulationHotkey(THotkey hotkey, bool pressed) override;
  void CommandKey(int id) override;
  void FileDropped(const QString& path) override;
  // IFilesListHost
  bool InsertListed(const QString& path, const QString& runName, TAction action) override;
  bool ListDirectory(const QString& path, QString* listing, QString* error) override;
  // IDebuggerHost
  void RunEmulation() override { StartEmulation(); }
  // IEditorHost
  void RebuildAndRun(const QString& path) override { AssembleFile(path, true); }

 signals:
  // Every command run, by menu or by key.
  void CommandRun(int id, int variant);
  // Emulation stopped (a breakpoint, the user, a HALT, ...) with the PC there.
  void EmulationStopped(uint16_t pc);
  // Emulation runs again (the last stop is over).
  void EmulationStarted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void RebuildRecentMenu();
  void PlaceWindows();
  void Tick();
  void UpdateCaption();
  QString StopReason() const;
  void Tell(QMessageBox::Icon icon, const QString& text);
  void NotSupported();
  void OpenSetup(int page);
  void OpenFilesList();
  bool InsertDialog(const QString& folder);
  void LoadSnapshot();
  void WriteSnapshot();
  void SavePicture();
  void SaveOptions();
  void OsShell();
  bool RunAndWait(const TShellCommand& command, const QString& folder);
  void OpenHelp(int id);
  void EjectCartridge();
  void AddRecent(const QString& path);
  void MachineChanged(const QString& why);
  void ShowIOMap();
  void RefreshIOMap();
  void AskEditFile();
  void AskAssembleFile();
  void DisassembleToFile();
  void AskLoadSymbols();
  void EditOutside(const QString& path);
  QString FileFolder() const;

  TVelmoxContext& FContext;
  TDebugSession FSession;
  TfrmEmulation* frmEmulation = nullptr;
  TDebuggerView* FView = nullptr;
  TfrmIOMap* frmIOMap = nullptr;
  QPointer<TfrmEditor> frmEditor;
  bool FWriteSymbols = false;
  QString FLastFolder;
  QMenu* FRecentMenu = nullptr;
  QTimer FTimer;
  TPerformanceMeter FMeter;
  TRecentFiles FRecent;
  TDiskCommands FDisks;
  std::map<std::pair<int, int>, QAction*> FActions;
  bool FClosing = false;
  bool FEmulating = false;  // from StartEmulation to StopEmulation (the emulator stops itself first)
};

}  // namespace velmox
