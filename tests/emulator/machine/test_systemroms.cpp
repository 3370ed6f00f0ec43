/*
 * Checks how TSystemRoms::Load picks and checks the machine's system ROM images. User images in
 * the program's roms/ folder, or in a chosen ROM folder, win over the free C-BIOS images; the
 * family and charset choose among variants; wrong sizes fail with named errors; and messages about
 * missing images point at where to put them. RomFolders builds two temporary folders and a
 * TMachineConfig aimed at them. Each test then writes files and calls Load again, so every later
 * step also sees the files written before it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/machine/SystemRoms.h"

using namespace velmox;

namespace {

// Both temporary folders and everything written into them go away when the fixture leaves scope,
// so each test and each loop pass starts empty.
struct RomFolders {
  QTemporaryDir Program, Cbios;
  TMachineConfig Config;
  RomFolders() {
    QDir(Program.path()).mkdir("roms");
    Config.ProgramFolder = Program.path().toStdString() + "/";
    Config.CbiosFolder = Cbios.path().toStdString() + "/";
    Config.KeyCountry = TKeyCountry::MSX;
  }
  // The fill byte marks which image Load took: tests tell them apart by Main[0] or Disk[0].
  void User(const QString& name, int size, char fill = 'U') {
    testsupport::writeFile(Program.filePath("roms/" + name), QByteArray(size, fill));
  }
  // Free images are always filled with 'C', so a Main[0] of 'C' means the free BIOS was chosen.
  void Free(const QString& name, int size) {
    testsupport::writeFile(Cbios.filePath(name), QByteArray(size, 'C'));
  }
};

}  // namespace

TEST(SystemRoms, UserRomsComeFirstThenTheFreeBios) {
  RomFolders f;
  f.Free("cbios_main_msx2.rom", 0x8000);
  f.Free("cbios_sub.rom", 0x4000);
  f.Free("cbios_logo_msx2.rom", 0x4000);
  TSystemRoms roms;
  std::string error;
  // With no user images at all, the default family loads the MSX2 C-BIOS main, sub and logo.
  ASSERT_TRUE(roms.Load(f.Config, &error)) << error;
  EXPECT_TRUE(roms.FreeBios);
  EXPECT_EQ(roms.Main[0], 'C');
  EXPECT_EQ(roms.Sub.size(), 0x4000u);
  EXPECT_EQ(roms.Logo.size(), 0x4000u);  // C-BIOS's logo goes with it
  EXPECT_TRUE(roms.Disk.empty());

  f.User("MSX2_MAIN.ROM", 0x8000);  // names match whatever their case
  f.User("msx2_sub.rom", 0x4000);
  f.User("disk.rom", 0x4000, 'D');
  ASSERT_TRUE(roms.Load(f.Config, &error)) << error;
  EXPECT_FALSE(roms.FreeBios);
  EXPECT_EQ(roms.Main[0], 'U');
  EXPECT_EQ(roms.Disk[0], 'D');
  // Once user images are used, no logo is loaded, because the logo only accompanies C-BIOS.
  EXPECT_TRUE(roms.Logo.empty());

  f.User("msx21_main.rom", 0x8000, '2');  // BASIC 2.1 prefers its own image
  ASSERT_TRUE(roms.Load(f.Config, &error));
  EXPECT_EQ(roms.Main[0], '2');
  // Under BASIC 2.0 the msx21 image written above is passed over for MSX2_MAIN.ROM ('U').
  f.Config.Family = TMSXFamily::MSX2Basic20;
  ASSERT_TRUE(roms.Load(f.Config, &error));
  EXPECT_EQ(roms.Main[0], 'U');

  f.Config.Family = TMSXFamily::MSX1;  // no MSX1 image anywhere
  EXPECT_FALSE(roms.Load(f.Config, &error));
  EXPECT_NE(error.find("msx1_main.rom"), std::string::npos) << error;
  f.Free("cbios_main_msx1.rom", 0x8000);
  ASSERT_TRUE(roms.Load(f.Config, &error));
  // An MSX1 machine loads no sub ROM, so Sub stays empty.
  EXPECT_TRUE(roms.Sub.empty());
}

TEST(SystemRoms, WrongSizedImagesAreClearErrors) {
  // Every size other than exactly 0x8000 is refused for a main image, including one byte too many.
  for (int size : {0, 1, 0x4000, 0x8001, 0x100000}) {
    RomFolders f;
    f.Free("cbios_main_msx2.rom", 0x8000);
    f.Free("cbios_sub.rom", 0x4000);
    f.User("msx21_main.rom", size);
    TSystemRoms roms;
    std::string error;
    // A bad user image is an error even though valid C-BIOS images sit beside it: Load does not
    // fall back.
    EXPECT_FALSE(roms.Load(f.Config, &error)) << size;
    EXPECT_NE(error.find("is not a ROM image of 32 KB"), std::string::npos) << error;
    EXPECT_TRUE(roms.Main.empty());
  }
  RomFolders f;
  f.Free("cbios_main_msx2.rom", 0x8000);
  f.Free("cbios_sub.rom", 0x3000);
  TSystemRoms roms;
  std::string error;
  EXPECT_FALSE(roms.Load(f.Config, &error));
  EXPECT_NE(error.find("sub ROM"), std::string::npos) << error;
  f.Free("cbios_sub.rom", 0x4000);
  f.User("disk.rom", 100);
  EXPECT_FALSE(roms.Load(f.Config, &error));
  EXPECT_NE(error.find("disk ROM"), std::string::npos) << error;
}

TEST(SystemRoms, CharsetVariantsAreTriedFirst) {
  RomFolders f;
  f.User("msx1_main.rom", 0x8000, 'E');
  f.User("msx1_main_jp.rom", 0x8000, 'J');
  f.Config.Family = TMSXFamily::MSX1;
  f.Config.Charset = TBiosCharset::Japanese;
  TSystemRoms roms;
  std::string error;
  ASSERT_TRUE(roms.Load(f.Config, &error));
  EXPECT_EQ(roms.Main[0], 'J');
  f.Config.Charset = TBiosCharset::Russian;  // no Russian image: the European one
  ASSERT_TRUE(roms.Load(f.Config, &error));
  EXPECT_EQ(roms.Main[0], 'E');
}

// A ROM folder of the user's choice stands in for roms/; messages name it as given, and point at
// the free images where the cbios package has put them.
TEST(SystemRoms, ChosenRomFolderAndItsMessages) {
  RomFolders f;
  QTemporaryDir chosen;
  f.User("msx2_main.rom", 0x8000);  // in roms/: not looked at now
  f.Config.RomFolder = chosen.path().toStdString() + "/";
  TSystemRoms roms;
  std::string error;
  EXPECT_FALSE(roms.Load(f.Config, &error));
  EXPECT_NE(error.find("No main ROM found: put msx21_main.rom into " + chosen.path().toStdString() + ","),
            std::string::npos)
      << error;
  const bool installed = QFileInfo::exists(QString(kInstalledCbiosFolder) + "cbios_main_msx2.rom");
  EXPECT_EQ(error.find("install the cbios package") == std::string::npos, installed) << error;
  EXPECT_EQ(error.find(std::string("use the free ones in ") + kInstalledCbiosFolder) != std::string::npos,
            installed)
      << error;
  // The file name is matched whatever its case, but MainPath keeps the name as it is on disk.
  testsupport::writeFile(chosen.filePath("MSX2_MAIN.rom"), QByteArray(0x8000, 'M'));
  testsupport::writeFile(chosen.filePath("msx2_sub.rom"), QByteArray(0x4000, 'S'));
  ASSERT_TRUE(roms.Load(f.Config, &error)) << error;
  EXPECT_EQ(roms.Main[0], 'M');
  EXPECT_EQ(roms.MainPath, chosen.filePath("MSX2_MAIN.rom").toStdString());
}
