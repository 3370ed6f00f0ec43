#include "ide/core/FormMain.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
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
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "ide/base/KVNDialogs.h"
#include "ide/base/TellTail.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/FileDrops.h"
#include "ide/core/FormAbout.h"
#include "ide/core/FormSplash.h"
#include "ide/core/FormTips.h"
#include "ide/core/HelpViewer.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"
#include "ide/core/MainActions.h"
#include "ide/core/SideBarMenu.h"
#include "ide/editor/EditorCommands.h"
#include "ide/editor/FormEditChild.h"

namespace {

QColor FromWinColor(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont VerdanaFont(int points, bool bold = false) {
  QFont f(QStringLiteral("Verdana"), points);
  f.setBold(bold);
  return f;
}

// Toolbar pictures: the style's own where it has one, small drawings otherwise.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return QIcon(pm);
}

QIcon PageIcon(int dx, int dy, QColor fill) {
  return DrawnIcon([=](QPainter& p) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(fill);
    p.drawRect(QRectF(1.5 + dx, 1.5 + dy, 9, 11));
    if (dx || dy) p.drawRect(QRectF(5.5, 3.5, 9, 11));
  });
}

QIcon GlyphIcon(const QString& glyph, QColor color, int points = 11, bool bold = true) {
  return DrawnIcon([=](QPainter& p) {
    QFont f(QStringLiteral("DejaVu Sans"), points);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
  });
}

QIcon WindowsIcon(const QList<QRectF>& rects) {
  return DrawnIcon([=](QPainter& p) {
    p.setPen(QColor(30, 30, 90));
    for (const QRectF& r : rects) {
      p.setBrush(Qt::white);
      p.drawRect(r);
      p.fillRect(QRectF(r.left(), r.top(), r.width(), 2.5), QColor(40, 70, 160));
    }
  });
}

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

void SetTextIfChanged(QAction* a, const QString& text) {
  if (a->text() != text) a->setText(text);
}

// A caption built from a path, a window caption or editor text: a "&" in it is a character,
// not the mark of the next letter as a menu's access key.
QString Literal(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}
QString FromLiteral(QString text) {
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void SetHint(QAction* a, const QString& hint) {
  const TSplitHint h = SplitHint(hint);
  if (a->toolTip() != h.Short) a->setToolTip(h.Short);
  if (a->statusTip() != h.Long) a->setStatusTip(h.Long);
}

// A status bar panel that lays out tabbed text as the platform's status panels did: the
// text before the first tab on the left, the next part centred, the part after a second
// tab on the right ("Position: 1, 1\t\t(108)").
class TStatusPanel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!text().contains(u'\t')) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(2, 0, -2, 0);
    const QStringList parts = text().split(u'\t');
    const Qt::Alignment where[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < parts.size() && i < 3; ++i)
      if (!parts[i].isEmpty()) p.drawText(r, int(where[i] | Qt::AlignVCenter), parts[i]);
  }
};
}  // namespace

TfrmMain::TfrmMain(TKVNCore& core, TTellTail* tellTail, QWidget* parent)
    : QMainWindow(parent), FCore(core), FTellTail(tellTail) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvane"));
  ProcessArguments = QCoreApplication::arguments();
  OnOpenProject = [this](const QString& path) { OpenProjectFile(path); };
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
  ConnectActions();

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
  qApp->installEventFilter(this);
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::ScheduleUpdate);
  // Paste needs text on the clipboard; asking the clipboard on every update pass would
  // cost a round trip to its owner each time, so the answer is kept until it changes.
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto noteClipboard = [this, clipboard] {
    const QMimeData* data = clipboard->mimeData();
    FClipboardText = data && data->hasText();
    ScheduleUpdate();
  };
  connect(clipboard, &QClipboard::dataChanged, this, noteClipboard);
  noteClipboard();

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
  qApp->removeEventFilter(this);
  if (FHelp) delete FHelp.data();
}

QAction* TfrmMain::Action(const QString& name) const {
  return FActions.value(name);
}

void TfrmMain::CreateActions() {
  for (const TActionDef& def : MainActionTable()) {
    auto* a = new QAction(QString::fromUtf8(def.Caption), this);
    a->setObjectName(QString::fromUtf8(def.Name));
    if (!def.Shortcut.isEmpty()) {
      // The menu names the main Enter key "Enter"; it arrives as Return (the keypad's as
      // Enter), so both keys run the command.
      QList<QKeySequence> keys{def.Shortcut};
      if (def.Shortcut[0].key() == Qt::Key_Enter)
        keys << QKeySequence(def.Shortcut[0].keyboardModifiers() | Qt::Key_Return);
      a->setShortcuts(keys);
    }
    SetHint(a, QString::fromUtf8(def.Hint));
    addAction(a);  // shortcuts work while toolbars and menus are hidden
    FActions.insert(a->objectName(), a);
  }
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
  // Ctrl+F1 is shown by three entries; the hidden entry of the Project menu receives it.
  Action("acnAddCurrentToProject")->setShortcutContext(Qt::WidgetShortcut);
  Action("mntmIndex")->setShortcutContext(Qt::WidgetShortcut);
  // Child windows take Ctrl+Tab and Ctrl+Shift+Tab themselves and run these two commands;
  // the menu only shows the keys.
  mntmNextWindow->setShortcutContext(Qt::WidgetShortcut);
  mntmPreviousWindow->setShortcutContext(Qt::WidgetShortcut);
  auto* hidden = new QAction(this);
  hidden->setObjectName(QStringLiteral("N1"));
  hidden->setSeparator(true);
  hidden->setVisible(false);
  hidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
  addAction(hidden);
  connect(hidden, &QAction::triggered, Action("acnAddCurrentToProject"), &QAction::trigger);
  FActions.insert(hidden->objectName(), hidden);
  for (QAction* a : std::as_const(FActions))
    if (a->shortcutContext() == Qt::WindowShortcut)
      for (const QKeySequence& key : a->shortcuts()) FKeyActions.insert(key[0].toCombined(), a);

  QStyle* st = style();
  acnNew->setIcon(PageIcon(0, 0, Qt::white));
  acnNewAndAdd->setIcon(PageIcon(0, 0, QColor(255, 250, 200)));
  acnOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  acnSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  acnSaveAll->setIcon(DrawnIcon([st](QPainter& p) {
    const QPixmap save = st->standardIcon(QStyle::SP_DialogSaveButton).pixmap(12, 12);
    p.drawPixmap(0, 0, save);
    p.drawPixmap(4, 4, save);
  }));
  auto play = [](int arrows, QColor color) {
    return DrawnIcon([=](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      const qreal w = 12.0 / arrows;
      for (int i = 0; i < arrows; ++i)
        p.drawPolygon(
            QPolygonF({QPointF(2 + i * w, 3), QPointF(2 + (i + 1) * w, 8), QPointF(2 + i * w, 13)}));
    });
  };
  acnCompileFile->setIcon(play(1, QColor(0, 140, 0)));
  acnBuildProject->setIcon(play(2, QColor(0, 110, 0)));
  Action("actnUndo")->setIcon(GlyphIcon(QStringLiteral("\u21B6"), QColor(20, 60, 160), 12));
  Action("actnRedo")->setIcon(GlyphIcon(QStringLiteral("\u21B7"), QColor(20, 60, 160), 12));
  Action("acnCopy")->setIcon(PageIcon(-1, -1, Qt::white));
  Action("acnPaste")->setIcon(DrawnIcon([](QPainter& p) {
    p.setPen(QColor(60, 40, 10));
    p.setBrush(QColor(200, 150, 80));
    p.drawRect(QRectF(1.5, 2.5, 11, 12));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 6.5, 8, 8));
  }));
  Action("acnCut")->setIcon(GlyphIcon(QStringLiteral("\u2702"), QColor(40, 40, 40), 12, false));
  Action("actnDelete")->setIcon(GlyphIcon(QStringLiteral("\u2715"), QColor(190, 20, 20)));
  actnControlChars->setIcon(GlyphIcon(QStringLiteral("\u00B6"), QColor(30, 30, 30), 12));
  Action("acnWindowCascade")->setIcon(WindowsIcon({{1.5, 1.5, 9, 8}, {5.5, 6.5, 9, 8}}));
  Action("acnWindowTileHorizontal")->setIcon(WindowsIcon({{1.5, 1.5, 13, 6}, {1.5, 8.5, 13, 6}}));
  Action("acnWindowTileVertical")->setIcon(WindowsIcon({{1.5, 1.5, 6, 13}, {8.5, 1.5, 6, 13}}));
  Action("actnMaximize")->setIcon(st->standardIcon(QStyle::SP_TitleBarMaxButton));
  Action("actnMinimize")->setIcon(st->standardIcon(QStyle::SP_TitleBarMinButton));
  Action("actnNormalize")->setIcon(st->standardIcon(QStyle::SP_TitleBarNormalButton));
  Action("acnHelpAbout")->setIcon(st->standardIcon(QStyle::SP_MessageBoxInformation));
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
                  "acnAddAllToProject", "-", "acnCompileFile", "acnBuildProject"});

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

  // The left end of the caption bar, coloured by the result of the last compile.
  lblCaptionColor = new QLabel(this);
  lblCaptionColor->setObjectName(QStringLiteral("lblCaptionColor"));
  lblCaptionColor->setFixedWidth(48);
  menuBar()->setCornerWidget(lblCaptionColor, Qt::TopLeftCorner);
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
                 {"acnCompileFile", "acnBuildProject", "-", "actnUndo", "actnRedo", "acnCopy", "acnPaste",
                  "acnCut", "actnDelete", "actnControlChars"});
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

void TfrmMain::ConnectActions() {
  auto on = [this](const char* name, auto&& handler) {
    connect(Action(name), &QAction::triggered, this, std::forward<decltype(handler)>(handler));
  };
  on("acnNew", [this] { NewDocument(); });
  on("acnNewAndAdd", [this] {
    if (TfrmEditChild* c = NewDocument()) AddProject(c->Document().FileName());
  });
  on("acnOpen", [this] { OpenDialog(); });
  on("acnOpenProject", [this] { OpenProjectFile(); });
  on("acnSave", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) SaveEditChild(c, false);
  });
  on("acnSaveAs", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) SaveEditChild(c, true);
  });
  on("acnSaveProjectAs", [this] { SaveProjectAsDialog(); });
  on("acnSaveAll", [this] { SaveAll(); });
  on("acnClose", [this] { mdiArea->closeActiveSubWindow(); });
  on("acnCloseAll", [this] { CloseAllOpenFiles(); });
  on("actnCloseAllIP", [this] {
    if (CloseAllOpenFiles()) FCore.Project.RemoveAllProjectFiles();
  });
  on("acnExit", [this] { close(); });

  on("actnUndo", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->Undo();
  });
  on("actnRedo", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->Redo();
  });
  on("actnDelete", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->DeleteSelection();
  });
  // The clipboard commands act on whichever control has the focus, as the platform's do.
  using TEditCommand = void (TfrmEditChild::*)();
  const std::tuple<const char*, const char*, TEditCommand> clipboard[] = {
      {"acnCut", "cut", &TfrmEditChild::Cut},
      {"acnCopy", "copy", &TfrmEditChild::Copy},
      {"acnPaste", "paste", &TfrmEditChild::Paste}};
  for (const auto& [name, slot, command] : clipboard) {
    on(name, [this, method = slot, command = command] {
      QWidget* w = QApplication::focusWidget();
      if (!w || !QMetaObject::invokeMethod(w, method))
        if (TfrmEditChild* c = ActiveEditChild()) (c->*command)();
    });
  }
  on("acnSelectAll", [this] {
    QWidget* w = QApplication::focusWidget();
    if (auto* e = qobject_cast<QsciScintilla*>(w))
      e->selectAll(true);
    else if (!w || !QMetaObject::invokeMethod(w, "selectAll"))
      if (TfrmEditChild* c = ActiveEditChild()) c->SelectAll();
  });

  on("actnControlChars", [this] {
    TfrmEditChild* c = ActiveEditChild();
    if (!c) return;
    c->SetAllControlChars(!(c->ShowSpaces() && c->ShowTabs() && c->ShowEOL()));
    UpdateActions();
  });
  on("actnShowSpaces", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->SetShowSpaces(!c->ShowSpaces());
    UpdateActions();
  });
  on("actnShowTabs", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->SetShowTabs(!c->ShowTabs());
    UpdateActions();
  });
  on("actnShowEOL", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->SetShowEOL(!c->ShowEOL());
    UpdateActions();
  });
  on("acnReturn", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) c->ReturnToLastPosition();
    ScheduleUpdate();
  });

  on("acnAddToProject", [this] { AddExternalFiles(); });
  on("acnAddCurrentToProject", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) AddProject(c->Document().FileName());
  });
  on("acnRemoveFromProject", [this] {
    if (TfrmEditChild* c = ActiveEditChild()) FCore.Project.RemoveProjectFile(c->Document().FileName());
  });
  on("acnAddAllToProject", [this] {
    TProject& project = FCore.Project;
    for (TfrmEditChild* c : EditChildren())
      if (project.FindProjectFile(c->Document().FileName()) < 0)
        project.AddProjectFile(c->Document().FileName());
  });
  on("acnCompileFile", [this] { CompileActive(); });
  on("acnBuildProject", [this] { BuildActiveProject(); });

  on("acnWindowCascade", [this] { mdiArea->cascadeSubWindows(); });
  on("acnWindowTileHorizontal", [this] { TileWindows(Qt::Horizontal); });
  on("acnWindowTileVertical", [this] { TileWindows(Qt::Vertical); });
  on("acnWindowMinimizeall", [this] {
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) sub->showMinimized();
  });
  on("acnWindowArrage", [this] { ArrangeIcons(); });
  on("actnMaximize", [this] {
    if (QMdiSubWindow* s = mdiArea->currentSubWindow()) s->showMaximized();
  });
  on("actnMinimize", [this] {
    if (QMdiSubWindow* s = mdiArea->currentSubWindow()) s->showMinimized();
  });
  on("actnNormalize", [this] {
    if (QMdiSubWindow* s = mdiArea->currentSubWindow()) s->showNormal();
  });
  on("mntmNextWindow", [this] { mdiArea->activateNextSubWindow(); });
  on("mntmPreviousWindow", [this] { mdiArea->activatePreviousSubWindow(); });

  on("H1", [this] { ShowHelpContents(); });
  on("mntmIndex", [this] { ShowHelpIndex(); });
  on("actnHelpOn", [this] { ShowHelpOn(); });
  on("mntmDidUKnow", [this] { ShowTipsDialog(); });
  on("mntmKVNPage", [] { QDesktopServices::openUrl(SpawnLinkUrl(QStringLiteral("HTTPKVN"))); });
  on("mntmMailBKW", [] {
    QDesktopServices::openUrl(KVNFeedbackMailUrl(QStringLiteral("Got some KVN feedback for you guys!")));
  });
  on("acnHelpAbout", [this] { ShowAbout(); });
  on("MACROSASM1", [this] { OpenMacrosFile(); });
  on("Korvaneupdates1", [this] { OpenKorvaneUpdates(); });
  on("mnSettings", [this] { OpenSettingsDialog(); });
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
    if (w && w->window() == this) {
      auto* key = static_cast<QKeyEvent*>(e);
      int code = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
      const int combined = int(key->modifiers() & ~Qt::KeypadModifier) | code;
      if (QAction* a = FKeyActions.value(combined); a && a->isEnabled()) {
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
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::ScheduleUpdate() {
  if (FUpdateScheduled) return;
  FUpdateScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FUpdateScheduled = false;
    UpdateActions();
  });
}

void TfrmMain::UpdateActions() {
  TfrmEditChild* ed = ActiveEditChild();
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  const QList<TfrmEditChild*> editors = EditChildren();
  bool anyModified = false;
  for (TfrmEditChild* c : editors) anyModified = anyModified || c->Modified();
  const TProject& project = FCore.Project;
  const TCompilerOutput& output = FCore.CompilerOutput;
  const bool selection = ed && ed->HasSelection();
  const bool anyChild = !mdiArea->subWindowList().isEmpty();

  auto enable = [this](const char* name, bool on) {
    QAction* a = Action(name);
    if (a->isEnabled() != on) a->setEnabled(on);
  };
  enable("acnSave", ed && ed->Modified());
  enable("acnSaveAs", ed);
  enable("acnSaveProjectAs", project.Count() > 0);
  enable("acnSaveAll", anyModified || project.Modified);
  enable("acnPrint", ed && !ed->IsEmpty());
  enable("acnClose", sub);
  enable("acnCloseAll", !editors.isEmpty());
  enable("actnCloseAllIP", !editors.isEmpty() || project.Count() > 0);
  enable("actnUndo", ed && ed->CanUndo());
  enable("actnRedo", ed && ed->CanRedo());
  enable("acnCut", selection && !ed->ReadOnly());
  enable("acnCopy", selection);
  enable("acnPaste", ed && !ed->ReadOnly() && FClipboardText);
  enable("acnSelectAll", ed);
  enable("actnDelete", selection && !ed->ReadOnly());
  enable("acnReturn", ed && ed->CanReturnToLastPosition());

  const TOutputFile* record = ed ? output.FindSource(ed->Document().FileName()) : nullptr;
  enable("acnLastCmpOut", output.Count() > 0);
  enable("acnViewErrors", output.Count() > 0);
  enable("actnShowObjectFile", record);
  enable("acnViewListFile", record && !ed->Document().ListingPath().isEmpty() &&
                                QFileInfo(ed->Document().ListingPath()).isFile());

  const int state = ed ? (ed->ShowSpaces() && ed->ShowTabs() && ed->ShowEOL() ? 1 : 0) : -1;
  SetTextIfChanged(actnControlChars, ControlCharsCaption(state));
  SetHint(actnControlChars, ControlCharsHint(state));
  enable("actnControlChars", ed);
  const std::pair<const char*, bool> shows[] = {{"actnShowSpaces", ed && ed->ShowSpaces()},
                                                {"actnShowTabs", ed && ed->ShowTabs()},
                                                {"actnShowEOL", ed && ed->ShowEOL()}};
  for (const auto& [name, checked] : shows) {
    enable(name, ed);
    if (Action(name)->isChecked() != checked) Action(name)->setChecked(checked);
  }

  for (const char* name :
       {"acnFind", "acnFindNext", "acnFindPrev", "acnReplace", "acnIncrementalSearch", "acnFindLine"})
    enable(name, ed);
  enable("acnAddCurrentToProject", ed);
  enable("N1", ed);
  enable("acnRemoveFromProject", ed);
  enable("acnAddAllToProject", !editors.isEmpty());

  SetTextIfChanged(acnCompileFile, Literal(CompileCaption(ed, ed ? ed->windowTitle() : QString())));
  enable("acnCompileFile", ed);
  SetTextIfChanged(acnBuildProject, Literal(BuildCaption(project)));
  enable("acnBuildProject", !project.BuildList().isEmpty());

  for (const char* name :
       {"acnWindowCascade", "acnWindowTileHorizontal", "acnWindowTileVertical", "acnWindowMinimizeall",
        "acnWindowArrage", "acnWindowArrangeToFit", "mntmNextWindow", "mntmPreviousWindow"})
    enable(name, anyChild);
  enable("actnMaximize", sub && !sub->isMaximized());
  enable("actnMinimize", sub && !sub->isMinimized());
  enable("actnNormalize", sub && (sub->isMaximized() || sub->isMinimized()));
  enable("mntmEditTemplates", true);

  UpdateStatusBar();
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

// --- files ---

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
    if (OnOpenProject) OnOpenProject(fi.absoluteFilePath());
  } else if (ext == QLatin1String("ASM")) {
    OpenFile(fi.absoluteFilePath());
  }
}

QMdiSubWindow* TfrmMain::AddChild(QWidget* child) {
  QMdiSubWindow* sub = mdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(child->size());
  if (auto* editor = qobject_cast<TfrmEditChild*>(child)) ConnectEditor(editor);
  sub->show();
  mdiArea->setActiveSubWindow(sub);
  ScheduleUpdate();
  return sub;
}

QMdiSubWindow* TfrmMain::SubWindowOf(QWidget* child) const {
  for (QMdiSubWindow* sub : mdiArea->subWindowList())
    if (sub->widget() == child) return sub;
  return nullptr;
}

void TfrmMain::ConnectEditor(TfrmEditChild* editor) {
  // The editor's pop-up menu shows these frame commands.
  editor->SetFrameActions({Action("acnWindowArrangeToFit"), acnSave, acnCompileFile, Action("acnReturn")});
  connect(editor, &TfrmEditChild::PositionChanged, this, [this, editor](const QString& text) {
    if (ActiveEditChild() != editor) return;
    ShowPositionText(text);
    ScheduleUpdate();  // a label jump sets the position to return to
  });
  // The editor control does not report its own text changes (for speed): these do.
  connect(editor, &TfrmEditChild::TextChanged, this, &TfrmMain::ScheduleUpdate);
  connect(editor, &TfrmEditChild::ActionsChanged, this, &TfrmMain::ScheduleUpdate);
  connect(editor, &TfrmEditChild::OverwriteChanged, this, &TfrmMain::ScheduleUpdate);
}

TfrmEditChild* TfrmMain::OpenFile(const QString& path) {
  const QString notFound = QStringLiteral("File not found!\r(") + path + u')';
  if (!QFileInfo(path).isFile()) {
    ShowError(notFound, this);
    return nullptr;
  }
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(path);
  NoteRecent(FCore.RecentFiles, path);
  if (child->LoadFromFile(path)) {
    child->Document().SetUntitled(false);
  } else {
    ShowError(notFound, this);
    child->InsertDefaultHeader();
    child->Document().SetUntitled(true);
  }
  child->SetModified(false);
  AddChild(child);
  return child;
}

TfrmEditChild* TfrmMain::FindEditor(const QString& path) const {
  for (TfrmEditChild* c : EditChildren())
    if (c->Document().FileName().compare(path, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

bool TfrmMain::SaveEditor(TfrmEditChild* editor) {
  return SaveEditChild(editor, false);
}

void TfrmMain::EditorClosed(TfrmEditChild* editor) {
  // A window never saved (or whose file went away) leaves no entry behind in the project.
  TProject& project = FCore.Project;
  const QString& fileName = editor->Document().FileName();
  if (project.Count() > 0 && !QFileInfo(fileName).isFile()) project.RemoveProjectFile(fileName);
}

TfrmEditChild* TfrmMain::ActivateOrOpenFile(const QString& path) {
  TfrmEditChild* c = FindEditor(path);
  if (!c) return OpenFile(path);
  if (QMdiSubWindow* sub = SubWindowOf(c)) {
    if (sub->isMinimized()) sub->showNormal();
    mdiArea->setActiveSubWindow(sub);
    sub->raise();
  }
  c->FocusEditor();
  return c;
}

TfrmEditChild* TfrmMain::NewDocument() {
  const QString name = QStringLiteral("Untitled %1").arg(mdiArea->subWindowList().size() + 1);
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(name);
  NoteRecent(FCore.RecentFiles, name);
  child->Document().SetUntitled(true);
  child->InsertDefaultHeader();
  AddChild(child);
  return child;
}

bool TfrmMain::SaveEditChild(TfrmEditChild* child, bool forced) {
  if (!child) return false;
  if (forced || child->Document().Untitled()) {
    const QString proposed = ProposedSaveName(child->Document().FileName(), child->windowTitle(),
                                              FCore.Settings.DefaultProjectLocation);
    QFileDialog dialog(this,
                       QStringLiteral("Save ") + child->Document().FileName() + QStringLiteral(" as..."));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Assembler Files (*.asm)"), QStringLiteral("Include Files (*.inc)"),
                           QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("asm"));
    const QFileInfo proposal(proposed);
    if (proposal.absoluteDir().exists()) dialog.setDirectory(proposal.absolutePath());
    dialog.selectFile(proposal.fileName());
    dialog.setProperty("proposedFile", proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    // A project entry follows its window to the new name (with a destination that follows
    // the name when it was the default one); otherwise a build would look for a source
    // that does not exist ("Untitled 1"). Done here, so SetFileName finds nothing left to
    // rename. A name another entry already uses is refused: the list would hold it twice.
    TProject& project = FCore.Project;
    const int entry = project.FindProjectFile(child->Document().FileName());
    if (entry >= 0) {
      const TProjectFile old = project.Files[size_t(entry)];
      const QString destination =
          old.Destination == DefaultDestination(old.Source) ? DefaultDestination(chosen) : old.Destination;
      try {
        project.ChangeProjectFile(old.Source, chosen, destination, old.Build);
      } catch (const TProjectException& e) {
        ShowError(e.Message(), this);
        return false;
      }
    }
    QStringList& recent = FCore.RecentFiles;
    for (int i = 0; i < recent.size(); ++i)
      if (recent[i].compare(child->Document().FileName(), Qt::CaseInsensitive) == 0) recent.removeAt(i--);
    NoteRecent(recent, chosen);
    child->SetFileName(chosen);
  }
  if (!child->SaveToFile(child->Document().FileName())) {
    ShowError(QStringLiteral("Unable to save file '") + child->Document().FileName() + QStringLiteral("'..."),
              this);
    return false;
  }
  child->Document().SetUntitled(false);
  FCore.Notifier.Notify(kvnFileSaved, {child->Document().FileName()});
  ScheduleUpdate();
  return true;
}

bool TfrmMain::SaveAll() {
  if (mdiArea->subWindowList().isEmpty()) return true;
  for (TfrmEditChild* c : EditChildren())
    if (c->Modified() && !SaveEditChild(c, false)) return false;
  TProject& project = FCore.Project;
  if (project.Count() == 0) return true;
  if (project.NeverSaved) return SaveProjectAsDialog();
  if (!WriteProjectFile(FCore, project, project.FileName, this)) {
    ShowError(ProjectSaveFailedMessage(project.FileName), this);
    return false;
  }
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
    } else if (!SaveAll()) {
      return false;
    }
  }
  for (TfrmEditChild* c : EditChildren()) {
    if (c->Modified() && !closeModified) continue;
    c->SetSkipCloseQuery(true);
    if (QMdiSubWindow* sub = SubWindowOf(c))
      sub->close();
    else
      c->close();
  }
  ScheduleUpdate();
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
  QFileDialog dialog(
      this, QStringLiteral("Open assembler file(s)..."), FDialogFolder,
      QStringLiteral("Supported types (*.asm *.cap *.inc);;Assembler Files (*.asm);;Korvane Project "
                     "Files (*.cap);;Include Files (*.inc);;All files (*)"));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("asm"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // Later dialogs open where this one ended.
  FDialogFolder = dialog.directory().absolutePath();
  if (files.size() == 1 &&
      QFileInfo(files.first()).suffix().compare(QLatin1String("cap"), Qt::CaseInsensitive) == 0) {
    if (OnOpenProject) OnOpenProject(files.first());
    return;
  }
  for (const QString& f : files) OpenFile(f);
}

void TfrmMain::BuildReopenMenu(QMenu* menu) {
  qDeleteAll(FReopenItems);
  FReopenItems.clear();
  for (const TReopenItem& item :
       ReopenItems(FCore.RecentProjects, FCore.RecentFiles, FCore.Settings.MaxReopenFiles)) {
    auto* a = new QAction(Literal(item.Caption), menu);
    switch (item.Kind) {
      case TReopenItem::Separator:
        a->setSeparator(true);
        break;
      case TReopenItem::NoProjects:
      case TReopenItem::NoFiles:
        a->setEnabled(false);
        break;
      case TReopenItem::Project:
        connect(a, &QAction::triggered, this, [this, path = item.Path] {
          if (OnOpenProject) OnOpenProject(path);
        });
        break;
      case TReopenItem::File:
        connect(a, &QAction::triggered, this, [this, path = item.Path] { ActivateOrOpenFile(path); });
        break;
      case TReopenItem::More:
        // Opens the recent-files overview once that window is part of the IDE.
        a->setObjectName(QStringLiteral("mntmMore"));
        break;
    }
    menu->addAction(a);
    FReopenItems.append(a);
  }
}

// --- projects ---

void TfrmMain::AddProject(const QString& source) {
  try {
    FCore.Project.AddProjectFile(source);
  } catch (const TProjectException& e) {
    ShowError(e.Message(), this);
  }
  ScheduleUpdate();
}

void TfrmMain::AddExternalFiles() {
  QFileDialog dialog(this, QStringLiteral("Add file(s) to project..."), FDialogFolder,
                     QStringLiteral("Assembler Files (*.asm);;Include Files (*.inc);;All files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return;
  FDialogFolder = dialog.directory().absolutePath();
  for (const QString& f : dialog.selectedFiles())
    if (OpenFile(f)) AddProject(f);
}

bool TfrmMain::OpenProjectFile(const QString& chosen) {
  QString path = chosen;
  if (path.isEmpty()) {
    QFileDialog dialog(this, QStringLiteral("Open project..."), FProjectDialogFolder,
                       QStringLiteral("Korvane Project Files (*.cap);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgOpenProject"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("cap"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
    FProjectDialogFolder = dialog.directory().absolutePath();
  }
  QString error;
  const TOpenProjectResult result = OpenProject(FCore, FCore.Project, path, *this, &error);
  if (result == TOpenProjectResult::Failed) ShowError(error, this);
  if (result == TOpenProjectResult::Opened) ChildWindows->ApplyTabVisibility();
  ScheduleUpdate();
  return result == TOpenProjectResult::Opened;
}

bool TfrmMain::SaveProjectAsDialog() {
  TProject& project = FCore.Project;
  if (project.Count() == 0) return false;
  const QString proposed = SaveProjectAsInitialName(project, FCore.Settings.DefaultProjectLocation);
  QFileDialog dialog(this, QStringLiteral("Save project as..."));
  dialog.setObjectName(QStringLiteral("dlgSaveProject"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Korvane Project Files (*.cap)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("cap"));
  const QFileInfo proposal(proposed);
  if (proposal.absoluteDir().exists()) dialog.setDirectory(proposal.absolutePath());
  dialog.selectFile(proposal.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  SaveProjectAs(FCore, project, dialog.selectedFiles().first(), this);
  ScheduleUpdate();
  return true;
}

// --- compile and build ---

bool TfrmMain::PrepareCompile() {
  const TProject& project = FCore.Project;
  // Never-saved project windows must ask for their names through "Save all".
  for (TfrmEditChild* c : EditChildren())
    if (c->Document().Untitled() && !c->Modified() && project.FindProjectFile(c->Document().FileName()) >= 0)
      c->SetModified(true);
  bool saveAllEnabled = project.Modified;
  for (TfrmEditChild* c : EditChildren()) saveAllEnabled = saveAllEnabled || c->Modified();
  if (saveAllEnabled && !FCore.Settings.AutoSaveFilesOnCompile &&
      AskConfirmation(SaveBeforeCompileQuestion(), QMessageBox::Yes | QMessageBox::No, this) !=
          QMessageBox::Yes)
    return false;
  if (saveAllEnabled && !SaveAll()) return false;
  QApplication::processEvents();
  return true;
}

bool TfrmMain::CompileActive() {
  TfrmEditChild* c = ActiveEditChild();
  if (!c) return false;
  QPointer<TfrmEditChild> guard(c);
  if (!PrepareCompile() || !guard) return false;
  const bool ok = RunCompile(FCore.BuildContext(), {c->Document().FileName()}, this, this);
  ScheduleUpdate();
  return ok;
}

bool TfrmMain::BuildActiveProject() {
  if (FCore.Project.BuildList().isEmpty()) return false;
  if (!PrepareCompile()) return false;
  const bool ok = RunBuild(FCore.BuildContext(), this, this);
  ScheduleUpdate();
  return ok;
}

void TfrmMain::HideErrorPanes() {
  for (TfrmEditChild* c : EditChildren()) c->HideErrorPane();
}

void TfrmMain::FileCompiled(const QString& source, const QString& listingPath, bool) {
  for (TfrmEditChild* c : EditChildren())
    if (c->Document().FileName().compare(source, Qt::CaseInsensitive) == 0) {
      // Opens the pane by itself when the file had errors.
      c->RefreshErrorPane();
      c->Document().SetListingPath(listingPath);
    }
}

// The list-file viewers, the error list and the output window join the frame with the
// windows that show the compiler output; until then there is nothing to refresh.
void TfrmMain::ReloadListFileViewers(const QString&) {}
void TfrmMain::ShowListFile(const QString&) {}
void TfrmMain::RefreshErrorList() {}
void TfrmMain::RefreshLastOutput() {}

void TfrmMain::ShowCompileResult(TCompileResult result) {
  const TCompileResultStyle style = CompileResultStyle(result);
  ShowSimpleStatus(style.Text, true, style.FontColor, 10);
  CaptionColor = style.CaptionColor;
  const QColor c = FromWinColor(style.CaptionColor);
  lblCaptionColor->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, "
                     "stop:1 transparent);")
          .arg(c.name()));
  lblCaptionColor->setToolTip(style.Text);
  lblCaptionColor->show();
}

void TfrmMain::ResetCaptionColors() {
  if (CaptionColor == 0) return;
  CaptionColor = 0;
  lblCaptionColor->hide();
}

// --- workspace of project files ---

std::optional<TProjectManagerPlacement> TfrmMain::ProjectManagerPlacement() const {
  return std::nullopt;
}
TPlaylistState TfrmMain::PlaylistState() const {
  return FPlaylist;
}
std::optional<QRect> TfrmMain::MediaPlayerBounds() const {
  return std::nullopt;
}

QList<TEditorWindowPlacement> TfrmMain::EditorWindows() const {
  QList<TEditorWindowPlacement> list;
  const QList<QMdiSubWindow*> order = mdiArea->subWindowList(QMdiArea::StackingOrder);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* c = qobject_cast<TfrmEditChild*>((*it)->widget());
    if (!c) continue;
    // The editor counts its selection (line breaks as two characters); the frame knows
    // the window's state and bounds.
    TEditorWindowPlacement p = c->Placement();
    p.WindowState = (*it)->isMinimized() ? 1 : (*it)->isMaximized() ? 2 : 0;
    p.NormalBounds =
        p.WindowState == 0 || !c->NormalBounds().isValid() ? (*it)->geometry() : c->NormalBounds();
    list.append(p);
  }
  return list;
}

bool TfrmMain::CloseAllFiles() {
  return CloseAllOpenFiles();
}

void TfrmMain::ClearWorkspace() {
  FPlaylist = TPlaylistState();
}

// The project manager and the media player join the frame in their own windows; until
// then their lines are kept so that saving the project keeps the playlist.
void TfrmMain::ShowProjectManager(const TProjectManagerPlacement&) {}
void TfrmMain::SetPlaylistIndex(int index) {
  FPlaylist.CurrentIndex = index;
}
void TfrmMain::AddPlaylistTrack(const QString& path) {
  FPlaylist.Tracks << path;
}
void TfrmMain::ShowMediaPlayer(const QRect&) {}
void TfrmMain::StartPlaying() {}

void TfrmMain::OpenEditorWindow(const TEditorWindowPlacement& placement) {
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(placement.FileName);
  if (QFileInfo(placement.FileName).isFile() && child->LoadFromFile(placement.FileName)) {
    child->Document().SetUntitled(false);
  } else {
    child->InsertDefaultHeader();
    child->Document().SetUntitled(true);
  }
  child->SetModified(false);
  QMdiSubWindow* sub = AddChild(child);
  if (placement.NormalBounds.isValid()) sub->setGeometry(placement.NormalBounds);
  child->SetNormalBounds(sub->geometry());
  child->ApplySelection(placement.SelStart, placement.SelLength);
  FPendingStates.append({child, placement.WindowState});
}

void TfrmMain::ApplyEditorWindowStates() {
  const auto pending = FPendingStates;
  FPendingStates.clear();
  for (const auto& [child, state] : pending) {
    QApplication::processEvents();
    QMdiSubWindow* sub = SubWindowOf(child);
    if (!sub) continue;
    if (state == 1)
      sub->showMinimized();
    else if (state == 2)
      sub->showMaximized();
    sub->repaint();
    QApplication::processEvents();
  }
}

// --- windows ---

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
  SetTextIfChanged(actnHelpOn, Literal(caption));
  actnHelpOn->setEnabled(!HelpOnKeyword(caption).isEmpty());
}

void TfrmMain::ShowHelpOn() {
  // F1 without the menu opened first looks up what is at the caret now.
  if (!mnHelp->isVisible()) PrepareHelpOn();
  const QString keyword = HelpOnKeyword(FromLiteral(actnHelpOn->text()));
  if (keyword.isEmpty()) return;
  if (TfrmHelp* h = HelpWindow()) h->ShowKeyword(keyword);
}

void TfrmMain::ShowAbout() {
  TfrmAbout about(this);
  about.lblVersion->setText(QStringLiteral("Version 1.5"));
  about.exec();
}

void TfrmMain::OpenMacrosFile() {
  ActivateOrOpenFile(FCore.ProgramFolder + QStringLiteral("Projects/Macro's.asm"));
}

void TfrmMain::OpenKorvaneUpdates() {
  const QString news = FCore.ProgramFolder + QStringLiteral("KVN_news.txt");
  if (QFileInfo(news).isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(news));
}

void TfrmMain::OpenSettingsDialog() {}
void TfrmMain::RegisterFileAssociations() {
  ::RegisterFileAssociations(&FCore.EventLog);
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
  tmrUpdate->stop();
  qDeleteAll(FReopenItems);
  FReopenItems.clear();
  if (FHelp) FHelp->close();
  StoreMainWindowBounds(FCore.Settings, *this);
  SaveSettings(FCore.Settings, FCore.EditorColors, FCore.ProgramFolder);
}
