// VELMOX.INI: the options' stored texts and display rules, the reading rules and the file as
// written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "emulator/shell/VelmoxIni.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

TVelmoxOptions Read(const std::string& text) {
  TVelmoxOptions options;
  ReadVelmoxIni(std::vector<uint8_t>(text.begin(), text.end()), options);
  return options;
}

}  // namespace

TEST(VelmoxOptions, TitlesChoicesAndDefaults) {
  EXPECT_EQ(OptionTitle(TOptionId::EmulationSpeed), "Emulation Speed, Frameskip");
  EXPECT_EQ(OptionChoice(TOptionId::EmulationSpeed, 7), "Unlimited MHz-Disaster, 10%");
  EXPECT_EQ(OptionChoiceCount(TOptionId::SoundMixerVolume), 17);
  EXPECT_EQ(OptionChoice(TOptionId::SoundMixerVolume, 16), "Don't change (keep initial)");
  EXPECT_EQ(OptionTitle(TOptionId::GameSize), "IIgame_size");
  EXPECT_EQ(OptionTitle(TOptionId::Arrange), "Arrange");
  EXPECT_EQ(OptionChoice(TOptionId::Arrange, 2), "");
  // Every option's default is one of its choices and the text has as many choices as it says.
  for (int i = 0; i < kOptionCount; ++i) {
    const TOptionId id = TOptionId(i);
    EXPECT_LE(OptionRecord(id).Default, OptionRecord(id).Highest) << OptionTitle(id);
    EXPECT_FALSE(OptionChoice(id, OptionRecord(id).Highest).empty()) << OptionTitle(id);
  }
  const TVelmoxOptions defaults;
  EXPECT_EQ(defaults.Choice(TOptionId::RamSize), 4);
  EXPECT_EQ(defaults.Choice(TOptionId::SoundMixerVolume), 12);
  EXPECT_EQ(defaults.Choice(TOptionId::EmulationHotkeys), 2);
}

TEST(VelmoxOptions, DisplayRules) {
  struct TCase {
    const char* Stored;
    bool Mnemonics;
    const char* Shown;
  };
  const TCase cases[] = {
      {"Black & White", true, "Black && White"},
      {"Black & White", false, "Black & White"},
      {"Automatically at next 24 ({)", false, "Automatically at next 24 ($)"},
      {"-Hidden marker", false, "Hidden marker"},
      {"/Slash", false, "Slash"},
      {"%Percent", false, "Percent"},
      {"Show Timing only if <>100%", false, "Show Timing only if <>100%"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DisplayChoice(c.Stored, c.Mnemonics), c.Shown) << c.Stored;
}

TEST(VelmoxIni, ReadingRules) {
  struct TCase {
    const char* Text;
    TOptionId Id;
    int Choice;
  };
  const TCase cases[] = {
      {"RAM Size == 64 KBytes\r\n", TOptionId::RamSize, 2},
      {"RAM Size == 48 KBytes\r\n", TOptionId::RamSize, 4},                // unknown choice: default stays
      {"RAM Size == 64 KBytes   \r\n", TOptionId::RamSize, 2},             // trailing blanks
      {";RAM Size == 16 KBytes\r\n", TOptionId::RamSize, 4},               // comment
      {"\tRAM Size == 16 KBytes\r\n", TOptionId::RamSize, 4},              // control character first
      {"Ram size == 16 KBytes\r\n", TOptionId::RamSize, 4},                // titles are exact
      {"RAM Size=16 KBytes\r\n", TOptionId::RamSize, 4},                   // no separator
      {"Monitor Type == Green\nGamezoom == 2x2", TOptionId::Gamezoom, 1},  // LF only, no last end
      {"Datazone End Strategy == Automatically at next 24 ({)\r\n", TOptionId::DatazoneEnd, 2},
      {"RAM Size == 16 KBytes\r\n\x1ARAM Size == 32 KBytes\r\n", TOptionId::RamSize, 0},  // 1Ah ends
  };
  for (const TCase& c : cases) EXPECT_EQ(Read(c.Text).Choice(c.Id), c.Choice) << c.Text;

  const TVelmoxOptions w = Read(
      "Game_xsiz == 00000480\r\nGame_xloc == FFFFFFF6\r\nHack_xloc == 12\r\nStat_yloc == 0000001G\r\n"
      "KEYB_1 == 40 41 42 43 80 81\r\nKEYB_2 == 455243448081\r\nKEYB_2 == 40 41 42 43 80 FF\r\n");
  EXPECT_EQ(w.Window(TWindowKey::GameXSiz).Value, 1152);
  EXPECT_EQ(w.Window(TWindowKey::GameXLoc).Value, -10);
  EXPECT_FALSE(w.Window(TWindowKey::HackXLoc).Known);  // not 8 digits
  EXPECT_FALSE(w.Window(TWindowKey::StatYLoc).Known);  // not hexadecimal
  EXPECT_EQ(w.StickKeys(0), (TStickKeyCodes{0x40, 0x41, 0x42, 0x43, 0x80, 0x81}));
  // Packed codes are read too; a line with a code outside the matrix is ignored.
  EXPECT_EQ(w.StickKeys(1), (TStickKeyCodes{0x45, 0x52, 0x43, 0x44, 0x80, 0x81}));
}

TEST(VelmoxIni, RoundTripOfEveryOptionWindowAndKey) {
  TVelmoxOptions options;
  for (int i = 0; i < kOptionCount; ++i) {
    const TOptionId id = TOptionId(i);
    ASSERT_TRUE(options.SetChoice(id, (i * 7 + 3) % OptionChoiceCount(id)));
  }
  EXPECT_FALSE(options.SetChoice(TOptionId::RamSize, 5));
  for (int k = 0; k < kWindowKeyCount; ++k) options.SetWindow(TWindowKey(k), k * 1000 - 5000);
  ASSERT_TRUE(options.SetStickKeys(0, {0x00, 0x17, 0x26, 0x57, 0x60, 0xA7}));
  ASSERT_TRUE(options.SetStickKeys(1, {0x85, 0x86, 0x84, 0x87, 0x80, 0x42}));
  EXPECT_FALSE(options.SetStickKeys(1, {0x85, 0x86, 0x84, 0x87, 0x80, 0xA8}));

  const std::string text = VelmoxIniText(options);
  EXPECT_EQ(text.substr(0, 51), ";velmox 1.4 generated config file - do not edit\r\n\r\n");
  EXPECT_NE(text.find("\r\nEmulation Speed, Frameskip == Slowdown x2\r\nMSX Family == "), std::string::npos);
  EXPECT_NE(text.find("\r\nHack_xloc == FFFFEC78\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nKEYB_2 == 85 86 84 87 80 42\r\n"), std::string::npos);
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 2u + kOptionCount + kWindowKeyCount + 2);
  EXPECT_EQ(Read(text), options);

  // Through the file, replacing an older one.
  QTemporaryDir dir;
  const std::string path = dir.filePath("VELMOX.INI").toStdString();
  testsupport::writeFile(QString::fromStdString(path), "RAM Size == 16 KBytes\r\n");
  ASSERT_TRUE(SaveVelmoxIni(path, options));
  TVelmoxOptions loaded;
  ASSERT_TRUE(LoadVelmoxIni(path, loaded));
  EXPECT_EQ(loaded, options);
}

TEST(VelmoxIni, MissingOrGarbageFilesKeepTheDefaults) {
  QTemporaryDir dir;
  TVelmoxOptions options;
  EXPECT_TRUE(LoadVelmoxIni(dir.filePath("VELMOX.INI").toStdString(), options));
  EXPECT_EQ(options, TVelmoxOptions());
  // A folder in the file's place cannot be read: said, and nothing changes.
  std::string error;
  EXPECT_FALSE(LoadVelmoxIni(dir.path().toStdString(), options, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(options, TVelmoxOptions());

  std::mt19937 random(17);
  std::vector<uint8_t> garbage(20000);
  for (auto& b : garbage) b = uint8_t(random());
  ReadVelmoxIni(garbage, options);
  EXPECT_EQ(options, TVelmoxOptions());
  EXPECT_EQ(Read(std::string(5000, 'x') + " == " + std::string(5000, 'y')), TVelmoxOptions());
}
