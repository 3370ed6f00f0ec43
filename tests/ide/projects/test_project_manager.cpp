/*
 * Drives the project manager window and the recent-files overview dialog through real widgets.
 * TFakeManagerHost stands in for the main window and records each request it gets as text in
 * Calls. The fixture adds files from a temporary folder to FProject and then builds a shown,
 * active TfrmProjectManager on it. Later edits made directly to FProject must appear in that
 * window. Message boxes, file dialogs and modal dialogs are answered by helper objects that live
 * for a scope and record what they were shown, so a test states both the answers and what the user
 * was asked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "TestSupport.h"
#include "ide/projects/FormChangePFile.h"
#include "ide/projects/FormOverviewPF.h"
#include "ide/projects/FormProjectManager.h"
#include "ide/projects/Project.h"
#include "ide/projects/ProjectFilesModel.h"
#include "ide/projects/ProjectManagerHost.h"
#include "tests/ide/core/DialogCloser.h"
#include "tests/ide/core/FileDialogAnswerer.h"
#include "tests/ide/core/MessageBoxAnswerer.h"

using namespace korvane;

using testsupport::writeFile;

namespace {

// A double-click as the user makes it: a click, then the second press.
void DoubleClick(QWidget* viewport, const QPoint& pos) {
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, pos);
}

// The main window as the project manager sees it: calls are noted, editors are paths.
class TFakeManagerHost : public IProjectManagerHost {
 public:
  QStringList Calls;
  QStringList Editors;
  QString Folder;
  void NewProjectDocument() override { Calls << "new"; }
  void CompileProjectFile(const QString& source) override { Calls << "compile " + source; }
  void BuildProject() override { Calls << "build"; }
  // Matches open editors without regard to case. A false return lets the manager fall back to
  // OpenSourceFile, as the double-click test shows.
  bool ActivateEditor(const QString& path) override {
    if (!Editors.contains(path, Qt::CaseInsensitive)) return false;
    Calls << "activate " + path;
    return true;
  }
  // Opening always succeeds and registers the path as an open editor, so a later ActivateEditor
  // finds it.
  bool OpenSourceFile(const QString& path) override {
    Calls << "open " + path;
    Editors << path;
    return true;
  }
  void CloseActiveChild() override { Calls << "close"; }
  // Returned by reference, so the manager's file dialogs start in the folder SetUp sets to the
  // temporary path, and the manager may change it through this reference.
  QString& FileDialogFolder() override { return Folder; }
};

class ProjectManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FTmp.isValid());
    FHost.Folder = FTmp.path();
  }
  QString Path(const QString& name) const { return FTmp.path() + "/" + name; }
  // Files are added before the window exists, so its first fill already lists them.
  std::unique_ptr<TfrmProjectManager> Manager(const QStringList& names) {
    for (const QString& n : names) FProject.AddProjectFile(Path(n));
    auto pm = std::make_unique<TfrmProjectManager>(FProject, FHost);
    // Kept from deleting itself on close because the unique_ptr owns it.
    pm->setAttribute(Qt::WA_DeleteOnClose, false);
    pm->show();
    pm->activateWindow();
    // Shortcuts and key clicks need the window to be active, so the helper waits for that.
    EXPECT_TRUE(QTest::qWaitForWindowActive(pm.get()));
    return pm;
  }
  QStringList Names() const {
    QStringList names;
    for (const TProjectFile& f : FProject.Files) names << PathFileName(f.Source);
    return names;
  }
  static QString Cell(TfrmProjectManager& pm, int row, int column) {
    return pm.lstvwFiles->model()->index(row, column).data().toString();
  }
  void DoubleClickRow(TfrmProjectManager& pm, int row) {
    // The row is selected first, then double-clicked at the centre of its first cell.
    pm.SelectRow(row);
    const QRect r = pm.lstvwFiles->visualRect(pm.lstvwFiles->model()->index(row, 0));
    DoubleClick(pm.lstvwFiles->viewport(), r.center());
  }

  QTemporaryDir FTmp;
  TProject FProject;
  TFakeManagerHost FHost;
};

}  // namespace

TEST_F(ProjectManagerTest, ListsTheFilesAndItsCommandsFollowTheSelection) {
  auto pm = Manager({"a.asm", "src/b.asm"});
  // Changed after the window was built; the destination cell below must show the new value.
  FProject.ChangeProjectFile(Path("src/b.asm"), Path("src/b.asm"), "/out/b.rom", false);
  EXPECT_EQ(pm->windowTitle(), "Project Manager");
  EXPECT_EQ(pm->size(), QSize(204, 330));
  EXPECT_TRUE(pm->windowFlags() & Qt::WindowStaysOnTopHint);
  QAbstractItemModel* model = pm->lstvwFiles->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "File");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Location");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Destination");
  EXPECT_EQ(pm->lstvwFiles->columnWidth(0), 125);
  EXPECT_EQ(pm->lstvwFiles->columnWidth(1), 151);
  EXPECT_EQ(pm->lstvwFiles->columnWidth(2), 150);
  EXPECT_EQ(Cell(*pm, 1, 0), "b.asm");
  // The Location column holds the folder with its trailing separator, while the File column holds
  // the bare name.
  EXPECT_EQ(Cell(*pm, 1, 1), Path("src/"));
  EXPECT_EQ(Cell(*pm, 1, 2), "/out/b.rom");
  // a.asm kept its default destination, the source with '.bin'.
  EXPECT_EQ(Cell(*pm, 0, 2), Path("a.bin"));
  // The build flag is the row's picture.
  const auto icon = [&](int row) {
    // cacheKey identifies a QIcon's data, so equal keys mean the row shows the very icon the model
    // gives for that flag.
    return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
  };
  EXPECT_EQ(icon(0), TProjectFilesModel::BuildFlagIcon(true).cacheKey());
  EXPECT_EQ(icon(1), TProjectFilesModel::BuildFlagIcon(false).cacheKey());
  EXPECT_EQ(pm->lstvwFiles->toolTip(), "Right mouse for pop-up");
  EXPECT_EQ(pm->lstvwFiles->statusTip(), "Click right mouse button to get a pop-up!");

  struct Def {
    QAction* Action;
    const char* Caption;
    const char* Key;
    const char* Tip;
    const char* Status;
  };
  const Def defs[] = {
      {pm->acnNew, "New", "Ctrl+N", "Add new file", "Add new file to project..."},
      {pm->acnAddToProject, "&Add", "Ctrl+A", "Add to project", "Add an external file to the project..."},
      {pm->acnRemove, "Remove", "Ctrl+Del", "Remove from project",
       "Remove selected file from the project..."},
      {pm->acnProperties, "&Properties", "Ctrl+Enter",
       "File Properties (Compile with build and Destination location)",
       "File Properties (Compile with build and Destination location)"},
      {pm->acnCompile, "&Compile", "Ctrl+F9", "Compile selected file", "Compiles the selected file..."},
      {pm->acnBuildProject, "&Build", "F9", "Build the project", "Builds the project..."},
      {pm->acnMoveTop, "Move to top", "Ctrl+Shift+Up", "Move to top", ""},
      {pm->acnMoveUp, "Move up", "Ctrl+Up", "Move up", ""},
      {pm->acnMoveDown, "Move Down", "Ctrl+Down", "Move Down", ""},
      {pm->acnMoveBottom, "Move to bottom", "Ctrl+Shift+Down", "Move to bottom", ""},
  };
  for (const Def& d : defs) {
    SCOPED_TRACE(d.Caption);
    EXPECT_EQ(d.Action->text(), d.Caption);
    EXPECT_EQ(d.Action->shortcut().toString(), d.Key);
    EXPECT_EQ(d.Action->toolTip(), d.Tip);
    EXPECT_EQ(d.Action->statusTip(), d.Status);
  }
  // These commands act on a single file. They are disabled with no selection and again when
  // several rows are selected.
  const QList<QAction*> oneRow{pm->acnRemove, pm->acnProperties, pm->acnCompile,   pm->acnMoveTop,
                               pm->acnMoveUp, pm->acnMoveDown,   pm->acnMoveBottom};
  auto enabled = [&](bool on) {
    for (QAction* a : oneRow) EXPECT_EQ(a->isEnabled(), on) << a->text().toStdString();
  };
  enabled(false);
  EXPECT_TRUE(pm->acnNew->isEnabled() && pm->acnAddToProject->isEnabled() &&
              pm->acnBuildProject->isEnabled());
  pm->SelectRow(1);
  enabled(true);
  pm->lstvwFiles->selectAll();
  enabled(false);

  // Build needs a file flagged for it; an empty project shows a greyed list.
  FProject.ChangeProjectFile(Path("a.asm"), Path("a.asm"), Path("a.bin"), false);
  // b.asm was unflagged at the start and a.asm now is too. Build is disabled while the list stays
  // usable.
  EXPECT_FALSE(pm->acnBuildProject->isEnabled());
  EXPECT_TRUE(pm->lstvwFiles->isEnabled());
  FProject.RemoveAllProjectFiles();
  EXPECT_FALSE(pm->lstvwFiles->isEnabled());
  // A disabled empty list paints its base in the button colour.
  EXPECT_EQ(pm->lstvwFiles->palette().color(QPalette::Base),
            pm->lstvwFiles->palette().color(QPalette::Button));
}

TEST_F(ProjectManagerTest, MovesSwapWithTheTargetAndKeepTheMovedFileSelected) {
  auto pm = Manager({"A", "B", "C", "D"});
  struct Step {
    int Select;
    // A pointer to an action member, so each step names which move action to trigger.
    QAction* TfrmProjectManager::*Action;
    QStringList Order;
    int Selected;
  };
  // Each move swaps the selected file with its target row instead of shifting the others: 'Move to
  // top' on C in A B C D gives C B A D. A move past either end changes nothing, and the selection
  // stays on the moved file.
  const Step steps[] = {
      {2, &TfrmProjectManager::acnMoveTop, {"C", "B", "A", "D"}, 0},
      {0, &TfrmProjectManager::acnMoveUp, {"C", "B", "A", "D"}, 0},
      {0, &TfrmProjectManager::acnMoveDown, {"B", "C", "A", "D"}, 1},
      {1, &TfrmProjectManager::acnMoveBottom, {"B", "D", "A", "C"}, 3},
      {3, &TfrmProjectManager::acnMoveDown, {"B", "D", "A", "C"}, 3},
      {2, &TfrmProjectManager::acnMoveUp, {"B", "A", "D", "C"}, 1},
  };
  for (const Step& s : steps) {
    pm->SelectRow(s.Select);
    (pm.get()->*s.Action)->trigger();
    EXPECT_EQ(Names(), s.Order);
    EXPECT_EQ(pm->SelectedRows(), QList<int>({s.Selected}));
    EXPECT_EQ(Cell(*pm, s.Selected, 0), s.Order[s.Selected]);
  }
  // The keys work in the list, and its pop-up menu holds the four moves.
  pm->SelectRow(3);
  pm->lstvwFiles->setFocus();
  // From B A D C, Ctrl+Shift+Up on row 3 swaps C with row 0, giving C A D B.
  QTest::keyClick(pm->lstvwFiles, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Names(), QStringList({"C", "A", "D", "B"}));
  EXPECT_EQ(pm->pmnFiles->actions(),
            QList<QAction*>({pm->acnMoveTop, pm->acnMoveUp, pm->acnMoveDown, pm->acnMoveBottom}));
}

TEST_F(ProjectManagerTest, RefreshKeepsTheSelectedRowAndTheScrollPosition) {
  QStringList names;
  // 300 rows make the list taller than the window, so the scroll bar has range.
  for (int i = 0; i < 300; ++i) names << QString("f%1.asm").arg(i, 3, 10, QChar('0'));
  auto pm = Manager(names);
  pm->SelectRow(150);
  QScrollBar* bar = pm->lstvwFiles->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum() / 2);
  const int position = bar->value();
  // Changing row 0 refreshes the list; the selection and scroll position must survive it.
  FProject.ChangeProjectFile(Path("f000.asm"), Path("f000.asm"), "/x.bin", false);
  EXPECT_EQ(pm->SelectedRows(), QList<int>({150}));
  EXPECT_EQ(bar->value(), position);
  // A row that no longer exists gives way to the first.
  pm->SelectRow(299);
  // Removing the selected last row leaves no row 299 to select.
  FProject.RemoveProjectFile(Path("f299.asm"));
  EXPECT_EQ(pm->SelectedRows(), QList<int>({0}));
}

TEST_F(ProjectManagerTest, DoubleClickActivatesOpensOrOffersToRemoveAMissingFile) {
  // Both files exist on disk, so the double-click does not treat them as missing; gone.asm is
  // never written.
  writeFile(Path("here.asm"), "\tnop\r\n");
  writeFile(Path("open.asm"), "\tnop\r\n");
  // Registered in upper case; activation still finds it and reports the project's own spelling.
  FHost.Editors << Path("OPEN.asm");
  auto pm = Manager({"open.asm", "here.asm", "gone.asm"});
  DoubleClickRow(*pm, 0);
  DoubleClickRow(*pm, 1);
  EXPECT_EQ(FHost.Calls, QStringList({"activate " + Path("open.asm"), "open " + Path("here.asm")}));
  {
    MessageBoxAnswerer answerer({QMessageBox::No});
    DoubleClickRow(*pm, 2);
    EXPECT_EQ(answerer.Texts,
              QStringList({"Project File " + Path("gone.asm") + " not found! Remove from project?"}));
    EXPECT_EQ(answerer.Captions, QStringList({"Error"}));
  }
  // Answering No keeps the missing file in the project.
  EXPECT_EQ(FProject.Count(), 3);
  MessageBoxAnswerer answerer({QMessageBox::Yes});
  DoubleClickRow(*pm, 2);
  EXPECT_EQ(Names(), QStringList({"open.asm", "here.asm"}));
  // Removal after Yes also drops the row from the view.
  EXPECT_EQ(pm->lstvwFiles->model()->rowCount(), 2);
}

TEST_F(ProjectManagerTest, AddOpensNewFilesAndSkipsTheOnesAlreadyIn) {
  writeFile(Path("in.asm"), "");
  writeFile(Path("new.asm"), "");
  auto pm = Manager({"in.asm"});
  MessageBoxAnswerer answerer;
  // The answer is two quoted names, which the manager resolves against the host's folder.
  FileDialogAnswerer files({"\"in.asm\" \"new.asm\""});
  pm->acnAddToProject->trigger();
  EXPECT_EQ(files.Titles, QStringList({"Open assembler file(s)..."}));
  EXPECT_EQ(answerer.Texts,
            QStringList({"File " + Path("in.asm") + " is already included in this project!"}));
  EXPECT_EQ(answerer.Captions, QStringList({"Information"}));
  // in.asm only triggers the information box; only new.asm is opened and added.
  EXPECT_EQ(FHost.Calls, QStringList({"open " + Path("new.asm")}));
  EXPECT_EQ(Names(), QStringList({"in.asm", "new.asm"}));
}

TEST_F(ProjectManagerTest, RemoveAsksFirst) {
  auto pm = Manager({"a.asm", "b.asm"});
  pm->SelectRow(1);
  {
    MessageBoxAnswerer answerer({QMessageBox::No});
    pm->acnRemove->trigger();
    // The question quotes the full path of the selected file.
    EXPECT_EQ(answerer.Texts, QStringList({"Remove '" + Path("b.asm") + "' from the project?"}));
    EXPECT_EQ(answerer.Captions, QStringList({"Confirmation"}));
  }
  EXPECT_EQ(FProject.Count(), 2);
  MessageBoxAnswerer answerer({QMessageBox::Yes});
  pm->acnRemove->trigger();
  EXPECT_EQ(Names(), QStringList({"a.asm"}));
}

TEST_F(ProjectManagerTest, PropertiesChangeTheDestinationAndTheBuildFlag) {
  QWidget frame;
  frame.show();
  FProject.AddProjectFile(Path("a.asm"));
  // The frame parents the manager and deletes it with itself, so no unique_ptr is needed here.
  auto* pm = new TfrmProjectManager(FProject, FHost, &frame);
  pm->show();
  pm->SelectRow(0);
  bool hiddenMeanwhile = false;
  // Runs when the properties dialog opens. It checks the fields, answers the browse dialog, clears
  // the build flag and accepts.
  DialogCloser closer([&](QDialog* dialog) {
    auto* props = qobject_cast<TfrmChangePFile*>(dialog);
    ASSERT_TRUE(props);
    hiddenMeanwhile = !pm->isVisible();
    EXPECT_EQ(props->edtSource->text(), Path("a.asm"));
    EXPECT_EQ(props->edtDestination->text(), Path("a.bin"));
    EXPECT_TRUE(props->chkbxBuild->isChecked());
    EXPECT_EQ(props->btnBrowse->toolTip(), "Select destination file");
    {
      FileDialogAnswerer files({Path("out/game.rom")});
      QDir().mkpath(Path("out"));
      props->btnBrowse->click();
      EXPECT_EQ(files.Titles, QStringList({"Select destinbation file..."}));
      // The browse dialog proposes only the current destination's file name.
      EXPECT_EQ(files.Proposals, QStringList({"a.bin"}));
    }
    // The box started checked, so this click clears the build flag.
    props->chkbxBuild->click();
    props->btnOK->click();
  });
  pm->acnProperties->trigger();
  EXPECT_EQ(closer.Titles, QStringList({"Change Properties for: a.asm"}));
  EXPECT_TRUE(hiddenMeanwhile) << "a floating manager steps aside";
  EXPECT_TRUE(pm->isVisible());
  EXPECT_EQ(FProject.Files[0], (TProjectFile{Path("a.asm"), Path("out/game.rom"), false}));
  // Accepting updates both the project entry and the list's Destination cell.
  EXPECT_EQ(Cell(*pm, 0, 2), Path("out/game.rom"));
}

TEST_F(ProjectManagerTest, NewCompileAndBuildGoToTheMainWindow) {
  auto pm = Manager({"a.asm", "b.asm"});
  pm->SelectRow(1);
  pm->acnCompile->trigger();
  pm->acnBuildProject->trigger();
  pm->acnNew->trigger();
  // Each command only forwards to the host, in the order triggered, and Compile passes the
  // selected row's source.
  EXPECT_EQ(FHost.Calls, QStringList({"compile " + Path("b.asm"), "build", "new"}));
}

// --- the recent-files overview ---

TEST(OverviewCompare, NumbersDatesAndTextsEachInTheirWay) {
  struct Case {
    TOverviewColumn Column;
    const char* A;
    const char* B;
    int Result;
  };
  // Sizes use '.' as the thousands separator and compare as numbers, so 1.234 is 1234 and is
  // greater than 999; equal sizes give 1, not 0. Dates are day-month-year, so 01-02-2003 is later
  // than 31-01-2003. File names compare as text.
  const Case cases[] = {
      {ocSize, "1.234", "999", 1},
      {ocSize, "999", "1.234", -1},
      {ocSize, "5", "5", 1},
      {ocSize, "??", "5", 1},  // '?' comes after the digits
      {ocSize, "5", "??", -1},
      {ocLastModified, "[01-02-2003][10:00]", "[31-01-2003][23:59]", 1},
      {ocLastModified, "[31-01-2003][23:59]", "[01-02-2003][10:00]", -1},
      {ocLastModified, "??", "[01-01-1990][00:00]", -1},  // no date reads as 0
      {ocFilename, "/b/x.asm", "/a/y.asm", 1},
      {ocFilename, "/a/y.asm", "/b/x.asm", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareOverviewTexts(c.Column, c.A, c.B), c.Result) << c.A << " vs " << c.B;
}

TEST_F(ProjectManagerTest, OverviewShowsSizesDatesAndMissingFiles) {
  writeFile(Path("big.asm"), QByteArray(1234567, 'x'));
  writeFile(Path("small.asm"), "12345");
  const TOverviewRow big = OverviewRow(Path("big.asm"));
  // 1234567 bytes are shown grouped by threes with dots.
  EXPECT_EQ(big.Size, "1.234.567");
  EXPECT_TRUE(QRegularExpression("^\\[\\d\\d-\\d\\d-\\d{4}\\]\\[\\d\\d:\\d\\d\\]$")
                  .match(big.LastModified)
                  .hasMatch())
      << big.LastModified.toStdString();
  const TOverviewRow gone = OverviewRow(Path("gone.asm"));
  EXPECT_EQ(gone.Size, "??");
  EXPECT_EQ(gone.LastModified, "??");

  TfrmOverviewPF both({Path("p.cap")}, {Path("big.asm")});
  EXPECT_EQ(both.windowTitle(), "Recent projects / files overview...");
  EXPECT_EQ(both.pgcntrlLists->currentWidget(), both.lstvwProjects);
  EXPECT_EQ(both.lstvwProjects->headerItem()->text(1), "Size (Bytes)");
  EXPECT_EQ(both.lstvwProjects->topLevelItem(0)->text(2), "??");
  TfrmOverviewPF filesOnly({}, {Path("big.asm")});
  // With no projects the files tab is shown, and the empty projects list is disabled.
  EXPECT_EQ(filesOnly.pgcntrlLists->currentWidget(), filesOnly.lstvwFiles);
  EXPECT_FALSE(filesOnly.lstvwProjects->isEnabled());
  EXPECT_TRUE(filesOnly.lstvwFiles->isEnabled());
}

TEST_F(ProjectManagerTest, OverviewSortsAlternatelyAndADoubleClickReportsTheRowsPath) {
  writeFile(Path("big.asm"), QByteArray(2000, 'x'));
  writeFile(Path("small.asm"), "12");
  const QStringList files{Path("small.asm"), Path("gone.asm"), Path("big.asm")};
  TfrmOverviewPF overview({}, files);
  overview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
  QTreeWidget* list = overview.lstvwFiles;
  auto column = [&](int c) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
  };
  // Rows first appear in the order given, before any sort.
  EXPECT_EQ(column(0), files) << "list order first";
  QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(list->header()->sectionViewportPosition(1) + 10, 5));
  EXPECT_EQ(column(1), QStringList({"??", "2.000", "2"})) << "descending first";
  // Sorting the same column again reverses the order.
  overview.SortByColumn(list, 1);
  EXPECT_EQ(column(1), QStringList({"2", "2.000", "??"}));
  EXPECT_FALSE(overview.lstvwProjects->header()->isSortIndicatorShown()) << "each list sorts on its own";

  const QTreeWidgetItem* first = list->topLevelItem(0);
  list->setCurrentItem(list->topLevelItem(0));
  DoubleClick(list->viewport(), list->visualItemRect(first).center());
  // A double-click on a row accepts the dialog and records which list and which path were chosen.
  EXPECT_EQ(overview.result(), QDialog::Accepted);
  EXPECT_EQ(overview.SelectedList(), TfrmOverviewPF::lstFiles);
  EXPECT_EQ(overview.SelectedPath(), Path("small.asm"));
}
