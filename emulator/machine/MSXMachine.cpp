/*
 * Builds the MSX around the Z80 core. The CPU reads memory through Map, whose eight 8 KB pages
 * point into per-slot read and write tables, and reaches ports through In/Out handler tables
 * filled at construction. The slot register (port A8h) picks, for each 16 KB quarter, which slot's
 * table entries MapPage copies into Map. RAM mapper writes, cartridge bank writes and resets
 * update those tables first and then remap. Unmapped pages read a shared FFh buffer and write into
 * a scratch buffer, and the debugger helpers use that buffer to spot empty banks.
 */
#include "emulator/machine/MSXMachine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velmox {

namespace {

// 8 KB, the unit of the CPU page map.
constexpr size_t kPage = 0x2000;
// 16 KB, a RAM segment and one quarter of the address space, chosen by two bits of the slot
// register.
constexpr size_t kSegment = 0x4000;

// Each hook and port handler that calls this was registered with the machine as its ctx.
TMSXMachine* Self(void* ctx) {
  return static_cast<TMSXMachine*>(ctx);
}

// Ports that a real machine may answer but that nothing here emulates: reads give the port's low
// byte, writes are dropped, and neither counts as an illegal access.
constexpr uint8_t kIgnoredBoth[] = {0x81, 0xB8, 0xB9, 0xBA, 0xBB, 0xC0, 0xC1, 0xC8, 0xC9, 0xCA,
                                    0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB};

}  // namespace

// RAM is always allocated at 256 KB, and RamSegments limits what gets mapped. The CPU is pointed
// at Map, In and Out before the ports are installed.
TMSXMachine::TMSXMachine() : FRam(16 * kSegment, 0), FEmpty(kSegment, 0xFF), FScratch(kSegment, 0) {
  CPU.Map = &Map;
  CPU.In = &In;
  CPU.Out = &Out;
  CPU.Hooks.BankSwitch = BankSwitchHook;
  CPU.Hooks.MapperWrite = MapperWriteHook;
  CPU.Hooks.DiskRead = DiskReadHook;
  CPU.Hooks.DiskWrite = DiskWriteHook;
  CPU.Hooks.Ctx = this;
  PSG.ReadJoystick = [this](int port) { return Joysticks.PortValue(port); };
  PSG.ChunkClock = [this] { return uint32_t(CPU.TStates - FChunkStart); };
  InstallPorts();
  SetConfig(FConfig);
  ResetMachine();
}

// The drive count also waits for ResetMachine, which applies it through ApplyDriveCount.
void TMSXMachine::SetConfig(const TMachineConfig& config) {
  FConfig = config;
  PSG.SetOutputMode(config.SoundMode);
  PSG.SetSampleRate(TPSG::RateOfChoice(config.SampleRateChoice));
  PSG.SetMasterVolume(config.MixerVolume);
  Printer.Configure(config.Printer, config.StateFolder());
  Kanji.SetFolder(config.ProgramFolder);
  Joysticks.Configure(config.JoystickA, config.JoystickB, config.JoystickKeysA, config.JoystickKeysB);
}

bool TMSXMachine::LoadSystemRoms(std::string* error) {
  TSystemRoms roms;
  // Loads into a local set first, so a failure leaves the current ROMs and the running machine as
  // they were.
  if (!roms.Load(FConfig, error)) return false;
  Roms = std::move(roms);
  // The page tables point into these aligned copies, while Roms keeps the unpatched bytes that
  // ApplyDriveCount patches from.
  auto copy = [](TAlignedBytes& to, const std::vector<uint8_t>& from) {
    to.Assign(from.size());
    if (!from.empty()) std::memcpy(to.data(), from.data(), from.size());
  };
  copy(FMain, Roms.Main);
  copy(FSub, Roms.Sub);
  copy(FDisk, Roms.Disk);
  copy(FLogo, Roms.Logo);
  ResetMachine();
  return true;
}

bool TMSXMachine::LoadCartridge(const std::string& path, std::string* error) {
  if (!Cartridge.LoadFile(path, error)) return false;
  // On failure the method returns before the reset.
  ResetMachine();
  return true;
}

bool TMSXMachine::LoadCartridgeImage(const std::vector<uint8_t>& image, std::string* error) {
  if (!Cartridge.LoadImage(image, error)) return false;
  ResetMachine();
  return true;
}

void TMSXMachine::EjectCartridge() {
  Cartridge.Eject();
  ResetMachine();
}

void TMSXMachine::RestoreCartridge(TMapperType type, const std::array<uint16_t, 8>& banks, uint8_t seen,
                                   bool sccEnabled) {
  Cartridge.Restore(type, banks, seen, sccEnabled);
  // All eight cartridge pages are refreshed, then the whole map is rebuilt, because the restored
  // type may use other register pages.
  UpdateCartridgePages(0xFF);
  SelectSlots();
}

void TMSXMachine::ResetMachine() {
  CPU.Reset(true);
  // Reset handlers run right after the CPU reset and before the slot tables are rebuilt.
  for (auto& handler : FResetHandlers) handler();
  FSlotReg = 0xF0;  // slot 0 at 0000-7FFF, slot 3 (RAM) at 8000-FFFF
  // Quarter q starts at segment 3 - q, the same layout SetRamPage uses without the mapper.
  FMapper = {3, 2, 1, 0};
  std::memset(FRam.data(), 0, FRam.size());
  // Refills the empty page so that every unmapped read gives FFh again.
  std::memset(FEmpty.data(), 0xFF, FEmpty.size());
  FPortC = 0x50;  // cassette motor off, CAPS lamp off, key click low, row 0
  FPPIControl = 0x82;
  FLastIllegalPort = -1;
  Keyboard.Reset();
  Joysticks.Reset();
  PSG.Reset();
  // The sound chunk restarts at the T-state count left by the CPU reset.
  FChunkStart = CPU.TStates;
  Cartridge.Reset();
  FDC.Reset();
  // The disk ROM patch is applied before BuildSlotBases points slot 2 at FDisk.
  ApplyDriveCount();
  BuildSlotBases();
  // BuildSlotBases only fills the slot tables, and this call copies them into Map for the slot
  // register set above.
  SelectSlots();
}

int TMSXMachine::RamSegments() const {
  switch (FConfig.RamSize) {
    case TRamSize::K16:
      return 1;
    case TRamSize::K32:
      return 2;
    case TRamSize::K64:
      return 4;
    case TRamSize::K128:
      return 8;
    default:
      // K256, and any value beyond the listed cases, gives 16 segments.
      return 16;
  }
}

// Every slot's pages start as empty for reads and scratch for writes, with the first or second 8
// KB half chosen by page parity. ROM images are then laid over them only where they were loaded.
// ROM pages keep scratch as their write target, so writes to ROM are dropped.
void TMSXMachine::BuildSlotBases() {
  for (int p = 0; p < 8; ++p) {
    uint8_t* empty = FEmpty.data() + (p & 1) * kPage;
    uint8_t* scratch = FScratch.data() + (p & 1) * kPage;
    for (int s = 0; s < 4; ++s) {
      FSlotRead[s][p] = empty;
      FSlotWrite[s][p] = scratch;
    }
  }
  // Slot 0: main ROM, and C-BIOS's logo ROM in the otherwise empty 8000-BFFF.
  if (!FMain.empty())
    for (int p = 0; p < 4; ++p) FSlotRead[0][p] = FMain.data() + p * kPage;
  if (!FLogo.empty())
    for (int p = 4; p < 6; ++p) FSlotRead[0][p] = FLogo.data() + (p - 4) * kPage;
  // Slot 1: the cartridge.
  UpdateCartridgePages(0xFF);
  // Slot 2: sub ROM and disk ROM.
  if (!FSub.empty() && FConfig.Family != TMSXFamily::MSX1)
    for (int p = 0; p < 2; ++p) FSlotRead[2][p] = FSub.data() + p * kPage;
  // Disk ROM occupies 4000-7FFF of slot 2, and MapPage hooks page 3 there for the controller
  // window.
  if (!FDisk.empty())
    for (int p = 2; p < 4; ++p) FSlotRead[2][p] = FDisk.data() + (p - 2) * kPage;
  // Slot 3: RAM.
  for (int q = 0; q < 4; ++q) SetRamPage(q);
}

// Sets both 8 KB pages of quarter q in slot 3. Example: K32 gives 2 segments, so quarters 2 and 3
// are present and quarters 0 and 1 read FFh; without the mapper, quarter 2 uses segment 1 and
// quarter 3 uses segment 0.
void TMSXMachine::SetRamPage(int q) {
  const int segments = RamSegments();
  // Without the mapper the RAM fills the slot from the top: 16 KB at C000, 32 KB from 8000.
  const bool present = segments >= 4 || q >= 4 - segments;
  for (int half = 0; half < 2; ++half) {
    const int p = q * 2 + half;
    if (!present) {
      FSlotRead[3][p] = FEmpty.data() + half * kPage;
      FSlotWrite[3][p] = FScratch.data() + half * kPage;
      continue;
    }
    // Mapper values are masked by WriteMapper to the segment count or set by reset, so they stay
    // below 16 and inside FRam.
    const int segment = MapperActive() ? FMapper[q] : 3 - q;
    uint8_t* base = FRam.data() + size_t(segment) * kSegment + half * kPage;
    FSlotRead[3][p] = base;
    FSlotWrite[3][p] = base;
  }
}

// pages is a bitmask, with bit p standing for 8 KB page p, so FFh refreshes all eight. A page
// without cartridge data reads the empty buffer. Map is updated only for pages whose quarter
// currently shows slot 1; the others get the new base at their next MapPage.
void TMSXMachine::UpdateCartridgePages(uint8_t pages) {
  for (int p = 0; p < 8; ++p) {
    if (!(pages & (1u << p))) continue;
    uint8_t* data = Cartridge.PageData(p);
    FSlotRead[1][p] = data ? data : FEmpty.data() + (p & 1) * kPage;
    if (((FSlotReg >> ((p >> 1) * 2)) & 3) == kCartridgeSlot) MapPage(p);
  }
}

void TMSXMachine::MapPage(int p) {
  // (p >> 1) * 2 is the bit offset of the page's quarter in the slot register. Example: page 5 is
  // quarter 2, which uses bits 4-5.
  const int slot = (FSlotReg >> ((p >> 1) * 2)) & 3;
  Map.SetRead(p, FSlotRead[slot][p]);
  Map.SetWrite(p, FSlotWrite[slot][p]);
  // The hook flags mark which of the CPU's registered hooks apply to this page.
  uint8_t hooks = 0;
  // Bank-switch writes are hooked only on 4000-BFFF, and only for a switchable cartridge.
  if (slot == kCartridgeSlot && p >= 2 && p <= 5 && Cartridge.Switchable()) hooks |= kHookCartridge;
  if (slot == kCartridgeSlot && Cartridge.RegisterPage(p)) hooks |= kHookMapperWrite;
  // The controller's register windows lie at 7Fxxh and BFxxh.
  if (slot == kSubDiskSlot && (p == 3 || p == 5)) hooks |= kHookDisk;
  Map.Hooks[p] = hooks;
}

void TMSXMachine::SelectSlots() {
  for (int p = 0; p < 8; ++p) MapPage(p);
}

void TMSXMachine::WriteSlotRegister(uint8_t value) {
  // Only the quarters whose two bits changed are remapped. Example: going from F0h to F4h changes
  // bit 2, so only pages 2 and 3 (4000-7FFF) are remapped.
  if (value == FSlotReg) return;
  const uint8_t changed = value ^ FSlotReg;
  FSlotReg = value;
  for (int q = 0; q < 4; ++q)
    if ((changed >> (q * 2)) & 3) {
      MapPage(q * 2);
      MapPage(q * 2 + 1);
    }
}

void TMSXMachine::WriteMapper(int q, uint8_t value) {
  // Ignored without a mapper. Example: with 128 KB (8 segments), writing 0Ah selects segment 2.
  if (!MapperActive()) return;
  q &= 3;
  value &= uint8_t(RamSegments() - 1);
  if (value == FMapper[q]) return;
  FMapper[q] = value;
  // Slot 3's table is always updated, but Map only when this quarter currently shows the RAM slot.
  SetRamPage(q);
  if (((FSlotReg >> (q * 2)) & 3) == kRamSlot) {
    MapPage(q * 2);
    MapPage(q * 2 + 1);
  }
}

uint8_t TMSXMachine::ReadMapper(int q) const {
  if (!MapperActive()) return 0xFF;
  // Unused high bits read as 1. Example: with 8 segments and segment 2 selected, the read gives
  // F8h | 02h = FAh.
  return uint8_t(~(RamSegments() - 1)) | FMapper[q & 3];
}

void TMSXMachine::WritePortC(uint8_t value) {
  const uint8_t old = FPortC;
  FPortC = value;
  ApplyPortC(old);
}

void TMSXMachine::ApplyPortC(uint8_t old) {
  // Only bit 7, the key click, goes to the sound chip, and only when it changed.
  if ((old ^ FPortC) & 0x80) PSG.SetKeyClick(FPortC & 0x80);
}

void TMSXMachine::WritePPIControl(uint8_t value) {
  if (value & 0x80) {
    FPPIControl = value;  // mode word: the MSX uses one fixed mode
    return;
  }
  // With bit 7 clear, the write sets or clears one bit of port C: bits 1-3 pick the bit and bit 0
  // gives its value. Example: 0Fh sets bit 7, the key click, and 0Eh clears it. The change goes
  // through WritePortC, so the click still reaches the sound chip.
  const uint8_t bit = uint8_t(1u << ((value >> 1) & 7));
  WritePortC((value & 1) ? (FPortC | bit) : (FPortC & ~bit));
}

const std::vector<uint8_t>& TMSXMachine::EndSoundChunk() {
  const uint64_t now = CPU.TStates;
  const uint64_t elapsed = now - FChunkStart;
  FChunkStart = now;
  // The span is capped at 64 chunk lengths, so a long gap between calls never reaches the sound
  // chip as one span, and the value fits in 32 bits.
  return PSG.EndChunk(uint32_t(std::min<uint64_t>(elapsed, 64 * TPSG::kChunkTStates)));
}

bool TMSXMachine::PressKey(TMSXKey key) {
  // The joysticks are asked first, and a key they accept never reaches the matrix.
  return Joysticks.PressKey(key) || Keyboard.PressKey(key);
}

bool TMSXMachine::ReleaseKey(TMSXKey key) {
  return Joysticks.ReleaseKey(key) || Keyboard.ReleaseKey(key);
}

void TMSXMachine::PokeVisible(uint16_t address, uint8_t value) {
  uint8_t* at = &Map.Read[address >> 13][address];
  // Writes through the page's read pointer, so ROM and cartridge bytes change too. The empty
  // buffer is refused because every unmapped page shares it.
  if (at >= FEmpty.data() && at < FEmpty.data() + FEmpty.size()) return;
  *at = value;
}

std::string TMSXMachine::BankName(uint16_t address) const {
  const int p = address >> 13;
  const int slot = (FSlotReg >> ((p >> 1) * 2)) & 3;
  const uint8_t* page = Map.ReadPage(p);
  char text[8];
  // Any page that reads the empty buffer is NULL, whatever slot shows it.
  if (page >= FEmpty.data() && page < FEmpty.data() + FEmpty.size()) return "NULL";
  switch (slot) {
    case 0:
      if (p < 2) return "BIOS";
      if (p < 4) return "BAS ";
      return "LOGO";
    case kCartridgeSlot:
      std::snprintf(text, sizeof text, "RO%02X", Cartridge.Bank(p) & 0xFF);
      return text;
    case kSubDiskSlot:
      return p < 2 ? "SUB " : "DISK";
    default:
      // RAM is named by 16 KB segment. Example: a page at FRam offset 24000h is RA09.
      std::snprintf(text, sizeof text, "RA%02X", unsigned((page - FRam.data()) / kSegment));
      return text;
  }
}

// Numbers are slot * 1000h plus an index, and 4000h marks an empty page. The index is the
// cartridge bank in slot 1, the 8 KB RAM page in slot 3, and the page in slots 0 and 2. Example: a
// page at FRam offset 4000h gives 3002h.
int TMSXMachine::BankNumber(uint16_t address) const {
  const int p = address >> 13;
  const int slot = (FSlotReg >> ((p >> 1) * 2)) & 3;
  const uint8_t* page = Map.ReadPage(p);
  if (page >= FEmpty.data() && page < FEmpty.data() + FEmpty.size()) return 0x4000;
  switch (slot) {
    case kCartridgeSlot:
      return 0x1000 + Cartridge.Bank(p);
    case kRamSlot:
      return 0x3000 + int((page - FRam.data()) / kPage);
    default:
      return slot * 0x1000 + p;
  }
}

// Reverses BankNumber: the bits from bit 12 up give the slot and the low 12 bits the index. RAM
// indexes count 8 KB, so 3002h gives FRam+4000h. 4000h has slot 4 and falls to nullptr.
uint8_t* TMSXMachine::BankMemory(int bankNumber) {
  const int slot = bankNumber >> 12, index = bankNumber & 0xFFF;
  uint8_t* page = nullptr;
  switch (slot) {
    case kCartridgeSlot:
      return Cartridge.BankData(unsigned(index));
    case kRamSlot:
      return size_t(index) < FRam.size() / kPage ? FRam.data() + size_t(index) * kPage : nullptr;
    case 0:
    case kSubDiskSlot:
      page = index < 8 ? FSlotRead[slot][index] : nullptr;
      break;
    default:
      return nullptr;
  }
  const bool empty = page >= FEmpty.data() && page < FEmpty.data() + FEmpty.size();
  return empty ? nullptr : page;
}

// One drive: the disk ROM is made to see CTRL held at start-up (it then keeps drive A only) and
// drive B is disconnected. Only the patched bytes change, so breakpoints set in the ROM stay.
void TMSXMachine::ApplyDriveCount() {
  const bool one = FConfig.DiskDrives == 1;
  FDC.SetDriveCount(one ? 1 : 2);
  // The unpatched Roms.Disk is read alongside FDisk, so both must be the same size.
  if (!FDisk.empty() && Roms.Disk.size() == FDisk.size())
    PatchDriveCount(Roms.Disk.data(), FDisk.data(), FDisk.size(), one);
}

bool TMSXMachine::BankSwitchHook(void* ctx, uint16_t address, uint8_t value, uint16_t pc) {
  TMSXMachine* m = Self(ctx);
  // Returns false when the cartridge is not switchable. Otherwise the cartridge works out the
  // changed pages from the write, the pc, and reads through the current map.
  if (!m->Cartridge.Switchable()) return false;
  const TMapperType before = m->Cartridge.Type();
  const uint8_t changed = m->Cartridge.Write(address, value, pc, [m](uint16_t a) { return m->Map.Peek(a); });
  m->CartridgeSwitched(changed, before);
  return true;
}

bool TMSXMachine::MapperWriteHook(void* ctx, uint16_t address, uint8_t value) {
  TMSXMachine* m = Self(ctx);
  const TMapperType before = m->Cartridge.Type();
  const uint8_t changed = m->Cartridge.Store(address, value);
  m->CartridgeSwitched(changed, before);
  // True only when some cartridge page changed.
  return changed != 0;
}

// After a mapper write: the banks shown change, and a newly fixed type has other register pages.
void TMSXMachine::CartridgeSwitched(uint8_t changedPages, TMapperType typeBefore) {
  // Bases are refreshed first because SelectSlots only copies the slot tables into Map.
  UpdateCartridgePages(changedPages);
  if (Cartridge.Type() != typeBefore) SelectSlots();
}

bool TMSXMachine::DiskReadHook(void* ctx, uint16_t address, uint8_t* value) {
  return Self(ctx)->FDC.ReadWindow(address, value);
}

bool TMSXMachine::DiskWriteHook(void* ctx, uint16_t address, uint8_t value) {
  return Self(ctx)->FDC.WriteWindow(address, value);
}

uint8_t TMSXMachine::InIllegal(void* ctx, uint16_t port) {
  TMSXMachine* m = Self(ctx);
  // Records the low byte of the port. In Halt mode it also asks the CPU to stop, and the read
  // returns that low byte.
  m->FLastIllegalPort = port & 0xFF;
  if (m->FConfig.IllegalIO == TIllegalIO::Halt) m->CPU.StopRequest = 1;
  return uint8_t(port);
}

void TMSXMachine::OutIllegal(void* ctx, uint8_t port, uint8_t) {
  TMSXMachine* m = Self(ctx);
  m->FLastIllegalPort = port;
  if (m->FConfig.IllegalIO == TIllegalIO::Halt) m->CPU.StopRequest = 1;
}

void TMSXMachine::SetDefaultPort(uint8_t port) {
  In.Set(port, InIllegal, this);
  Out.Set(port, OutIllegal, this);
}

void TMSXMachine::InstallPorts() {
  // Every port starts at the unused-port handlers, and later Set calls override them, so the
  // ignored list and the devices must follow this loop.
  for (int p = 0; p < 256; ++p) SetDefaultPort(uint8_t(p));
  for (uint8_t p : kIgnoredBoth) {
    In.Set(p, Z80DefaultIn, nullptr);
    Out.Set(p, Z80DefaultOut, nullptr);
  }
  In.Set(0xAB, Z80DefaultIn, nullptr);    // the PPI control port is write-only
  Out.Set(0xF5, Z80DefaultOut, nullptr);  // system control (MSX2+ devices)

  // Printer.
  In.Set(
      0x90, [](void* c, uint16_t) { return Self(c)->Printer.ReadStatus(); }, this);
  Out.Set(
      0x90, [](void* c, uint8_t, uint8_t v) { Self(c)->Printer.WriteStrobe(v); }, this);
  Out.Set(
      0x91, [](void* c, uint8_t, uint8_t v) { Self(c)->Printer.WriteData(v); }, this);
  // Sound chip.
  Out.Set(
      0xA0, [](void* c, uint8_t, uint8_t v) { Self(c)->PSG.WriteIndex(v); }, this);
  Out.Set(
      0xA1, [](void* c, uint8_t, uint8_t v) { Self(c)->PSG.WriteData(v); }, this);
  In.Set(
      0xA2, [](void* c, uint16_t) { return Self(c)->PSG.ReadData(); }, this);
  // Peripheral interface.
  In.Set(
      0xA8, [](void* c, uint16_t) { return Self(c)->FSlotReg; }, this);
  Out.Set(
      0xA8, [](void* c, uint8_t, uint8_t v) { Self(c)->WriteSlotRegister(v); }, this);
  // The row comes from the low four bits of port C, and the read is counted by the keyboard.
  In.Set(
      0xA9, [](void* c, uint16_t) { return Self(c)->Keyboard.ReadRow(Self(c)->FPortC & 0x0F); }, this);
  In.Set(
      0xAA, [](void* c, uint16_t) { return Self(c)->FPortC; }, this);
  Out.Set(
      0xAA, [](void* c, uint8_t, uint8_t v) { Self(c)->WritePortC(v); }, this);
  Out.Set(
      0xAB, [](void* c, uint8_t, uint8_t v) { Self(c)->WritePPIControl(v); }, this);
  // Clock chip.
  Out.Set(
      0xB4, [](void* c, uint8_t, uint8_t v) { Self(c)->RTC.WriteIndex(v); }, this);
  In.Set(
      0xB5, [](void* c, uint16_t) { return Self(c)->RTC.ReadData(); }, this);
  Out.Set(
      0xB5, [](void* c, uint8_t, uint8_t v) { Self(c)->RTC.WriteData(v); }, this);
  // Kanji ROM.
  Out.Set(
      0xD8, [](void* c, uint8_t, uint8_t v) { Self(c)->Kanji.WriteLow(0, v); }, this);
  Out.Set(
      0xD9, [](void* c, uint8_t, uint8_t v) { Self(c)->Kanji.WriteHigh(0, v); }, this);
  Out.Set(
      0xDA, [](void* c, uint8_t, uint8_t v) { Self(c)->Kanji.WriteLow(1, v); }, this);
  Out.Set(
      0xDB, [](void* c, uint8_t, uint8_t v) { Self(c)->Kanji.WriteHigh(1, v); }, this);
  In.Set(
      0xD9, [](void* c, uint16_t) { return Self(c)->Kanji.Read(0); }, this);
  In.Set(
      0xDB, [](void* c, uint16_t) { return Self(c)->Kanji.Read(1); }, this);
  // Disk controller.
  for (int r = 0; r < TDiskController::kRegisterCount; ++r) {
    In.Set(
        uint8_t(0xD0 + r), [](void* c, uint16_t port) { return Self(c)->FDC.ReadRegister(port & 7); }, this);
    Out.Set(
        uint8_t(0xD0 + r), [](void* c, uint8_t port, uint8_t v) { Self(c)->FDC.WriteRegister(port & 7, v); },
        this);
  }
  // Memory mapper.
  for (int q = 0; q < 4; ++q) {
    In.Set(
        uint8_t(0xFC + q), [](void* c, uint16_t port) { return Self(c)->ReadMapper(port & 3); }, this);
    Out.Set(
        uint8_t(0xFC + q), [](void* c, uint8_t port, uint8_t v) { Self(c)->WriteMapper(port & 3, v); }, this);
  }
}

}  // namespace velmox
