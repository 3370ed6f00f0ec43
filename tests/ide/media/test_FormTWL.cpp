/*
 * Drives the TWL playlist window through a fake frame that stands in for the main window.
 * TFakeFrame hosts child windows in a QMdiArea, keeps the file dialog folder and collects reported
 * errors as text. The fixture builds audio, mixer, list, frame and context in declaration order.
 * SetUp activates the area and opens the window with ShowTWLWindow(Context), and TearDown stops
 * the list. Tests act either on the list model directly or on the window by keys, mouse clicks and
 * action triggers. They then check captions, which commands are enabled, the info fields and the
 * list's own state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "MediaFiles.h"
#include "ide/base/ActionTable.h"
#include "ide/base/ChildFrame.h"
#include "ide/media/DSMixer.h"
#include "ide/media/FormTWL.h"
#include "ide/media/MediaCommands.h"
#include "ide/media/MediaHost.h"
#include "tests/ide/core/FileDialogAnswerer.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/ide/core/WaitFor.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;

namespace {

// A frame of child windows and the host's services, as the main window gives them.
class TFakeFrame : public IChildFrame, public IMediaHost {
 public:
  // A fixed size gives the hosted windows and their table cells room to be laid out, so clicks on
  // a cell's centre land on it.
  TFakeFrame() { Area.resize(800, 600); }
  void AddChildWindow(QWidget* child) override {
    QMdiSubWindow* sub = Area.addSubWindow(child);
    // Closing a subwindow then destroys it, so the area's subwindow list empties; the reopen test
    // waits for exactly that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
  }
  // For a widget the area does not host, SubOf gives nullptr, and the area then leaves no
  // subwindow active.
  void ShowChildWindow(QWidget* child) override { Area.setActiveSubWindow(SubOf(child)); }
  QList<QWidget*> ChildWidgets() const override {
    QList<QWidget*> list;
    // Gives the hosted widgets in the area's own subwindow order.
    for (QMdiSubWindow* s : Area.subWindowList()) list << s->widget();
    return list;
  }
  // Returned by reference, so the caller can read and also store the folder; the Open test seeds
  // it before the dialog opens.
  QString& FileDialogFolder() override { return Folder; }
  // Errors are kept as message text instead of being shown, so tests can compare them exactly.
  void ReportError(const EKVNException& error) override { Errors << error.Message(); }
  // Linear search of the hosted subwindows; nullptr when the child is not among them.
  QMdiSubWindow* SubOf(QWidget* child) const {
    for (QMdiSubWindow* s : Area.subWindowList())
      if (s->widget() == child) return s;
    return nullptr;
  }

  QMdiArea Area;
  QString Folder;
  QStringList Errors;
};

class FormTWLTest : public ::testing::Test {
 protected:
  // Keys reach the list only when the area is the active window, so SetUp waits for activation; a
  // failed ASSERT here ends the test before its body runs.
  void SetUp() override {
    Frame.Area.show();
    Frame.Area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame.Area));
    Window = ShowTWLWindow(Context);
    ASSERT_TRUE(Window);
  }
  // Stops any playing track before the fixture members are destroyed.
  void TearDown() override { List.Stop(); }
  // Column 0 holds the caption; column 1, hidden, holds the file path, as the first test shows.
  QStringList Captions() const {
    QStringList texts;
    for (int r = 0; r < Window->lstvwPlaylist->rowCount(); ++r)
      texts << Window->lstvwPlaylist->item(r, 0)->text();
    return texts;
  }
  // The selection is cleared first, so the given rows become the whole selection; an empty list
  // leaves nothing selected.
  void Select(std::initializer_list<int> rows) {
    Window->lstvwPlaylist->clearSelection();
    for (int r : rows)
      Window->lstvwPlaylist->selectionModel()->select(
          Window->lstvwPlaylist->model()->index(r, 0),
          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // A key pressed in the list, as the user presses it there.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A message box or dialog before may have taken the activation along.
    Frame.Area.activateWindow();
    // Waits for activation so the key is not lost to a window that is still closing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame.Area));
    QTest::keyClick(Window->lstvwPlaylist, Qt::Key(key), modifiers);
  }
  // One character per action, in the fixed order of the list below, '1' when enabled; for example
  // "000000010" means only Open is enabled.
  QString Enabled() const {
    QString s;
    for (QAction* a :
         {Window->actnFirst, Window->actnPrevious, Window->actnNext, Window->actnLast, Window->actnPlay,
          Window->actnStop, Window->actnPause, Window->actnOpen, Window->actnRemoveSelected})
      s += a->isEnabled() ? '1' : '0';
    return s;
  }

  // Order matters: each member is built from members above it (Mixer from Audio, List from Mixer,
  // Context from List, Audio and Frame), so moving one up would hand over an object not yet built.
  TMediaFiles Files;
  TAudioOutput Audio;
  TDSMixer Mixer{Audio};
  TTWLList List{Mixer};
  TFakeFrame Frame;
  // Frame is passed twice, once as the child frame and once as the media host.
  TMediaContext Context{List, Audio, Frame, Frame, QString(), nullptr};
  TfrmTWL* Window = nullptr;
};

}  // namespace

// Checks the window's titles, the list's look when empty and when filled, each command's caption,
// hint and shortcut, and the toolbar and popup contents.
TEST_F(FormTWLTest, TheWindowShowsTheListByCaptionWithItsCommands) {
  EXPECT_EQ(Window->windowTitle(), "Tunewell (tm)");
  EXPECT_EQ(Window->ChildTitle(), "TWL");
  EXPECT_EQ(Window->grpCurrent->title(), "Currently Playing / Selected to play");
  EXPECT_EQ(Window->lstvwPlaylist->horizontalHeaderItem(0)->text(), "Playlist");
  EXPECT_TRUE(Window->lstvwPlaylist->isColumnHidden(1));
  // Empty: the list is disabled and shown in the button face.
  EXPECT_FALSE(Window->lstvwPlaylist->isEnabled());
  EXPECT_EQ(Window->lstvwPlaylist->palette().color(QPalette::Base),
            Window->palette().color(QPalette::Button));

  // Tone's tag arguments are title, artist and year, so the caption reads "A - T (1999)"; an
  // untagged file shows its file name.
  const QString tagged = Files.Tone("x.mp3", {}, "T", "A", "1999");
  List.Add(tagged);
  List.Add(Files.Tone("song.mp3"));
  EXPECT_EQ(Captions(), QStringList({"A - T (1999)", "song.mp3"}));
  EXPECT_EQ(Window->lstvwPlaylist->item(0, 1)->text(), tagged);
  EXPECT_TRUE(Window->lstvwPlaylist->isEnabled());
  EXPECT_EQ(Window->lstvwPlaylist->palette().color(QPalette::Base), Window->palette().color(QPalette::Base));

  // One row per command with its expected caption, tooltip and shortcut; First has an empty
  // caption.
  const struct {
    QAction* Action;
    const char* Caption;
    const char* Hint;
    QKeySequence Key;
  } actions[] = {
      {Window->actnPlay, "&Play", "Play", Qt::Key_Z},
      {Window->actnStop, "&Stop", "Stop", Qt::Key_X},
      {Window->actnPause, "Pa&use", "Pause", Qt::Key_C},
      {Window->actnNext, "&Next", "Next", Qt::Key_B},
      {Window->actnPrevious, "P&revious", "Previous", Qt::Key_V},
      {Window->actnFirst, "", "First", Qt::CTRL | Qt::Key_Left},
      {Window->actnLast, "&Last", "Last", Qt::CTRL | Qt::Key_Right},
      {Window->actnOpen, "&Open", "Open", Qt::Key_Return},
      {Window->actnRemoveSelected, "Remove Selected", "Remove selected entry from playlist...",
       Qt::Key_Delete},
  };
  for (const auto& a : actions) {
    EXPECT_EQ(a.Action->text(), a.Caption);
    EXPECT_EQ(a.Action->toolTip(), a.Hint);
    EXPECT_EQ(a.Action->shortcut(), a.Key);
  }
  EXPECT_EQ(Window->tlbrTWL->actions().size(), 12);  // nine commands and three separators
  EXPECT_EQ(Window->pmnPlaylist->actions(), QList<QAction*>({Window->actnRemoveSelected}));
}

// Enabled state is checked after each change in the list, the current entry and the selection.
TEST_F(FormTWLTest, CommandsAreEnabledByTheListTheSelectionAndThePlayer) {
  // first previous next last play stop pause open remove
  EXPECT_EQ(Enabled(), "000000010");
  List.AddSeveral({"/a.mp3", "/b.mp3", "/c.mp3"});
  // After adding, entry 0 is current and selected: First and Previous are off at the start, and
  // Stop and Pause are off while nothing plays.
  EXPECT_EQ(Enabled(), "001110011");  // the current entry is selected
  List.SetCurrent(2);
  List.Refresh(false);
  // With entry 2 current, Next and Last go off and First and Previous come on.
  EXPECT_EQ(Enabled(), "110010011");
  Select({0, 1});
  // With two rows selected, Play goes off while Remove stays on.
  EXPECT_EQ(Enabled(), "110000011");
  Select({});
  // With no row selected, Remove goes off as well.
  EXPECT_EQ(Enabled(), "110000010");
}

// Plays two tones through the keyboard shortcuts and checks the fields, the clock timer and the
// selection at each step.
TEST_F(FormTWLTest, PlayPauseStopAndNextThroughTheWindow) {
  const QString a = Files.Tone("a.mp3", {4.0});
  const QString b = Files.Tone("b.mp3", {3.0});
  List.AddSeveral({a, b});
  Select({0});
  Key(Qt::Key_Z);
  ASSERT_TRUE(List.Playing());
  EXPECT_EQ(Window->edtFile->text(), a);
  // The 4.0 s tone shows as "00:04" in minutes and seconds.
  EXPECT_EQ(Window->edtLength->text(), "00:04");
  EXPECT_TRUE(Window->tmrClock->isActive());
  // While entry 0 plays, every command is on except First and Previous.
  EXPECT_EQ(Enabled(), "001111111");

  // The clock shows the position each second, blinking while paused.
  ASSERT_TRUE(WaitFor([&] { return Window->edtPosition->text() == "00:01"; }));
  // The progress bar counts milliseconds, so a 4 s track has a maximum of 4000.
  EXPECT_EQ(Window->prgrsPosition->maximum(), 4000);
  EXPECT_GE(Window->prgrsPosition->value(), 1000);
  Key(Qt::Key_C);
  EXPECT_TRUE(List.Paused());
  const QColor text = Window->palette().color(QPalette::Text);
  // The blink is seen as the position field's text colour changing away from the normal text
  // colour.
  ASSERT_TRUE(WaitFor([&] { return Window->edtPosition->palette().color(QPalette::Text) != text; }));
  // Pause triggered a second time resumes.
  Window->actnPause->trigger();
  EXPECT_FALSE(List.Paused());
  // On resume, the normal colour is back at once, without waiting for the timer.
  EXPECT_EQ(Window->edtPosition->palette().color(QPalette::Text), text);

  // Next while playing plays the next entry; the selection follows.
  Key(Qt::Key_B);
  EXPECT_EQ(List.Current(), 1);
  EXPECT_TRUE(List.Playing());
  EXPECT_EQ(Window->edtFile->text(), b);
  // The selection follows playback to row 1.
  EXPECT_EQ(Window->SelectedRows(), QList<int>({1}));

  Key(Qt::Key_X);
  EXPECT_FALSE(List.Playing());
  // Stop clears the file, position and progress fields and stops the clock.
  EXPECT_EQ(Window->edtFile->text(), "");
  EXPECT_EQ(Window->edtPosition->text(), "");
  EXPECT_EQ(Window->prgrsPosition->value(), 0);
  EXPECT_FALSE(Window->tmrClock->isActive());

  // Not playing, the steps only move the current entry and its selection.
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(List.Current(), 0);
  EXPECT_FALSE(List.Playing());
  EXPECT_EQ(Window->SelectedRows(), QList<int>({0}));
}

// Starts playback by a double click on row 1 and waits for the one-second track to end on its own.
TEST_F(FormTWLTest, DoubleClickPlaysAndTheEndOfTheLastTrackEmptiesTheFields) {
  List.AddSeveral({Files.Tone("a.mp3", {2.0}), Files.Tone("b.mp3", {1.0})});
  Select({1});
  const QRect cell = Window->lstvwPlaylist->visualRect(Window->lstvwPlaylist->model()->index(1, 0));
  // As the user makes it: a click, then the second press.
  QTest::mouseClick(Window->lstvwPlaylist->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(Window->lstvwPlaylist->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(List.Playing());
  EXPECT_EQ(List.Current(), 1);
  // The 1.0 s tone shows as "00:01".
  EXPECT_EQ(Window->edtLength->text(), "00:01");
  // The last entry ends with nothing after it, so playback stops and the fields empty.
  ASSERT_TRUE(WaitFor([&] { return !List.Playing(); }));
  EXPECT_EQ(Window->edtFile->text(), "");
  EXPECT_EQ(Window->edtLength->text(), "");
  EXPECT_FALSE(Window->tmrClock->isActive());
}

// The path lies in the test folder but no file is ever written there.
TEST_F(FormTWLTest, AMissingFileGoesToTheErrorReportAndChangesNothing) {
  const QString gone = Files.Path("gone.mp3");
  List.Add(gone);
  Select({0});
  Window->actnPlay->trigger();
  // The error reaches the host's ReportError rather than a message box, and the message quotes the
  // path.
  EXPECT_EQ(Frame.Errors, QStringList({"Media file '" + gone + "' not found!"}));
  EXPECT_FALSE(List.Playing());
  EXPECT_EQ(List.Count(), 1);
}

// Each Delete press must bring up a confirmation, and the list changes only on Yes.
TEST_F(FormTWLTest, RemoveSelectedAsksFirst) {
  List.AddSeveral({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"});
  const struct {
    std::initializer_list<int> Rows;
    QMessageBox::StandardButton Answer;
    const char* Question;
    QStringList Left;
  } cases[] = {
      {{1},
       QMessageBox::No,
       "Are you sure you want to delete this entry?",
       {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"}},
      {{1}, QMessageBox::Yes, "Are you sure you want to delete this entry?", {"/a.mp3", "/c.mp3", "/d.mp3"}},
      {{0, 2}, QMessageBox::Yes, "Are you sure you want to delete these 2 entries?", {"/c.mp3"}},
  };
  // The cases run in turn on the same list. No keeps all four entries. Yes on row 1 removes
  // "/b.mp3". Rows 0 and 2 of the remaining a, c, d are a and d, which leaves only "/c.mp3".
  for (const auto& c : cases) {
    // The answerer replies to the box with the case's button and records the box's caption and
    // text.
    MessageBoxAnswerer boxes({c.Answer});
    Select(c.Rows);
    Key(Qt::Key_Delete);
    EXPECT_EQ(boxes.Captions, QStringList({"Confirmation"}));
    EXPECT_EQ(boxes.Texts, QStringList({c.Question}));
    EXPECT_EQ(List.FileNames(), c.Left);
  }
}

// Open adds the files chosen in its dialog, in the order they were named.
TEST_F(FormTWLTest, OpenAddsTheChosenFilesInOrder) {
  const QString a = Files.Tone("a.mp3", {}, "First");
  const QString b = Files.Tone("b.mp3", {}, "Second");
  Frame.Folder = QFileInfo(a).absolutePath();
  // One reply per dialog: two quoted names, b before a, then a single name, then an empty reply
  // that cancels.
  FileDialogAnswerer dialogs({"\"b.mp3\" \"a.mp3\"", "a.mp3", ""});
  Key(Qt::Key_Return);
  // The quoted names are added in the order given, so b's caption "Second" comes first.
  EXPECT_EQ(Captions(), QStringList({"Second", "First"}));
  Window->actnOpen->trigger();
  Window->actnOpen->trigger();  // cancelled
  // The cancelled dialog added nothing.
  EXPECT_EQ(Captions(), QStringList({"Second", "First", "First"}));
  EXPECT_EQ(dialogs.Titles, QStringList(3, "Open media file(s)..."));
  // The dialog opens in the folder the host remembers.
  EXPECT_EQ(dialogs.Folders.first(), Frame.Folder);
}

// Closing the window must leave playback running, and opening it again must show the list as it
// was.
TEST_F(FormTWLTest, ClosingTheWindowKeepsTheMusicAndReopeningShowsTheSameList) {
  List.AddSeveral({Files.Tone("a.mp3", {3.0}), Files.Tone("b.mp3", {3.0})});
  // Playing by path makes entry 1 current, which the reopened window must select.
  List.Play(List.Files()[1].FileName);
  Frame.SubOf(Window)->close();
  // The close destroys the subwindow, so the test waits until the area has none left.
  ASSERT_TRUE(WaitFor([&] { return Frame.Area.subWindowList().isEmpty(); }));
  // The list no longer has a view once its window is gone.
  EXPECT_EQ(List.View(), nullptr);
  EXPECT_TRUE(List.Playing());

  Window = ShowTWLWindow(Context);
  EXPECT_EQ(Captions(), QStringList({"a.mp3", "b.mp3"}));
  EXPECT_EQ(Window->SelectedRows(), QList<int>({1}));
  EXPECT_EQ(Window->edtFile->text(), List.Files()[1].FileName);
  // The command brings the one window back instead of making another.
  EXPECT_EQ(ShowTWLWindow(Context), Window);
  EXPECT_EQ(Frame.Area.subWindowList().size(), 1);
}
