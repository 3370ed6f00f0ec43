// The emulator's windows under the offscreen platform, through their own menus, keys and widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "emulator/disk/Fat12.h"
#include "emulator/shell/FormDebugger.h"
#include "emulator/shell/FormFilesList.h"
#include "emulator/shell/FormSetup.h"
#include "emulator/shell/VelmoxCommands.h"
#include "emulator/shell/VelmoxIni.h"
#include "emulator/snapshot/Snapshot.h"
#include "tests/emulator/shell/WindowBench.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

TEST(VelmoxWindow, MenusCarryEveryCommandWithItsHotkey) {
  TWindowBench b;
  QStringList titles;
  for (QAction* a : b.Main->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles,
            (QStringList{"&File", "&Search", "&Run", "&Debug", "&Window", "&Utility", "&Options", "&Help"}));
  for (const TVelmoxCommand& c : VelmoxCommands()) {
    if (c.Id == kCmdRecentFiles) continue;
    QAction* a = b.Main->Action(c.Id, c.Variant);
    ASSERT_NE(a, nullptr) << c.Caption;
    const std::string key = HotkeyText(c.Id);
    EXPECT_EQ(a->text(), QString(c.Caption) + (key.empty() ? "" : "\t" + QString::fromStdString(key)));
  }
  EXPECT_EQ(b.Main->Action(kCmdWriteSnapshot)->text(), "&Write snapshot\tCtrl+W");
  EXPECT_EQ(b.Main->Action(kCmdResetRun)->text(), "Reset && Run\tKeypad *");
  EXPECT_EQ(b.Main->Action(kCmdFilesList, 1)->text(), "Floppy menu (&Dsk-name)\tF12");
  EXPECT_EQ(b.Main->Action(kCmdSetup, 2)->text(), "&Controls Setup\tF11");
  EXPECT_EQ(b.Main->Action(kCmdQuit)->text(), "&Quit\tAlt+X");
  EXPECT_EQ(b.Main->Action(kCmdDataFollows)->text(), "&Datacur follows codecur/rr\tScroll Lock");
}

TEST(VelmoxWindow, AHotkeyAndItsMenuItemRunTheSameCommand) {
  TWindowBench b;
  QSignalSpy spy(b.Main.get(), &TfrmDebugger::CommandRun);
  const QString byKey = b.Dir.filePath("SNAP/KEY.SNA"), byMenu = b.Dir.filePath("SNAP/MENU.SNA");
  b.Dialogs.Files = {byKey, byMenu};
  QTest::keyClick(b.Main.get(), Qt::Key_W, Qt::ControlModifier);
  b.Main->Action(kCmdWriteSnapshot)->trigger();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toInt(), kCmdWriteSnapshot);
  EXPECT_EQ(spy[1][0].toInt(), kCmdWriteSnapshot);
  // The SNAP folder was made, and both snapshots hold the same machine.
  EXPECT_EQ(testsupport::readFile(byKey), testsupport::readFile(byMenu));
  EXPECT_TRUE(b.Dialogs.Messages.isEmpty()) << b.Dialogs.Messages.join('|').toStdString();

  // F8, which has no command, says so by key and by menu alike.
  QTest::keyClick(b.Main.get(), Qt::Key_F8);
  b.Main->Action(kCmdUnassigned)->trigger();
  EXPECT_EQ(b.Dialogs.Messages, (QStringList{"Not supported yet - live for tomorrow!",
                                             "Not supported yet - live for tomorrow!"}));
}

TEST(VelmoxWindow, F9StartsEmulationAndEscStopsItAsTheSetupSays) {
  for (int hotkeys = 0; hotkeys < 4; ++hotkeys) {
    TWindowBench b([hotkeys](TVelmoxOptions& o) { o.SetChoice(TOptionId::EmulationHotkeys, hotkeys); });
    EXPECT_EQ(b.Game()->windowTitle(), "Velmox [paused]");
    QTest::keyClick(b.Main.get(), Qt::Key_F9);
    ASSERT_TRUE(b.Emulator.Running());
    EXPECT_EQ(b.Game()->windowTitle(), "Velmox [active]");
    QTest::qWait(30);  // some frames run from the timer
    EXPECT_GT(b.Emulator.Frames(), 0u);
    QTest::keyClick(b.Game(), Qt::Key_Escape);
    const bool escDebugs = hotkeys == 1 || hotkeys == 3;
    EXPECT_EQ(b.Emulator.Running(), !escDebugs) << hotkeys;
    if (!escDebugs) {
      // Esc went to the MSX instead.
      QTest::keyPress(b.Game(), Qt::Key_Escape);
      EXPECT_TRUE(b.MatrixDown(TMSXKey::Esc));
      QTest::keyRelease(b.Game(), Qt::Key_Escape);
    } else {
      EXPECT_EQ(b.Game()->windowTitle(), "Velmox [paused]");
    }
  }
}

TEST(VelmoxWindow, KeypadPlusGoesToTheMSXKeypadWhenKeypadHotkeysAreOff) {
  for (int keypadHotkeys = 0; keypadHotkeys < 2; ++keypadHotkeys) {
    TWindowBench b([=](TVelmoxOptions& o) { o.SetChoice(TOptionId::KeypadHotkeys, keypadHotkeys); });
    b.Main->RunCommand(kCmdRun);
    QTest::keyPress(b.Game(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(b.MatrixDown(TMSXKey::PadPlus), keypadHotkeys == 0);
    EXPECT_EQ(b.Emulator.Pacer.Whoosh(), keypadHotkeys == 1);
    QTest::keyRelease(b.Game(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(b.MatrixDown(TMSXKey::PadPlus));
    EXPECT_FALSE(b.Emulator.Pacer.Whoosh());
    // Keypad "-" pauses only as a hotkey.
    QTest::keyClick(b.Game(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(b.Emulator.Running(), keypadHotkeys == 0);
  }
}

TEST(VelmoxWindow, InterruptRateFromTheSetupTakesEffectOnReset) {
  // An MSX1: its BIOS cannot switch the rate itself, as an MSX2 BIOS may.
  TWindowBench b([](TVelmoxOptions& o) {
    o.SetChoice(TOptionId::InterruptRate, 0);
    o.SetChoice(TOptionId::MSXFamily, 0);
  });
  struct TCase {
    int Choice;
    int Lines;
    double MinFps, MaxFps;
  };
  for (const TCase c : {TCase{1, 262, 59.9, 60.0}, TCase{0, 313, 50.1, 50.3}}) {
    OnModal<TfrmSetup>([&](TfrmSetup* setup) {
      setup->Combo(TOptionId::InterruptRate)->setCurrentIndex(c.Choice);
      setup->accept();
    });
    b.Main->RunCommand(kCmdSetup);
    EXPECT_EQ(b.Options.Choice(TOptionId::InterruptRate), c.Choice);
    b.Main->RunCommand(kCmdResetRun);
    b.Main->StopEmulation("");
    EXPECT_EQ(b.Emulator.VDP.LinesPerFrame(), c.Lines);
    b.Emulator.Loop.Run(1);  // to a frame's end: the first frame after a reset is a short one
    const uint64_t start = b.Emulator.EmulatedTStates();
    b.Emulator.Loop.Run(300);
    const double fps = 300 / (double(b.Emulator.EmulatedTStates() - start) / 3579545.0);
    EXPECT_GE(fps, c.MinFps) << c.Lines;
    EXPECT_LT(fps, c.MaxFps) << c.Lines;
  }
}

TEST(VelmoxWindow, SetupSheetPagesChoicesAndKeys) {
  struct THost : ISetupHost {
    std::vector<TVelmoxOptions> Applied;
    void ApplySetup(const TVelmoxOptions& o) override { Applied.push_back(o); }
  } host;
  TVelmoxOptions options;
  TfrmSetup setup(options, host, 2);
  EXPECT_EQ(setup.windowTitle(), "Velmox Setup");
  ASSERT_EQ(setup.tabsPages->count(), 3);
  EXPECT_EQ(setup.tabsPages->tabText(0), "Emulator");
  EXPECT_EQ(setup.tabsPages->tabText(1), "Debug");
  EXPECT_EQ(setup.tabsPages->tabText(2), "Controls");
  EXPECT_EQ(setup.tabsPages->currentIndex(), 2);
  // Every option has its list, showing the choices by the display rules.
  for (int i = 0; i < kOptionCount; ++i) {
    QComboBox* combo = setup.Combo(TOptionId(i));
    ASSERT_NE(combo, nullptr) << i;
    EXPECT_EQ(combo->count(), OptionChoiceCount(TOptionId(i)));
    EXPECT_EQ(combo->currentIndex(), options.Choice(TOptionId(i)));
  }
  EXPECT_EQ(setup.Combo(TOptionId::MonitorType)->itemText(0), "Black & White");
  EXPECT_EQ(setup.Combo(TOptionId::DatazoneEnd)->itemText(2), "Automatically at next 24 ($)");

  setup.Combo(TOptionId::MonitorType)->setCurrentIndex(1);
  TKeyCaptureButton* up = setup.KeyButton(1, 0);
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::keyClick(up, Qt::Key_Up);
  EXPECT_EQ(up->text(), "Up");
  QTest::mouseClick(setup.btnApply, Qt::LeftButton);
  ASSERT_EQ(host.Applied.size(), 1u);
  EXPECT_EQ(host.Applied[0].Choice(TOptionId::MonitorType), 1);
  EXPECT_EQ(host.Applied[0].StickKeys(1)[0], uint8_t(TMSXKey::Up));
}

TEST(VelmoxWindow, SetupChangesTakeEffectAtOnceAndSaveOptions) {
  TWindowBench b;
  OnModal<TfrmSetup>([](TfrmSetup* setup) {
    setup->Combo(TOptionId::MonitorType)->setCurrentIndex(0);
    setup->Combo(TOptionId::EmulationSpeed)->setCurrentIndex(6);
    setup->accept();
  });
  b.Main->RunCommand(kCmdSetup, 1);
  EXPECT_EQ(b.Emulator.VDP.MonitorType(), TMonitorType::BlackWhite);
  EXPECT_EQ(b.Emulator.Pacer.SpeedChoice(), 6);
  EXPECT_EQ(b.Emulator.Loop.FrameSkip.SpeedChoice(), 6);

  b.Main->RunCommand(kCmdSaveOptions);
  EXPECT_EQ(b.Dialogs.Messages, QStringList{"Setup Saved"});
  const QByteArray ini = testsupport::readFile(b.Dir.filePath("VELMOX.INI"));
  EXPECT_TRUE(ini.startsWith(";velmox 1.4 generated config file - do not edit\r\n\r\n"));
  EXPECT_TRUE(ini.contains("\r\nMonitor Type == Black & White\r\n"));
  EXPECT_TRUE(ini.contains("\r\nHack_xloc == "));

  // A machine the setup cannot run is refused and the setup stays.
  b.Context->BaseConfig.CbiosFolder = "/nonexistent/";
  OnModal<TfrmSetup>([](TfrmSetup* setup) {
    setup->Combo(TOptionId::MSXFamily)->setCurrentIndex(0);
    setup->accept();
  });
  b.Main->RunCommand(kCmdSetup);
  EXPECT_EQ(b.Options.Choice(TOptionId::MSXFamily), 2);
  EXPECT_EQ(b.Dialogs.Messages.size(), 2);
}

TEST(VelmoxWindow, SnapshotsAndCartridgesByMenuAndByDrop) {
  TWindowBench b;
  // Dropped onto the emulation window.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(TestRom("busy5"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b.Game(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b.Game(), &drop);
  EXPECT_TRUE(b.Emulator.Machine.Cartridge.Loaded());
  b.Emulator.Loop.Run(50);
  const std::vector<uint8_t> before = WriteSnapshot(b.Emulator.Machine, b.Emulator.VDP, {});

  // Refused files say why and leave the machine as it was.
  const QString foreign = b.Dir.filePath("FOREIGN.SNA");
  testsupport::writeFile(foreign, QByteArray(600, 'x'));
  b.Dialogs.Files = {foreign};
  b.Main->RunCommand(kCmdLoadSnapshot);
  ASSERT_EQ(b.Dialogs.Messages.size(), 1);
  EXPECT_TRUE(b.Dialogs.Messages[0].contains("not a VELMOX snapshot")) << b.Dialogs.Messages[0].toStdString();
  EXPECT_EQ(WriteSnapshot(b.Emulator.Machine, b.Emulator.VDP, {}), before);

  // Written, run on, loaded by a drop: the machine is back where it was written.
  const QString sna = b.Dir.filePath("SNAP/BUSY5.SNA");
  b.Dialogs.Files = {sna};
  b.Main->RunCommand(kCmdWriteSnapshot);
  b.Emulator.Loop.Run(20);
  b.Main->FileDropped(sna);
  const std::vector<uint8_t> after = WriteSnapshot(b.Emulator.Machine, b.Emulator.VDP, {});
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << "offset " << i;

  // Writing where it cannot: "FAILED".
  b.Dialogs.Files = {b.Dir.filePath("missing/folder/X.SNA")};
  b.Main->RunCommand(kCmdWriteSnapshot);
  EXPECT_TRUE(b.Dialogs.Messages.last().startsWith("FAILED")) << b.Dialogs.Messages.last().toStdString();

  b.Main->RunCommand(kCmdEjectCartridge);
  EXPECT_FALSE(b.Emulator.Machine.Cartridge.Loaded());
}

TEST(VelmoxWindow, FilesList) {
  QTemporaryDir dir;
  struct THost : IFilesListHost {
    QStringList Inserted;
    bool InsertListed(const QString& path, const QString& run, TAction) override {
      Inserted << path + "|" + run;
      return true;
    }
    bool ListDirectory(const QString&, QString*, QString*) override { return false; }
  } host;
  TScriptedDialogs dialogs;
  {
    TfrmFilesList missing("", host, dialogs);
    EXPECT_TRUE(missing.lblMissing->isVisibleTo(&missing));
    EXPECT_TRUE(
        missing.lblMissing->text().startsWith("FILES.LST not found\nFiles.lst is a raw ascii/text file"));
    EXPECT_FALSE(missing.btnInsertA->isEnabled());
  }
  testsupport::writeFile(dir.filePath("FILES.LST"), "Nemesis>nemesis\r\nKnight game>KNIGHT.ROM RUNME\r\n");
  testsupport::writeFile(dir.filePath("NEMESIS.DSK"), QByteArray(16, 0));
  testsupport::writeFile(dir.filePath("knight.rom"), QByteArray(16, 0));
  TfrmFilesList list(dir.filePath("FILES.LST"), host, dialogs);
  ASSERT_EQ(list.lstEntries->count(), 2);
  EXPECT_EQ(list.lstEntries->item(1)->text(), "Knight game");
  dialogs.Answers = {"knight"};
  QTest::mouseClick(list.btnSearch, Qt::LeftButton);
  EXPECT_EQ(list.lstEntries->currentRow(), 1);
  QTest::mouseClick(list.btnAgain, Qt::LeftButton);  // the only match again
  EXPECT_EQ(list.lstEntries->currentRow(), 1);
  QTest::mouseClick(list.btnInsertA, Qt::LeftButton);
  list.lstEntries->setCurrentRow(0);
  QTest::mouseClick(list.btnAutostartA, Qt::LeftButton);
  EXPECT_EQ(host.Inserted,
            (QStringList{dir.filePath("knight.rom") + "|RUNME", dir.filePath("NEMESIS.DSK") + "|nemesis"}));
  dialogs.Answers = {"zzz"};
  QTest::mouseClick(list.btnSearch, Qt::LeftButton);
  EXPECT_EQ(dialogs.Messages, QStringList{"Not found"});
}

TEST(VelmoxWindow, DisksThroughTheMenusTheFilesListAndDrops) {
  TWindowBench b;
  const TDiskController& fdc = b.Emulator.Machine.FDC;
  const QString game = b.Dir.filePath("GAME.DSK");
  QProcess tools;
  tools.setProcessEnvironment([] {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MTOOLS_SKIP_CHECK", "1");
    return env;
  }());
  testsupport::writeFile(b.Dir.filePath("game.bas"), "10 PRINT\r\n\x1A");
  for (const QStringList& args :
       {QStringList{"mformat", "-C", "-i", game, "-f", "720", "::"},
        QStringList{"mcopy", "-i", game, b.Dir.filePath("game.bas"), "::GAME.BAS"}}) {
    tools.start(args[0], args.mid(1));
    ASSERT_TRUE(tools.waitForFinished() && tools.exitCode() == 0) << tools.readAll().toStdString();
  }

  // At start-up without a named image: BOOTDISK.DSK.
  QFile::copy(game, b.Dir.filePath("BOOTDISK.DSK"));
  b.Main->StartUp("", "");
  EXPECT_EQ(fdc.DriveName(0), "BOOTDISK.DSK");
  // The insert dialog, a refused drop, the eject item.
  b.Dialogs.Files = {game};
  b.Main->Action(kCmdFilesList, 1)->trigger();
  EXPECT_EQ(fdc.DriveName(0), "GAME.DSK");
  EXPECT_EQ(b.Main->statusBar()->currentMessage(), "A: GAME.DSK <720K double sided image>");
  b.Main->RunCommand(kCmdIOMap);  // the I/O map reads the real drives
  EXPECT_EQ(b.Main->IOMapWindow()->Value("Disks/Cartridge", "A:"), "GAME.DSK <720K double sided image>");
  EXPECT_EQ(b.Main->IOMapWindow()->Value("FDC (D0..D7)", "D2:Sec"), "01");
  testsupport::writeFile(b.Dir.filePath("BAD.DSK"), QByteArray(1000, 0));
  b.Game()->setFocus();
  b.Main->FileDropped(b.Dir.filePath("BAD.DSK"));
  ASSERT_EQ(b.Dialogs.Messages.size(), 1);
  EXPECT_TRUE(b.Dialogs.Messages[0].contains("BAD.DSK has 1000 bytes"))
      << b.Dialogs.Messages[0].toStdString();
  EXPECT_EQ(fdc.DriveName(0), "GAME.DSK");
  b.Main->Action(kCmdEjectDiskA)->trigger();
  EXPECT_STREQ(fdc.KindText(0), "<disc missing>");
  EXPECT_EQ(b.Main->IOMapWindow()->Value("Disks/Cartridge", "A:"), "<disc missing>");

  // The files list: the directory of an entry's image, then into B:, then the autostart.
  testsupport::writeFile(b.Dir.filePath("FILES.LST"), "The game>GAME\r\n");
  OnModal<TfrmFilesList>([](TfrmFilesList* list) {
    QTest::mouseClick(list->btnDirectory, Qt::LeftButton);
    QTest::mouseClick(list->btnInsertB, Qt::LeftButton);
  });
  b.Main->RunCommand(kCmdFilesList);
  EXPECT_TRUE(b.Dialogs.Messages.last().contains("GAME     BAS        11"))
      << b.Dialogs.Messages.last().toStdString();
  EXPECT_EQ(fdc.DriveName(1), "GAME.DSK");
  EXPECT_FALSE(b.Emulator.Running());
  OnModal<TfrmFilesList>([](TfrmFilesList* list) { QTest::mouseClick(list->btnAutostartA, Qt::LeftButton); });
  b.Main->RunCommand(kCmdFilesList);
  EXPECT_EQ(fdc.DriveName(0), "GAME.DSK");
  EXPECT_TRUE(b.Emulator.Running());
  TFat12Volume volume;
  const QByteArray bytes = testsupport::readFile(game);
  ASSERT_TRUE(volume.Open({bytes.begin(), bytes.end()}, nullptr));
  EXPECT_TRUE(volume.Find("AUTOEXEC.BAS"));
  b.Main->Action(kCmdEjectDiskB)->trigger();
  EXPECT_STREQ(fdc.KindText(1), "<disc missing>");
}

TEST(VelmoxWindow, EmulationWindowKeepsThePicturesAspect) {
  TWindowBench b;
  EXPECT_EQ(TfrmEmulation::ZoomSize(0), QSize(576, 276));
  EXPECT_EQ(TfrmEmulation::ZoomSize(1), QSize(1152, 552));
  b.Game()->resize(1152, 800);
  EXPECT_EQ(b.Game()->PictureRect(), QRect(0, 124, 1152, 552));
  b.Game()->resize(600, 552);
  EXPECT_EQ(b.Game()->PictureRect().size(), QSize(600, 287));
  // The picture follows the machine once a frame is drawn.
  b.Emulator.Loop.Run(5);
  b.Game()->UpdatePicture();
  EXPECT_EQ(b.Game()->Picture().pixel(0, 0), b.Emulator.VDP.ColorTable()[b.Emulator.VDP.PixelAt(0, 0)]);
}

TEST(VelmoxWindow, ExitSavesTheClockTheOptionsAndTheRecentFiles) {
  for (int autosave = 0; autosave < 2; ++autosave) {
    TWindowBench b([=](TVelmoxOptions& o) { o.SetChoice(TOptionId::AutosaveOptions, autosave); });
    b.Main->FileDropped(TestRom("busy2"));
    b.Emulator.Machine.RTC.WriteIndex(0);
    b.Emulator.Machine.RTC.WriteData(5);  // the clock chip's storage changes
    b.Main->move(40, 30);
    b.Main->close();
    EXPECT_EQ(testsupport::readFile(b.Dir.filePath("VELMOX.RTC")).size(), 64);
    EXPECT_TRUE(testsupport::readFile(b.Dir.filePath("RECENT.LST")).contains("busy2.rom"));
    EXPECT_EQ(QFile::exists(b.Dir.filePath("VELMOX.INI")), autosave == 1);
    if (autosave) {
      TVelmoxOptions saved;
      ASSERT_TRUE(LoadVelmoxIni(b.Dir.filePath("VELMOX.INI").toStdString(), saved));
      EXPECT_EQ(saved.Window(TWindowKey::HackXLoc).Value, b.Main->x());
      EXPECT_EQ(saved.Window(TWindowKey::GameXSiz).Value, b.Game()->width());
    }
  }
}
