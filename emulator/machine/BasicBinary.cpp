/*
 * Loads a program in the BLOAD"NAME",R format and places it into a booted machine. ReadBasicBinary
 * reads the file and passes the bytes to ParseBasicBinary. ParseBasicBinary checks the 7-byte
 * header (FEh, start, end, execute) against RAM from 8000h up to the return stub and fills out
 * only on success. StartBasicBinary then switches the slots, copies the bytes, writes a DI, HALT
 * stub and pushes its address before jumping to the execute address. ProgramKindOf picks this path
 * or the cartridge path from the file name.
 */
#include "emulator/machine/BasicBinary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "emulator/base/HostFiles.h"
#include "emulator/machine/MSXMachine.h"

namespace velmox {

namespace {

constexpr uint8_t kBinaryId = 0xFE;
constexpr uint16_t kFirstRam = 0x8000;  // below it BASIC has its ROMs
constexpr uint8_t kDI = 0xF3, kHALT = 0x76;

// Four upper-case hex digits and an h suffix: 32768 gives "8000h".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04Xh", value);
  return text;
}

// Little-endian: the bytes 00h, 90h give 9000h. The caller must have checked that at + 1 lies
// inside b.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

}  // namespace

TProgramKind ProgramKindOf(const std::string& path) {
  // A name shorter than four characters gets an empty tail, so it counts as a BASIC binary.
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  // The cast to uint8_t keeps tolower's argument in range for characters with the high bit set.
  for (char& c : tail) c = char(std::tolower(uint8_t(c)));
  return tail == ".rom" ? TProgramKind::Rom : TProgramKind::BasicBinary;
}

bool ParseBasicBinary(const std::vector<uint8_t>& file, const std::string& path, TBasicBinary& out,
                      std::string* error) {
  // Leaves out untouched and tolerates a null error.
  const auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (file.empty() || file[0] != kBinaryId)
    return fail("not a BASIC binary (it does not start with FEh) and no ROM image (no .ROM name)");
  if (file.size() < kBasicBinaryHeader) return fail("the 7-byte header is cut short");
  TBasicBinary b;
  b.Start = Word(file, 1);
  b.End = Word(file, 3);
  b.Execute = Word(file, 5);
  if (b.End < b.Start)
    return fail("the end address " + Hex4(b.End) + " lies before the start " + Hex4(b.Start));
  if (b.Start < kFirstRam)
    return fail("it loads at " + Hex4(b.Start) + ", below 8000h where the BIOS and BASIC are");
  // This is zero for a file of exactly the 7 header bytes.
  const size_t present = file.size() - kBasicBinaryHeader;
  if (present == 0) return fail("it holds no program bytes");
  // The file is cut at End, or loads only what it holds: Start 9000h and End 90FFh allow 100h
  // bytes, but a file with 50h bytes after its header loads 50h.
  const size_t count = std::min<size_t>(present, size_t(b.End) - b.Start + 1);
  // The last byte may be at most F37Bh. This keeps the pushed return address at F37Ch-F37Dh and
  // the stub at F37Eh clear.
  if (b.Start + count > kReturnStub - 2u)
    return fail("its bytes reach " + Hex4(unsigned(b.Start + count - 1)) + ", past " +
                Hex4(kReturnStub - 3u) + " into the stack and the BIOS's work area");
  b.Bytes.assign(file.begin() + kBasicBinaryHeader, file.begin() + long(kBasicBinaryHeader + count));
  // out changes only here, after every check has passed.
  out = std::move(b);
  return true;
}

bool ReadBasicBinary(const std::string& path, TBasicBinary& out, std::string* error) {
  // The header can name at most 64 KB; anything longer is not loaded anyway.
  constexpr size_t kLimit = kBasicBinaryHeader + 0x10000;
  std::vector<uint8_t> file;
  std::string reason;
  if (!ReadFileBytes(path, kLimit, file, &reason)) {
    // Same "path: reason" form as ParseBasicBinary's messages.
    if (error) *error = path + ": " + reason;
    return false;
  }
  return ParseBasicBinary(file, path, out, error);
}

void StartBasicBinary(TMSXMachine& machine, const TBasicBinary& binary) {
  // The slots are switched first, so the pokes land in RAM in pages 2 and 3.
  machine.WriteSlotRegister(kBasicSlots);
  for (size_t i = 0; i < binary.Bytes.size(); ++i) machine.Poke(uint16_t(binary.Start + i), binary.Bytes[i]);
  machine.Poke(kReturnStub, kDI);
  machine.Poke(kReturnStub + 1, kHALT);
  Z80Core& cpu = machine.CPU;
  // SP becomes F37Ch. The two pokes store 7Eh then F3h, so a final RET pops F37Eh and the CPU
  // stops on DI, HALT.
  cpu.Regs.SP = uint16_t(kReturnStub - 2);
  machine.Poke(cpu.Regs.SP, uint8_t(kReturnStub & 0xFF));
  machine.Poke(uint16_t(cpu.Regs.SP + 1), uint8_t(kReturnStub >> 8));
  cpu.Regs.PC = binary.Execute;
  cpu.IFF = 1;
  cpu.IM = 1;
  // Clears halt and stop flags left by an earlier run, so execution starts at once.
  cpu.Halted = 0;
  cpu.StopRequest = 0;
}

}  // namespace velmox
