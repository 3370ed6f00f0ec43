/*
 * Tests the hex editor window: opening and saving files, typing in the hex and character columns,
 * undo and redo, mouse selection, the find, go-to and jump prompts, the clipboard, the view menu,
 * the reopen and close prompts, and the command captions and menus. Windows come from OpenHexFile
 * or NewHexEditor with a THexEditContext that joins a find state shared by all windows and a fake
 * frame hosting them in a QMdiArea. Modal prompts are answered from queues, InputAnswerer for
 * input dialogs and the shared answerers for message boxes and file dialogs, so no user is needed.
 * Status panel texts are read back to check position, selection, marks, mode and size.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <deque>
#include <optional>

#include "TestSupport.h"
#include "ide/base/ChildFrame.h"
#include "ide/hexedit/FormHexEdit.h"
#include "ide/hexedit/HexEditCommands.h"
#include "ide/hexedit/HexEditor.h"
#include "ide/hexedit/HexFormat.h"
#include "tests/ide/core/FileDialogAnswerer.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Answers the input prompts in turn (nullopt cancels) and keeps their titles, texts and
// prefilled values.
class InputAnswerer : public QObject {
 public:
  explicit InputAnswerer(std::deque<std::optional<QString>> answers) : FAnswers(std::move(answers)) {
    // Polling is needed because the dialog's exec blocks the code that triggered it; the timer
    // keeps firing inside the dialog's own event loop.
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      // Ticks while no input dialog is open do nothing, so the answerer can wait idle between
      // prompts.
      if (!dialog) return;
      Titles << dialog->windowTitle();
      Labels << dialog->labelText();
      Prefilled << dialog->textValue();
      // An empty queue cancels, just as nullopt does.
      const std::optional<QString> answer = FAnswers.empty() ? std::nullopt : FAnswers.front();
      if (!FAnswers.empty()) FAnswers.pop_front();
      if (!answer) {
        dialog->reject();
        return;
      }
      // setTextValue followed by accept returns the answer as if it had been typed and confirmed.
      dialog->setTextValue(*answer);
      dialog->accept();
    });
    FTimer.start(20);
  }
  QStringList Titles, Labels, Prefilled;

 private:
  QTimer FTimer;
  std::deque<std::optional<QString>> FAnswers;
};

class TFakeFrame : public IChildFrame {
 public:
  QMdiArea Area;
  QList<QWidget*> Shown;
  // Wraps the editor in an MDI sub-window, shows it and makes it active.
  void AddChildWindow(QWidget* child) override {
    QMdiSubWindow* sub = Area.addSubWindow(child);
    // Closing the sub-window deletes it together with the editor inside.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    Area.setActiveSubWindow(sub);
  }
  // Only records the call, so a test can see that an open window was brought forward instead of
  // duplicated.
  void ShowChildWindow(QWidget* child) override { Shown << child; }
  // Hosted editors in the order they were added.
  QList<QWidget*> ChildWidgets() const override {
    QList<QWidget*> list;
    for (QMdiSubWindow* sub : Area.subWindowList(QMdiArea::CreationOrder)) list << sub->widget();
    return list;
  }
};

class HexEditWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The area is shown at a fixed size so the editors get real geometry for clicks and painting.
    FFrame.Area.resize(900, 600);
    FFrame.Area.show();
  }
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = FDir.filePath(name);
    writeFile(path, bytes);
    return path;
  }
  TfrmHexEdit* Open(const QString& path) { return OpenHexFile(Context(), path); }
  // Every window of a test shares FFind, which is how the find text carries over from one window
  // to another.
  THexEditContext Context() { return {FFind, FFrame}; }
  // The panels read as position, selection, modified mark, read-only mark, OVW or INS, and size.
  QStringList Panels(TfrmHexEdit* w) {
    QStringList texts;
    for (QLabel* l : w->StatusPanels) texts << l->text();
    return texts;
  }
  // All bytes from 0 up to DataSize, after any inserts and deletes.
  QByteArray Data(TfrmHexEdit* w) { return w->HexEditor->Data().Bytes(0, w->HexEditor->DataSize()); }
  void Type(TfrmHexEdit* w, const QString& keys) { QTest::keyClicks(w->HexEditor, keys); }
  void Key(TfrmHexEdit* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w->HexEditor, key, mods);
  }

  QTemporaryDir FDir;
  THexFindState FFind;
  TFakeFrame FFrame;
};

}  // namespace

TEST_F(HexEditWindowTest, TypingUndoRedoAndSaveGiveTheExactBytes) {
  // Four bytes 00 01 02 03; an opened file starts in overwrite mode.
  const QString path = File("f.bin", QByteArray("\x00\x01\x02\x03", 4));
  TfrmHexEdit* w = Open(path);
  EXPECT_EQ(w->windowTitle(), "Hex editor [" + path + "]");
  EXPECT_EQ(w->ChildTitle(), "Hex: f.bin");
  // A freshly opened file: cursor at 0, no selection, unmodified, writable, overwrite mode, size
  // 4.
  EXPECT_EQ(Panels(w), QStringList({"Pos : 0 (0x0000)", "", "", "", "OVW", "Size : 4"}));
  EXPECT_FALSE(w->actnSave->isEnabled());
  EXPECT_FALSE(w->actnUndo->isEnabled());

  // Each pair of hex digits overwrites one byte and moves the cursor on, so 0x41 and 0x42 leave it
  // at position 2.
  Type(w, "4142");  // overwrites two bytes in the hex column
  EXPECT_EQ(Data(w), QByteArray("\x41\x42\x02\x03", 4));
  EXPECT_EQ(Panels(w), QStringList({"Pos : 2 (0x0002)", "", "*", "", "OVW", "Size : 4"}));
  // In the character column "z" overwrites byte 2, then Insert switches modes and "q" goes in
  // before byte 3.
  Key(w, Qt::Key_Tab);  // to the character column
  Type(w, "z");
  Key(w, Qt::Key_Insert);
  Type(w, "q");
  Key(w, Qt::Key_End, Qt::ControlModifier);
  Type(w, "e");  // an insert at the end grows the data
  EXPECT_EQ(Data(w), QByteArray("ABzq\x03"
                                "e",
                                6));
  EXPECT_EQ(Panels(w)[4], "INS");
  EXPECT_TRUE(w->actnSave->isEnabled());

  // The two undos take back the "e" and then the "q".
  w->actnUndo->trigger();
  w->actnUndo->trigger();
  EXPECT_EQ(Data(w), QByteArray("ABz\x03", 4));
  Key(w, Qt::Key_Y, Qt::ControlModifier);  // redo
  EXPECT_EQ(Data(w), QByteArray("ABzq\x03", 5));
  Key(w, Qt::Key_Backspace);  // the cursor is on the redone "q": the "z" before it goes
  Key(w, Qt::Key_Home, Qt::ControlModifier);
  // Ctrl+Home and then Delete remove the leading "A".
  Key(w, Qt::Key_Delete);
  EXPECT_EQ(Data(w), QByteArray("Bq\x03", 3));

  w->actnSave->trigger();
  EXPECT_EQ(readFile(path), QByteArray("Bq\x03", 3));
  // The old content is kept in a .bak file beside the original, with the extension replaced.
  EXPECT_EQ(readFile(FDir.filePath("f.bak")), QByteArray("\x00\x01\x02\x03", 4));
  // Saving clears the modified mark and disables Save again.
  EXPECT_EQ(Panels(w)[2], "");
  EXPECT_FALSE(w->actnSave->isEnabled());
}

TEST_F(HexEditWindowTest, NibblesTypeInDisplayOrderAndSelectionsAreTypedOver) {
  TfrmHexEdit* w = Open(File("n.bin", QByteArray("\x12\x34\x56\x78", 4)));
  w->HexEditor->SetSwapNibbles(true);  // shows 21 43 ...: the first digit typed is the low one
  Type(w, "9");
  // The first typed digit sets the low nibble: 0x12 becomes 0x19.
  EXPECT_EQ(Data(w).left(1), QByteArray("\x19"));
  Type(w, "a");
  // "a" then goes to the high nibble, giving 0xA9.
  EXPECT_EQ(Data(w).left(1), QByteArray("\xA9"));
  w->HexEditor->SetSwapNibbles(false);
  w->HexEditor->Select(1, 2);
  Type(w, "f");  // overwrite mode: typing starts at the selection's first byte
  // Only the high nibble of byte 1 changed: 0x34 became 0xF4.
  EXPECT_EQ(Data(w), QByteArray("\xA9\xF4\x56\x78", 4));
  w->HexEditor->SetInsertMode(true);
  w->HexEditor->Select(1, 2);
  Type(w, "x");
  Key(w, Qt::Key_Tab);
  Type(w, "Q");  // insert mode replaces the selection
  // The two selected bytes, 0xF4 and 0x56, are gone, and one "Q" stands in their place.
  EXPECT_EQ(Data(w), QByteArray("\xA9Q\x78", 3));
}

TEST_F(HexEditWindowTest, MouseSelectsBytesInEitherColumn) {
  QByteArray bytes(64, '\0');
  // Each byte holds its own offset, 0 to 63.
  for (int i = 0; i < 64; ++i) bytes[i] = char(i);
  TfrmHexEdit* w = Open(File("m.bin", bytes));
  THexEditor* h = w->HexEditor;
  QWidget* view = h->viewport();
  // CellRect(index, true) is a cell in the character column; clicking it moves both the cursor and
  // the active column.
  QTest::mouseClick(view, Qt::LeftButton, {}, h->CellRect(0x21, true).center().toPoint());
  EXPECT_EQ(h->CursorPos(), 0x21);
  EXPECT_TRUE(h->InCharColumn());
  // Pressing, moving and releasing in the hex column drags a selection from 0x13 to 0x25.
  QTest::mousePress(view, Qt::LeftButton, {}, h->CellRect(0x13, false).center().toPoint());
  QTest::mouseMove(view, h->CellRect(0x25, false).center().toPoint());
  QTest::mouseRelease(view, Qt::LeftButton, {}, h->CellRect(0x25, false).center().toPoint());
  EXPECT_FALSE(h->InCharColumn());
  EXPECT_EQ(h->SelStart(), 0x13);
  EXPECT_EQ(h->SelEnd(), 0x25);
  // The panel shows the inclusive range in decimal: 0x13 is 19 and 0x25 is 37.
  EXPECT_EQ(Panels(w)[1], "Sel : 19 - 37");
  Key(w, Qt::Key_Right, Qt::ShiftModifier);
  // Shift+Right extends the selection's end by one byte.
  EXPECT_EQ(h->SelEnd(), 0x26);
}

TEST_F(HexEditWindowTest, FindsHexAndTextAcrossTheWholeFile) {
  // 3 MiB of dots, more than one search block.
  QByteArray bytes(3 << 20, '.');
  bytes.replace(100, 2, "AB");
  bytes.replace((1 << 20) - 1, 2, "AB");  // across the search's block border
  bytes.replace(bytes.size() - 4, 3, "aB!");
  TfrmHexEdit* w = Open(File("big.bin", bytes));
  THexEditor* h = w->HexEditor;
  {
    // Hex digits may be separated by blanks; input without a leading t or T is searched as hex.
    InputAnswerer input({"4 1 4 2"});
    MessageBoxAnswerer boxes;
    w->actnFind->trigger();
    EXPECT_EQ(input.Titles, QStringList({"Find Data"}));
    EXPECT_EQ(input.Labels, QStringList({"\"t..\" ascii, \"T..\" + ignore case, else search hex"}));
    EXPECT_EQ(h->SelStart(), 100);
    // SelEnd is inclusive, so the two found bytes are 100 and 101.
    EXPECT_EQ(h->SelEnd(), 101);
    w->actnFindNext->trigger();
    // The match split across the block border is found too.
    EXPECT_EQ(h->SelStart(), (1 << 20) - 1);
    w->actnFindNext->trigger();  // "aB" differs in case
    EXPECT_EQ(boxes.Texts, QStringList({"No more occurences found..."}));
    EXPECT_EQ(boxes.Captions, QStringList({"Information"}));
    // Another Find next reports again, so the search does not wrap to the start.
    w->actnFindNext->trigger();
    EXPECT_EQ(boxes.Texts.size(), 2);
  }
  {
    // "TAB": the leading T asks for the text "AB" ignoring case, searched from the cursor on, so
    // only the "aB" near the end matches.
    InputAnswerer input({"TAB"});
    h->Seek((1 << 20) + 5);
    w->actnFind->trigger();
    EXPECT_EQ(input.Prefilled, QStringList({"4 1 4 2"}));  // the last find text is offered
    EXPECT_EQ(h->SelStart(), bytes.size() - 4);
  }
  {
    // A lower-case t searches "ab" with exact case, which occurs nowhere.
    InputAnswerer input({"tab"});
    MessageBoxAnswerer boxes;
    h->Seek(0);
    w->actnFind->trigger();
    // A new search that finds nothing says "Data not found", unlike Find next.
    EXPECT_EQ(boxes.Texts, QStringList({"Data not found..."}));
  }
  // The find text is shared: another window's "Find next" continues it.
  TfrmHexEdit* other = Open(File("other.bin", "xxabxxab"));
  // The new window uses the shared last find text "tab" and finds "ab" at offset 2.
  other->actnFindNext->trigger();
  EXPECT_EQ(other->HexEditor->SelStart(), 2);
}

TEST_F(HexEditWindowTest, GoToAndJumpMoveTheCursor) {
  TfrmHexEdit* w = Open(File("g.bin", QByteArray(100, 'g')));
  THexEditor* h = w->HexEditor;
  // "0x" in either case or "$" marks hex; anything else is read as decimal.
  const std::pair<const char*, qint64> answers[] = {{"0x10", 16}, {"$10", 16}, {"10", 10}, {"0X63", 99}};
  for (const auto& [answer, position] : answers) {
    h->Seek(50);
    InputAnswerer input({answer});
    w->actnGoTo->trigger();
    EXPECT_EQ(input.Titles, QStringList({"Goto file position..."}));
    EXPECT_EQ(input.Labels, QStringList({"(prefix \"0x\" or \"$\" means hex)"}));
    // The prompt offers the current position in decimal.
    EXPECT_EQ(input.Prefilled, QStringList({"50"}));
    EXPECT_EQ(h->CursorPos(), position) << answer;
  }
  // "zz" is no number, and 0x1000, which is 4096, lies past the 100-byte file; both are refused.
  for (const char* bad : {"zz", "0x1000"}) {
    InputAnswerer input({bad});
    MessageBoxAnswerer boxes;
    w->actnGoTo->trigger();
    EXPECT_EQ(boxes.Texts, QStringList({"Invalid position..."})) << bad;
    EXPECT_EQ(boxes.Captions, QStringList({"Error"}));
  }
  {
    InputAnswerer input({std::nullopt});  // cancelled: nothing moves
    w->actnGoTo->trigger();
    // Still 99 from the last good answer, since refused input left the cursor where it was.
    EXPECT_EQ(h->CursorPos(), 99);
  }

  h->Seek(0);
  {
    InputAnswerer input({"16", "abc"});
    MessageBoxAnswerer boxes;
    w->actnJumpAmount->trigger();
    EXPECT_EQ(input.Titles, QStringList({"Korvane"}));
    EXPECT_EQ(input.Labels, QStringList({"Input jump ammount"}));
    // The default jump amount is 256.
    EXPECT_EQ(input.Prefilled, QStringList({"256"}));
    // The command's caption shows the new amount.
    EXPECT_EQ(w->actnJumpAmount->text(), "Ammount: 16");
    w->actnJumpAmount->trigger();  // not a number: reported, the amount stays
    EXPECT_EQ(boxes.Texts, QStringList({"'abc' is not a valid integer value"}));
    EXPECT_EQ(w->JumpAmount(), 16);
  }
  // 0 to 16 to 32, then back to 16.
  w->actnJumpForward->trigger();
  w->actnJumpForward->trigger();
  EXPECT_EQ(h->CursorPos(), 32);
  w->actnJumpBackwards->trigger();
  EXPECT_EQ(h->CursorPos(), 16);
  h->Seek(90);
  // 90 + 16 = 106 lies beyond the 100 bytes.
  w->actnJumpForward->trigger();  // past the end: ignored
  EXPECT_EQ(h->CursorPos(), 90);
}

TEST_F(HexEditWindowTest, ClipboardCarriesBytesAsHexAndPastesTextAsBytes) {
  TfrmHexEdit* w = Open(File("c.bin", QByteArray("\x11\x00\x7F\x80\x22", 5)));
  THexEditor* h = w->HexEditor;
  QClipboard* board = QGuiApplication::clipboard();
  // Copy needs a selection.
  EXPECT_FALSE(w->actnCopy->isEnabled());
  h->Select(1, 3);
  EXPECT_TRUE(w->actnCopy->isEnabled());
  w->actnCopy->trigger();
  // Copy puts the bytes on the clipboard as upper-case hex digits without separators.
  EXPECT_EQ(board->text(), "007F80");
  w->actnCut->trigger();
  // Cut removes bytes 1 to 3 and leaves the same text on the clipboard.
  EXPECT_EQ(Data(w), QByteArray("\x11\x22"));
  EXPECT_EQ(board->text(), "007F80");

  // Hex with a dash between the bytes; the dash does not become data.
  board->setText("7f-80");
  // processEvents lets the window see the clipboard change and enable Paste.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->actnPaste->isEnabled());
  // The two bytes go in at the cursor, which the cut left at offset 1.
  w->actnPaste->trigger();
  EXPECT_EQ(Data(w), QByteArray("\x11\x7F\x80\x22"));
  board->setText("Hi\u00e9");
  // Paste as text gives one byte per character, and the third character becomes 0xE9.
  w->actnPasteText->trigger();
  EXPECT_EQ(Data(w), QByteArray("\x11\x7F\x80Hi\xE9\x22"));

  // With a locked size a paste overwrites as far as the data reaches.
  h->SetLockedSize(true);
  // From offset 5 only two of the three bytes fit, so 0xCC is dropped and the size stays 7.
  h->Seek(5);
  board->setText("AABBCC");
  w->actnPaste->trigger();
  EXPECT_EQ(Data(w), QByteArray("\x11\x7F\x80Hi\xAA\xBB"));
  h->Select(0, 1);
  EXPECT_FALSE(w->actnCut->isEnabled());  // nothing may be taken out

  // Read-only shows "R", disables Paste and ignores typing.
  h->SetReadOnlyFile();
  EXPECT_EQ(Panels(w)[3], "R");
  EXPECT_FALSE(w->actnPaste->isEnabled());
  Type(w, "00");
  EXPECT_EQ(Data(w), QByteArray("\x11\x7F\x80Hi\xAA\xBB"));
}

TEST_F(HexEditWindowTest, ViewMenuEntriesSetTheGridAndShowItsState) {
  TfrmHexEdit* w = Open(File("v.bin", QByteArray(300, 'v')));
  THexEditor* h = w->HexEditor;
  // Searches the menu and one level of submenus.
  auto entry = [](QMenu* menu, const QString& text) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) return a;
      if (a->menu())
        if (QAction* inner = [&] {
              for (QAction* b : a->menu()->actions())
                if (b->text() == text) return b;
              return static_cast<QAction*>(nullptr);
            }())
          return inner;
    }
    return nullptr;
  };
  // Emitting aboutToShow lets the menus refresh their check marks from the editor's state, as
  // opening them would.
  auto showMenus = [&] {
    for (QAction* a : w->mnView->actions())
      if (a->menu()) emit a->menu()->aboutToShow();
    emit w->mnView->aboutToShow();
  };
  const struct {
    const char* Entry;
    std::function<bool()> Holds;
  } cases[] = {
      {"32 Bytes per line", [h] { return h->BytesPerLine() == 32; }},
      {"4 Bytes per column", [h] { return h->BytesPerColumn() == 4; }},
      {"Bottom line", [h] { return h->CaretStyle() == hcBottomLine; }},
      {"Octal", [h] { return h->OffsetDisplay() == hoOctal; }},
      {"IBM EBCDIC CP 38", [h] { return h->Translation() == htEbcdic; }},
      {"DOS 8 Bit", [h] { return h->Translation() == htDos8Bit; }},
      {"Grid", [h] { return h->GridLines(); }},
      {"Show markers", [h] { return h->ShowMarkers(); }},
      {"Swap Nibbles", [h] { return h->SwapNibbles(); }},
      {"Mask Whitespaces", [h] { return h->MaskWhiteSpace(); }},
      {"Auto", [h] { return h->AutoCaret(); }},
      {"Fixed File size", [h] { return h->LockedSize(); }},
      {"ReadOnly", [h] { return h->ReadOnlyFile(); }},
  };
  for (const auto& c : cases) {
    QAction* a = entry(w->mnView, c.Entry);
    ASSERT_TRUE(a) << c.Entry;
    // Each entry is triggered, the editor must then hold that setting, and once the menus update
    // the entry must show as checked.
    a->trigger();
    EXPECT_TRUE(c.Holds()) << c.Entry;
    showMenus();
    EXPECT_TRUE(a->isChecked()) << c.Entry;
  }
  // Toggles switch back off; read-only stays on.
  entry(w->mnView, "Grid")->trigger();
  // ReadOnly is no toggle: triggering it again leaves it on.
  entry(w->mnView, "ReadOnly")->trigger();
  EXPECT_FALSE(h->GridLines());
  EXPECT_TRUE(h->ReadOnlyFile());
  // Every setting paints (with the grid, markers and a selection).
  entry(w->mnView, "Grid")->trigger();
  h->Select(3, 40);
  // grab renders the window, so painting runs with every setting switched on.
  w->grab();
  // Only the View menu title carries an accelerator mark.
  EXPECT_EQ(QStringList({w->mnFile->title(), w->mnEdit->title(), w->mnView->title(), w->mnSearch->title()}),
            QStringList({"File", "Edit", "&View", "Search"}));
}

TEST_F(HexEditWindowTest, OpeningAgainReusesTheWindowAndAsksBeforeDroppingChanges) {
  const QString path = File("r.bin", "orig");
  TfrmHexEdit* w = Open(path);
  // Opening a path that is already open returns the same window instead of a second one.
  EXPECT_EQ(Open(path), w);
  EXPECT_EQ(FFrame.ChildWidgets().size(), 1);
  // The frame was asked to show that window.
  EXPECT_EQ(FFrame.Shown, QList<QWidget*>({w}));
  // "00" overwrites the "o".
  Type(w, "00");
  {
    // Answering No keeps the edited data.
    MessageBoxAnswerer boxes({QMessageBox::No});
    Open(path);
    EXPECT_EQ(boxes.Texts, QStringList({"Changes not saved, reopen?"}));
    EXPECT_EQ(boxes.Captions, QStringList({"Confirmation"}));
    EXPECT_EQ(Data(w), QByteArray("\0rig", 4));
  }
  {
    MessageBoxAnswerer boxes({QMessageBox::Yes});
    // The file changed on disk, and Yes reloads it into the same window.
    writeFile(path, "new!");
    Open(path);
    EXPECT_EQ(Data(w), QByteArray("new!"));
  }
  // A file that cannot be loaded is reported; its window stays with empty data.
  const QString missing = FDir.filePath("missing.bin");
  MessageBoxAnswerer boxes;
  // A missing file is reported, yet a window still comes back, untitled.
  TfrmHexEdit* m = Open(missing);
  EXPECT_EQ(boxes.Texts, QStringList({"Could not load file '" + missing + "'..."}));
  EXPECT_EQ(boxes.Captions, QStringList({"Error"}));
  EXPECT_TRUE(m->Untitled());
  EXPECT_EQ(m->windowTitle(), "Hex editor [Untitled 2]");
  EXPECT_EQ(m->ChildTitle(), "Hex editor");
  QFile big(FDir.filePath("big.bin"));
  // One byte over kMaxHexFileSize, made by resizing an empty file.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxHexFileSize + 1));
  big.close();
  Open(big.fileName());
  ASSERT_EQ(boxes.Texts.size(), 2);
  EXPECT_TRUE(boxes.Texts[1].startsWith("Could not load file '" + big.fileName() + "'...\n"));
  // After the line break the message mentions 512 MB.
  EXPECT_TRUE(boxes.Texts[1].contains("512 MB"));
}

TEST_F(HexEditWindowTest, NewDataIsUntitledInInsertModeAndSavesThroughTheDialog) {
  // Each new window takes the next Untitled number.
  TfrmHexEdit* first = NewHexEditor(Context());
  TfrmHexEdit* w = NewHexEditor(Context());
  EXPECT_EQ(first->windowTitle(), "Hex editor [Untitled 1]");
  EXPECT_EQ(w->windowTitle(), "Hex editor [Untitled 2]");
  // New data starts in insert mode.
  EXPECT_EQ(Panels(w)[4], "INS");
  // The find commands stay off while there is no data.
  EXPECT_FALSE(w->actnFind->isEnabled());
  EXPECT_FALSE(w->actnFindNext->isEnabled());
  // New in the same window also takes a new number.
  w->actnNewSameWindow->trigger();
  EXPECT_EQ(w->windowTitle(), "Hex editor [Untitled 3]");
  w->actnNewWindow->trigger();
  // The frame now holds first, w and the extra window.
  EXPECT_EQ(FFrame.ChildWidgets().size(), 3);

  Type(w, "c9");
  EXPECT_TRUE(w->actnFind->isEnabled());
  FileDialogAnswerer names({FDir.filePath("out.bin")});
  w->actnSave->trigger();  // untitled: asks for a name
  EXPECT_EQ(names.Titles, QStringList({"Save binary file..."}));
  // The typed "c9" is the single byte 0xC9.
  EXPECT_EQ(readFile(FDir.filePath("out.bin")), QByteArray("\xC9"));
  EXPECT_FALSE(w->Untitled());
  // After saving, the window takes the file's name.
  EXPECT_EQ(w->ChildTitle(), "Hex: out.bin");
}

TEST_F(HexEditWindowTest, ClosingChangedDataAsksFirst) {
  const QString path = File("x.bin", "abc");
  TfrmHexEdit* w = Open(path);
  // "ff" overwrites the "a".
  Type(w, "ff");
  QMdiSubWindow* sub = FFrame.Area.subWindowList().first();
  {
    MessageBoxAnswerer boxes({QMessageBox::Cancel});
    // Cancel keeps the window open, so close returns false.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(boxes.Texts, QStringList({"Hex editor [" + path + "] has been modified...\nSave changes?"}));
  }
  MessageBoxAnswerer boxes({QMessageBox::Yes});
  // Yes saves before the window closes.
  EXPECT_TRUE(sub->close());
  EXPECT_EQ(readFile(path), QByteArray("\xFF"
                                       "bc"));
}

TEST_F(HexEditWindowTest, CommandsCarryTheirCaptionsHintsKeysAndPlaces) {
  TfrmHexEdit* w = NewHexEditor(Context());
  const struct {
    QAction* Action;
    const char* Caption;
    const char* Tip;
    const char* Hint;
    const char* Key;
  } cases[] = {
      {w->actnOpen, "Open...", "Open file", "Opens an existing file to edit with the hex editor...",
       "Ctrl+O"},
      {w->actnSave, "Save", "Save file", "Save the current file to disk...", "Ctrl+S"},
      {w->actnSaveAs, "Save as...", "Save file as", "Saves the current file to disk with another name...",
       "Ctrl+Shift+S"},
      {w->actnUndo, "Undo", "Undo", "Undo last change made...", "Ctrl+Z"},
      {w->actnCut, "Cut", "Cut", "Move selected bytes to clipboard...", "Ctrl+X"},
      {w->actnCopy, "Copy", "Copy", "Copy selected bytes to clipboard...", "Ctrl+C"},
      {w->actnPaste, "Paste", "Paste", "Paste data from clipboard as binary...", "Ctrl+V"},
      {w->actnPasteText, "Paste as text", "Paste as text", "Paste  data from clipboard as text...",
       "Ctrl+Shift+V"},
      {w->actnGoTo, "Go to...", "Go to position", "Go to a specific byte in the file...", "Ctrl+G"},
      {w->actnJumpAmount, "Ammount: 256", "Jump ammount", "How far should the hex editor jump when jumped?",
       ""},
      {w->actnJumpForward, "Jump forward", "Jump forward",
       "Jumps forward in the file with the given ammount...", "Ctrl+J"},
      {w->actnJumpBackwards, "Jump backwards", "Jump backwards", "", "Ctrl+Shift+J"},
      {w->actnFind, "Find...", "Find", "Find specific text or bytes in the file...", "Ctrl+F"},
      {w->actnFindNext, "Find next", "Find next", "Find next occurence...", "F3"},
  };
  for (const auto& c : cases) {
    // Checks the caption, tool tip, status hint and shortcut of each command.
    EXPECT_EQ(c.Action->text(), c.Caption);
    EXPECT_EQ(c.Action->toolTip(), c.Tip) << c.Caption;  // no tip of its own shows the caption
    EXPECT_EQ(c.Action->statusTip(), c.Hint) << c.Caption;
    EXPECT_EQ(c.Action->shortcut().toString(), c.Key) << c.Caption;
  }
  auto texts = [](QWidget* menu) {
    QStringList list;
    // Separators show as "-".
    for (QAction* a : menu->actions()) list << (a->isSeparator() ? "-" : a->text());
    return list;
  };
  EXPECT_EQ(texts(w->mnHexEditor), QStringList({"File", "Edit", "&View", "Search"}));
  EXPECT_EQ(w->mnHexEditor->title(), "Hex Editor");
  EXPECT_EQ(texts(w->mnFile), QStringList({"New", "Open...", "-", "Save", "Save as..."}));
  EXPECT_EQ(texts(w->mnEdit), QStringList({"Undo", "-", "Cut", "Copy", "Paste", "Paste as text"}));
  EXPECT_EQ(texts(w->mnView),
            QStringList({"Line size", "Column width", "Caret style", "Offset display", "-", "Translation",
                         "-", "Set Font...", "-", "Grid", "Show markers", "Swap Nibbles", "Mask Whitespaces",
                         "Fixed File size", "ReadOnly"}));
  EXPECT_EQ(texts(w->mnSearch), QStringList({"Find...", "Find next", "-", "Jump", "Go to..."}));
  // The toolbar's order differs from the menus': Copy comes before Cut.
  EXPECT_EQ(texts(w->tlbrHex),
            QStringList({"Open...", "Save", "Undo", "Copy", "Cut", "Paste", "Paste as text", "Go to...",
                         "Jump backwards", "Jump forward", "Find...", "Find next"}));
  // Only the first five status panels have fixed widths checked; the size panel is left out.
  const int widths[] = {120, 150, 30, 30, 38};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w->StatusPanels[size_t(i)]->width(), widths[i]);
}
