// Cartridge loading and bank switching with outside data: the input is a short script of slot
// register writes, bank-switch writes and other stores, followed by the ROM image. After the writes the CPU
// runs the cartridge's own code for a few scanlines with the cartridge slot everywhere.
//
// Input: byte 0 = number of script entries n (at most 64), then n entries of 3 bytes
// (kind/address high byte, address low bits, value), then the image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/machine/MSXMachine.h"

using namespace velmox;

namespace {

TMSXMachine& Machine() {
  static TMSXMachine* machine = [] {
    auto* m = new TMSXMachine();
    TMachineConfig c;
    c.ProgramFolder = "/nonexistent-velmox-fuzz/";
    c.CbiosFolder = "/nonexistent-velmox-fuzz/";
    c.KeyCountry = TKeyCountry::MSX;
    c.SoundMode = TSoundOutputMode::Digital;
    m->SetConfig(c);
    return m;
  }();
  return *machine;
}

void Check(TMSXMachine& m) {
  // Every visible page must be readable from end to end.
  unsigned sum = 0;
  for (int p = 0; p < 8; ++p) {
    sum += m.Peek(uint16_t(p * 0x2000));
    sum += m.Peek(uint16_t(p * 0x2000 + 0x1FFF));
    (void)m.BankName(uint16_t(p * 0x2000));
  }
  if (sum == 0xFFFFFFFFu) __builtin_trap();  // keeps the reads
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMSXMachine& m = Machine();
  if (size == 0) {
    m.EjectCartridge();
    return 0;
  }
  size_t n = data[0] % 65;
  size_t at = 1;
  const size_t scriptEnd = std::min(size, at + n * 3);
  const std::vector<uint8_t> image(data + scriptEnd, data + size);
  if (!m.LoadCartridgeImage(image, nullptr)) {
    m.EjectCartridge();
    Check(m);
    return 0;
  }
  for (; at + 3 <= scriptEnd; at += 3) {
    const uint8_t kind = data[at];
    const uint16_t address = uint16_t((kind << 8) & 0xF800);
    const uint8_t value = data[at + 2];
    const uint16_t anywhere = uint16_t(kind << 8 | data[at + 1]);
    if ((kind & 0x07) == 0x07) {
      m.WriteSlotRegister(value);
    } else if ((kind & 0x07) == 0x06) {
      // What the CPU does for any other store into a mapper page.
      if (m.Map.Hooks[anywhere >> 13] & kHookMapperWrite)
        m.CPU.Hooks.MapperWrite(m.CPU.Hooks.Ctx, anywhere, value);
    } else if (m.Map.Hooks[address >> 13] & kHookCartridge) {
      // What the CPU does for LD (nn),A with nn a multiple of 0800h in a cartridge page.
      m.CPU.Hooks.BankSwitch(m.CPU.Hooks.Ctx, address, value, uint16_t(data[at + 1] << 8 | kind));
    }
    Check(m);
  }
  m.WriteSlotRegister(0x55);
  m.CPU.Regs.PC = 0x4000;
  m.CPU.StopRequest = 0;
  m.CPU.Budget = 0;
  for (int line = 0; line < 8 && !m.CPU.StopRequest; ++line) m.CPU.RunLine(228);
  m.EndSoundChunk();
  Check(m);
  return 0;
}
