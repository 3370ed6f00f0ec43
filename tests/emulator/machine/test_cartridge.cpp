/*
 * Tests the cartridge mapper model: images loaded as 8 KB banks, and the mapper type decided from
 * where the program writes. Banks makes each bank begin with its own number, and Shown reads a
 * page's first byte, so a test sees at once which bank a page maps, or -1 where it maps none.
 * Pages are 8 KB, with page 2 at 4000h. Write gets the writing PC and a peek function, while Store
 * gets only the address and value; both return a mask of the pages they switched. Restore sets a
 * type directly for the table tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "emulator/machine/Cartridge.h"

using velmox::TCartridgeState;
using velmox::TMapperType;

namespace {

// An image whose every 8 KB bank starts with its own number.
std::vector<uint8_t> Banks(int count) {
  // count banks of 8 KB each, all zero except each bank's first byte.
  std::vector<uint8_t> image(size_t(count) * 0x2000, 0);
  for (int b = 0; b < count; ++b) image[size_t(b) * 0x2000] = uint8_t(b);
  return image;
}

// Gives the bank number a page shows, read from its first byte, or -1 when PageData has no data
// for that page.
int Shown(TCartridgeState& c, int page) {
  const uint8_t* d = c.PageData(page);
  return d ? d[0] : -1;
}

// A peek that reads zero everywhere, so code at the PC never decides the type.
const std::function<uint8_t(uint16_t)> kNoCode = [](uint16_t) { return uint8_t(0); };

}  // namespace

TEST(Cartridge, LoadsAnySizeIntoWholeBanks) {
  TCartridgeState c;
  std::string error;
  EXPECT_FALSE(c.LoadImage({}, &error));
  EXPECT_NE(error.find("empty"), std::string::npos);
  EXPECT_FALSE(c.LoadImage(std::vector<uint8_t>(TCartridgeState::kMaxImageSize + 1), &error));
  EXPECT_NE(error.find("4 MB"), std::string::npos);
  EXPECT_EQ(c.Type(), TMapperType::None);

  // A single byte fills one 8 KB bank. An image this small is Raw and appears from page 2 (4000h).
  ASSERT_TRUE(c.LoadImage({0x41}));  // one byte: one bank padded with FFh
  EXPECT_EQ(c.BankCount(), 1u);
  EXPECT_EQ(c.Type(), TMapperType::Raw);
  EXPECT_EQ(c.PageData(2)[0], 0x41);
  EXPECT_EQ(c.PageData(2)[1], 0xFF);
  EXPECT_EQ(c.PageData(3), nullptr);  // banks 1-3 do not exist

  // 20000 bytes need three banks, because two give only 16384. Page 4 shows bank 2, which starts
  // at image offset 4000h. The last data byte is therefore at 20000 − 4000h − 1 = 3615 in that
  // page, and padding starts at 3616.
  ASSERT_TRUE(c.LoadImage(std::vector<uint8_t>(20000, 1)));  // odd size: 3 banks
  EXPECT_EQ(c.BankCount(), 3u);
  EXPECT_EQ(c.PageData(4)[20000 - 0x4000 - 1], 1);
  EXPECT_EQ(c.PageData(4)[20000 - 0x4000], 0xFF);

  // Seven banks still load as Raw. Eight banks make the type Undetermined with bank mask 7, and
  // pages 2 to 5 start on banks 0 to 3.
  ASSERT_TRUE(c.LoadImage(Banks(7)));
  EXPECT_EQ(c.Type(), TMapperType::Raw);
  EXPECT_FALSE(c.Switchable());
  ASSERT_TRUE(c.LoadImage(Banks(8)));
  EXPECT_EQ(c.Type(), TMapperType::Undetermined);
  EXPECT_EQ(c.BankMask(), 7);
  for (int p = 2; p < 6; ++p) EXPECT_EQ(Shown(c, p), p - 2);
  EXPECT_EQ(Shown(c, 0), -1);
  EXPECT_EQ(Shown(c, 7), -1);
}

TEST(Cartridge, LoadFileRefusesBadFiles) {
  QTemporaryDir dir;
  TCartridgeState c;
  std::string error;
  EXPECT_FALSE(c.LoadFile(dir.filePath("missing.rom").toStdString(), &error));
  EXPECT_FALSE(error.empty());
  testsupport::writeFile(dir.filePath("empty.rom"), {});
  EXPECT_FALSE(c.LoadFile(dir.filePath("empty.rom").toStdString(), &error));
  testsupport::writeFile(dir.filePath("huge.rom"), QByteArray(int(TCartridgeState::kMaxImageSize) + 10, 'x'));
  EXPECT_FALSE(c.LoadFile(dir.filePath("huge.rom").toStdString(), &error));
  // A device reports no size: reading stops after the largest image instead of never ending.
  if (QFile::exists("/dev/zero")) {
    EXPECT_FALSE(c.LoadFile("/dev/zero", &error));
    EXPECT_NE(error.find("larger than 4 MB"), std::string::npos) << error;
  }
  // Eight 16 KB blocks make a 128 KB image, which leaves the type Undetermined.
  testsupport::writeFile(dir.filePath("ok.rom"), QByteArray(0x4000 * 8, 'x'));
  EXPECT_TRUE(c.LoadFile(dir.filePath("ok.rom").toStdString(), &error));
  EXPECT_EQ(c.Type(), TMapperType::Undetermined);
}

TEST(Cartridge, FirstWritesDecideTheMapper) {
  struct Case {
    uint16_t Address;
    TMapperType Type;
    int Page;  // the page that shows bank 5 afterwards
  } cases[] = {
      {0x6800, TMapperType::Ascii8K, 3},      {0x7800, TMapperType::Ascii8K, 5},
      {0x9000, TMapperType::Konami8K, 4},     {0xA000, TMapperType::Konami8K, 5},
      {0x5000, TMapperType::Undetermined, 2}, {0x6000, TMapperType::Undetermined, 3},
      {0x8000, TMapperType::Undetermined, 4},
  };
  // Each row is a fresh 128 KB image and one write of 5 with no code at the PC. 6800h and 7800h
  // fix Ascii8K, 9000h and A000h fix Konami8K, and 5000h, 6000h and 8000h leave the type open but
  // still switch the 8 KB page they fall in.
  for (const auto& k : cases) {
    TCartridgeState c;
    ASSERT_TRUE(c.LoadImage(Banks(16)));  // 128 KB
    c.Write(k.Address, 5, 0, kNoCode);
    EXPECT_EQ(c.Type(), k.Type) << std::hex << k.Address;
    EXPECT_EQ(Shown(c, k.Page), 5) << std::hex << k.Address;
  }
}

TEST(Cartridge, SeenAddressesAccumulateUntilATypeIsFixed) {
  TCartridgeState c;
  ASSERT_TRUE(c.LoadImage(Banks(16)));
  c.Write(0x5000, 1, 0, kNoCode);
  c.Write(0x7000, 2, 0, kNoCode);  // 70h without an earlier 60h: still Konami-style
  EXPECT_EQ(c.Type(), TMapperType::Undetermined);
  EXPECT_EQ(c.SeenAddresses(), 0x70);
  c.Write(0x4800, 3, 0, kNoCode);  // bit 3 now seen
  EXPECT_EQ(c.Type(), TMapperType::Ascii8K);
  c.Write(0x9000, 4, 0, kNoCode);  // outside the ASCII 8K registers: ignored
  // Page 4 still shows bank 2, the value written at 7000h.
  EXPECT_EQ(Shown(c, 4), 2);
  // Reset clears the type and the seen addresses and returns pages 2 to 5 to banks 0 to 3, so page
  // 3 shows bank 1 again.
  c.Reset();
  EXPECT_EQ(c.Type(), TMapperType::Undetermined);
  EXPECT_EQ(c.SeenAddresses(), 0);
  EXPECT_EQ(Shown(c, 3), 1);
}

TEST(Cartridge, Ascii16KIsFixedBy7000AfterAndReappliesThe6000Value) {
  TCartridgeState c;
  ASSERT_TRUE(c.LoadImage(Banks(32)));
  uint8_t changed = c.Write(0x6000, 3, 0, kNoCode);
  EXPECT_EQ(c.Type(), TMapperType::Undetermined);
  EXPECT_EQ(Shown(c, 3), 3);  // done as an 8 KB write meanwhile
  // 7000h after 6000h fixes Ascii16K and reapplies 3 as a 16 KB bank. Pages 2 and 3 show 8 KB
  // banks 6 and 7, and 5 at 7000h gives pages 4 and 5 banks 10 and 11. The returned 3Ch covers
  // pages 2 to 5.
  changed = c.Write(0x7000, 5, 0, kNoCode);
  EXPECT_EQ(c.Type(), TMapperType::Ascii16K);
  EXPECT_EQ(Shown(c, 2), 6);
  EXPECT_EQ(Shown(c, 3), 7);
  EXPECT_EQ(Shown(c, 4), 10);
  EXPECT_EQ(Shown(c, 5), 11);
  EXPECT_EQ(changed, 0x3C);
  c.Write(0x6800, 0x21, 0, kNoCode);  // 16 KB bank 1 (33 masked by 31)
  // 16 KB bank 1 is 8 KB banks 2 and 3.
  EXPECT_EQ(Shown(c, 2), 2);
  EXPECT_EQ(Shown(c, 3), 3);
}

TEST(Cartridge, Ascii16KSignatureAtThePCFixesTheTypeOnTheFirstWrite) {
  const uint8_t code[] = {0x32, 0x00, 0x60, 0x3C, 0x32, 0x00, 0x70};
  auto peek = [&](uint16_t a) { return a >= 0x4100 && a < 0x4107 ? code[a - 0x4100] : uint8_t(0); };
  TCartridgeState c;
  ASSERT_TRUE(c.LoadImage(Banks(16)));
  // peek serves the seven code bytes at 4100h-4106h and zero elsewhere. With the PC at 4100h, the
  // first write fixes Ascii16K, and the value 2 becomes 16 KB bank 2, which is 8 KB banks 4 and 5.
  c.Write(0x6000, 2, 0x4100, peek);
  EXPECT_EQ(c.Type(), TMapperType::Ascii16K);
  EXPECT_EQ(Shown(c, 2), 4);
  EXPECT_EQ(Shown(c, 3), 5);

  TCartridgeState other;  // other code at the PC: no decision yet
  ASSERT_TRUE(other.LoadImage(Banks(16)));
  other.Write(0x6000, 2, 0x4200, peek);
  EXPECT_EQ(other.Type(), TMapperType::Undetermined);
}

TEST(Cartridge, BankNumbersAreMaskedAndTypeNamesMatchTheIOMap) {
  TCartridgeState c;
  ASSERT_TRUE(c.LoadImage(Banks(8)));
  // 0Bh is 11, and masking with 7 gives bank 3, which the write at 9000h puts in page 4.
  c.Write(0x9000, 0x0B, 0, kNoCode);
  EXPECT_EQ(Shown(c, 4), 3);
  EXPECT_STREQ(TCartridgeState::TypeName(TMapperType::None), "No Cartridge Loaded");
  EXPECT_STREQ(TCartridgeState::TypeName(TMapperType::Raw), "Raw Unmapped Cart");
  EXPECT_STREQ(TCartridgeState::TypeName(TMapperType::Panasonic8K), "Panasonic 8K");
  EXPECT_STREQ(TCartridgeState::TypeName(TMapperType::Konami8K), "Generic/Konami 8K");
  c.Eject();
  EXPECT_EQ(c.Type(), TMapperType::None);
  EXPECT_FALSE(c.Loaded());
}

// Stores by other instructions than LD (nn),A switch only inside the mapper's real register areas.
TEST(Cartridge, StoresSwitchInsideTheRegisterAreasOfTheType) {
  // For Konami8K, 5000h-57FFh switches page 2, 6000h-7FFFh page 3, 8000h-9FFFh page 4, and a store
  // at B7FFh page 5. Ascii8K splits 6000h-7FFFh into four 800h areas for pages 2 to 5. Ascii16K
  // uses 6000h-67FFh for pages 2-3 and 7000h-77FFh for pages 4-5. Raw has none.
  struct TCase {
    TMapperType Type;
    uint16_t Address;
    uint8_t Pages;  // the pages that switch (bit p = page p)
  } cases[] = {
      {TMapperType::Konami8K, 0x5000, 0x04}, {TMapperType::Konami8K, 0x57FF, 0x04},
      {TMapperType::Konami8K, 0x5800, 0},    {TMapperType::Konami8K, 0x4000, 0},
      {TMapperType::Konami8K, 0x6123, 0x08}, {TMapperType::Konami8K, 0x7FFF, 0x08},
      {TMapperType::Konami8K, 0x8000, 0x10}, {TMapperType::Konami8K, 0x9FFF, 0x10},
      {TMapperType::Konami8K, 0xB7FF, 0x20}, {TMapperType::Konami8K, 0xC000, 0},
      {TMapperType::Ascii8K, 0x6000, 0x04},  {TMapperType::Ascii8K, 0x6FFF, 0x08},
      {TMapperType::Ascii8K, 0x7123, 0x10},  {TMapperType::Ascii8K, 0x7FFF, 0x20},
      {TMapperType::Ascii8K, 0x5000, 0},     {TMapperType::Ascii8K, 0x8000, 0},
      {TMapperType::Ascii16K, 0x67FF, 0x0C}, {TMapperType::Ascii16K, 0x7000, 0x30},
      {TMapperType::Ascii16K, 0x77FF, 0x30}, {TMapperType::Ascii16K, 0x6800, 0},
      {TMapperType::Ascii16K, 0x7800, 0},    {TMapperType::Raw, 0x6000, 0},
  };
  for (const TCase& k : cases) {
    TCartridgeState c;
    // Raw gets four banks and the other types 32. Restore then sets the row's type over the loaded
    // banks.
    ASSERT_TRUE(c.LoadImage(Banks(k.Type == TMapperType::Raw ? 4 : 32)));
    c.Restore(k.Type, c.Banks(), 0);
    const uint8_t pages = c.Store(k.Address, 9);
    EXPECT_EQ(pages, k.Pages) << int(k.Type) << " " << std::hex << k.Address;
    for (int p = 2; p < 6; ++p) {
      if (!(k.Pages & (1 << p))) continue;
      // Store writes 9. The 8 KB types show bank 9. Ascii16K shows 16 KB bank 9, which is 8 KB
      // bank 18 on even pages and 19 on odd ones.
      EXPECT_EQ(Shown(c, p), k.Type == TMapperType::Ascii16K ? 18 + (p & 1) : 9) << std::hex << k.Address;
    }
  }
  // The pages whose stores the CPU must hand to the mapper.
  const std::pair<TMapperType, uint8_t> registerPages[] = {
      {TMapperType::Undetermined, 0x3C}, {TMapperType::Konami8K, 0x3C}, {TMapperType::Ascii8K, 0x08},
      {TMapperType::Ascii16K, 0x08},     {TMapperType::Raw, 0},         {TMapperType::Panasonic8K, 0}};
  // RegisterPage tells which 8 KB pages hold registers. For Undetermined and Konami8K that is
  // pages 2 to 5, for both ASCII types only page 3 (6000h-7FFFh), and for Raw and Panasonic8K
  // none.
  for (const auto& [type, pages] : registerPages) {
    TCartridgeState c;
    ASSERT_TRUE(c.LoadImage(Banks(16)));
    c.Restore(type, c.Banks(), 0);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(c.RegisterPage(p), bool(pages & (1 << p))) << int(type) << " " << p;
  }
}

// While 3Fh is selected at 9000h-97FFh, 9800h-9FFFh holds the SCC's sound registers, whichever
// instruction writes there.
TEST(Cartridge, SccRegistersAreNotBankSwitches) {
  TCartridgeState c;
  ASSERT_TRUE(c.LoadImage(Banks(16)));
  c.Store(0x9001, 0x3F);  // undetermined: fixes Generic/Konami 8K, page 4 gets bank 3Fh & 15
  EXPECT_EQ(c.Type(), TMapperType::Konami8K);
  EXPECT_EQ(Shown(c, 4), 15);
  // With 3Fh selected, a Store and a Write into 9800h-9FFFh both return 0, and page 4 keeps bank
  // 15.
  EXPECT_EQ(c.Store(0x9880, 5), 0);
  EXPECT_EQ(c.Write(0x9800, 5, 0, kNoCode), 0);
  EXPECT_EQ(Shown(c, 4), 15);
  c.Write(0x9000, 2, 0, kNoCode);  // the SCC off again: 9800h switches like the rest of the page
  // The same Store now switches page 4 (mask 10h) to bank 5.
  EXPECT_EQ(c.Store(0x9880, 5), 0x10);
  EXPECT_EQ(Shown(c, 4), 5);
}

// Detection from stores judges each register area by its first address; stores outside every
// register area tell nothing.
TEST(Cartridge, StoresFeedTheDetection) {
  struct TCase {
    std::vector<uint16_t> Addresses;
    TMapperType Type;
  } cases[] = {
      {{0x67FF, 0x77FF}, TMapperType::Ascii16K},
      {{0x6001, 0x6FFF}, TMapperType::Ascii8K},
      {{0x6001, 0x8001, 0xA001}, TMapperType::Konami8K},
      {{0x5001, 0x7001, 0x9001}, TMapperType::Konami8K},
      {{0x4800, 0x5800, 0xC000}, TMapperType::Undetermined},
  };
  // 67FFh and 77FFh count as 6000h and 7000h, which fixes Ascii16K. 6001h and 6FFFh fall in two
  // ASCII 8 KB areas. Stores reaching 8001h or 9001h along with the others fix Konami8K.
  for (const TCase& k : cases) {
    TCartridgeState c;
    ASSERT_TRUE(c.LoadImage(Banks(16)));
    for (uint16_t a : k.Addresses) c.Store(a, 1);
    EXPECT_EQ(c.Type(), k.Type) << std::hex << k.Addresses.front();
    // 4800h, 5800h and C000h lie outside every area, so nothing is recorded and SeenAddresses
    // stays 0.
    if (k.Type == TMapperType::Undetermined) EXPECT_EQ(c.SeenAddresses(), 0);
  }
}
