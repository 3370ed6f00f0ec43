/*
 * The debugger's main window, which owns the emulation window, the disk commands and the debugging
 * session. Menus come from the shared command table and feed RunCommand, which first lets the
 * debugger view handle its own commands and then switches over the rest. Emulation is driven by a
 * single-shot timer: Tick calls Emulator.Step and rearms the timer for the wait Step asks for, and
 * StopEmulation stops the timer, redraws and reports why. Commands that open dialogs or change the
 * machine call StopEmulation first. Files are told apart by extension: cartridges, programs,
 * snapshots and disk images. Options, paths, dialogs and the emulator are shared through FContext.
 */
#include "emulator/shell/FormDebugger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/SaveFile.h"
#include "emulator/debugger/IOMap.h"
#include "emulator/machine/KeyTranslation.h"
#include "emulator/shell/ExternalEditor.h"
#include "emulator/shell/FormAssemble.h"
#include "emulator/shell/FormFixedOptions.h"
#include "emulator/shell/FormHelp.h"
#include "emulator/shell/FrameImage.h"
#include "emulator/shell/OsShell.h"
#include "emulator/shell/SDLAudio.h"
#include "emulator/shell/VelmoxCommands.h"
#include "emulator/shell/VelmoxIni.h"
#include "emulator/snapshot/Snapshot.h"

namespace velmox {

namespace {

constexpr const char* kNotSupported = "Not supported yet - live for tomorrow!";
constexpr const char* kSnapshotFilter = "Velmox Snapshots (*.SNA *.sna)";
constexpr const char* kImageFilter =
    "MSX Disk/Cartridge Images (*.DSK *.ARJ *.ZIP *.ROM *.dsk *.arj *.zip *.rom)";
constexpr const char* kAssembleFilter = "TRN/ASM Files (*.TRN *.ASM *.trn *.asm)";
constexpr const char* kDisassembleFilter = "DIS Files (*.DIS *.dis)";
constexpr const char* kSymbolFilter =
    "Label tables (*.SYM *.LST *.LBL *.TXT *.sym *.lst *.lbl *.txt);;All files (*)";
constexpr qint64 kMaxSourceSize = 16 << 20;
constexpr int kDefaultWidth = 860;
constexpr int kDefaultHeight = 600;

// Four uppercase hex digits with leading zeros: 0x1A gives "001A".
QString Hex4(unsigned v) {
  return QString("%1").arg(v, 4, 16, QChar('0')).toUpper();
}

}  // namespace

TfrmDebugger::TfrmDebugger(TVelmoxContext& context, QWidget* parent)
    : QMainWindow(parent),
      FContext(context),
      FSession(context.Emulator.Machine),
      FDisks(context, this, [this](const QString& text) {
        // repaint() draws at once because archivers block the event loop while they run.
        statusBar()->showMessage(text);
        statusBar()->repaint();
      }) {
  setObjectName("frmDebugger");
  setWindowTitle("Velmox Debugger");
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  FView = new TDebuggerView(FSession, FContext.Options, FContext.Dialogs, *this, this);
  FView->ApplyOptions(TPaneFont::CharsetOf(FContext.Emulator.Machine.Roms.Main));
  setCentralWidget(FView);
  frmEmulation = new TfrmEmulation(FContext, *this, this);
  frmEmulation->SetKeyCountry(
      ResolveCountry(TKeyCountry(FContext.Options.Choice(TOptionId::KeyTranslation)), HostKeyCountry()));
  // The recent list is loaded before BuildMenus, which fills the Recent Files menu from it.
  FRecent.Load(FContext.Paths.DataFolder + TRecentFiles::kFileName);
  BuildMenus();
  // Single-shot: each Tick starts the timer again with the wait Step asked for.
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TfrmDebugger::Tick);
  FView->Stopped("F9 runs the MSX");
  PlaceWindows();
  FView->Code()->setFocus();
}

TfrmDebugger::~TfrmDebugger() {
  FTimer.stop();
}

void TfrmDebugger::BuildMenus() {
  // Menus and submenus are made in table order, each the first time its name appears. A submenu's
  // separator is added only when the submenu is created, so later entries of the same submenu do
  // not add more.
  std::map<std::string, QMenu*> menus, submenus;
  for (const TVelmoxCommand& c : VelmoxCommands()) {
    QMenu*& menu = menus[c.Menu];
    if (!menu) menu = menuBar()->addMenu(c.Menu);
    QMenu* into = menu;
    if (c.Submenu) {
      QMenu*& sub = submenus[c.Submenu];
      if (!sub) {
        if (c.SeparatorBefore) menu->addSeparator();
        sub = menu->addMenu(c.Submenu);
      }
      into = sub;
    } else if (c.SeparatorBefore) {
      menu->addSeparator();
    }
    // The Recent Files entry is only the place for the list: its menu is remembered and no action
    // is made.
    if (c.Id == kCmdRecentFiles) {
      FRecentMenu = into;
      continue;
    }
    const std::string key = HotkeyText(c.Id);
    QAction* action =
        into->addAction(QString(c.Caption) + (key.empty() ? "" : "\t" + QString::fromStdString(key)));
    connect(action, &QAction::triggered, this,
            [this, id = c.Id, variant = c.Variant] { RunCommand(id, variant); });
    // Actions are keyed by id and variant, so one command with several variants has one action for
    // each.
    FActions[{c.Id, c.Variant}] = action;
  }
  RebuildRecentMenu();
}

void TfrmDebugger::RebuildRecentMenu() {
  if (!FRecentMenu) return;
  FRecentMenu->clear();
  for (const std::string& file : FRecent.Files()) {
    const QString path = QString::fromStdString(file);
    QAction* a = FRecentMenu->addAction(QFileInfo(path).fileName());
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, path] { InsertImage(path); });
  }
  // An empty list leaves the menu disabled.
  FRecentMenu->setEnabled(!FRecent.Files().empty());
}

QAction* TfrmDebugger::Action(int id, int variant) const {
  const auto it = FActions.find({id, variant});
  return it == FActions.end() ? nullptr : it->second;
}

void TfrmDebugger::PlaceWindows() {
  const TVelmoxOptions& o = FContext.Options;
  const auto known = [&o](TWindowKey k) { return o.Window(k).Known; };
  const auto value = [&o](TWindowKey k) { return o.Window(k).Value; };
  // A saved height of 100 or less is ignored and the default 600 is used.
  const int height = known(TWindowKey::HackYSiz) && value(TWindowKey::HackYSiz) > 100
                         ? value(TWindowKey::HackYSiz)
                         : kDefaultHeight;
  // The debugger is resized before the emulation window is placed, so "beside the debugger" uses
  // the new width.
  resize(kDefaultWidth, height);
  if (known(TWindowKey::HackXLoc) && known(TWindowKey::HackYLoc))
    move(value(TWindowKey::HackXLoc), value(TWindowKey::HackYLoc));
  if (known(TWindowKey::GameXSiz) && known(TWindowKey::GameYSiz) && value(TWindowKey::GameXSiz) > 0 &&
      value(TWindowKey::GameYSiz) > 0)
    frmEmulation->resize(value(TWindowKey::GameXSiz), value(TWindowKey::GameYSiz));
  if (known(TWindowKey::GameXLoc) && known(TWindowKey::GameYLoc))
    frmEmulation->move(value(TWindowKey::GameXLoc), value(TWindowKey::GameYLoc));
  else
    frmEmulation->move(x() + width() + 16, y());  // beside the debugger
  if (known(TWindowKey::DataYSiz) && value(TWindowKey::DataYSiz) > 0)
    FView->SetDataHeight(value(TWindowKey::DataYSiz));
}

void TfrmDebugger::CaptureWindowPlaces() {
  TVelmoxOptions& o = FContext.Options;
  o.SetWindow(TWindowKey::HackXLoc, x());
  o.SetWindow(TWindowKey::HackYLoc, y());
  o.SetWindow(TWindowKey::HackYSiz, height());
  // A full-screen or maximized window saves its normal geometry, so the next start restores a
  // window of normal size; the maximized state goes into GameSize instead.
  const QRect game = frmEmulation->isFullScreen() || frmEmulation->isMaximized()
                         ? frmEmulation->normalGeometry()
                         : frmEmulation->geometry();
  if (game.isValid()) {
    o.SetWindow(TWindowKey::GameXLoc, frmEmulation->isVisible() ? frmEmulation->x() : game.x());
    o.SetWindow(TWindowKey::GameYLoc, frmEmulation->isVisible() ? frmEmulation->y() : game.y());
    o.SetWindow(TWindowKey::GameXSiz, game.width());
    o.SetWindow(TWindowKey::GameYSiz, game.height());
  }
  o.SetChoice(TOptionId::GameSize, frmEmulation->isMaximized() ? 1 : 0);
  o.SetWindow(TWindowKey::DataYSiz, FView->Data()->height());
}

void TfrmDebugger::StartUp(const QString& image, const QString& runName, const TProgramLaunch& launch) {
  show();
  // With HideUnusedWin the emulation window stays hidden until emulation starts, unless it opens
  // maximized.
  const bool hide = FContext.Options.Choice(TOptionId::HideUnusedWin) == 1;
  if (FContext.Options.Choice(TOptionId::GameSize) == 1)
    frmEmulation->showMaximized();
  else if (!hide)
    frmEmulation->show();
  // A named image is autostarted from drive A; otherwise the boot disk is looked for.
  if (!image.isEmpty()) {
    InsertImage(image, runName, TAction::AutostartA);
  } else {
    FDisks.InsertBootDisk();
  }
  QString error;
  if (!launch.Empty() && !RunProgram(launch, &error)) Tell(QMessageBox::Warning, error);
  if (FContext.Options.Choice(TOptionId::WhenLoading) == 1) StartEmulation();
}

// Only a launch with a program stops emulation, adds to the recent list and starts the machine.
// Warnings and the label count are shown even when applying fails.
bool TfrmDebugger::RunProgram(const TProgramLaunch& launch, QString* error) {
  TProgramStart start;
  if (!start.Prepare(launch, error)) return false;
  const bool program = start.HasProgram();
  if (program) StopEmulation("Loading " + QFileInfo(launch.Program).fileName());
  const bool applied = start.Apply(FSession, FContext.Emulator.Loop, error);
  if (program) frmEmulation->UpdatePicture(true);
  FView->Refresh();
  RefreshIOMap();
  QStringList notes = start.Warnings();
  if (!launch.Symbols.isEmpty())
    notes.prepend(
        QString("%1 labels from %2").arg(FSession.Symbols.Size()).arg(QFileInfo(launch.Symbols).fileName()));
  if (!notes.isEmpty()) FView->SetStatus(notes.join("; "));
  if (!applied) return false;
  if (program) {
    AddRecent(launch.Program);
    // A breakpoint on the first instruction stops at once.
    StartEmulation();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Emulation

void TfrmDebugger::StartEmulation() {
  TEmulator& emu = FContext.Emulator;
  if (emu.Running()) return;
  FView->Starting();
  emu.Start();
  FEmulating = true;
  emit EmulationStarted();
  // TakeNewProblem reports each audio problem once rather than at every start.
  if (FContext.Audio && FContext.Audio->TakeNewProblem())
    statusBar()->showMessage(QString::fromStdString(FContext.Audio->Problem()) +
                             "; the clock paces emulation");
  // The meter starts from the current counters, so the indicator covers only this run.
  FMeter.Start(emu.NowMicros(), emu.EmulatedTStates(), emu.Frames(), emu.DisplayedFrames());
  if (!frmEmulation->isVisible()) frmEmulation->show();
  frmEmulation->raise();
  frmEmulation->activateWindow();
  frmEmulation->setFocus();
  UpdateCaption();
  // A zero delay runs the first Tick at the next turn of the event loop.
  FTimer.start(0);
}

void TfrmDebugger::StopEmulation(const QString& why) {
  TEmulator& emu = FContext.Emulator;
  // The timer is stopped first so no Tick runs while stopped.
  FTimer.stop();
  // EmulationStopped is emitted only when a run actually ended, not for calls made while already
  // stopped.
  const bool wasRunning = FEmulating;
  FEmulating = false;
  if (emu.Running()) emu.Stop();
  // The picture shows the state it stopped in, also when that is in the middle of a frame (a
  // program stopped right after it drew).
  emu.VDP.RenderFrame();
  frmEmulation->UpdatePicture(true);
  UpdateCaption();
  FView->Stopped(why);
  RefreshIOMap();
  if (!emu.RTCError().empty()) statusBar()->showMessage(QString::fromStdString(emu.RTCError()));
  // While closing, the window is left alone because closeEvent closes it.
  if (FContext.Options.Choice(TOptionId::HideUnusedWin) == 1 && !FClosing) frmEmulation->hide();
  if (wasRunning) emit EmulationStopped(emu.Machine.CPU.Regs.PC);
}

void TfrmDebugger::Tick() {
  TEmulator& emu = FContext.Emulator;
  // Step runs at most kStepMicros of frames, so the windows keep being drawn between ticks.
  const int64_t wait = emu.Step(kStepMicros);
  frmEmulation->UpdatePicture();
  if (FMeter.Sample(emu.NowMicros(), emu.EmulatedTStates(), emu.Frames(), emu.DisplayedFrames()))
    UpdateCaption();
  if (wait < 0) {
    // The program stopped the machine.
    StopEmulation(StopReason());
    raise();
    activateWindow();
    return;
  }
  // Microseconds rounded up to milliseconds: 1500 µs waits 2 ms and 0 runs the next tick at once.
  FTimer.start(int((wait + 999) / 1000));
}

QString TfrmDebugger::StopReason() const {
  const TMSXMachine& m = FContext.Emulator.Machine;
  const uint16_t pc = m.CPU.Regs.PC;
  // The first match wins. A breakpoint counts only when its opcode is in memory and the address is
  // listed. A HALT is seen one byte before PC (0x76 there) because PC has moved past it, and only
  // with interrupts off.
  if (m.Peek(pc) == TBreakpointList::kBreakOpcode && FSession.Breakpoints.IsListed(pc))
    return "Breakpoint at " + QString::fromStdString(m.BankName(pc)) + ":" + Hex4(pc);
  if (m.CPU.StopAddressSet && pc == m.CPU.StopAddress) return "Arrived at " + Hex4(pc);
  if (!m.CPU.IFF && m.Peek(uint16_t(pc - 1)) == 0x76)
    return "Stopped: HALT with interrupts off at " + Hex4(pc - 1u);
  if (m.Config().IllegalIO == TIllegalIO::Halt && m.LastIllegalPort() >= 0)
    return QString("Stopped: unused port %1h at %2")
        .arg(m.LastIllegalPort(), 2, 16, QChar('0'))
        .arg(Hex4(pc));
  return "Stopped at " + Hex4(pc);
}

void TfrmDebugger::UpdateCaption() {
  const bool active = FContext.Emulator.Running();
  frmEmulation->setWindowTitle(QString::fromStdString(
      EmulationCaption(active, FContext.Options.Choice(TOptionId::PerformanceIndicator), &FMeter)));
}

// Only Whoosh reads pressed; every other hotkey acts on each call, whatever pressed is.
void TfrmDebugger::EmulationHotkey(THotkey hotkey, bool pressed) {
  switch (hotkey) {
    case THotkey::Setup:
      OpenSetup(0);
      break;
    case THotkey::FilesList:
      OpenFilesList();
      break;
    case THotkey::Pause:
      StopEmulation("Paused by the user");
      break;
    case THotkey::Whoosh:
      FContext.Emulator.SetWhoosh(pressed);
      break;
    case THotkey::ResetRun:
      RunCommand(kCmdResetRun);
      break;
    case THotkey::Debug:
      StopEmulation("Stopped by the user");
      raise();
      activateWindow();
      break;
    case THotkey::Exit:
      close();
      break;
    case THotkey::None:
      break;
  }
}

void TfrmDebugger::CommandKey(int id) {
  if (FindCommand(id)) RunCommand(id);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmDebugger::RunCommand(int id, int variant) {
  // Unknown ids are ignored. CommandRun is emitted before the command runs. A command the debugger
  // owns goes to the view first and reaches the switch only when the view does not take it.
  const TVelmoxCommand* command = FindCommand(id);
  if (!command) return;
  emit CommandRun(id, variant);
  if (command->Owner == TCommandOwner::Debugger && FView->RunCommand(id)) return;
  switch (id) {
    case kCmdFilesList:
      // Variant 0 opens the files list; any other variant opens the insert dialog in the data
      // folder.
      if (variant == 0)
        OpenFilesList();
      else
        InsertDialog(QString::fromStdString(FContext.Paths.DataFolder));
      break;
    case kCmdEjectDiskA:
    case kCmdEjectDiskB:
      FDisks.Eject(id == kCmdEjectDiskB ? 1 : 0);
      RefreshIOMap();
      break;
    case kCmdEjectCartridge:
      EjectCartridge();
      break;
    case kCmdLoadSnapshot:
      LoadSnapshot();
      break;
    case kCmdWriteSnapshot:
      WriteSnapshot();
      break;
    case kCmdScreenshot:
      SavePicture();
      break;
    case kCmdOsShell:
      OsShell();
      break;
    case kCmdQuit:
      close();
      break;
    case kCmdRun:
      // Sent to the view instead of starting emulation here.
      FView->RunCommand(kCmdRun);  // steps off a breakpoint under PC first
      break;
    case kCmdIOMap:
      ShowIOMap();
      break;
    case kCmdEditFile:
      AskEditFile();
      break;
    case kCmdAssembleFile:
      AskAssembleFile();
      break;
    case kCmdDisassembleToFile:
      DisassembleToFile();
      break;
    case kCmdLoadSymbols:
      AskLoadSymbols();
      break;
    case kCmdResetRun:
      // A reset alone does not redraw, so the picture is updated before emulation starts.
      FContext.Emulator.Reset();
      frmEmulation->UpdatePicture(true);
      StartEmulation();
      break;
    case kCmdFullScreen:
      if (!frmEmulation->isVisible()) frmEmulation->show();
      frmEmulation->ToggleFullScreen();
      break;
    case kCmdSetup:
      OpenSetup(variant);
      break;
    case kCmdFixedOptions: {
      TfrmFixedOptions dialog(this);
      dialog.exec();
      break;
    }
    case kCmdSaveOptions:
      SaveOptions();
      break;
    case kCmdHelpContents:
    case kCmdHelpHardware:
    case kCmdHelpZ80:
    case kCmdHelpFormats:
      OpenHelp(id);
      break;
    case kCmdAbout:
      Tell(QMessageBox::Information,
           "VELMOX 1.0\nMSX1/MSX2 emulator with a debugger, part of the Korvane suite.\n\n"
           "System ROMs: your own images in roms/ beside the program, else C-BIOS.");
      break;
    default:
      NotSupported();
      break;
  }
}

void TfrmDebugger::Tell(QMessageBox::Icon icon, const QString& text) {
  FContext.Dialogs.Message(this, icon, "Velmox", text);
}

void TfrmDebugger::NotSupported() {
  Tell(QMessageBox::Information, kNotSupported);
}

void TfrmDebugger::keyPressEvent(QKeyEvent* event) {
  // Keys that map to no command go to the base class.
  const int id = velmox::CommandKey(event->key(), event->modifiers());
  if (!FindCommand(id)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  RunCommand(id);
}

void TfrmDebugger::OpenSetup(int page) {
  // Stopped first; the dialog hands its changes back through ApplySetup, given *this.
  StopEmulation("Stopped for the setup");
  TfrmSetup setup(FContext.Options, *this, page, this);
  setup.exec();
}

void TfrmDebugger::ApplySetup(const TVelmoxOptions& options) {
  // The options are taken over before ApplyOptions, which reads them. On failure both the options
  // and the emulator go back to the previous setup, and an error from that second apply is not
  // shown.
  const TVelmoxOptions before = FContext.Options;
  FContext.Options = options;
  std::string error;
  if (!FContext.Emulator.ApplyOptions(options, FContext.BaseConfig, &error)) {
    // The machine cannot run this way: the setup goes back to what ran.
    FContext.Options = before;
    std::string again;
    FContext.Emulator.ApplyOptions(before, FContext.BaseConfig, &again);
    Tell(QMessageBox::Warning, QString::fromStdString(error) + "\n\nThe setup is left as it was.");
  }
  // The key country, picture, caption and pane font are refreshed after failure too, from
  // whichever setup is in force.
  frmEmulation->SetKeyCountry(
      ResolveCountry(TKeyCountry(FContext.Options.Choice(TOptionId::KeyTranslation)), HostKeyCountry()));
  frmEmulation->UpdatePicture(true);
  UpdateCaption();
  FView->ApplyOptions(TPaneFont::CharsetOf(FContext.Emulator.Machine.Roms.Main));
  MachineChanged("Setup applied");
  // The emulation window is hidden only when HideUnusedWin is on and emulation is not running.
  const bool hide = FContext.Options.Choice(TOptionId::HideUnusedWin) == 1 && !FContext.Emulator.Running();
  frmEmulation->setVisible(!hide);
}

void TfrmDebugger::SaveOptions() {
  // Window places are captured first so they go into the saved file.
  CaptureWindowPlaces();
  std::string error;
  if (SaveVelmoxIni(FContext.Paths.Ini(), FContext.Options, &error))
    Tell(QMessageBox::Information, "Setup Saved");
  else
    Tell(QMessageBox::Warning, QString::fromStdString(error));
}

void TfrmDebugger::closeEvent(QCloseEvent* event) {
  // Set before StopEmulation so the emulation window is not hidden while it is being closed.
  FClosing = true;
  StopEmulation("");
  TEmulator& emu = FContext.Emulator;
  std::string error;
  if (!emu.Machine.SaveRTCIfDirty(&error)) Tell(QMessageBox::Warning, QString::fromStdString(error));
  if (FContext.Options.Choice(TOptionId::AutosaveOptions) == 1) {
    CaptureWindowPlaces();
    if (!SaveVelmoxIni(FContext.Paths.Ini(), FContext.Options, &error))
      Tell(QMessageBox::Warning, QString::fromStdString(error));
  }
  FRecent.Save(FContext.Paths.DataFolder + TRecentFiles::kFileName);
  // The disk commands run last: written archive images go back into their archives and the
  // temporary images are removed.
  FDisks.Finish();
  frmEmulation->close();
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// Files

bool TfrmDebugger::InsertImage(const QString& path, const QString& runName, TAction action) {
  // The extension decides, in any case: rom, bin and sna are handled here and anything else goes
  // to the disk drives.
  const QString suffix = QFileInfo(path).suffix().toLower();
  TEmulator& emu = FContext.Emulator;
  if (suffix == "rom") {
    std::string error;
    if (!emu.Machine.LoadCartridge(path.toStdString(), &error)) {
      Tell(QMessageBox::Warning, QString::fromStdString(error));
      return false;
    }
    AddRecent(path);
    frmEmulation->UpdatePicture(true);
    MachineChanged("Cartridge inserted: " + QFileInfo(path).fileName());
    statusBar()->showMessage("Cartridge " + path);
    return true;
  }
  if (suffix == "bin") {
    QString error;
    // A .bin file is started as a program, with no symbols.
    if (RunProgram({path, {}, {}}, &error)) return true;
    Tell(QMessageBox::Warning, error);
    return false;
  }
  if (suffix == "sna") {
    // The running state is remembered so that a snapshot loaded mid-run goes on running
    // afterwards.
    const bool was = emu.Running();
    StopEmulation("");
    TSnapshotExtras extras;
    std::string error;
    if (!LoadSnapshotFile(path.toStdString(), emu.Machine, emu.VDP, extras, &error)) {
      Tell(QMessageBox::Warning, QString::fromStdString(error));
      return false;
    }
    // The loop's timing comes from the snapshot, and the frame is rendered so the picture shows
    // the loaded screen.
    emu.Loop.SetTiming(extras.Timing);
    emu.VDP.RenderFrame();
    frmEmulation->UpdatePicture(true);
    AddRecent(path);
    MachineChanged("Snapshot loaded: " + QFileInfo(path).fileName());
    if (was) StartEmulation();
    return true;
  }
  // Only InsertB uses drive B; the run name is passed on only for AutostartA.
  const int drive = action == TAction::InsertB ? 1 : 0;
  if (!FDisks.Insert(drive, path, action == TAction::AutostartA ? runName : QString())) return false;
  AddRecent(path);
  RefreshIOMap();
  return true;
}

bool TfrmDebugger::InsertListed(const QString& path, const QString& runName, TAction action) {
  if (!InsertImage(path, runName, action)) return false;
  if (action == TAction::AutostartA) {
    // The disk (or cartridge) starts from a fresh boot.
    if (QFileInfo(path).suffix().toLower() != "rom") FContext.Emulator.Reset();
    frmEmulation->UpdatePicture(true);
    StartEmulation();
  }
  return true;
}

bool TfrmDebugger::ListDirectory(const QString& path, QString* listing, QString* error) {
  return FDisks.Directory(path, listing, error);
}

bool TfrmDebugger::InsertDialog(const QString& folder) {
  StopEmulation("Stopped to insert a disk or cartridge");
  const QString path = FContext.Dialogs.OpenFile(this, "Insert Disk...", folder, kImageFilter);
  // A cancelled dialog gives an empty path and false.
  return !path.isEmpty() && InsertImage(path);
}

void TfrmDebugger::OpenFilesList() {
  StopEmulation("Stopped for the floppy menu");
  TfrmFilesList list(QString::fromStdString(FContext.Paths.FilesList()), *this, FContext.Dialogs, this);
  list.exec();
}

void TfrmDebugger::FileDropped(const QString& path) {
  if (!IsInsertableImage(path)) return;
  InsertImage(path);
}

void TfrmDebugger::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted only when DraggedImage finds a path in it.
  if (!DraggedImage(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmDebugger::dropEvent(QDropEvent* event) {
  const QString path = DraggedImage(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  FileDropped(path);
}

void TfrmDebugger::AddRecent(const QString& path) {
  // Stored as an absolute path so the entry still opens whatever the working folder is.
  FRecent.Add(QFileInfo(path).absoluteFilePath().toStdString());
  RebuildRecentMenu();
}

void TfrmDebugger::EjectCartridge() {
  TEmulator& emu = FContext.Emulator;
  emu.Machine.EjectCartridge();
  frmEmulation->UpdatePicture(true);
  MachineChanged("Cartridge ejected; the machine was reset");
}

void TfrmDebugger::LoadSnapshot() {
  StopEmulation("Stopped to load a snapshot");
  const QString folder = QString::fromStdString(FContext.Paths.SnapFolder());
  const QString path = FContext.Dialogs.OpenFile(this, "Load snapshot", folder, kSnapshotFilter);
  if (!path.isEmpty()) InsertImage(path);
}

void TfrmDebugger::WriteSnapshot() {
  StopEmulation("Stopped to write a snapshot");
  TEmulator& emu = FContext.Emulator;
  std::string error;
  const std::string folder = FContext.Paths.SnapFolder();
  // The snapshot folder is created first so the save dialog opens inside it.
  if (!MakeFolder(folder, &error)) {
    Tell(QMessageBox::Warning, "FAILED\n" + QString::fromStdString(error));
    return;
  }
  const QString cart = QString::fromStdString(emu.Machine.Cartridge.FileName());
  // The suggested name is the cartridge's base name in upper case, else VELMOX.
  const QString name = cart.isEmpty() ? "VELMOX" : QFileInfo(cart).completeBaseName().toUpper();
  QString path = FContext.Dialogs.SaveFile(this, "Write snapshot",
                                           QString::fromStdString(folder) + name + ".SNA", kSnapshotFilter);
  if (path.isEmpty()) return;
  // A name typed without an extension gets kSnapshotExtension.
  if (QFileInfo(path).suffix().isEmpty()) path += kSnapshotExtension;
  TSnapshotExtras extras;
  extras.Timing = emu.Loop.Timing();
  bool saved = false;
  // Breakpoints put kBreakOpcode into memory (StopReason peeks for it), so the save runs inside
  // WithoutOpcodes.
  FSession.Breakpoints.WithoutOpcodes(
      [&] { saved = SaveSnapshotFile(path.toStdString(), emu.Machine, emu.VDP, extras, &error); });
  if (!saved) {
    Tell(QMessageBox::Warning, "FAILED\n" + QString::fromStdString(error));
    return;
  }
  AddRecent(path);
  statusBar()->showMessage("Snapshot written: " + path);
}

void TfrmDebugger::SavePicture() {
  const QString suggested = QString::fromStdString(FContext.Paths.DataFolder) + "VELMOX.PNG";
  const QString path =
      FContext.Dialogs.SaveFile(this, "Save picture", suggested, "PNG pictures (*.png *.PNG)");
  if (path.isEmpty()) return;
  QString error;
  if (!SaveFrameImage(FContext.Emulator.VDP, path, "PNG", &error)) {
    Tell(QMessageBox::Warning, "Cannot write " + error);
    return;
  }
  statusBar()->showMessage("Picture saved: " + path);
}

void TfrmDebugger::OsShell() {
  StopEmulation("Stopped for the OS shell");
  // The shell comes from $SHELL and needs a terminal emulator found through the executable search.
  const TShellCommand command = FindShellCommand(qEnvironmentVariable("SHELL"), [](const QString& name) {
    return QStandardPaths::findExecutable(name);
  });
  if (command.Program.isEmpty()) {
    Tell(QMessageBox::Warning,
         "No terminal emulator found to run the shell in (looked for " + ShellTerminalNames() + ").");
    return;
  }
  RunAndWait(command, QString::fromStdString(FContext.Paths.DataFolder));
}

// Waited for, with the windows still drawn; input goes to the program meanwhile.
bool TfrmDebugger::RunAndWait(const TShellCommand& command, const QString& folder) {
  QProcess process;
  // An empty folder keeps the current working folder.
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(command.Program, command.Arguments);
  if (!process.waitForStarted()) {
    Tell(QMessageBox::Warning, "Cannot start " + command.Program + ": " + process.errorString());
    return false;
  }
  // The window is disabled while the nested event loop runs, so menus and keys cannot start
  // commands but the windows are still drawn.
  setEnabled(false);
  QEventLoop loop;
  connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // A process that ended before the connection would never emit finished, so the loop runs only
  // while it is still running.
  if (process.state() != QProcess::NotRunning) loop.exec();
  setEnabled(true);
  return true;
}

void TfrmDebugger::OpenHelp(int id) {
  const char* page = id == kCmdHelpHardware  ? "hardware.html"
                     : id == kCmdHelpZ80     ? "z80.html"
                     : id == kCmdHelpFormats ? "formats.html"
                                             : "index.html";
  // One help window is kept as a child and reused.
  auto* help = findChild<TfrmHelp*>();
  if (!help) help = new TfrmHelp(QString::fromStdString(FContext.Paths.ProgramFolder) + "velmox-help/", this);
  if (!help->ShowPage(page)) {
    Tell(QMessageBox::Warning, help->ErrorText());
    return;
  }
  help->show();
  help->raise();
  help->activateWindow();
}

}  // namespace velmox

// ---------------------------------------------------------------------------------------------
// Debugger tools

namespace velmox {

void TfrmDebugger::MachineChanged(const QString& why) {
  // Breakpoints whose memory went away with the change are dropped before the view redraws.
  FSession.Breakpoints.DropLost();
  FView->Stopped(why);
  RefreshIOMap();
}

void TfrmDebugger::ShowIOMap() {
  if (!frmIOMap) {
    // Made on first use, below the emulation window.
    frmIOMap = new TfrmIOMap(this);
    frmIOMap->move(x() + width() + 16, frmEmulation->y() + frmEmulation->height() + 40);  // below the picture
  }
  frmIOMap->show();
  RefreshIOMap();
  frmIOMap->raise();
}

void TfrmDebugger::RefreshIOMap() {
  // A hidden or never-opened map is not rebuilt.
  if (!frmIOMap || !frmIOMap->isVisible()) return;
  TEmulator& emu = FContext.Emulator;
  frmIOMap->Fill(BuildIOMap(emu.Machine, emu.VDP, emu.Loop.Line(), FContext.Disks));
}

QString TfrmDebugger::FileFolder() const {
  // Until a file has been chosen, the data folder is used.
  return FLastFolder.isEmpty() ? QString::fromStdString(FContext.Paths.DataFolder) : FLastFolder;
}

void TfrmDebugger::AskEditFile() {
  const QString path = FContext.Dialogs.OpenFile(this, "Edit file...", FileFolder(), TfrmEditor::kFilter);
  if (path.isEmpty()) return;
  FLastFolder = QFileInfo(path).absolutePath();
  EditFile(path);
}

void TfrmDebugger::EditFile(const QString& path, int line) {
  // Choice 0 means the user's own editor.
  if (FContext.Options.Choice(TOptionId::Editor) == 0) {
    EditOutside(path);
    return;
  }
  // The built-in editor is made once, placed from the saved values (heights of 100 or less
  // ignored), and its place is stored when it closes.
  if (!frmEditor) {
    frmEditor = new TfrmEditor(*this, FContext.Dialogs, this);
    frmEditor->setWindowFlag(Qt::Window);
    const TVelmoxOptions& o = FContext.Options;
    if (o.Window(TWindowKey::PymXLoc).Known && o.Window(TWindowKey::PymYLoc).Known)
      frmEditor->move(o.Window(TWindowKey::PymXLoc).Value, o.Window(TWindowKey::PymYLoc).Value);
    if (o.Window(TWindowKey::PymYSiz).Known && o.Window(TWindowKey::PymYSiz).Value > 100)
      frmEditor->resize(frmEditor->width(), o.Window(TWindowKey::PymYSiz).Value);
    connect(frmEditor, &TfrmEditor::Closing, this, [this] {
      TVelmoxOptions& options = FContext.Options;
      options.SetWindow(TWindowKey::PymXLoc, frmEditor->x());
      options.SetWindow(TWindowKey::PymYLoc, frmEditor->y());
      options.SetWindow(TWindowKey::PymYSiz, frmEditor->height());
    });
  } else if (frmEditor->Path() != path && !frmEditor->close()) {
    return;  // the user kept the other file open
  }
  // When closing the old editor left the pointer null, the call repeats and builds a new window.
  if (!frmEditor) return EditFile(path, line);
  QString error;
  if (!frmEditor->Open(path, &error)) {
    Tell(QMessageBox::Warning, error);
    return;
  }
  frmEditor->GoToLine(line);
  frmEditor->show();
  frmEditor->raise();
  frmEditor->activateWindow();
}

// The user's own editor works on a copy (VELMOXXX.TMP); a changed copy is saved back.
void TfrmDebugger::EditOutside(const QString& path) {
  const QString temp = QDir(FContext.TempFolder).filePath(kEditorTempName);
  // Any old copy is removed first. A file that does not exist yet is not copied, so the editor
  // starts on a new file.
  QFile::remove(temp);
  if (QFile::exists(path) && !QFile::copy(path, temp)) {
    Tell(QMessageBox::Warning, "Cannot copy " + path + " to " + temp);
    return;
  }
  QString setting = qEnvironmentVariable("VISUAL");
  if (setting.trimmed().isEmpty()) setting = qEnvironmentVariable("EDITOR");
  const TEditorCommand editor = FindEditorCommand(
      setting, temp, [](const QString& name) { return QStandardPaths::findExecutable(name); });
  if (!editor.Error.isEmpty()) {
    Tell(QMessageBox::Warning, editor.Error);
    return;
  }
  if (!RunAndWait(editor.Command, {})) return;
  QFile copy(temp);
  // With no copy left after editing nothing is written back.
  if (!copy.exists() || !copy.open(QIODevice::ReadOnly)) return;
  const QByteArray edited = copy.readAll();
  QFile original(path);
  const QByteArray before = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
  // The copy is written back only when its bytes differ from the file's current contents.
  if (edited == before) return;
  std::string error;
  if (!common::SaveWholeFile(path.toStdString(), std::string_view(edited.constData(), size_t(edited.size())),
                             &error))
    Tell(QMessageBox::Warning, QString::fromStdString(error));
}

void TfrmDebugger::AskAssembleFile() {
  const QString path = FContext.Dialogs.OpenFile(this, "Assemble file...", FileFolder(), kAssembleFilter);
  if (path.isEmpty()) return;
  FLastFolder = QFileInfo(path).absolutePath();
  AssembleFile(path, false);
}

void TfrmDebugger::AssembleFile(const QString& path, bool run) {
  StopEmulation("Stopped to assemble a file");
  QFile file(path);
  // The size is checked before opening; files over 16 MB are refused.
  if (file.size() > kMaxSourceSize || !file.open(QIODevice::ReadOnly)) {
    Tell(QMessageBox::Warning, file.size() > kMaxSourceSize
                                   ? path + " is larger than 16 MB"
                                   : "Cannot read " + path + ": " + file.errorString());
    return;
  }
  const QByteArray source = file.readAll();
  TSourceAssembler assembler;
  TfrmAssemble dialog(QFileInfo(path).fileName(), source.toStdString(), assembler, this);
  // The symbol-file choice carries over from one assembly to the next.
  dialog.chkSymbols->setChecked(FWriteSymbols);
  dialog.SetCloseWhenClean(run);
  const int result = dialog.exec();
  FWriteSymbols = dialog.chkSymbols->isChecked();
  if (result == TfrmAssemble::EditFile) {
    EditFile(path, assembler.FirstErrorLine());
    return;
  }
  // Memory is written only after a finished run with no errors; a cancelled run changes nothing.
  if (!dialog.Finished() || assembler.ErrorCount() > 0) {
    FView->SetStatus(dialog.Finished() ? "Not assembled into memory: the file has errors"
                                       : "Assembly cancelled");
    return;
  }
  // The output goes into memory (unless the source says .norewrite), its labels to the panes.
  int first = -1;
  size_t bytes = 0;
  // The first run's address becomes the start, and bytes are counted even under .norewrite, so the
  // status shows the size either way.
  assembler.ForEachRun([&](uint16_t address, const uint8_t* data, size_t count) {
    if (first < 0) first = address;
    bytes += count;
    if (assembler.NoRewrite()) return;
    for (size_t i = 0; i < count; ++i) FSession.Write(uint16_t(address + i), data[i]);
  });
  // Labels reach the session even when nothing was written to memory.
  for (const TAsmSymbol& label : assembler.Labels()) FSession.Symbols.Add(label.Name, uint16_t(label.Value));
  QString status = QString("%1: %2 bytes%3")
                       .arg(QFileInfo(path).fileName())
                       .arg(bytes)
                       .arg(assembler.NoRewrite() ? " (.norewrite: not written)" : " written");
  if (FWriteSymbols) {
    const QString symbols = QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".SYM";
    std::string error;
    if (!common::SaveWholeFile(symbols.toStdString(),
                               assembler.SymbolFile(QFileInfo(path).fileName().toStdString()), &error))
      Tell(QMessageBox::Warning, QString::fromStdString(error));
    else
      status += ", labels in " + QFileInfo(symbols).fileName();
  }
  FView->SetStatus(status);
  FView->Refresh();
  // Rebuild and Run starts at the first run's address, with HALT cleared, through the view's Run.
  if (run && first >= 0 && !assembler.NoRewrite()) {
    FContext.Emulator.Machine.CPU.Regs.PC = uint16_t(first);
    FContext.Emulator.Machine.CPU.Halted = 0;
    FView->RunCommand(kCmdRun);
  }
}

void TfrmDebugger::DisassembleToFile() {
  QString text;
  if (!FContext.Dialogs.Ask(this, "Number of Bytes to Disassemble", text)) return;
  // The count is an expression evaluated by the session, accepted only from 1 to 0x10000.
  const std::optional<int32_t> count = FSession.Evaluate(text.toStdString());
  if (!count || *count <= 0 || *count > 0x10000) {
    Tell(QMessageBox::Information, "Huh?");
    return;
  }
  const QString path = FContext.Dialogs.SaveFile(
      this, "Disassemble to file...", QDir(FileFolder()).filePath("VELMOX.DIS"), kDisassembleFilter);
  if (path.isEmpty()) return;
  std::string error;
  if (!common::SaveWholeFile(path.toStdString(),
                             FSession.Disassembly(FView->Code()->Cursor(), uint32_t(*count)), &error)) {
    Tell(QMessageBox::Warning, QString::fromStdString(error));
    return;
  }
  FView->SetStatus("Disassembly written: " + path);
}

void TfrmDebugger::AskLoadSymbols() {
  const QString path = FContext.Dialogs.OpenFile(this, "Load symbols...", FileFolder(), kSymbolFilter);
  if (path.isEmpty()) return;
  QString error;
  if (!LoadSymbols(path, &error)) Tell(QMessageBox::Warning, error);
}

bool TfrmDebugger::LoadSymbols(const QString& path, QString* error) {
  std::string reason;
  // The status counts the growth of the symbol table; the last folder changes only after a
  // successful load.
  const size_t before = FSession.Symbols.Size();
  if (!FSession.Symbols.Load(path.toStdString(), &reason)) {
    if (error) *error = QString::fromStdString(reason);
    return false;
  }
  FLastFolder = QFileInfo(path).absolutePath();
  FView->SetStatus(
      QString("%1 labels from %2").arg(FSession.Symbols.Size() - before).arg(QFileInfo(path).fileName()));
  FView->Refresh();
  return true;
}

}  // namespace velmox
