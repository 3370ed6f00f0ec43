/*
 * Turns the whole emulated machine into one byte vector and back. WriteSnapshot fills a fixed
 * 512-byte header at the offsets below through PutMachine, PutCartridge and PutVDP, then appends
 * the used RAM segments and the video RAM. ReadSnapshot runs CheckHeader over the entire buffer
 * first, and only then calls GetMachine, copies memory, and restores the VDP and disk controller.
 * This order means a refused file changes nothing. All multi-byte fields are little-endian, and
 * the file functions only add reading, writing and message text around these two.
 */
#include "emulator/snapshot/Snapshot.h"

#include <algorithm>
#include <cstring>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"
#include "emulator/machine/MSXMachine.h"
#include "emulator/video/VDP.h"

namespace velmox {

namespace {

// The text is followed by kPad bytes up to kMagicSize, and CheckHeader requires that padding.
constexpr char kMagic[] = "VELMOX SNAPSHOT v1.4 \r\n";
constexpr size_t kMagicSize = 32;
constexpr uint8_t kPad = 0x1A;
// Bank value marking a cartridge page with no bank; it is kept as a bit in the header rather than
// as a bank number.
constexpr uint16_t kNoBank = 0xFFFF;

// Header offsets.
enum : size_t {
  // Each field ends where the next begins. For example, the VDP state at 330 takes 21 bytes
  // (latch, flags, 24-bit address, palette latch, command byte, blink count, six command words),
  // ending just before kHighestSegment at 351.
  kRegs = 32,
  kIFF = 58,
  kEIPending = 59,
  kIM = 60,
  kSavedBudget = 61,
  kHalted = 62,
  kRTCIndex = 63,
  kRTCRegs = 64,
  kPalette = 128,
  kPSG = 192,
  kKeyClick = 209,
  kPrinter = 211,
  kMapper = 213,
  kSlots = 217,
  kCartType = 222,
  kCartBanks = 223,
  kCartState = 231,
  kDiskState = 249,
  kCpuWord = 257,
  kKanji = 261,
  kPPI = 267,
  kPaletteToggle = 271,
  kVDPRegs = 272,
  kVDPStatus = 320,
  kVDPState = 330,
  kHighestSegment = 351,
  kVramBlocks = 352,
  kFlags = 353,
  kTiming = 354,
  kModel = 357,
  kNames = 358,
  kPadding = 410,
};

// Flags byte.
enum : uint8_t { kFlagRate50 = 0x01, kFlagDisplayNext = 0x02, kFlagCartridge = 0x04 };
// Cartridge flags (the fourth cartridge state byte).
enum : uint8_t { kCartSccEnabled = 0x01 };
// VDP state flags.
enum : uint8_t { kVdpLatchFull = 0x01, kVdpBlinkOn = 0x02, kVdpLeftToRight = 0x04, kVdpDownwards = 0x08 };

// Any family other than MSX1 and MSX2Basic20 is written as 0x21, which is also the only other
// value CheckHeader accepts.
uint8_t ModelByte(TMSXFamily family) {
  switch (family) {
    case TMSXFamily::MSX1:
      return 0x10;
    case TMSXFamily::MSX2Basic20:
      return 0x20;
    default:
      return 0x21;
  }
}

const char* ModelName(uint8_t model) {
  switch (model) {
    case 0x10:
      return "an MSX (BASIC 1.0)";
    case 0x20:
      return "an MSX-II (BASIC 2.0)";
    default:
      return "an MSX-II (BASIC 2.1)";
  }
}

// Little-endian: Put24 of 0x012345 stores 45 23 01.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
void Put24(uint8_t* at, uint32_t v) {
  Put16(at, v);
  at[2] = uint8_t(v >> 16);
}
uint16_t Get16(const uint8_t* at) {
  return uint16_t(at[0] | (at[1] << 8));
}
uint32_t Get24(const uint8_t* at) {
  return uint32_t(Get16(at)) | (uint32_t(at[2]) << 16);
}

// An MSX1 snapshot stores a single 16 KB video block; an MSX2 snapshot stores the whole VRAM.
int VramBlocks(const TVDP& vdp) {
  return vdp.IsMSX2() ? int(TVDP::kVramSize / kSnapshotBlockSize) : 1;
}

void PutVDP(uint8_t* h, const TVDP& vdp) {
  const TVDP::TSnapshotState s = vdp.SnapshotState();
  for (int i = 0; i < 16; ++i) {
    h[kPalette + i * 4] = s.Palette[size_t(i)].R;
    h[kPalette + i * 4 + 1] = s.Palette[size_t(i)].G;
    h[kPalette + i * 4 + 2] = s.Palette[size_t(i)].B;
  }
  h[kPaletteToggle] = s.PaletteLatchFull;
  std::memcpy(h + kVDPRegs, s.Registers.data(), s.Registers.size());
  std::memcpy(h + kVDPStatus, s.Status.data(), s.Status.size());
  uint8_t* v = h + kVDPState;
  v[0] = s.Latch;
  // Four booleans packed into one byte, read back bit by bit in GetVDP.
  v[1] = uint8_t((s.LatchFull ? kVdpLatchFull : 0) | (s.BlinkOn ? kVdpBlinkOn : 0) |
                 (s.LeftToRight ? kVdpLeftToRight : 0) | (s.Downwards ? kVdpDownwards : 0));
  Put24(v + 2, s.Address);
  v[5] = s.PaletteLatch;
  // The command goes in the high nibble and the logical operation in the low one, e.g. command 0xD
  // with Lop 3 gives 0xD3.
  v[6] = uint8_t((s.Command << 4) | (s.Lop & 0x0F));
  Put16(v + 7, s.BlinkCount);
  const uint16_t command[6] = {s.OriginX, s.OriginY, s.NX, s.NY, s.X, s.Y};
  for (int i = 0; i < 6; ++i) Put16(v + 9 + i * 2, command[i]);
}

TVDP::TSnapshotState GetVDP(const uint8_t* h, int line) {
  TVDP::TSnapshotState s;
  for (int i = 0; i < 16; ++i)
    s.Palette[size_t(i)] = {uint8_t(h[kPalette + i * 4] & 63), uint8_t(h[kPalette + i * 4 + 1] & 63),
                            uint8_t(h[kPalette + i * 4 + 2] & 63)};
  s.PaletteLatchFull = h[kPaletteToggle] & 1;
  std::memcpy(s.Registers.data(), h + kVDPRegs, s.Registers.size());
  std::memcpy(s.Status.data(), h + kVDPStatus, s.Status.size());
  const uint8_t* v = h + kVDPState;
  s.Latch = v[0];
  s.LatchFull = v[1] & kVdpLatchFull;
  s.BlinkOn = v[1] & kVdpBlinkOn;
  s.LeftToRight = v[1] & kVdpLeftToRight;
  s.Downwards = v[1] & kVdpDownwards;
  s.Address = Get24(v + 2);
  s.PaletteLatch = v[5];
  s.Command = v[6] >> 4;
  s.Lop = v[6] & 0x0F;
  s.BlinkCount = std::min<uint16_t>(Get16(v + 7), 300);
  uint16_t* command[6] = {&s.OriginX, &s.OriginY, &s.NX, &s.NY, &s.X, &s.Y};
  for (int i = 0; i < 6; ++i) *command[i] = Get16(v + 9 + i * 2);
  // The scanline comes from the timing fields, not from the VDP part of the header.
  s.Line = line;
  return s;
}

void PutCartridge(uint8_t* h, const TMSXMachine& machine) {
  const TCartridgeState& cart = machine.Cartridge;
  h[kCartType] = uint8_t(cart.Type());
  uint8_t high = 0, none = 0;
  // Banks are 9 bits wide: the low byte goes in kCartBanks and bit 8 in the "high" mask. For
  // example, bank 0x105 in page 2 stores 0x05 and sets bit 2 of the high mask. An empty page sets
  // its bit in the "none" mask and leaves its bank byte zero.
  for (int p = 0; p < 8; ++p) {
    const uint16_t bank = cart.Bank(p);
    if (bank == kNoBank) {
      none |= uint8_t(1u << p);
    } else {
      h[kCartBanks + p] = uint8_t(bank);
      if (bank & 0x100) high |= uint8_t(1u << p);
    }
  }
  h[kCartState] = cart.SeenAddresses();
  h[kCartState + 1] = high;
  h[kCartState + 2] = none;
  h[kCartState + 3] = cart.SccEnabled() ? kCartSccEnabled : 0;
}

void PutMachine(uint8_t* h, TMSXMachine& machine) {
  const Z80Core& cpu = machine.CPU;
  std::memcpy(h + kRegs, cpu.Regs.Bytes(), sizeof(Z80Registers));
  h[kIFF] = cpu.IFF;
  h[kEIPending] = cpu.EIPending;
  h[kIM] = cpu.IM;
  // Clamped into one byte; Budget below is clamped to int16 and stored as its two's-complement
  // word, so -5 becomes 0xFFFB and is read back as -5.
  h[kSavedBudget] = uint8_t(std::clamp(cpu.SavedBudget, 0, 255));
  h[kHalted] = cpu.Halted;
  Put16(h + kCpuWord, uint16_t(int16_t(std::clamp(cpu.Budget, -32768, 32767))));
  Put16(h + kCpuWord + 2, cpu.MEMPTR);

  h[kRTCIndex] = machine.RTC.Index();
  std::memcpy(h + kRTCRegs, machine.RTC.Registers().data(), 64);
  h[kPSG] = machine.PSG.Index();
  for (int r = 0; r < 16; ++r) h[kPSG + 1 + r] = machine.PSG.Register(r);
  h[kKeyClick] = machine.PSG.KeyClick();
  h[kPrinter] = machine.Printer.Strobe();
  h[kPrinter + 1] = machine.Printer.Data();
  for (int q = 0; q < 4; ++q) h[kMapper + q] = machine.MapperRegister(q);
  // The slot layout is fixed by the machine's constants, and reading never consults it.
  const uint8_t slots[5] = {TMSXMachine::kSubDiskSlot, TMSXMachine::kRamSlot, 0, 0,
                            TMSXMachine::kCartridgeSlot};
  std::memcpy(h + kSlots, slots, sizeof slots);
  PutCartridge(h, machine);
  Put24(h + kKanji, machine.Kanji.Address(0));
  Put24(h + kKanji + 3, machine.Kanji.Address(1));
  h[kPPI] = machine.SlotRegister();
  h[kPPI + 1] = machine.SlotRegister();  // port A of the peripheral interface is the slot register
  h[kPPI + 2] = machine.PortC();
  h[kPPI + 3] = machine.PPIControl();
}

// Everything in the header that a reader must refuse, with the reason.
bool CheckHeader(const std::vector<uint8_t>& bytes, TMSXMachine& machine, std::string* error) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  // Checks run from cheapest to costliest; the size check must come first, because every later
  // check indexes into the header.
  if (bytes.size() < kSnapshotHeaderSize)
    return fail("The file is too short for a snapshot (" + std::to_string(bytes.size()) + " bytes)");
  const uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, sizeof kMagic - 1) != 0) return fail("The file is not a VELMOX snapshot");
  for (size_t i = sizeof kMagic - 1; i < kMagicSize; ++i)
    if (h[i] != kPad) return fail("The snapshot's header is damaged");
  const uint8_t model = h[kModel];
  if (model != 0x10 && model != 0x20 && model != 0x21) return fail("The snapshot's header is damaged");
  // These range checks keep GetMachine and GetCartridge from receiving values they cannot use: 16
  // segments at most, 8 VRAM blocks, fewer than 313 lines, and fewer than 52 chunk lines.
  if (h[kIM] > 3 || h[kCartType] > uint8_t(TMapperType::Konami8K) || h[kHighestSegment] > 15 ||
      h[kVramBlocks] > 7 || Get16(h + kTiming) >= 313 || (h[kTiming + 2] & 0x3F) >= 52)
    return fail("The snapshot's header is damaged");

  const uint8_t running = ModelByte(machine.Config().Family);
  if (model != running)
    return fail(std::string("The snapshot was taken on ") + ModelName(model) + "; the emulator runs " +
                ModelName(running) + " (change \"MSX Family\" in the setup)");
  // Both counts are stored as value minus one, so a stored 3 means four segments (64 KB).
  const int segments = h[kHighestSegment] + 1;
  if (segments > machine.RamSegments())
    return fail("The snapshot needs " + std::to_string(segments * 16) + " KB of RAM; the emulator has " +
                std::to_string(machine.RamSegments() * 16) + " KB (change \"RAM Size\" in the setup)");
  const int blocks = h[kVramBlocks] + 1;
  // An MSX1 writer always stores one VRAM block.
  if (model == 0x10 && blocks > 1) return fail("The snapshot's header is damaged");
  if ((h[kFlags] & kFlagCartridge) && !machine.Cartridge.Loaded())
    return fail("The snapshot was taken with a cartridge inserted; insert the cartridge first");
  // For example, highest segment 3 and 8 VRAM blocks need 512 + 12 × 16384 = 197120 bytes exactly;
  // both shorter and longer files are refused.
  const size_t expected = kSnapshotHeaderSize + size_t(segments + blocks) * kSnapshotBlockSize;
  if (bytes.size() < expected)
    return fail("The snapshot is truncated (" + std::to_string(bytes.size()) + " of " +
                std::to_string(expected) + " bytes)");
  if (bytes.size() > expected) return fail("The snapshot has data beyond its end");
  return true;
}

void GetCartridge(const uint8_t* h, TMSXMachine& machine) {
  // Without a loaded cartridge the cartridge fields are ignored; CheckHeader has already refused
  // files that required one.
  if (!machine.Cartridge.Loaded()) return;
  std::array<uint16_t, 8> banks{};
  for (int p = 0; p < 8; ++p) {
    if (h[kCartState + 2] & (1u << p))
      banks[size_t(p)] = kNoBank;
    else
      banks[size_t(p)] = uint16_t(h[kCartBanks + p] | ((h[kCartState + 1] >> p & 1) << 8));
  }
  machine.RestoreCartridge(TMapperType(h[kCartType]), banks, h[kCartState],
                           h[kCartState + 3] & kCartSccEnabled);
}

// Restores only from a header that CheckHeader accepted.
void GetMachine(const uint8_t* h, TMSXMachine& machine) {
  Z80Core& cpu = machine.CPU;
  std::memcpy(cpu.Regs.Bytes(), h + kRegs, sizeof(Z80Registers));
  cpu.IFF = h[kIFF] & 1;
  // Any nonzero stored value becomes 2.
  cpu.EIPending = h[kEIPending] ? 2 : 0;
  cpu.IM = h[kIM];
  cpu.SavedBudget = h[kSavedBudget];
  cpu.Halted = h[kHalted] & 1;
  cpu.Budget = int16_t(Get16(h + kCpuWord));
  cpu.MEMPTR = Get16(h + kCpuWord + 2);
  // Pending stop and reset requests from before the load are dropped.
  cpu.StopRequest = 0;
  cpu.ResetRequest = 0;

  // Ports through their own write paths, so the page map and the chips follow.
  machine.WriteSlotRegister(h[kPPI]);
  machine.WritePortC(h[kPPI + 2]);
  // The control value is written back only when its bit 7 is set.
  if (h[kPPI + 3] & 0x80) machine.WritePPIControl(h[kPPI + 3]);
  for (int q = 0; q < 4; ++q) machine.WriteMapper(q, h[kMapper + q]);
  // The cartridge banks go in after the slot register and mapper and before SelectSlots, so the
  // page map is rebuilt once, from the complete state.
  GetCartridge(h, machine);
  machine.SelectSlots();

  std::array<uint8_t, 64> rtc{};
  std::memcpy(rtc.data(), h + kRTCRegs, 64);
  machine.RTC.SetRegisters(rtc, h[kRTCIndex]);
  // Registers 0 to 13 go through WriteIndex and WriteData, so the sound synthesis records them.
  // The two port registers use SetRegister, and the saved index is selected last because the loop
  // has just overwritten it.
  for (int r = 0; r < 14; ++r) {
    machine.PSG.WriteIndex(uint8_t(r));
    machine.PSG.WriteData(h[kPSG + 1 + r]);
  }
  machine.PSG.SetRegister(14, h[kPSG + 15]);
  machine.PSG.SetRegister(15, h[kPSG + 16]);
  machine.PSG.WriteIndex(h[kPSG]);
  machine.PSG.SetKeyClick(h[kKeyClick] & 1);
  machine.Printer.Restore(h[kPrinter], h[kPrinter + 1]);
  machine.Kanji.SetAddress(0, Get24(h + kKanji));
  machine.Kanji.SetAddress(1, Get24(h + kKanji + 3));
  // Keys held while the snapshot was taken are not restored.
  machine.Keyboard.ReleaseAll();
}

}  // namespace

int HighestUsedSegment(TMSXMachine& machine) {
  // Segment 0 is never scanned: it is always written, so even all-zero RAM gives one segment.
  for (int s = machine.RamSegments() - 1; s > 0; --s) {
    const uint8_t* data = machine.RamSegment(s);
    if (std::any_of(data, data + kSnapshotBlockSize, [](uint8_t b) { return b != 0; })) return s;
  }
  return 0;
}

std::vector<uint8_t> WriteSnapshot(TMSXMachine& machine, const TVDP& vdp, const TSnapshotExtras& extras) {
  const int segments = HighestUsedSegment(machine) + 1;
  const int blocks = VramBlocks(vdp);
  // The buffer starts zeroed, so unused header bytes, and name bytes past each name, read as zero.
  std::vector<uint8_t> out(kSnapshotHeaderSize + size_t(segments + blocks) * kSnapshotBlockSize, 0);
  uint8_t* h = out.data();
  // Pads the whole magic area first, then overwrites its start with the text, leaving the kPad
  // tail that CheckHeader verifies.
  std::memset(h, kPad, kMagicSize);
  std::memcpy(h, kMagic, sizeof kMagic - 1);
  PutMachine(h, machine);
  PutVDP(h, vdp);
  const std::array<uint8_t, 8> fdc = machine.FDC.SaveState();
  std::memcpy(h + kDiskState, fdc.data(), fdc.size());
  for (int d = 0; d < TDiskController::kDrives; ++d) {
    const std::string name = machine.FDC.DriveName(d);
    // Each drive has a 13-byte slot holding at most 12 characters, so a zero byte always follows.
    std::memcpy(h + kNames + size_t(d) * 13, name.data(), std::min<size_t>(name.size(), 12));
  }
  h[kHighestSegment] = uint8_t(segments - 1);
  h[kVramBlocks] = uint8_t(blocks - 1);
  h[kFlags] = uint8_t((vdp.Rate50() ? kFlagRate50 : 0) | (extras.Timing.DisplayNext ? kFlagDisplayNext : 0) |
                      (machine.Cartridge.Loaded() ? kFlagCartridge : 0));
  Put16(h + kTiming, uint16_t(extras.Timing.Line));
  h[kTiming + 2] = uint8_t((extras.Timing.ChunkLine & 0x3F) | ((extras.Timing.LinePhase & 3) << 6));
  h[kModel] = ModelByte(machine.Config().Family);
  std::memset(h + kPadding, kPad, kSnapshotHeaderSize - kPadding);

  uint8_t* at = h + kSnapshotHeaderSize;
  for (int s = 0; s < segments; ++s, at += kSnapshotBlockSize)
    std::memcpy(at, machine.RamSegment(s), kSnapshotBlockSize);
  std::memcpy(at, vdp.Vram(), size_t(blocks) * kSnapshotBlockSize);
  return out;
}

bool ReadSnapshot(const std::vector<uint8_t>& bytes, TMSXMachine& machine, TVDP& vdp, TSnapshotExtras& extras,
                  std::string* error) {
  if (!CheckHeader(bytes, machine, error)) return false;
  const uint8_t* h = bytes.data();
  const int segments = h[kHighestSegment] + 1;
  const int blocks = h[kVramBlocks] + 1;

  GetMachine(h, machine);
  const uint8_t* at = h + kSnapshotHeaderSize;
  // Segments beyond those in the file are zeroed rather than left with the RAM contents from
  // before the load.
  for (int s = 0; s < machine.RamSegments(); ++s) {
    if (s < segments) {
      std::memcpy(machine.RamSegment(s), at, kSnapshotBlockSize);
      at += kSnapshotBlockSize;
    } else {
      std::memset(machine.RamSegment(s), 0, kSnapshotBlockSize);
    }
  }
  const size_t vram = size_t(blocks) * kSnapshotBlockSize;
  std::memcpy(vdp.Vram(), at, vram);
  // The same applies to video RAM past the stored blocks, e.g. the unused 112 KB after an MSX1
  // snapshot's single block.
  std::memset(vdp.Vram() + vram, 0, TVDP::kVramSize - vram);

  TSnapshotTiming& t = extras.Timing;
  t.Line = Get16(h + kTiming);
  t.ChunkLine = h[kTiming + 2] & 0x3F;
  t.LinePhase = h[kTiming + 2] >> 6;
  t.DisplayNext = h[kFlags] & kFlagDisplayNext;
  // This runs after the timing is decoded, because the VDP state takes its scanline from it.
  vdp.RestoreSnapshotState(GetVDP(h, t.Line));
  std::memcpy(extras.Disks.Controller.data(), h + kDiskState, extras.Disks.Controller.size());
  machine.FDC.RestoreState(extras.Disks.Controller);
  for (size_t d = 0; d < extras.Disks.Names.size(); ++d) {
    std::memcpy(extras.Disks.Names[d].data(), h + kNames + d * 13, 13);
    // Forces a terminator even if the file holds 13 non-zero bytes.
    extras.Disks.Names[d][12] = 0;
  }
  return true;
}

bool LoadSnapshotFile(const std::string& path, TMSXMachine& machine, TVDP& vdp, TSnapshotExtras& extras,
                      std::string* error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // Reading stops at one byte past the largest valid size.
  if (!ReadFileBytes(path, kSnapshotMaxSize + 1, bytes, &reason)) {
    if (error) *error = "Cannot read " + path + ": " + reason;
    return false;
  }
  std::string why;
  if (ReadSnapshot(bytes, machine, vdp, extras, &why)) return true;
  // ReadSnapshot's reason is prefixed with the path.
  if (error) *error = path + ": " + why;
  return false;
}

bool SaveSnapshotFile(const std::string& path, TMSXMachine& machine, const TVDP& vdp,
                      const TSnapshotExtras& extras, std::string* error) {
  const std::vector<uint8_t> bytes = WriteSnapshot(machine, vdp, extras);
  std::string reason;
  if (common::SaveWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            &reason))
    return true;
  if (error) *error = "Cannot write " + reason;
  return false;
}

}  // namespace velmox
