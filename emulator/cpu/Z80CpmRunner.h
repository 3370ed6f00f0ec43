#pragma once
// A minimal CP/M host for the core: flat 64 KB RAM, the program at 0100h, BDOS functions 2 and 9
// printed into a string, and the end of the program at a jump to 0000h. Used to run the Z80
// instruction exercisers as tests and benchmarks.
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/cpu/Z80Core.h"

class Z80CpmRunner {
 public:
  Z80CpmRunner();
  Z80CpmRunner(const Z80CpmRunner&) = delete;
  Z80CpmRunner& operator=(const Z80CpmRunner&) = delete;

  // Loads a .COM image at 0100h and resets the machine. False when it does not fit.
  bool Load(const std::vector<uint8_t>& program);
  // Runs until the program ends (true) or stops otherwise or maxTStates have passed (false).
  bool Run(uint64_t maxTStates = UINT64_MAX, int32_t sliceTStates = 1 << 22);

  const std::string& Output() const { return output_; }
  Z80Core& Core() { return core_; }
  std::vector<uint8_t>& Memory() { return ram_; }

 private:
  static constexpr uint16_t kBdosTrap = 0xFE00;

  static bool IsTrap(void* ctx, uint16_t addr);
  void Bdos();

  std::vector<uint8_t> ram_;
  PageMap map_;
  InPorts in_;
  OutPorts out_;
  Z80Core core_;
  std::string output_;
  bool passTrap_ = false;  // let the next LD L,L at the BDOS trap run as an instruction
};
