#include "emulator/cpu/Z80CpmRunner.h"

Z80CpmRunner::Z80CpmRunner() : ram_(0x10000, 0) {
  for (int page = 0; page < 8; ++page) {
    map_.SetRead(page, ram_.data() + page * 0x2000);
    map_.SetWrite(page, ram_.data() + page * 0x2000);
  }
  core_.Map = &map_;
  core_.In = &in_;
  core_.Out = &out_;
  core_.Breakpoints = {&Z80CpmRunner::IsTrap, this};
}

bool Z80CpmRunner::Load(const std::vector<uint8_t>& program) {
  if (program.size() > kBdosTrap - 0x100) return false;
  std::fill(ram_.begin(), ram_.end(), 0);
  std::copy(program.begin(), program.end(), ram_.begin() + 0x100);
  // 0000h: the end of the program (warm boot); 0005h: JP to the BDOS trap, whose operand also
  // tells the program where its memory ends (programs set their stack from the word at 0006h).
  ram_[0x0000] = 0x6D;
  ram_[0x0005] = 0xC3;
  ram_[0x0006] = uint8_t(kBdosTrap & 0xFF);
  ram_[0x0007] = uint8_t(kBdosTrap >> 8);
  ram_[kBdosTrap] = 0x6D;  // LD L,L: stops the core so the host can act as the BDOS
  ram_[kBdosTrap + 1] = 0xC9;
  core_.Reset(true);
  core_.Regs.PC = 0x0100;
  core_.Regs.SP = kBdosTrap;
  core_.Budget = 0;
  core_.StopRequest = 0;
  output_.clear();
  passTrap_ = false;
  return true;
}

bool Z80CpmRunner::IsTrap(void* ctx, uint16_t addr) {
  auto* self = static_cast<Z80CpmRunner*>(ctx);
  if (addr == 0x0000) return true;
  if (addr != kBdosTrap) return false;
  if (self->passTrap_) {
    self->passTrap_ = false;
    return false;
  }
  return true;
}

void Z80CpmRunner::Bdos() {
  const uint8_t fn = uint8_t(core_.Regs.BC);
  if (fn == 2) {
    output_ += char(core_.Regs.DE & 0xFF);
  } else if (fn == 9) {
    uint16_t a = core_.Regs.DE;
    for (int n = 0; n < 0x10000 && ram_[a] != '$'; ++n, ++a) output_ += char(ram_[a]);
  }
}

bool Z80CpmRunner::Run(uint64_t maxTStates, int32_t sliceTStates) {
  const uint64_t start = core_.TStates;
  while (core_.TStates - start < maxTStates) {
    core_.Budget = sliceTStates;
    core_.RunSlice();
    if (!core_.StopRequest) continue;
    core_.StopRequest = 0;
    if (core_.Regs.PC == 0x0000) return true;
    if (core_.Regs.PC != kBdosTrap) return false;
    Bdos();
    passTrap_ = true;
  }
  return false;
}
