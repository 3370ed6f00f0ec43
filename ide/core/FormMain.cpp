#include "ide/core/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <cstdlib>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNMDIForm.h"
#include "ide/base/TellTail.h"
#include "ide/build/BuildCommands.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/FileDrops.h"
#include "ide/core/FormSettings.h"
#include "ide/core/FormSplash.h"
#include "ide/core/FormTips.h"
#include "ide/core/HelpViewer.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"
#include "ide/core/MainActions.h"
#include "ide/core/MainCommands.h"
#include "ide/core/MainWindowLook.h"
#include "ide/core/SideBarMenu.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/EditorCommands.h"
#include "ide/editor/FormEditChild.h"
#include "ide/hexedit/HexEditCommands.h"
#include "ide/media/MediaCommands.h"
#include "ide/printing/PrintCommands.h"
#include "ide/projects/FormProjectManager.h"
#include "ide/projects/ProjectCommands.h"
#include "ide/run/ProgramChoice.h"
#include "ide/run/RunCommands.h"
#include "ide/run/VelmoxRun.h"
#include "ide/search/SearchCommands.h"

namespace korvane {

namespace {

// The lock-key lamps the kernel exposes; a desktop session without them shows no lamps.
QStringList LockLeds(const QString& suffix) {
  QStringList paths;
  const QDir leds(QStringLiteral("/sys/class/leds"));
  for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name.endsWith(suffix)) paths << leds.filePath(name) + QStringLiteral("/brightness");
  return paths;
}

bool AnyLedOn(const QStringList& paths) {
  for (const QString& path : paths) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.read(8).trimmed().toInt() > 0) return true;
  }
  return false;
}

}  // namespace

TfrmMain::TfrmMain(TKVNCore& core, TTellTail* tellTail, QWidget* parent)
    : QMainWindow(parent), FCore(core), FTellTail(tellTail) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvane"));
  ProcessArguments = QCoreApplication::arguments();
  OnOpenProject = [this](const QString& path) { OpenProjectFile(path); };
  TickCount = [] { return QDateTime::currentMSecsSinceEpoch(); };
  OnTerminate = [] { QCoreApplication::exit(0); };
  OnBruteForceExit = [] { std::_Exit(1); };
  QToolTip::setFont(VerdanaFont(8));

  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea);
  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  RegisterCommands();
  CreateTimers();
  qApp->installEventFilter(this);
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::ScheduleUpdate);
  connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { SyncMergedMenu(); });

  // Creation steps. The dock panels, the print header and footer and the drop target
  // are set up by the window's own later parts.
  PluginScanFolder = FCore.ProgramFolder + QStringLiteral("Plug-Ins/");
  // Left-overs of the report component's temporary files.
  const QDir folder(FCore.ProgramFolder);
  for (const QString& name : folder.entryList({QStringLiteral("qr*.tmp")}, QDir::Files))
    QFile::remove(folder.filePath(name));
  PluginManagerFolder = FCore.ProgramFolder + QStringLiteral("Modules/");
  FLockLeds[0] = LockLeds(QStringLiteral("::numlock"));
  FLockLeds[1] = LockLeds(QStringLiteral("::capslock"));
  FLockLeds[2] = LockLeds(QStringLiteral("::scrolllock"));

  // Child windows, tab strip, dock panels (left and right closed) and the drop target.
  ChildWindows = InstallChildWindows(this, mdiArea, FCore.Settings);
  FActions->MarkHandled(QStringLiteral("acnWindowArrangeToFit"));
  DockPanels = TDockPanels::OfWindow(this);
  FileDrops = new TFileDrops(this);
  // Docking messages belong in the status bar's last panel, not in a passing message.
  DockPanels->StatusText = [this](const QString& text) { ShowPanelStatus(text); };

  UpdateActions();
  // Visible, but closed to input until the start-up timer's second tick.
  setEnabled(false);
  resize(800, 600);
  FStartTick.start();
  show();
}

TfrmMain::~TfrmMain() {
  // Taken apart in order while all of it is whole: nothing of this window may run for a
  // half-destroyed frame (an update pass on the area's last activation signal, a filter asking
  // a dying area for its viewport), so the signals and filters go first, then the children.
  qApp->removeEventFilter(this);
  disconnect(mdiArea, nullptr, this, nullptr);
  // The project manager's end would schedule an update on this frame.
  if (ProjectManager) disconnect(ProjectManager, nullptr, this, nullptr);
  for (QTimer* timer : {tmrStartup, tmrProcess, tmrPoll, tmrUpdate}) timer->stop();
  delete FileDrops;
  FileDrops = nullptr;
  delete ChildWindows;
  ChildWindows = nullptr;
  delete DockPanels;
  DockPanels = nullptr;
  qDeleteAll(mdiArea->subWindowList());
  if (FHelp) delete FHelp.data();
  UnloadPlugins();
}

QAction* TfrmMain::Action(const QString& name) const {
  return FActions->Action(name);
}

void TfrmMain::CreateActions() {
  FActions = std::make_unique<TMainActions>(this, MainActionTable());
  FActions->OnUpdated = [this] { UpdateStatusBar(); };
  acnNew = Action("acnNew");
  acnNewAndAdd = Action("acnNewAndAdd");
  acnOpen = Action("acnOpen");
  acnOpenProject = Action("acnOpenProject");
  acnSave = Action("acnSave");
  acnSaveAs = Action("acnSaveAs");
  acnSaveProjectAs = Action("acnSaveProjectAs");
  acnSaveAll = Action("acnSaveAll");
  acnCloseAll = Action("acnCloseAll");
  actnCloseAllIP = Action("actnCloseAllIP");
  acnExit = Action("acnExit");
  actnControlChars = Action("actnControlChars");
  acnCompileFile = Action("acnCompileFile");
  acnBuildProject = Action("acnBuildProject");
  actnHelpOn = Action("actnHelpOn");
  acnStatusUpdate = Action("acnStatusUpdate");
  mntmNextWindow = Action("mntmNextWindow");
  mntmPreviousWindow = Action("mntmPreviousWindow");

  for (const char* name : {"acntlbrStandard", "acntlbrEdit", "acntlbrWindow", "acnShowProjectManager",
                           "actnShowSpaces", "actnShowTabs", "actnShowEOL"})
    Action(name)->setCheckable(true);
  // Ctrl+F1 is shown by three entries and runs "Add active window to project". The hidden
  // entry of the Project menu that received it once cannot here (a hidden action is a
  // disabled one), so the command takes the key itself and "Index..." only shows it.
  Action("mntmIndex")->setShortcutContext(Qt::WidgetShortcut);
  // Child windows take Ctrl+Tab and Ctrl+Shift+Tab themselves and run these two commands;
  // the menu only shows the keys.
  mntmNextWindow->setShortcutContext(Qt::WidgetShortcut);
  mntmPreviousWindow->setShortcutContext(Qt::WidgetShortcut);
  auto* hidden = new QAction(this);
  hidden->setObjectName(QStringLiteral("N1"));
  hidden->setSeparator(true);
  hidden->setVisible(false);
  addAction(hidden);
  FActions->Add(hidden);
  // Handled without a handler of the table: the hidden entry does nothing, the status
  // command only drives the update pass.
  FActions->MarkHandled(QStringLiteral("N1"));
  FActions->MarkHandled(QStringLiteral("acnStatusUpdate"));
  FActions->IndexWindowKeys();
  SetMainActionIcons(*FActions, style());
}

void TfrmMain::CreateTimers() {
  tmrStartup = new QTimer(this);
  tmrStartup->setObjectName(QStringLiteral("tmrStartup"));
  tmrStartup->setInterval(500);
  connect(tmrStartup, &QTimer::timeout, this, &TfrmMain::tmrStartupTimer);

  tmrProcess = new QTimer(this);
  tmrProcess->setObjectName(QStringLiteral("tmrProcess"));
  tmrProcess->setInterval(100);
  tmrProcess->setSingleShot(true);
  connect(tmrProcess, &QTimer::timeout, this, &TfrmMain::tmrProcessTimer);

  // Forwarded command lines are picked up for as long as the window exists.
  tmrPoll = new QTimer(this);
  tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
  tmrPoll->setInterval(100);
  connect(tmrPoll, &QTimer::timeout, this, &TfrmMain::tmrPollTimer);
  tmrPoll->start();

  // Enable rules follow input at once (see eventFilter); the timer catches what changes
  // without input, such as a lock key toggled in another window.
  tmrUpdate = new QTimer(this);
  tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
  tmrUpdate->setInterval(250);
  connect(tmrUpdate, &QTimer::timeout, this, &TfrmMain::UpdateActions);
  tmrUpdate->start();
  CreateRecoveryTimers();
}

// Every folder of the IDE wires its own commands into the table; a folder that brings
// commands adds its call here.
void TfrmMain::RegisterCommands() {
  RegisterFrameCommands(*FActions, *this);
  RegisterEditorCommands(*FActions, *this);
  RegisterProjectCommands(
      *FActions, {FCore.Project, this,
                  [this] {
                    TfrmEditChild* c = ActiveEditChild();
                    return c ? c->Document().FileName() : QString();
                  },
                  [this] {
                    QStringList files;
                    for (TfrmEditChild* c : EditChildren()) files << c->Document().FileName();
                    return files;
                  },
                  [this](const QString& path) { return OpenFile(path) != nullptr; }, FDialogFolder,
                  [this] { ShowProjectManagerWindow(); }, [this] { return !ProjectManager.isNull(); }});
  RegisterBuildCommands(*FActions, {FCore.BuildContext(), *this, *this, this});
  FVelmoxRun = new TVelmoxRun(*this, this);
  FProgramChoice = std::make_unique<TProgramChoice>(FCore, FCore.Project);
  RegisterRunCommands(*FActions,
                      {{FCore.BuildContext(), *this, *this, this}, *FVelmoxRun, *this, *FProgramChoice});
  RegisterBuildViewCommands(*FActions, BuildViewContext());
  RegisterHexEditCommands(*FActions, HexEditContext());
  RegisterMSXGraphicsCommands(*FActions, {FCore.Settings, *this});
  RegisterSearchCommands(*FActions,
                         {FCore, FCore.Search, FCore.Project, FCore.EditInfos, *this, *this, this});
  RegisterMediaCommands(*FActions, MediaContext());
  RegisterPluginCommands(*FActions, {FCore.Plugins, this});
  RegisterPrintCommands(*FActions, {FCore, FCore.PageSettings, [this] { return ProjectFileName(); },
                                    [this]() -> QWidget* {
                                      QMdiSubWindow* sub = mdiArea->currentSubWindow();
                                      return sub ? sub->widget() : nullptr;
                                    },
                                    this});
}

void TfrmMain::LogRunEvent(const QString& text) {
  FCore.EventLog.WriteLog(text);
}

TMediaContext TfrmMain::MediaContext() {
  return {FCore.Playlist, FCore.Audio, *this, *this, FCore.ProgramFolder, this};
}

void TfrmMain::ReportError(const EKVNException& error) {
  HandleError(ErrorReportOf(error));
}

TBuildViewContext TfrmMain::BuildViewContext() {
  return {FCore.CompilerOutput, *this, *this,
          [this](const QString& path) { OpenHexFile(HexEditContext(), path); }};
}

THexEditContext TfrmMain::HexEditContext() {
  return {FCore.HexFind, *this};
}

void TfrmMain::CreateMenus() {
  auto menu = [this](const char* objectName, const QString& title, const QString& hint) {
    auto* m = new TSideBarMenu(title, this);
    m->setObjectName(QString::fromUtf8(objectName));
    m->setToolTipsVisible(false);
    m->menuAction()->setStatusTip(hint);
    menuBar()->addMenu(m);
    connect(m, &QMenu::aboutToShow, this, &TfrmMain::UpdateActions);
    return m;
  };
  auto add = [this](QMenu* m, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (!std::strcmp(n, "-"))
        m->addSeparator();
      else
        m->addAction(Action(n));
    }
  };

  mnFile = menu("mnFile", QStringLiteral("&File"), QStringLiteral("File related commands"));
  add(mnFile, {"-", "acnNew", "acnNewAndAdd", "-", "acnOpen", "acnOpenProject"});
  mnReopen = mnFile->addMenu(QStringLiteral("&Reopen"));
  mnReopen->setObjectName(QStringLiteral("mnReopen"));
  add(mnFile, {"-", "acnSave", "acnSaveAs", "acnSaveProjectAs", "acnSaveAll", "-", "acnPrint", "-",
               "acnClose", "acnCloseAll", "actnCloseAllIP", "-", "acnExit"});
  connect(mnFile, &QMenu::aboutToShow, this, [this] { BuildReopenMenu(mnReopen); });

  mnEdit = menu("mnEdit", QStringLiteral("&Edit"), QStringLiteral("Edit commands..."));
  add(mnEdit, {"actnUndo", "actnRedo", "acnCut", "acnCopy", "acnPaste", "-", "acnReturn"});

  mnView = menu("mnView", QStringLiteral("&View"), QStringLiteral("View related commands..."));
  QMenu* toolbars = mnView->addMenu(QStringLiteral("&Toolbars"));
  toolbars->setObjectName(QStringLiteral("mnToolbars"));
  add(toolbars, {"acntlbrStandard", "acntlbrEdit", "acntlbrWindow"});
  add(mnView, {"acnShowProjectManager", "-", "acnLastCmpOut", "acnViewErrors", "actnShowObjectFile",
               "acnViewListFile", "-", "actnControlChars", "actnShowSpaces", "actnShowTabs", "actnShowEOL",
               "-", "MACROSASM1", "-", "Korvaneupdates1"});

  mnSearch = menu("mnSearch", QStringLiteral("Search"), QStringLiteral("Search related commands..."));
  add(mnSearch, {"acnFind", "acnFindInFiles", "acnReplace", "acnFindNext", "acnFindPrev",
                 "acnIncrementalSearch", "-", "acnFindLine"});

  mnProject = menu("mnProject", QStringLiteral("&Project"), QStringLiteral("Project related commands..."));
  add(mnProject, {"acnAddToProject", "N1", "acnAddCurrentToProject", "acnRemoveFromProject",
                  "acnAddAllToProject", "-", "acnCompileFile", "acnBuildProject", "acnRunInVelmox"});
  // Filled by the run commands each time it opens.
  mnProgramToRun = mnProject->addMenu(QStringLiteral("Program to Run"));
  mnProgramToRun->setObjectName(QStringLiteral("mnProgramToRun"));
  mnProgramToRun->menuAction()->setObjectName(QStringLiteral("mnProgramToRun"));
  FActions->Add(mnProgramToRun->menuAction());

  mnTemplates = menu("mnTemplates", QStringLiteral("&Templates"), QStringLiteral("Code templates..."));
  add(mnTemplates, {"mntmEditTemplates", "-"});
  connect(mnTemplates, &QMenu::aboutToShow, this, &TfrmMain::RebuildTemplatesMenu);

  mnExtra = menu("mnExtra", QStringLiteral("&Extra"), QStringLiteral("Extra features of Korvane..."));
  add(mnExtra, {"mntmHexEdit", "mntmSpriteEdit", "mntmIMGView", "mnShowTWL", "-", "mnSettings"});

  mnPlugins = menu("mnPlugins", QStringLiteral("&Plug-Ins"), QStringLiteral("Plug-ins loaded by Korvane..."));
  add(mnPlugins, {"mntmPluginInformation", "-"});

  mnWindow = menu("mnWindow", QStringLiteral("&Window"), QStringLiteral("Window related commands"));
  add(mnWindow, {"acnWindowCascade", "acnWindowTileHorizontal", "acnWindowTileVertical", "acnWindowArrage",
                 "acnWindowMinimizeall", "-", "mntmNextWindow", "mntmPreviousWindow", "-",
                 "acnWindowArrangeToFit", "actnMinimize", "actnNormalize", "actnMaximize"});

  mnHelp = menu("mnHelp", QStringLiteral("&Help"), QStringLiteral("Help topics"));
  add(mnHelp, {"H1", "mntmIndex", "actnHelpOn", "mntmDidUKnow", "-", "mntmKVNPage", "mntmMailBKW", "-",
               "acnHelpAbout"});
  connect(mnHelp, &QMenu::aboutToShow, this, &TfrmMain::PrepareHelpOn);

  // The left end of the caption bar, coloured by the result of the last compile: drawn over
  // the menu bar, outside its layout (so the menus never move) and letting clicks through.
  lblCaptionColor = new QLabel(menuBar());
  lblCaptionColor->setObjectName(QStringLiteral("lblCaptionColor"));
  lblCaptionColor->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblCaptionColor->hide();
}

void TfrmMain::CreateToolBars() {
  auto bar = [this](const char* name, const QString& title, std::initializer_list<const char*> names) {
    auto* tb = new QToolBar(title, this);
    tb->setObjectName(QString::fromUtf8(name));
    tb->setMovable(true);
    tb->setFloatable(true);
    tb->setAllowedAreas(Qt::TopToolBarArea);
    tb->setIconSize(QSize(16, 16));
    for (const char* n : names) {
      if (!std::strcmp(n, "-"))
        tb->addSeparator();
      else
        tb->addAction(Action(n));
    }
    addToolBar(Qt::TopToolBarArea, tb);
    return tb;
  };
  tlbrStandard =
      bar("tlbrStandard", QStringLiteral("Standard"), {"acnNew", "acnOpen", "acnSave", "acnSaveAll"});
  tlbrEdit = bar("tlbrEdit", QStringLiteral("Edit"),
                 {"acnCompileFile", "acnBuildProject", "acnRunInVelmox", "-", "actnUndo", "actnRedo",
                  "acnCopy", "acnPaste", "acnCut", "actnDelete", "actnControlChars"});
  tlbrWindow = bar("tlbrWindow", QStringLiteral("Window"),
                   {"acnWindowCascade", "acnWindowTileHorizontal", "acnWindowTileVertical", "actnMaximize",
                    "actnMinimize", "actnNormalize"});

  auto dropDown = [](QToolBar* tb, QAction* a, QMenu* m) {
    if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a))) {
      button->setMenu(m);
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
  };
  pmnNew = new QMenu(this);
  pmnNew->setObjectName(QStringLiteral("pmnNew"));
  pmnNew->addAction(acnNew);
  pmnNew->addAction(acnNewAndAdd);
  pmnNew->addSeparator();
  dropDown(tlbrStandard, acnNew, pmnNew);

  pmnOpen = new QMenu(this);
  pmnOpen->setObjectName(QStringLiteral("pmnOpen"));
  pmnOpen->addAction(acnOpen);
  pmnOpen->addAction(acnOpenProject);
  pmnOpen->addSeparator();
  connect(pmnOpen, &QMenu::aboutToShow, this, [this] { BuildReopenMenu(pmnOpen); });
  dropDown(tlbrStandard, acnOpen, pmnOpen);

  pmnControlChars = new QMenu(this);
  pmnControlChars->setObjectName(QStringLiteral("pmnControlChars"));
  pmnControlChars->addAction(Action("actnShowSpaces"));
  pmnControlChars->addAction(Action("actnShowTabs"));
  pmnControlChars->addAction(Action("actnShowEOL"));
  dropDown(tlbrEdit, actnControlChars, pmnControlChars);

  const std::pair<const char*, QToolBar*> toggles[] = {
      {"acntlbrStandard", tlbrStandard}, {"acntlbrEdit", tlbrEdit}, {"acntlbrWindow", tlbrWindow}};
  for (const auto& [name, tb] : toggles) {
    QAction* a = Action(name);
    a->setChecked(true);
    connect(a, &QAction::triggered, tb, &QToolBar::setVisible);
    FActions->MarkHandled(QString::fromUtf8(name));
    connect(tb, &QToolBar::visibilityChanged, a, &QAction::setChecked);
  }
}

void TfrmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("stsbrMain"));
  FStatusFont = VerdanaFont(8);
  bar->setFont(FStatusFont);
  const int widths[5] = {150, 50, 50, 50, 50};
  for (int i = 0; i < 5; ++i) {
    auto* panel = new TStatusPanel(bar);
    panel->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFont(FStatusFont);
    if (i < 4)
      panel->setFixedWidth(widths[i]);
    else
      panel->setMinimumWidth(widths[i]);
    if (i >= 1 && i <= 3) panel->setAlignment(Qt::AlignCenter);
    // Normal (not permanent) widgets: a message, such as a hint, replaces all of them.
    bar->addWidget(panel, i == 4 ? 1 : 0);
    StatusPanels[size_t(i)] = panel;
  }
  // A hint's message ends: back to the panels in their own font.
  connect(bar, &QStatusBar::messageChanged, this, [this, bar](const QString& text) {
    if (text.isEmpty() || text != bar->property("simpleText").toString()) {
      bar->setFont(FStatusFont);
      bar->setPalette(QPalette());
      bar->setProperty("simpleText", QString());
    }
  });
}

void TfrmMain::ShowSimpleStatus(const QString& text, bool bold, uint32_t color, int points) {
  QStatusBar* bar = statusBar();
  bar->setProperty("simpleText", text);
  bar->setFont(VerdanaFont(points, bold));
  QPalette pal;
  pal.setColor(QPalette::WindowText, FromWinColor(color));
  bar->setPalette(pal);
  bar->showMessage(text);
}

// --- update pass ---

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
  // Hints: "EDITCHILD" marks a control whose hints the editor shows itself; a "LISTBOX"
  // hint is a list line's tooltip that stays up long enough to be read.
  if (e->type() == QEvent::ToolTip) {
    if (auto* w = qobject_cast<QWidget*>(watched)) {
      const QString tip = w->toolTip();
      if (tip.compare(QLatin1String("EDITCHILD"), Qt::CaseInsensitive) == 0) return true;
      if (tip.startsWith(QLatin1String("LISTBOX"))) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip.mid(7), w, QRect(), 50000);
        return true;
      }
    }
  }
  // The commands' keys go before the keys of the focused control (the editor's own Ctrl+Up,
  // the child window's Ctrl+F4, the menu bar's Alt+F mnemonic), as long as the command is
  // enabled; a disabled command leaves the key to the control.
  if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && isActiveWindow() &&
      !QApplication::activeModalWidget()) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A docked project manager's own keys (Ctrl+N, Ctrl+Up, F9, ...) are its own.
    if (w && w->window() == this && !(ProjectManager && ProjectManager->isAncestorOf(w))) {
      auto* key = static_cast<QKeyEvent*>(e);
      int code = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
      const int combined = int(key->modifiers() & ~Qt::KeypadModifier) | code;
      // A child window's own command of that key goes first (the hex editor's Ctrl+O).
      QMdiSubWindow* sub = mdiArea->currentSubWindow();
      auto* child = sub ? qobject_cast<TKVNMDIForm*>(sub->widget()) : nullptr;
      QAction* a = child && child->isAncestorOf(w) ? child->KeyAction(combined) : nullptr;
      if (!a) a = FActions->WindowKeyAction(combined);
      if (a && a->isEnabled()) {
        e->accept();
        if (e->type() == QEvent::KeyPress) a->trigger();
        return true;
      }
    }
  }
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
      ScheduleUpdate();
      break;
    case QEvent::StatusTip:
      // A menu closed with Escape hands the keyboard back to the menu bar, which then shows its
      // title's hint and keeps it, wherever the mouse goes. A title's hint belongs to a menu
      // that is open or a title under the mouse; otherwise the panels come back.
      if (watched == menuBar() && !QApplication::activePopupWidget() &&
          !menuBar()->rect().contains(menuBar()->mapFromGlobal(QCursor::pos())) &&
          !static_cast<QStatusTipEvent*>(e)->tip().isEmpty()) {
        statusBar()->clearMessage();
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::ScheduleUpdate() {
  FActions->ScheduleUpdate();
}

void TfrmMain::UpdateActions() {
  FActions->Update();
}

void TfrmMain::UpdateStatusBar() {
  static const char* locks[3] = {"NUM", "CAPS", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    const QString text = AnyLedOn(FLockLeds[i]) ? QString::fromLatin1(locks[i]) : QString();
    if (StatusPanels[size_t(i + 1)]->text() != text) StatusPanels[size_t(i + 1)]->setText(text);
  }
  TfrmEditChild* ed = ActiveEditChild();
  // Panel 0: the caret position (also of an editor that just became active and has not
  // reported its caret yet).
  const QString position = ed ? ed->PositionText() : QString();
  if (StatusPanels[0]->text() != position) StatusPanels[0]->setText(position);
  QString state;
  if (ed && ed->HasSelection()) {
    state = QStringLiteral("Selection size: ") + QString::number(ed->SelectedText().size()) +
            QStringLiteral(" characters...");
  } else if (ed) {
    state = ed->Overwrite() ? QStringLiteral("Overwrite") : QStringLiteral("Insert");
    if (ed->ReadOnly())
      state += QStringLiteral(" (READ ONLY)");
    else if (ed->Modified())
      state += QStringLiteral(" (Modified)");
  }
  // Rewritten only when the state changes, so a docking message stays until then.
  if (state != FStatusState) {
    FStatusState = state;
    StatusPanels[4]->setText(state);
  }
  if (ChildWindows) ChildWindows->IdleUpdate();
  SyncMergedMenu();
}

void TfrmMain::SyncMergedMenu() {
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  auto* child = sub ? qobject_cast<TKVNMDIForm*>(sub->widget()) : nullptr;
  QMenu* menu = child ? child->MergedMenu() : nullptr;
  if (menu == FMergedMenu) return;
  if (FMergedMenu) menuBar()->removeAction(FMergedMenu->menuAction());
  FMergedMenu = menu;
  if (menu) menuBar()->insertMenu(mnWindow->menuAction(), menu);
}

void TfrmMain::ShowPanelStatus(const QString& text) {
  QStatusBar* bar = statusBar();
  if (!bar->currentMessage().isEmpty()) bar->clearMessage();
  StatusPanels[4]->setText(text);
}

void TfrmMain::ShowPositionText(const QString& text) {
  // A simple text (a compile result) gives way to the panels when the caret moves.
  QStatusBar* bar = statusBar();
  const QString simple = bar->property("simpleText").toString();
  if (!simple.isEmpty() && bar->currentMessage() == simple) bar->clearMessage();
  if (StatusPanels[0]->text() != text) StatusPanels[0]->setText(text);
}

// --- activation and timers ---

bool TfrmMain::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !FFirstActivationDone) FirstActivation();
  return QMainWindow::event(e);
}

void TfrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window that is shown counts as activated even where the platform does not report
  // activation (offscreen, some window managers); the guard keeps it to one run.
  if (!FFirstActivationDone)
    QTimer::singleShot(0, this, [this] {
      if (!FFirstActivationDone) FirstActivation();
    });
}

void TfrmMain::FirstActivation() {
  FFirstActivationDone = true;
  TKVNSettings& s = FCore.Settings;
  ChildWindows->ApplyTabStyle();
  ChildWindows->ApplyTabVisibility();
  // Restore the window as it was left.
  if (s.MainState == 0) {
    setGeometry(s.MainLeft, s.MainTop, s.MainWidth, s.MainHeight);
    showNormal();
  } else if (s.MainState == 1) {
    showMinimized();
  } else if (s.MainState == 2) {
    showMaximized();
  }
  tmrStartup->start();
  setWindowTitle(QStringLiteral("Korvane - v1.5"));
  FDialogFolder = s.DefaultProjectLocation;
  FProjectDialogFolder = s.DefaultProjectLocation;

  if (s.FirstRun) {
    RegisterFileAssociations();
    // The greeting promises the settings screen only where there is one to open.
    const bool settings = FActions->Available(QStringLiteral("mnSettings"));
    ShowInformation(FirstRunGreeting(settings));
    if (settings) OpenSettingsDialog();
  }
  if (s.ShowTipsOnStartup) ShowTipsDialog();
  if (ProcessArguments.size() > 1) tmrProcess->start();
}

void TfrmMain::tmrStartupTimer() {
  if (++FStartupTicks < 2) return;
  tmrStartup->stop();
  if (ProjectManager && ProjectManager->isWindow()) {
    ProjectManager->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ProjectManager->show();
  }
  if (Splash) {
    Splash->close();
    delete Splash.data();
  }
  setEnabled(true);
  // Children opened while the frame was closed to input could not become active.
  if (!mdiArea->currentSubWindow() && !mdiArea->subWindowList().isEmpty())
    mdiArea->setActiveSubWindow(mdiArea->subWindowList(QMdiArea::StackingOrder).last());
  FCore.EventLog.WriteLog(QStringLiteral("Main window ready for input..."));
}

void TfrmMain::tmrProcessTimer() {
  OpenCommandLine(BuildForwardedCommandLine(ProcessArguments), QDir::currentPath());
}

void TfrmMain::tmrPollTimer() {
  if (!FTellTail) return;
  QString commandLine, folder;
  while (FTellTail->TakeMessage(commandLine, folder)) {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // An open message box must stay above the window it belongs to.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->raise();
      modal->activateWindow();
    }
    QApplication::processEvents();
    OpenCommandLine(commandLine, folder);
  }
}

// --- compile result on the caption bar and status bar ---

void TfrmMain::ShowCompileResult(TCompileResult result) {
  const TCompileResultStyle style = CompileResultStyle(result);
  ShowSimpleStatus(style.Text, true, style.FontColor, 10);
  CaptionColor = style.CaptionColor;
  const QColor c = FromWinColor(style.CaptionColor);
  // See-through, so the menu titles under it stay readable.
  lblCaptionColor->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(%1, %2, %3, 150), "
                     "stop:1 transparent);")
          .arg(c.red())
          .arg(c.green())
          .arg(c.blue()));
  lblCaptionColor->setToolTip(style.Text);
  lblCaptionColor->setGeometry(0, 0, 120, menuBar()->height());
  lblCaptionColor->raise();
  lblCaptionColor->show();
}

void TfrmMain::ResetCaptionColors() {
  if (CaptionColor == 0) return;
  CaptionColor = 0;
  lblCaptionColor->hide();
}

// --- windows ---

void TfrmMain::ShowToolWindow(TKVNMDIForm* window) {
  AddChild(window);
}

void TfrmMain::TileWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* s : mdiArea->subWindowList())
    if (!s->isMinimized()) subs << s;
  if (subs.isEmpty()) return;
  const QRect area = mdiArea->viewport()->rect();
  const int n = int(subs.size());
  for (int i = 0; i < n; ++i) {
    subs[i]->showNormal();
    if (orientation == Qt::Horizontal) {
      const int h = area.height() / n;
      subs[i]->setGeometry(0, i * h, area.width(), h);
    } else {
      const int w = area.width() / n;
      subs[i]->setGeometry(i * w, 0, w, area.height());
    }
  }
}

void TfrmMain::ArrangeIcons() {
  const QRect area = mdiArea->viewport()->rect();
  int x = 0, y = area.bottom();
  for (QMdiSubWindow* s : mdiArea->subWindowList()) {
    if (!s->isMinimized()) continue;
    const QSize size = s->size();
    if (x + size.width() > area.width() && x > 0) {
      x = 0;
      y -= size.height();
    }
    s->move(x, y - size.height() + 1);
    x += size.width();
  }
}

// --- templates ---

void TfrmMain::RebuildTemplatesMenu() {
  FillTemplatesMenu(mnTemplates, FCore.Templates, [this] { return ActiveEditChild(); });
}

// --- help, about and the other entries ---

TfrmHelp* TfrmMain::HelpWindow() {
  if (!FHelp) {
    FHelp = new TfrmHelp(HelpCollectionFile(FCore.ProgramFolder), this);
    FHelp->setWindowFlag(Qt::Window);
  }
  if (!FHelp->Valid()) {
    ShowError(
        QStringLiteral("Unable to open the help file!\r(") + HelpCollectionFile(FCore.ProgramFolder) + u')',
        this);
    delete FHelp.data();
    return nullptr;
  }
  return FHelp;
}

void TfrmMain::ShowHelpContents() {
  if (TfrmHelp* h = HelpWindow()) h->ShowContents();
}

void TfrmMain::ShowHelpIndex() {
  if (TfrmHelp* h = HelpWindow()) h->ShowIndex();
}

void TfrmMain::PrepareHelpOn() {
  TfrmEditChild* c = ActiveEditChild();
  QString selection, word;
  if (c) {
    selection = c->SelectedText();
    if (selection.isEmpty()) word = WordAtColumn(c->CaretLineText(), c->CaretColumn());
  }
  const QString caption = HelpOnCaption(c, selection, word);
  FActions->SetCaption(QStringLiteral("actnHelpOn"), LiteralCaption(caption));
  actnHelpOn->setEnabled(!HelpOnKeyword(caption).isEmpty());
}

void TfrmMain::ShowHelpOn() {
  // F1 without the menu opened first looks up what is at the caret now.
  if (!mnHelp->isVisible()) PrepareHelpOn();
  const QString keyword = HelpOnKeyword(FromLiteralCaption(actnHelpOn->text()));
  if (keyword.isEmpty()) return;
  if (TfrmHelp* h = HelpWindow()) h->ShowKeyword(keyword);
}

void TfrmMain::OpenMacrosFile() {
  ActivateOrOpenFile(FCore.ProgramFolder + QStringLiteral("Projects/Macro's.asm"));
}

void TfrmMain::OpenKorvaneUpdates() {
  const QString news = FCore.ProgramFolder + QStringLiteral("KVN_news.txt");
  if (QFileInfo(news).isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(news));
}

void TfrmMain::OpenSettingsDialog() {
  TfrmSettings dialog(FCore, FCore.Templates, *this, TfrmSettings::AllPages, this);
  dialog.exec();
  ScheduleUpdate();
}

void TfrmMain::OpenTemplatesEditor() {
  TfrmSettings dialog(FCore, FCore.Templates, *this, TfrmSettings::TemplatesOnly, this);
  dialog.exec();
  ScheduleUpdate();
}

void TfrmMain::RegisterFileAssociations() {
  korvane::RegisterFileAssociations(&FCore.EventLog);
}

// --- what the settings dialog applies ---

void TfrmMain::ApplyEditorFont() {
  for (TfrmEditChild* c : EditChildren()) c->ApplyFont();
}

void TfrmMain::ApplyEditorColors() {
  for (TfrmEditChild* c : EditChildren()) c->ApplyColors();
}

void TfrmMain::ApplyTabStrip() {
  ChildWindows->ApplyTabVisibility();
  ChildWindows->ApplyTabStyle();
}

void TfrmMain::StoreWindowBounds(TKVNSettings& settings) {
  StoreMainWindowBounds(settings, *this);
}

void TfrmMain::RegisterFileTypes() {
  RegisterFileAssociations();
}

void TfrmMain::ShowHelpTopic(const QString& topic) {
  if (TfrmHelp* h = HelpWindow()) h->ShowTopic(topic);
}
void TfrmMain::ShowTipsDialog() {
  TfrmTips tips(this);
  tips.chkbxShowOnStartup->setChecked(FCore.Settings.ShowTipsOnStartup);
  tips.exec();
  FCore.Settings.ShowTipsOnStartup = tips.chkbxShowOnStartup->isChecked();
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  if (FClosing) {
    e->accept();
    return;
  }
  if (!CloseAllOpenFiles() || !CloseOtherChildren()) {
    e->ignore();
    return;
  }
  // The music fades out once closing is sure (a cancelled close keeps it playing), while
  // the close steps run; the IDE ends when it has stopped.
  TTWLList& playlist = FCore.Playlist;
  playlist.FadeOut(-5000, 2000);
  CloseSteps();
  FClosing = true;
  QElapsedTimer waited;
  waited.start();
  while (playlist.Playing() && waited.elapsed() < 4000) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  playlist.Stop();
  e->accept();
}

void TfrmMain::CloseSteps() {
  // The source scanner's file records, the window menu's extra items and the plug-in
  // menu are freed, and the plug-ins unloaded (last loaded first), here.
  tmrPoll->stop();
  tmrUpdate->stop();
  qDeleteAll(FReopenItems);
  FReopenItems.clear();
  UnloadPlugins();
  if (FHelp) FHelp->close();
  StoreMainWindowBounds(FCore.Settings, *this);
  SaveSettings(FCore.Settings, FCore.EditorColors, FCore.ProgramFolder);
}

// --- plug-ins ---

void TfrmMain::LoadPlugins() {
  FCore.Plugins.SetHost(this);
  FPluginMenu.Load(FCore.Plugins, mnPlugins, PluginScanFolder, FCore.EventLog);
  FCore.Plugins.InitializeAll();
}

void TfrmMain::UnloadPlugins() {
  FPluginMenu.Clear();
  FCore.Plugins.UnloadAll();
  FCore.Plugins.SetHost(nullptr);
}

QString TfrmMain::ActiveFileName() const {
  TfrmEditChild* ed = ActiveEditChild();
  return ed ? ed->Document().FileName() : QString();
}

QString TfrmMain::ProjectFileName() const {
  return FCore.Project.Count() > 0 ? FCore.Project.FileName : QString();
}

bool TfrmMain::InsertTextInActiveEditor(const QString& text) {
  TfrmEditChild* ed = ActiveEditChild();
  if (!ed || ed->ReadOnly()) return false;
  // The plug-in's line breaks become the document's own.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  lines.replace(u'\n', ed->Document().LineBreak());
  ed->SynEdit->replaceSelectedText(lines);
  return true;
}

void TfrmMain::ShowPluginMessage(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Information, caption, QString(text).replace(u'\r', u'\n'), QMessageBox::Ok,
                  this);
  box.setObjectName(QStringLiteral("KVNMessageBox"));
  box.exec();
}

}  // namespace korvane
