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

#include "emulator/machine/KeyTranslation.h"
#include "emulator/shell/FormFixedOptions.h"
#include "emulator/shell/FormHelp.h"
#include "emulator/shell/FrameImage.h"
#include "emulator/shell/MachineStateView.h"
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
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 520;

QString Hex4(unsigned v) {
  return QString("%1").arg(v, 4, 16, QChar('0')).toUpper();
}

}  // namespace

TfrmDebugger::TfrmDebugger(TVelmoxContext& context, QWidget* parent)
    : QMainWindow(parent), FContext(context), FDisks(context, this, [this](const QString& text) {
        statusBar()->showMessage(text);
        statusBar()->repaint();
      }) {
  setObjectName("frmDebugger");
  setWindowTitle("Velmox Debugger");
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  FDebuggerArea = new QWidget(this);
  FDebuggerArea->setObjectName("pnlDebugger");
  auto* layout = new QVBoxLayout(FDebuggerArea);
  layout->setContentsMargins(0, 0, 0, 0);
  FStateView = new TMachineStateView(FDebuggerArea);
  layout->addWidget(FStateView);
  setCentralWidget(FDebuggerArea);
  frmEmulation = new TfrmEmulation(FContext, *this, this);
  frmEmulation->SetKeyCountry(
      ResolveCountry(TKeyCountry(FContext.Options.Choice(TOptionId::KeyTranslation)), HostKeyCountry()));
  FRecent.Load(FContext.Paths.DataFolder + TRecentFiles::kFileName);
  BuildMenus();
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TfrmDebugger::Tick);
  FStateView->Refresh(FContext.Emulator, "");
  statusBar()->showMessage("F9 runs the MSX");
  PlaceWindows();
}

TfrmDebugger::~TfrmDebugger() {
  FTimer.stop();
}

void TfrmDebugger::BuildMenus() {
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
    if (c.Id == kCmdRecentFiles) {
      FRecentMenu = into;
      continue;
    }
    const std::string key = HotkeyText(c.Id);
    QAction* action =
        into->addAction(QString(c.Caption) + (key.empty() ? "" : "\t" + QString::fromStdString(key)));
    if (c.Owner != TCommandOwner::Shell) action->setStatusTip(kNotSupported);
    connect(action, &QAction::triggered, this,
            [this, id = c.Id, variant = c.Variant] { RunCommand(id, variant); });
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
  const int height = known(TWindowKey::HackYSiz) && value(TWindowKey::HackYSiz) > 100
                         ? value(TWindowKey::HackYSiz)
                         : kDefaultHeight;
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
}

void TfrmDebugger::CaptureWindowPlaces() {
  TVelmoxOptions& o = FContext.Options;
  o.SetWindow(TWindowKey::HackXLoc, x());
  o.SetWindow(TWindowKey::HackYLoc, y());
  o.SetWindow(TWindowKey::HackYSiz, height());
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
}

void TfrmDebugger::StartUp(const QString& image, const QString& runName) {
  show();
  const bool hide = FContext.Options.Choice(TOptionId::HideUnusedWin) == 1;
  if (FContext.Options.Choice(TOptionId::GameSize) == 1)
    frmEmulation->showMaximized();
  else if (!hide)
    frmEmulation->show();
  if (!image.isEmpty()) {
    InsertImage(image, runName, TAction::AutostartA);
  } else {
    FDisks.InsertBootDisk();
  }
  if (FContext.Options.Choice(TOptionId::WhenLoading) == 1) StartEmulation();
}

// ---------------------------------------------------------------------------------------------
// Emulation

void TfrmDebugger::StartEmulation() {
  TEmulator& emu = FContext.Emulator;
  if (emu.Running()) return;
  emu.Start();
  if (FContext.Audio && FContext.Audio->TakeNewProblem())
    statusBar()->showMessage(QString::fromStdString(FContext.Audio->Problem()) +
                             "; the clock paces emulation");
  FMeter.Start(emu.NowMicros(), emu.EmulatedTStates(), emu.Frames(), emu.DisplayedFrames());
  if (!frmEmulation->isVisible()) frmEmulation->show();
  frmEmulation->raise();
  frmEmulation->activateWindow();
  frmEmulation->setFocus();
  UpdateCaption();
  FTimer.start(0);
}

void TfrmDebugger::StopEmulation(const QString& why) {
  TEmulator& emu = FContext.Emulator;
  FTimer.stop();
  if (emu.Running()) emu.Stop();
  frmEmulation->UpdatePicture();
  UpdateCaption();
  FStateView->Refresh(emu, why);
  if (!emu.RTCError().empty()) statusBar()->showMessage(QString::fromStdString(emu.RTCError()));
  if (FContext.Options.Choice(TOptionId::HideUnusedWin) == 1 && !FClosing) frmEmulation->hide();
}

void TfrmDebugger::Tick() {
  TEmulator& emu = FContext.Emulator;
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
  FTimer.start(int((wait + 999) / 1000));
}

QString TfrmDebugger::StopReason() const {
  const TMSXMachine& m = FContext.Emulator.Machine;
  const uint16_t pc = m.CPU.Regs.PC;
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
  const TVelmoxCommand* command = FindCommand(id);
  if (!command) return;
  emit CommandRun(id, variant);
  if (command->Owner != TCommandOwner::Shell) {
    NotSupported();
    return;
  }
  switch (id) {
    case kCmdFilesList:
      if (variant == 0)
        OpenFilesList();
      else
        InsertDialog(QString::fromStdString(FContext.Paths.DataFolder));
      break;
    case kCmdEjectDiskA:
    case kCmdEjectDiskB:
      FDisks.Eject(id == kCmdEjectDiskB ? 1 : 0);
      FStateView->Refresh(FContext.Emulator, "Disk ejected");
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
      StartEmulation();
      break;
    case kCmdResetRun:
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
  const int id = velmox::CommandKey(event->key(), event->modifiers());
  if (!FindCommand(id)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  RunCommand(id);
}

void TfrmDebugger::OpenSetup(int page) {
  StopEmulation("Stopped for the setup");
  TfrmSetup setup(FContext.Options, *this, page, this);
  setup.exec();
}

void TfrmDebugger::ApplySetup(const TVelmoxOptions& options) {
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
  frmEmulation->SetKeyCountry(
      ResolveCountry(TKeyCountry(FContext.Options.Choice(TOptionId::KeyTranslation)), HostKeyCountry()));
  frmEmulation->UpdatePicture(true);
  UpdateCaption();
  FStateView->Refresh(FContext.Emulator, "Setup applied");
  const bool hide = FContext.Options.Choice(TOptionId::HideUnusedWin) == 1 && !FContext.Emulator.Running();
  frmEmulation->setVisible(!hide);
}

void TfrmDebugger::SaveOptions() {
  CaptureWindowPlaces();
  std::string error;
  if (SaveVelmoxIni(FContext.Paths.Ini(), FContext.Options, &error))
    Tell(QMessageBox::Information, "Setup Saved");
  else
    Tell(QMessageBox::Warning, QString::fromStdString(error));
}

void TfrmDebugger::closeEvent(QCloseEvent* event) {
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
  FDisks.Finish();
  frmEmulation->close();
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// Files

bool TfrmDebugger::InsertImage(const QString& path, const QString& runName, TAction action) {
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
    FStateView->Refresh(emu, "Cartridge inserted: " + QFileInfo(path).fileName());
    statusBar()->showMessage("Cartridge " + path);
    return true;
  }
  if (suffix == "sna") {
    const bool was = emu.Running();
    StopEmulation("");
    TSnapshotExtras extras;
    std::string error;
    if (!LoadSnapshotFile(path.toStdString(), emu.Machine, emu.VDP, extras, &error)) {
      Tell(QMessageBox::Warning, QString::fromStdString(error));
      return false;
    }
    emu.Loop.SetTiming(extras.Timing);
    emu.VDP.RenderFrame();
    frmEmulation->UpdatePicture(true);
    AddRecent(path);
    FStateView->Refresh(emu, "Snapshot loaded: " + QFileInfo(path).fileName());
    if (was) StartEmulation();
    return true;
  }
  const int drive = action == TAction::InsertB ? 1 : 0;
  if (!FDisks.Insert(drive, path, action == TAction::AutostartA ? runName : QString())) return false;
  AddRecent(path);
  FStateView->Refresh(emu, FDisks.DriveText(drive));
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
  if (!DraggedImage(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmDebugger::dropEvent(QDropEvent* event) {
  const QString path = DraggedImage(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  FileDropped(path);
}

void TfrmDebugger::AddRecent(const QString& path) {
  FRecent.Add(QFileInfo(path).absoluteFilePath().toStdString());
  RebuildRecentMenu();
}

void TfrmDebugger::EjectCartridge() {
  TEmulator& emu = FContext.Emulator;
  emu.Machine.EjectCartridge();
  frmEmulation->UpdatePicture(true);
  FStateView->Refresh(emu, "Cartridge ejected; the machine was reset");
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
  if (!MakeFolder(folder, &error)) {
    Tell(QMessageBox::Warning, "FAILED\n" + QString::fromStdString(error));
    return;
  }
  const QString cart = QString::fromStdString(emu.Machine.Cartridge.FileName());
  const QString name = cart.isEmpty() ? "VELMOX" : QFileInfo(cart).completeBaseName().toUpper();
  QString path = FContext.Dialogs.SaveFile(this, "Write snapshot",
                                           QString::fromStdString(folder) + name + ".SNA", kSnapshotFilter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += kSnapshotExtension;
  TSnapshotExtras extras;
  extras.Timing = emu.Loop.Timing();
  if (!SaveSnapshotFile(path.toStdString(), emu.Machine, emu.VDP, extras, &error)) {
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
  const TShellCommand command = FindShellCommand(qEnvironmentVariable("SHELL"), [](const QString& name) {
    return QStandardPaths::findExecutable(name);
  });
  if (command.Program.isEmpty()) {
    Tell(QMessageBox::Warning,
         "No terminal emulator found to run the shell in (looked for " + ShellTerminalNames() + ").");
    return;
  }
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(FContext.Paths.DataFolder));
  process.start(command.Program, command.Arguments);
  if (!process.waitForStarted()) {
    Tell(QMessageBox::Warning, "Cannot start " + command.Program + ": " + process.errorString());
    return;
  }
  // Waited for, with the windows still drawn; input goes to the shell meanwhile.
  setEnabled(false);
  QEventLoop loop;
  connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  if (process.state() != QProcess::NotRunning) loop.exec();
  setEnabled(true);
}

void TfrmDebugger::OpenHelp(int id) {
  const char* page = id == kCmdHelpHardware  ? "hardware.html"
                     : id == kCmdHelpZ80     ? "z80.html"
                     : id == kCmdHelpFormats ? "formats.html"
                                             : "index.html";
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
