#include "emulator/cpu/Z80CpmRunner.h"

namespace velmox {

TZ80CpmRunner::TZ80CpmRunner() : FRam(0x10000, 0) {
  for (int page = 0; page < 8; ++page) {
    FMap.SetRead(page, FRam.data() + page * 0x2000);
    FMap.SetWrite(page, FRam.data() + page * 0x2000);
  }
  FCore.Map = &FMap;
  FCore.In = &FIn;
  FCore.Out = &FOut;
  FCore.Breakpoints = {&TZ80CpmRunner::IsTrap, this};
}

bool TZ80CpmRunner::Load(const std::vector<uint8_t>& program) {
  if (program.size() > kBdosTrap - 0x100) return false;
  std::fill(FRam.begin(), FRam.end(), 0);
  std::copy(program.begin(), program.end(), FRam.begin() + 0x100);
  // 0000h: the end of the program (warm boot); 0005h: JP to the BDOS trap, whose operand also
  // tells the program where its memory ends (programs set their stack from the word at 0006h).
  FRam[0x0000] = 0x6D;
  FRam[0x0005] = 0xC3;
  FRam[0x0006] = uint8_t(kBdosTrap & 0xFF);
  FRam[0x0007] = uint8_t(kBdosTrap >> 8);
  FRam[kBdosTrap] = 0x6D;  // LD L,L: stops the core so the host can act as the BDOS
  FRam[kBdosTrap + 1] = 0xC9;
  FCore.Reset(true);
  FCore.Regs.PC = 0x0100;
  FCore.Regs.SP = kBdosTrap;
  FCore.Budget = 0;
  FCore.StopRequest = 0;
  FOutput.clear();
  FPassTrap = false;
  return true;
}

bool TZ80CpmRunner::IsTrap(void* ctx, uint16_t addr) {
  auto* self = static_cast<TZ80CpmRunner*>(ctx);
  if (addr == 0x0000) return true;
  if (addr != kBdosTrap) return false;
  if (self->FPassTrap) {
    self->FPassTrap = false;
    return false;
  }
  return true;
}

void TZ80CpmRunner::Bdos() {
  const uint8_t fn = uint8_t(FCore.Regs.BC);
  if (fn == 2) {
    FOutput += char(FCore.Regs.DE & 0xFF);
  } else if (fn == 9) {
    uint16_t a = FCore.Regs.DE;
    for (int n = 0; n < 0x10000 && FRam[a] != '$'; ++n, ++a) FOutput += char(FRam[a]);
  }
}

bool TZ80CpmRunner::Run(uint64_t maxTStates, int32_t sliceTStates) {
  const uint64_t start = FCore.TStates;
  while (FCore.TStates - start < maxTStates) {
    FCore.Budget = sliceTStates;
    FCore.RunSlice();
    if (!FCore.StopRequest) continue;
    FCore.StopRequest = 0;
    if (FCore.Regs.PC == 0x0000) return true;
    if (FCore.Regs.PC != kBdosTrap) return false;
    Bdos();
    FPassTrap = true;
  }
  return false;
}

}  // namespace velmox
