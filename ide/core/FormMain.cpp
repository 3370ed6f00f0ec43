#include "ide/core/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/FileDrops.h"
#include "ide/core/FormSplash.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"
#include "ide/core/KVNDialogs.h"
#include "ide/core/TellTail.h"
#include "ide/editor/FormEditChild.h"

TfrmMain::TfrmMain(TTellTail* tellTail, QWidget* parent) : QMainWindow(parent), FTellTail(tellTail) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvane"));
  KVNCore().MainWindow = this;
  ProcessArguments = QCoreApplication::arguments();

  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea);
  CreateActions();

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

  // Creation steps. The help viewer, the dock panels, the print header and footer and
  // the drop target are set up by the window's own later parts.
  PluginScanFolder = ProgramFolder() + QStringLiteral("Plug-Ins/");
  // Left-overs of the report component's temporary files.
  const QDir folder(ProgramFolder());
  for (const QString& name : folder.entryList({QStringLiteral("qr*.tmp")}, QDir::Files))
    QFile::remove(folder.filePath(name));
  PluginManagerFolder = ProgramFolder() + QStringLiteral("Modules/");

  // Child windows, tab strip, dock panels (left and right closed) and the drop target.
  ChildWindows = InstallChildWindows(this, mdiArea);
  DockPanels = TDockPanels::OfWindow(this);
  FileDrops = new TFileDrops(this);

  // Visible, but closed to input until the start-up timer's second tick.
  setEnabled(false);
  resize(800, 600);
  FStartTick.start();
  show();
}

TfrmMain::~TfrmMain() {
  if (KVNCore().MainWindow == this) KVNCore().MainWindow = nullptr;
}

void TfrmMain::CreateActions() {
  acnNew = new QAction(QStringLiteral("New document"), this);
  acnNew->setObjectName(QStringLiteral("acnNew"));
  acnNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  acnNew->setStatusTip(QStringLiteral("Create a new file"));
  acnNew->setToolTip(QStringLiteral("New"));
  connect(acnNew, &QAction::triggered, this, [this] { NewDocument(); });

  acnOpen = new QAction(QStringLiteral("Open..."), this);
  acnOpen->setObjectName(QStringLiteral("acnOpen"));
  acnOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  acnOpen->setStatusTip(QStringLiteral("Open a file"));
  acnOpen->setToolTip(QStringLiteral("Open"));
  connect(acnOpen, &QAction::triggered, this, &TfrmMain::OpenDialog);

  acnSave = new QAction(QStringLiteral("Save"), this);
  acnSave->setObjectName(QStringLiteral("acnSave"));
  acnSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  acnSave->setStatusTip(QStringLiteral("Save current file"));
  connect(acnSave, &QAction::triggered, this, [this] {
    if (TfrmEditChild* c = ActiveEditChild()) SaveEditChild(c, false);
  });

  acnSaveAs = new QAction(QStringLiteral("Save &As..."), this);
  acnSaveAs->setObjectName(QStringLiteral("acnSaveAs"));
  acnSaveAs->setStatusTip(QStringLiteral("Save current file with different name"));
  connect(acnSaveAs, &QAction::triggered, this, [this] {
    if (TfrmEditChild* c = ActiveEditChild()) SaveEditChild(c, true);
  });

  acnCloseAll = new QAction(QStringLiteral("Close all open files"), this);
  acnCloseAll->setObjectName(QStringLiteral("acnCloseAll"));
  acnCloseAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
  acnCloseAll->setStatusTip(QStringLiteral("Close all the files currently open..."));
  connect(acnCloseAll, &QAction::triggered, this, [this] { CloseAllOpenFiles(); });

  acnExit = new QAction(QStringLiteral("E&xit"), this);
  acnExit->setObjectName(QStringLiteral("acnExit"));
  acnExit->setStatusTip(QStringLiteral("Exit Korvane"));
  connect(acnExit, &QAction::triggered, this, &QWidget::close);

  mntmNextWindow = new QAction(QStringLiteral("Next window"), this);
  mntmNextWindow->setObjectName(QStringLiteral("mntmNextWindow"));
  connect(mntmNextWindow, &QAction::triggered, this, [this] { mdiArea->activateNextSubWindow(); });
  mntmPreviousWindow = new QAction(QStringLiteral("Previous window"), this);
  mntmPreviousWindow->setObjectName(QStringLiteral("mntmPreviousWindow"));
  connect(mntmPreviousWindow, &QAction::triggered, this, [this] { mdiArea->activatePreviousSubWindow(); });

  mnFile = menuBar()->addMenu(QStringLiteral("&File"));
  mnFile->setObjectName(QStringLiteral("mnFile"));
  mnFile->addAction(acnNew);
  mnFile->addSeparator();
  mnFile->addAction(acnOpen);
  mnFile->addSeparator();
  mnFile->addAction(acnSave);
  mnFile->addAction(acnSaveAs);
  mnFile->addSeparator();
  mnFile->addAction(acnCloseAll);
  mnFile->addSeparator();
  mnFile->addAction(acnExit);

  mnWindow = menuBar()->addMenu(QStringLiteral("&Window"));
  mnWindow->setObjectName(QStringLiteral("mnWindow"));
  mnWindow->addAction(mntmNextWindow);
  mnWindow->addAction(mntmPreviousWindow);

  // Enable rules, refreshed whenever the menus open.
  auto update = [this] {
    TfrmEditChild* active = ActiveEditChild();
    acnSave->setEnabled(active && active->Modified());
    acnSaveAs->setEnabled(active != nullptr);
    acnCloseAll->setEnabled(!EditChildren().isEmpty());
  };
  connect(mnFile, &QMenu::aboutToShow, this, update);
  connect(mdiArea, &QMdiArea::subWindowActivated, this, update);
}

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
  TKVNSettings& s = KVNSettings();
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

  if (s.FirstRun) {
    RegisterFileAssociations();
    ShowInformation(QStringLiteral(
        "Hi! And welcome to Brackwater' Korvane - v1.5\r\rFor starters, we'll warp you to the settings "
        "screen, "
        "where you can set your preferences...\r\rHave fun using Korvane!\r\rThe Brackwater crew"));
    OpenSettingsDialog();
  }
  if (s.ShowTipsOnStartup) ShowTipsDialog();
  if (ProcessArguments.size() > 1) tmrProcess->start();
}

void TfrmMain::tmrStartupTimer() {
  if (++FStartupTicks < 2) return;
  tmrStartup->stop();
  // (A docked-out project manager window is made to stay on top here.)
  if (Splash) {
    Splash->close();
    delete Splash.data();
  }
  setEnabled(true);
  // Children opened while the frame was closed to input could not become active.
  if (!mdiArea->currentSubWindow() && !mdiArea->subWindowList().isEmpty())
    mdiArea->setActiveSubWindow(mdiArea->subWindowList(QMdiArea::StackingOrder).last());
  WriteLog(QStringLiteral("Main window ready for input..."));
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

void TfrmMain::OpenCommandLine(const QString& text, const QString& baseFolder) {
  ::OpenCommandLine(text,
                    [this, &baseFolder](const QString& path) { OpenCommandLinePath(path, baseFolder); });
}

void TfrmMain::OpenCommandLinePath(const QString& path, const QString& baseFolder) {
  QString full = path;
  if (QFileInfo(path).isRelative() && !baseFolder.isEmpty() && QFileInfo(baseFolder).isDir())
    full = QDir(baseFolder).filePath(path);
  const QFileInfo fi(full);
  if (!fi.isFile()) return;
  const QString ext = fi.suffix().toUpper();
  if (ext == QLatin1String("CAP")) {
    if (OnOpenProject)
      OnOpenProject(fi.absoluteFilePath());
    else
      WriteLog(QStringLiteral("Projects cannot be opened by this build: ") + fi.absoluteFilePath());
  } else if (ext == QLatin1String("ASM")) {
    OpenFile(fi.absoluteFilePath());
  }
}

QMdiSubWindow* TfrmMain::AddChild(QWidget* child) {
  QMdiSubWindow* sub = mdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(child->size());
  sub->show();
  mdiArea->setActiveSubWindow(sub);
  return sub;
}

TfrmEditChild* TfrmMain::OpenFile(const QString& path) {
  const QString notFound = QStringLiteral("File not found!\r(") + path + u')';
  if (!QFileInfo(path).isFile()) {
    ShowError(notFound, this);
    return nullptr;
  }
  auto* child = new TfrmEditChild;
  child->SetFileName(path);
  NoteRecent(KVNCore().RecentFiles, path);
  if (child->LoadFromFile(path)) {
    child->FUntitled = false;
  } else {
    ShowError(notFound, this);
    child->InsertDefaultHeader();
    child->FUntitled = true;
  }
  child->SetModified(false);
  AddChild(child);
  return child;
}

TfrmEditChild* TfrmMain::NewDocument() {
  const QString name = QStringLiteral("Untitled %1").arg(mdiArea->subWindowList().size() + 1);
  auto* child = new TfrmEditChild;
  child->SetFileName(name);
  NoteRecent(KVNCore().RecentFiles, name);
  child->FUntitled = true;
  child->InsertDefaultHeader();
  AddChild(child);
  return child;
}

bool TfrmMain::SaveEditChild(TfrmEditChild* child, bool forced) {
  if (!child) return false;
  if (forced || child->FUntitled) {
    const QFileInfo current(child->FFileName);
    const QString proposed = child->FFileName.contains(u'/')
                                 ? child->FFileName
                                 : KVNSettings().DefaultProjectLocation + u'/' + child->windowTitle();
    QFileDialog dialog(this, QStringLiteral("Save ") + child->FFileName + QStringLiteral(" as..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Assembler Files (*.asm)"), QStringLiteral("Include Files (*.inc)"),
                           QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("asm"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    QStringList& recent = KVNCore().RecentFiles;
    for (int i = 0; i < recent.size(); ++i)
      if (recent[i].compare(child->FFileName, Qt::CaseInsensitive) == 0) recent.removeAt(i--);
    NoteRecent(recent, chosen);
    child->SetFileName(chosen);
  }
  if (!child->SaveToFile(child->FFileName)) {
    ShowError(QStringLiteral("Unable to save file '") + child->FFileName + QStringLiteral("'..."), this);
    return false;
  }
  child->FUntitled = false;
  KVNCore().Notify(kvnFileSaved, {child->FFileName});
  return true;
}

bool TfrmMain::CloseAllOpenFiles() {
  const QList<TfrmEditChild*> children = EditChildren();
  bool anyModified = false;
  for (TfrmEditChild* c : children) anyModified |= c->Modified();
  bool closeModified = false;
  if (anyModified) {
    const auto answer = AskConfirmation(QStringLiteral("Save changes?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) {
      if (AskConfirmation(
              QStringLiteral("You are about to close all files WITHOUT saving *ANY* changes! Are you sure?"),
              QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
      closeModified = true;
    } else {
      // Save all: stops at the first window that does not save.
      for (TfrmEditChild* c : children)
        if (c->Modified() && !SaveEditChild(c, false)) return false;
    }
  }
  for (TfrmEditChild* c : EditChildren()) {
    if (c->Modified() && !closeModified) continue;
    c->FSkipCloseQuery = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(c->parentWidget()))
      sub->close();
    else
      c->close();
  }
  return true;
}

QList<TfrmEditChild*> TfrmMain::EditChildren() const {
  QList<TfrmEditChild*> list;
  for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<TfrmEditChild*>(sub->widget())) list.append(c);
  return list;
}

TfrmEditChild* TfrmMain::ActiveEditChild() const {
  // The current child, also while the frame itself is not the active window. Until the
  // frame takes input its children cannot be activated: the top one counts then.
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  if (!sub && !isEnabled() && !mdiArea->subWindowList().isEmpty())
    sub = mdiArea->subWindowList(QMdiArea::StackingOrder).last();
  return sub ? qobject_cast<TfrmEditChild*>(sub->widget()) : nullptr;
}

void TfrmMain::OpenDialog() {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Open assembler file(s)..."), FDialogFolder,
      QStringLiteral("Supported types (*.asm *.cap *.inc);;Assembler Files (*.asm);;Korvane Project Files "
                     "(*.cap);;Include Files (*.inc);;All files (*)"));
  if (files.isEmpty()) return;
  // Later dialogs open where this one ended.
  FDialogFolder = QFileInfo(files.first()).absolutePath();
  if (files.size() == 1 &&
      QFileInfo(files.first()).suffix().compare(QLatin1String("cap"), Qt::CaseInsensitive) == 0) {
    if (OnOpenProject) OnOpenProject(files.first());
    return;
  }
  for (const QString& f : files) OpenFile(f);
}

void TfrmMain::OpenSettingsDialog() {}
void TfrmMain::RegisterFileAssociations() {
  ::RegisterFileAssociations();
}
void TfrmMain::ShowTipsDialog() {}

void TfrmMain::closeEvent(QCloseEvent* e) {
  if (FClosing) {
    e->accept();
    return;
  }
  // A playing media player starts its fade-out here.
  if (!CloseAllOpenFiles()) {
    e->ignore();
    return;
  }
  CloseSteps();
  FClosing = true;
  e->accept();
}

void TfrmMain::CloseSteps() {
  // The source scanner's file records, the window menu's extra items and the plug-in
  // menu are freed, and the plug-ins unloaded (last loaded first), here.
  tmrPoll->stop();
  SaveSettings(KVNSettings(), KVNCore().EditorColors);
}
