// Snapshots: the header's layout, what is stored after it, and the files a reader must refuse
// without touching the running machine.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "emulator/machine/MSXMachine.h"
#include "emulator/snapshot/Snapshot.h"
#include "emulator/video/VDP.h"

using namespace velmox;

namespace {

// Builds one machine plus video chip in a known reset state. The defaults are 128 KB of RAM and an
// MSX2 with BASIC 2.1, and the tests below rely on them. The VDP is set to MSX2 mode unless the
// family is MSX1, which decides how much video RAM a snapshot stores.
struct TBench {
  TMSXMachine Machine;
  TVDP VDP;
  explicit TBench(TRamSize ram = TRamSize::K128, TMSXFamily family = TMSXFamily::MSX2Basic21) {
    TMachineConfig config;
    config.RamSize = ram;
    config.Family = family;
    Machine.SetConfig(config);
    Machine.ResetMachine();
    VDP.SetMSX2(family != TMSXFamily::MSX1);
    VDP.Reset();
  }
  std::vector<uint8_t> Write(const TSnapshotExtras& extras = {}) {
    return WriteSnapshot(Machine, VDP, extras);
  }
};

// One RAM segment or one video RAM block in a snapshot, 16 KB as the MSX1 case below shows.
constexpr size_t kBlock = kSnapshotBlockSize;

}  // namespace

// Only segments up to the highest one written or mapped are stored. Writing segment 5 and mapping
// it through register FE makes six segments, 0 to 5.
TEST(Snapshot, HeaderLayoutAndSegmentsUpToTheHighestInUse) {
  TBench b;
  b.Machine.RamSegment(5)[0x123] = 0x5A;
  b.Machine.RamSegment(2)[0] = 1;
  b.Machine.CPU.Regs.PC = 0x4321;
  b.Machine.CPU.Regs.AF_ = 0xBEEF;
  b.Machine.CPU.IM = 2;
  b.Machine.WriteMapper(2, 5);
  b.VDP.WriteRegister(7, 0xF4);
  b.VDP.PokeVram(0x1FFFF, 0x77);
  TSnapshotExtras extras;
  extras.Timing = {200, 17, 3, false};
  const std::vector<uint8_t> s = b.Write(extras);

  // 6 RAM segments (0-5) and the 8 blocks of an MSX2's video RAM after the 512-byte header.
  ASSERT_EQ(s.size(), 512 + 6 * kBlock + 8 * kBlock);
  // The first 32 bytes are a fixed text signature padded with 1Ah bytes, so any change to a single
  // one of them makes the reader refuse the file.
  EXPECT_EQ(std::memcmp(s.data(), "VELMOX SNAPSHOT v1.4 \r\n\x1A\x1A\x1A\x1A\x1A\x1A\x1A\x1A\x1A", 32), 0);
  EXPECT_EQ(s[32 + 16], 0x21);  // PC, low byte first
  EXPECT_EQ(s[32 + 17], 0x43);
  EXPECT_EQ(s[32 + 18], 0xEF);  // AF'
  EXPECT_EQ(s[60], 2);          // interrupt mode
  EXPECT_EQ(s[213 + 2], 5);     // mapper register FE
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 217, s.begin() + 222), (std::vector<uint8_t>{2, 3, 0, 0, 1}));
  EXPECT_EQ(s[272 + 7], 0xF4);  // R#7
  EXPECT_EQ(s[351], 5);         // highest RAM segment
  EXPECT_EQ(s[352], 7);         // VRAM blocks - 1
  EXPECT_EQ(s[357], 0x21);      // MSX2, BASIC 2.1
  // The header from 410 to the end of its 512 bytes is filled with 1Ah.
  EXPECT_EQ(s[410], 0x1A);
  EXPECT_EQ(s[511], 0x1A);
  // Segment n starts at 512 + n * kBlock, so this is the byte poked into segment 5 at offset 123h.
  EXPECT_EQ(s[512 + 5 * kBlock + 0x123], 0x5A);
  // Eight 16 KB blocks make 128 KB of video RAM, so address 1FFFFh is the file's final byte.
  EXPECT_EQ(s.back(), 0x77);

  // An MSX1 with empty 64 KB: one segment, one 16 KB block of video RAM, model 10h.
  TBench msx1(TRamSize::K64, TMSXFamily::MSX1);
  const std::vector<uint8_t> small = msx1.Write();
  // A 64 KB MSX1 stores one RAM segment and one video RAM block after the header.
  EXPECT_EQ(small.size(), 512 + 2 * kBlock);
  EXPECT_EQ(small[357], 0x10);
}

TEST(Snapshot, ReadingPutsTheStateBack) {
  TBench from;
  from.Machine.RamSegment(7)[0x3FFF] = 0x99;
  from.Machine.CPU.Regs.SP = 0xF000;
  from.Machine.CPU.IFF = 1;
  from.Machine.WriteSlotRegister(0xFC);
  from.Machine.WriteMapper(1, 6);
  from.Machine.PSG.WriteIndex(8);
  from.Machine.PSG.WriteData(0x0C);
  from.VDP.WriteRegister(0, 0x06);  // screen 5
  from.VDP.WriteRegister(1, 0x60);
  from.VDP.WritePalette(0x77);
  from.VDP.WritePalette(0x07);
  from.VDP.PokeVram(0x8000, 0x42);
  TSnapshotExtras extras;
  extras.Timing = {100, 51, 2, true};
  const std::vector<uint8_t> bytes = from.Write(extras);

  TBench to;
  // After reading, this segment is zero, which shows that the reader clears RAM the snapshot does
  // not hold rather than keeping it.
  to.Machine.RamSegment(3)[5] = 0xEE;  // not in the snapshot: cleared
  TSnapshotExtras read;
  std::string error;
  ASSERT_TRUE(ReadSnapshot(bytes, to.Machine, to.VDP, read, &error)) << error;
  EXPECT_EQ(to.Machine.RamSegment(7)[0x3FFF], 0x99);
  EXPECT_EQ(to.Machine.RamSegment(3)[5], 0);
  EXPECT_EQ(to.Machine.CPU.Regs.SP, 0xF000);
  EXPECT_EQ(to.Machine.SlotRegister(), 0xFC);
  // The mapper reads back with its upper bits set, so page 1 showing segment 6 reads F8h | 6 =
  // FEh.
  EXPECT_EQ(to.Machine.ReadMapper(1), 0xF8 | 6);
  EXPECT_EQ(to.Machine.Peek(0x4000), to.Machine.RamSegment(6)[0]);  // the page map follows
  EXPECT_EQ(to.Machine.PSG.Register(8), 0x0C);
  EXPECT_EQ(to.VDP.Mode(), 5);
  // Writing 77h then 07h to the palette gives entry 0 full intensity in all three host colour
  // components.
  EXPECT_EQ(to.VDP.PaletteEntry(0), (THostColor{63, 63, 63}));
  EXPECT_EQ(to.VDP.PeekVram(0x8000), 0x42);
  EXPECT_EQ(read.Timing.Line, 100);
  EXPECT_EQ(read.Timing.ChunkLine, 51);
  EXPECT_EQ(read.Timing.LinePhase, 2);
  // Written again, the state gives the same file.
  EXPECT_EQ(to.Write(read), bytes);
}

// The disk controller's 8 bytes at 249 and the names of the images at 358 (13 bytes each); a
// sector transfer in progress goes on after loading.
TEST(Snapshot, DiskControllerStateAndImageNames) {
  // Writes a 737280-byte (720 KB) image where byte i holds i / 3, so a byte's value shows its
  // offset in the image.
  QTemporaryDir dir;
  const std::string path = dir.filePath("game.dsk").toStdString();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(737280, 0);
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i / 3);
    f.write(bytes);
  }
  TBench from;
  TDiskController& fdc = from.Machine.FDC;
  ASSERT_TRUE(fdc.Insert(0, path, nullptr));
  // Selects sector 2, starts a transfer and reads ten data bytes, leaving the controller's buffer
  // pointer at 10.
  fdc.WriteRegister(TDiskController::kRegSector, 2);
  fdc.WriteRegister(TDiskController::kRegStatus, 0x80);
  for (int i = 0; i < 10; ++i) fdc.ReadRegister(TDiskController::kRegData);
  const std::vector<uint8_t> bytes = from.Write();
  const std::array<uint8_t, 8> state = fdc.SaveState();
  EXPECT_TRUE(std::equal(state.begin(), state.end(), bytes.begin() + 249));
  // Each name takes 13 bytes padded with zeros, and drive B's name begins at 358 + 13 = 371.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[358]), 13),
            std::string("GAME.DSK\0\0\0\0\0", 13));
  EXPECT_EQ(bytes[371], 0);  // drive B empty

  TBench to;
  // The target drive needs the image inserted itself, because the snapshot holds only the
  // controller state and the name.
  ASSERT_TRUE(to.Machine.FDC.Insert(0, path, nullptr));
  TSnapshotExtras read;
  ASSERT_TRUE(ReadSnapshot(bytes, to.Machine, to.VDP, read, nullptr));
  EXPECT_STREQ(read.Disks.Names[0].data(), "GAME.DSK");
  EXPECT_EQ(to.Machine.FDC.BufPtr(), 10);
  // Sector 2 begins at offset 512, so the eleventh byte is at 512 + 10 = 522 and holds 522 / 3 =
  // 174.
  EXPECT_EQ(to.Machine.FDC.ReadRegister(TDiskController::kRegData), uint8_t((512 + 10) / 3));
}

// The cartridge's mapper comes back whole, with the SCC selection that decides whether stores at
// 9800h-9FFFh are sound registers or bank switches.
TEST(Snapshot, CartridgeMapperStateComesBack) {
  // Sixteen 8 KB banks, each starting with its own number, so a peek at a bank's first address
  // shows which bank is mapped there.
  std::vector<uint8_t> image(16 * 0x2000, 0);
  for (int b = 0; b < 16; ++b) image[size_t(b) * 0x2000] = uint8_t(b);
  TBench from;
  std::string error;
  ASSERT_TRUE(from.Machine.LoadCartridgeImage(image, &error)) << error;
  from.Machine.Cartridge.Store(0x9001, 0x3F);  // Konami 8K with the SCC selected
  from.Machine.Cartridge.Store(0xB001, 7);
  from.Machine.WriteSlotRegister(0x10);  // the cartridge at 8000h-BFFFh
  const std::vector<uint8_t> bytes = from.Write();

  TBench to;
  ASSERT_TRUE(to.Machine.LoadCartridgeImage(image, &error)) << error;
  TSnapshotExtras read;
  ASSERT_TRUE(ReadSnapshot(bytes, to.Machine, to.VDP, read, &error)) << error;
  EXPECT_EQ(to.Machine.Cartridge.Type(), TMapperType::Konami8K);
  EXPECT_EQ(to.Machine.Peek(0xA000), 7);  // the page map follows
  EXPECT_EQ(to.Write(read), bytes);
  // A store that Store answers with zero stays an SCC register write, while a nonzero answer means
  // the bank switched.
  EXPECT_EQ(to.Machine.Cartridge.Store(0x9880, 5), 0);  // still an SCC register
  to.Machine.Cartridge.Store(0x9001, 2);                // the SCC off: 9800h switches again
  EXPECT_NE(to.Machine.Cartridge.Store(0x9880, 5), 0);
}

TEST(Snapshot, RefusedFilesLeaveTheMachineAsItWas) {
  TBench source;
  source.Machine.RamSegment(1)[0] = 1;
  const std::vector<uint8_t> good = source.Write();
  // Copies the good snapshot with one byte changed, so each case differs from a valid file in one
  // place.
  const auto with = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[offset] = value;
    return b;
  };
  std::vector<uint8_t> cut = good;
  cut.pop_back();
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // Setting bit 2 of byte 353 marks a snapshot that needs a cartridge, and the target has none
  // inserted.
  std::vector<uint8_t> needsCartridge = with(353, good[353] | 0x04);

  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const TCase cases[] = {
      {"empty", {}, "too short"},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 512), "truncated"},
      {"last byte missing", cut, "truncated"},
      {"a byte too many", longer, "beyond its end"},
      {"another file", with(0, 'X'), "not a VELMOX snapshot"},
      {"damaged padding", with(31, 0), "damaged"},
      {"MSX1 model", with(357, 0x10), "taken on an MSX (BASIC 1.0)"},
      {"unknown model", with(357, 0x30), "damaged"},
      {"interrupt mode 9", with(60, 9), "damaged"},
      {"more RAM than the machine has", with(351, 15), "needs 256 KB of RAM"},
      {"a cartridge not inserted", needsCartridge, "insert the cartridge first"},
  };
  // The target has 128 KB, eight segments, so a header claiming highest segment 15 (sixteen
  // segments) asks for 256 KB.
  TBench target(TRamSize::K128);
  target.Machine.RamSegment(4)[9] = 0x44;
  target.Machine.CPU.Regs.PC = 0x1234;
  target.VDP.WriteRegister(7, 0x11);
  // Every case is read into the same target, so comparing against this one snapshot after each
  // case catches a refused read that changed anything.
  const std::vector<uint8_t> before = target.Write();
  for (const TCase& c : cases) {
    TSnapshotExtras extras;
    std::string error;
    EXPECT_FALSE(ReadSnapshot(c.Bytes, target.Machine, target.VDP, extras, &error)) << c.What;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.What << ": " << error;
    EXPECT_EQ(target.Write(), before) << c.What;
  }
}

// Round-trips through a real file, and both the save and the load failures must name the path in
// their error.
TEST(Snapshot, Files) {
  QTemporaryDir dir;
  TBench b;
  b.Machine.RamSegment(0)[0] = 0xAB;
  const std::string path = dir.filePath("GAME.SNA").toStdString();
  std::string error;
  ASSERT_TRUE(SaveSnapshotFile(path, b.Machine, b.VDP, {}, &error)) << error;
  TBench other;
  TSnapshotExtras extras;
  ASSERT_TRUE(LoadSnapshotFile(path, other.Machine, other.VDP, extras, &error)) << error;
  EXPECT_EQ(other.Machine.RamSegment(0)[0], 0xAB);
  // Failures name the file.
  EXPECT_FALSE(SaveSnapshotFile(dir.filePath("missing/X.SNA").toStdString(), b.Machine, b.VDP, {}, &error));
  EXPECT_NE(error.find("missing/X.SNA"), std::string::npos) << error;
  EXPECT_FALSE(LoadSnapshotFile(dir.filePath("NONE.SNA").toStdString(), b.Machine, b.VDP, extras, &error));
  EXPECT_NE(error.find("NONE.SNA"), std::string::npos) << error;
}
