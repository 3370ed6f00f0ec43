// The launcher window driven through its own widgets, offscreen: loading and saving Launcher.ini,
// the slot buttons and lists, the option labels, and starting Kestrel.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "LauncherTestPrint.h"
#include "TestSupport.h"
#include "launcher/FormLauncher.h"

using namespace launcher;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The command line of a fresh window. Each empty cartridge slot appears as "?", and the two blanks
// after -bpp16 are part of the expected text.
const QString kDefaultLine = "Kestrel.exe -MSX2+ ? ? -rom 0 -rom 0 -bpp16  -scan 2 -clk 100";

// Runs action on the next modal window (file dialog, message box) once it is up.
void WhenModal(std::function<void(QWidget*)> action) {
  // The timer has no parent and is heap-allocated because it must outlive this call. It polls
  // every 20 ms inside the modal's own event loop, since exec blocks the test until the modal
  // closes. After 250 polls without a modal (about 5 s) it gives up. It stops and deletes itself
  // either way, so the action runs at most once.
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && ++*tries < 250) return;
    timer->stop();
    timer->deleteLater();
    if (modal) action(modal);
  });
  timer->start(20);
}

// Each test gets its own temporary folder, which the window takes as its folder; Launcher.ini is
// read from and written there.
class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  TfrmLauncher& Open() {
    // A new window replaces the previous one. Waiting for exposure makes sure later mouse clicks
    // land on shown widgets.
    Window = std::make_unique<TfrmLauncher>(Dir.path());
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return *Window;
  }
  void CloseAndReopen() {
    // Closing writes Launcher.ini, as the tests show, so the new window reads what the old one
    // saved.
    Window->close();
    Open();
  }
  template <class T>
  T* Find(const QString& name) {
    // EXPECT rather than ASSERT reports a missing widget but still returns nullptr. Click checks
    // for that; the other callers would crash on it.
    T* w = Window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void Click(const QString& name) {
    QWidget* w = Find<QWidget>(name);
    // The click goes to the widget's centre, as a real mouse would, so labels that react to clicks
    // are exercised through their own handling.
    if (w) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  // Picks an entry of a list the way a user does: open the list, click the entry.
  void Choose(const QString& listName, int index) {
    QComboBox* list = Find<QComboBox>(listName);
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The row's rectangle gives the y position; the x is the viewport's middle. The wait for the
    // popup to close ensures the choice has been applied before currentIndex is checked.
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->viewport()->width() / 2, r.center().y()));
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    EXPECT_EQ(list->currentIndex(), index);
  }
  // "..." of a slot, answering the file dialog with path (or cancelling it when empty).
  void Browse(const QString& slot, const QString& path) {
    // The handler is set up before the click because the file dialog blocks until it closes. Each
    // qWaitFor poll calls accept again until the dialog is hidden. An empty path rejects the
    // dialog instead.
    WhenModal([path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      // Typed into the name field as a user would; the folder view may still be loading, so
      // accept until the dialog takes it.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(path);
      EXPECT_TRUE(QTest::qWaitFor([dialog] {
        static_cast<QDialog*>(dialog)->accept();
        return !dialog->isVisible();
      }));
    });
    Click("btnBrowse" + slot);
  }
  QString MakeFile(const QString& relative) {
    // The file is given contents so it exists when the dialog is handed its path.
    const QString path = Dir.filePath(relative);
    writeFile(path, "ROM");
    return path;
  }
  QStringList Items(const QString& listName) {
    QStringList items;
    QComboBox* list = Find<QComboBox>(listName);
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  QString Ini() { return Dir.filePath("Launcher.ini"); }

  QTemporaryDir Dir;
  std::unique_ptr<TfrmLauncher> Window;
};

TEST_F(LauncherWindow, StartsEmptyWithStartValuesAndTheDefaultCommandLine) {
  // A fresh window has every slot holding only the empty entry and the listed start values.
  // Closing it writes a file made of a first line, a settings line, then each slot's header and
  // entries, with cartridge entries carrying their mapper type in brackets.
  TfrmLauncher& w = Open();
  EXPECT_EQ(w.windowTitle(), "  Kestrel  v0.32");
  for (const char* slot : {"ROM1", "ROM2", "DRVA", "DRVB", "CAS"}) {
    EXPECT_EQ(Find<QComboBox>(slot)->currentText(), "* Empty *");
    EXPECT_EQ(Items(slot), QStringList{"* Empty *"});
  }
  EXPECT_EQ(Find<QComboBox>("VER")->currentText(), "MSX2+");
  EXPECT_EQ(Find<QComboBox>("MODE")->currentText(), "16BIT COLOR");
  EXPECT_EQ(Find<QComboBox>("SCAN")->currentText(), "NO     Scanline");
  EXPECT_EQ(Find<QComboBox>("CLK")->currentText(), "CPU Clock 100%");
  EXPECT_EQ(Find<QComboBox>("TYPE1")->currentText(), "0 - Konami  8k");
  EXPECT_EQ(Find<QComboBox>("TYPE2")->count(), 6);
  EXPECT_TRUE(Find<QCheckBox>("SCC")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("FM")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("JOYSTICK")->isChecked());
  EXPECT_EQ(w.CommandLine(), kDefaultLine);

  w.close();
  EXPECT_EQ(readFile(Ini()),
            "-030\r\n71001100010\r\n"
            "//-------CARTRIDGE A------------------\r\n* Empty * (0)\r\n"
            "//-------CARTRIDGE B------------------\r\n* Empty * (0)\r\n"
            "//-------DISK A-----------------------\r\n* Empty *\r\n"
            "//-------DISK B-----------------------\r\n* Empty *\r\n"
            "//-------CASSETTE TAPE----------------\r\n* Empty *\r\n"
            "//------------------------------------\r\n"
            "* Empty *\r\n* Empty *\r\n* Empty *\r\n* Empty *\r\n* Empty *\r\n");
}

TEST_F(LauncherWindow, VersionFileRestoresTheListedState) {
  // The same contents are written with CR LF, LF and CR alone as line ends, and each must restore
  // the same state. Headers cut down to "//" are also accepted.
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol);
    QByteArray file =
        "-030\r\n71101000011\r\n//-------CARTRIDGE A------------------\r\n* Empty * (0)\r\n"
        "//\r\n* Empty * (0)\r\n//\r\n* Empty *\r\n//\r\n* Empty *\r\n//\r\n* Empty *\r\n"
        "//------------------------------------\r\n"
        "* Empty *\r\n* Empty *\r\n* Empty *\r\n* Empty *\r\n* Empty *\r\n";
    file.replace("\r\n", eol);
    writeFile(Ini(), file);
    Open();
    EXPECT_EQ(Find<QComboBox>("VER")->currentText(), "MSX2+");
    EXPECT_EQ(Find<QComboBox>("MODE")->currentText(), "16BIT COLOR");
    EXPECT_TRUE(Find<QCheckBox>("VDPT")->isChecked());
    EXPECT_EQ(Find<QComboBox>("SCAN")->currentText(), "NO     Scanline");
    EXPECT_TRUE(Find<QCheckBox>("SCC")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("FM")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("SKIP")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("JOYSTICK")->isChecked());
    EXPECT_EQ(Find<QComboBox>("JOY_A")->currentText(), "0");
    EXPECT_EQ(Find<QComboBox>("JOY_B")->currentText(), "1");
    EXPECT_TRUE(Find<QCheckBox>("ADJUST")->isChecked());
    EXPECT_EQ(Items("ROM1"), QStringList{"* Empty *"});
    EXPECT_EQ(Window->CommandLine(),
              "Kestrel.exe -MSX2+ ? ? -rom 0 -rom 0 -nofm  -bpp16  -scan 2 -clk 100 -adjust0");
  }
}

TEST_F(LauncherWindow, CartridgePathWithABlankAndType2) {
  // A blank in the path becomes "?" on the command line, so the path stays one argument. The next
  // dialog starts in the chosen file's folder. The mapper is stored with the entry as "path (2)",
  // and after reopening both the entry and its type come back.
  const QString rom = MakeFile("My Games/game.rom");
  TfrmLauncher& w = Open();
  Browse("ROM1", rom);
  EXPECT_EQ(Find<QComboBox>("ROM1")->currentText(), rom);
  EXPECT_EQ(w.DialogFolder(), Dir.filePath("My Games"));
  Choose("TYPE1", 2);
  EXPECT_EQ(w.State().Slots[slotCartA].Types.last(), rom + " (2)");
  QString path = rom;
  path.replace(' ', '?');
  EXPECT_EQ(w.CommandLine(), "Kestrel.exe -MSX2+ " + path + " ? -rom 2 -rom 0 -bpp16  -scan 2 -clk 100");

  CloseAndReopen();
  EXPECT_TRUE(readFile(Ini()).contains(("\r\n" + rom + " (2)\r\n").toUtf8()));
  EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", rom}));
  EXPECT_EQ(Find<QComboBox>("ROM1")->currentText(), rom);
  EXPECT_EQ(Find<QComboBox>("TYPE1")->currentText(), "2 - Konami5 8k SCC");
}

TEST_F(LauncherWindow, EmptyCartridgeAWithBSet) {
  // Cartridge A still gives "?" while B's path takes the second position.
  const QString rom = MakeFile("b.rom");
  TfrmLauncher& w = Open();
  Browse("ROM2", rom);
  EXPECT_EQ(w.CommandLine(), "Kestrel.exe -MSX2+ ? " + rom + " -rom 0 -rom 0 -bpp16  -scan 2 -clk 100");
}

TEST_F(LauncherWindow, MapperTypeForAnEmptySlotRewritesTheFirstEntry) {
  // With the slot empty, the chosen type is stored on the first entry, "* Empty * (3)", and
  // written that way.
  TfrmLauncher& w = Open();
  Choose("TYPE1", 3);
  EXPECT_EQ(w.State().Slots[slotCartA].Types, QStringList{"* Empty * (3)"});
  EXPECT_TRUE(w.CommandLine().contains(" ? ? -rom 3 -rom 0 "));
  w.close();
  EXPECT_TRUE(readFile(Ini()).contains("//-------CARTRIDGE A------------------\r\n* Empty * (3)\r\n"));
}

TEST_F(LauncherWindow, HistoryChoiceEjectAndX) {
  // a gets type 4 and b type 5. The cancelled dialog then leaves the list as it was.
  const QString a = MakeFile("a.rom"), b = MakeFile("b.rom");
  TfrmLauncher& w = Open();
  Browse("ROM1", a);
  Choose("TYPE1", 4);
  Browse("ROM1", b);
  Choose("TYPE1", 5);
  Browse("ROM1", "");  // cancelled: nothing changes
  EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", a, b}));

  // Choosing an entry brings back its own mapper type.
  Choose("ROM1", 1);
  EXPECT_EQ(Find<QComboBox>("ROM1")->currentText(), a);
  EXPECT_EQ(Find<QComboBox>("TYPE1")->currentIndex(), 4);

  // Eject empties the slot but keeps the history and the mapper.
  Click("btnEjectROM1");
  EXPECT_EQ(Find<QComboBox>("ROM1")->currentText(), "* Empty *");
  EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", a, b}));
  EXPECT_EQ(Find<QComboBox>("TYPE1")->currentIndex(), 4);

  // X on the first entry does nothing; on another it drops that entry and its type.
  Click("btnRemoveROM1");
  EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", a, b}));
  Choose("ROM1", 1);
  Click("btnRemoveROM1");
  EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", b}));
  EXPECT_EQ(Find<QComboBox>("ROM1")->currentText(), "* Empty *");
  EXPECT_EQ(w.State().Slots[slotCartA].Types, QStringList({"* Empty * (0)", b + " (5)"}));
}

TEST_F(LauncherWindow, OptionLabelsToggleTheirBoxesAndEveryOptionReachesTheCommandLine) {
  // Clicking a label toggles its box, as SCC shows twice. Disk B is typed straight into its
  // editable list, and the disk A path's blank becomes "?" on the command line.
  TfrmLauncher& w = Open();
  Click("lblSCC");
  EXPECT_FALSE(Find<QCheckBox>("SCC")->isChecked());
  EXPECT_EQ(w.CommandLine(), "Kestrel.exe -MSX2+ ? ? -rom 0 -rom 0 -noscc  -bpp16  -scan 2 -clk 100");
  Click("lblSCC");
  EXPECT_TRUE(Find<QCheckBox>("SCC")->isChecked());

  const QString disk = MakeFile("disk one.dsk"), tape = MakeFile("t.cas");
  Browse("DRVA", disk);
  Browse("CAS", tape);
  QLineEdit* diskB = Find<QComboBox>("DRVB")->lineEdit();
  diskB->clear();
  QTest::keyClicks(diskB, "/typed/b.dsk");
  for (const char* label : {"lblSKIP", "lblSCC", "lblFM", "lblWAV_REC", "lblADJUST"}) Click(label);
  Click("JOYSTICK");
  Choose("VER", 0);
  Choose("MODE", 0);
  Choose("SCAN", 1);
  Choose("CLK", 9);
  Choose("JOY_A", 3);
  Choose("JOY_B", 5);
  QString diskArg = disk;
  diskArg.replace(' ', '?');
  EXPECT_EQ(w.CommandLine(),
            "Kestrel.exe -MSX1 ? ? -rom 0 -rom 0 -diska " + diskArg + " -diskb /typed/b.dsk -tape " + tape +
                " -uperiod 2  -noscc  -nofm  -scan 0 -clk 800 -joy_btn 3 5 -snd_write -adjust0");
  EXPECT_EQ(w.State().SettingsString(), "00010011351");
}

TEST_F(LauncherWindow, SaveAndLoadRoundTrip) {
  // The CLK choice (index 0, shown as " -clk 90") is the one value not stored, so the expected
  // line after reopening has " -clk 100" instead. Closing the reopened window must write a file
  // identical to the first save.
  const QString a = MakeFile("x/a.rom"), b = MakeFile("y/b b.rom"), d = MakeFile("d.dsk");
  TfrmLauncher& w = Open();
  Browse("ROM1", a);
  Choose("TYPE1", 5);
  Browse("ROM2", b);
  Choose("TYPE2", 1);
  Browse("DRVA", d);
  Browse("DRVB", d);
  Click("btnEjectDRVB");
  Choose("VER", 3);
  Choose("SCAN", 4);
  Choose("CLK", 0);  // not stored: back to 100% after the reopen
  Click("lblSKIP");
  Click("JOYSTICK");
  Choose("JOY_B", 7);
  const TLauncherState before = w.State();
  const QString line = w.CommandLine();
  w.close();
  const QByteArray saved = readFile(Ini());

  CloseAndReopen();
  const TLauncherState& after = Window->State();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(after.Slots[slot].History, before.Slots[slot].History) << slot;
    EXPECT_EQ(after.Slots[slot].Types, before.Slots[slot].Types) << slot;
    EXPECT_EQ(after.Slots[slot].Text, before.Slots[slot].Text) << slot;
    EXPECT_EQ(after.Slots[slot].Mapper, before.Slots[slot].Mapper) << slot;
  }
  EXPECT_EQ(after.SettingsString(), before.SettingsString());
  EXPECT_EQ(Find<QComboBox>("CLK")->currentText(), "CPU Clock 100%");
  QString expected = line;
  EXPECT_EQ(Window->CommandLine(), expected.replace(" -clk 90", " -clk 100"));
  Window->close();
  EXPECT_EQ(readFile(Ini()), saved);
}

TEST_F(LauncherWindow, BadSettingsFilesOpenWithEmptySlots) {
  // Five bad inputs: an empty file, one cut off mid-entry, 5000 generated bytes with and without
  // the first line, and a 6 MiB cartridge list. Each must open with every slot empty.
  QByteArray binary;
  for (int i = 0; i < 5000; ++i) binary += char((i * 7919) >> 3);
  QByteArray huge = "-030\r\n71001100010\r\n";
  huge += "//-------CARTRIDGE A------------------\r\n";
  while (huge.size() < 6 * 1024 * 1024) huge += "/a/path.rom (1)\r\n";
  const QByteArray truncated =
      "-030\r\n11111111111\r\n//-------CARTRIDGE A------------------\r\n"
      "* Empty * (0)\r\n/r/one.rom (3)\r\n//-------CARTRIDGE B------------------\r\n* Emp";
  for (const QByteArray& file : {QByteArray(), truncated, "-030\r\n" + binary, binary, huge}) {
    writeFile(Ini(), file);
    TfrmLauncher& w = Open();
    for (const char* slot : {"ROM1", "ROM2", "DRVA", "DRVB", "CAS"})
      EXPECT_EQ(Find<QComboBox>(slot)->currentText(), "* Empty *");
    EXPECT_EQ(Items("CAS").last(), "* Empty *");
    // The cut-off file still yields its settings line and the entries read before the cut, with an
    // empty entry added at the end.
    if (file == truncated) {
      EXPECT_EQ(Items("ROM1"), QStringList({"* Empty *", "/r/one.rom", "* Empty *"}));
      EXPECT_EQ(Find<QComboBox>("VER")->currentText(), "MSX1_JP");
      EXPECT_TRUE(w.CommandLine().startsWith("Kestrel.exe -MSX1_JP ? ? -rom 0 -rom 0 -uperiod 2 "));
    }
  }
}

class StartKestrel : public LauncherWindow {
 protected:
  void SetUp() override {
    LauncherWindow::SetUp();
    OldPath = qgetenv("PATH");
    ASSERT_TRUE(Elsewhere.isValid());
    qputenv("PATH", Elsewhere.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("PATH", OldPath); }

  // A stand-in emulator that records its folder and arguments, one a line.
  void FakeKestrel(const QString& folder) {
    const QString script = QDir(folder).filePath("Kestrel.exe");
    // The script sets its own PATH because the test's PATH no longer holds pwd, printf and mv. It
    // writes to a .tmp file and renames it, so Recorded never reads a half-written record.
    writeFile(script,
              ("#!/bin/sh\nPATH=/usr/bin:/bin\npwd > '" + Record + ".tmp'\nprintf '%s\\n' \"$@\" >> '" +
               Record + ".tmp'\nmv '" + Record + ".tmp' '" + Record + "'\n")
                  .toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  }
  QStringList Recorded() {
    // The wait lasts up to 10 s; an empty list means the program never ran.
    if (!QTest::qWaitFor([&] { return QFile::exists(Record); }, 10000)) return {};
    return QString::fromUtf8(readFile(Record)).split('\n', Qt::SkipEmptyParts);
  }

  QByteArray OldPath;
  QTemporaryDir Elsewhere, Records;
  // Records is declared before Record, so it is constructed before this initializer uses it.
  QString Record = Records.filePath("args.txt");
};

TEST_F(StartKestrel, StartsFromTheWorkingFolderWithTheCommandLineSplitAtBlanks) {
  // The first recorded line is the process's working folder, the launcher's folder; the rest are
  // the arguments after the program name. The ROM path stays one argument because its blank was
  // turned into "?".
  FakeKestrel(Dir.path());
  const QString rom = MakeFile("My Games/game.rom");
  TfrmLauncher& w = Open();
  Browse("ROM1", rom);
  Choose("TYPE1", 2);
  Click("btnStart");
  QString romArg = rom;
  romArg.replace(' ', '?');
  EXPECT_EQ(Recorded(), QStringList({QDir(Dir.path()).canonicalPath(), "-MSX2+", romArg, "?", "-rom", "2",
                                     "-rom", "0", "-bpp16", "-scan", "2", "-clk", "100"}));
  // The settings were saved before the start, and the next dialog opens in the working folder.
  EXPECT_TRUE(readFile(Ini()).contains((rom + " (2)").toUtf8()));
  EXPECT_EQ(w.DialogFolder(), w.WorkingFolder());
}

TEST_F(StartKestrel, FallsBackToThePath) {
  // With no program in the working folder, the one on PATH runs, still started in the working
  // folder.
  FakeKestrel(Elsewhere.path());
  Open();
  Click("btnStart");
  const QStringList args = Recorded();
  ASSERT_FALSE(args.isEmpty());
  EXPECT_EQ(args.first(), QDir(Dir.path()).canonicalPath());
  EXPECT_EQ(args.mid(1).join(' '), "-MSX2+ ? ? -rom 0 -rom 0 -bpp16 -scan 2 -clk 100");
}

TEST_F(StartKestrel, SaysSoWhenThereIsNoEmulator) {
  // With no program anywhere, an error box names the program and the working folder. The settings
  // file exists because it was saved before the start was attempted.
  Open();
  QString caption, text;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    box->accept();
  });
  Click("btnStart");
  EXPECT_EQ(caption, "Error");
  EXPECT_TRUE(text.contains("Cannot start Kestrel.exe")) << text.toStdString();
  EXPECT_TRUE(text.contains(Dir.path())) << text.toStdString();
  EXPECT_TRUE(QFile::exists(Ini()));
}

}  // namespace

namespace {
TEST_F(LauncherWindow, ClosingSaysSoWhenTheSettingsCannotBeSaved) {
  // A folder named Launcher.ini makes the save fail. The message starts with the reason and the
  // file's path, and the window still closes.
  TfrmLauncher& w = Open();
  ASSERT_TRUE(QDir(Dir.path()).mkdir("Launcher.ini"));  // a folder in the file's place
  QString text;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->accept();
  });
  w.close();
  EXPECT_TRUE(text.startsWith("Cannot save the settings file\n" + Ini())) << text.toStdString();
  EXPECT_FALSE(w.isVisible());
}
}  // namespace
