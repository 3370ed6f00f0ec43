#pragma once
// A minimal CP/M host for the core: flat 64 KB RAM, the program at 0100h, BDOS functions 2 and 9
// printed into a string, and the end of the program at a jump to 0000h. Used to run the Z80
// instruction exercisers as tests and benchmarks.
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/cpu/Z80Core.h"

namespace velmox {

class TZ80CpmRunner {
 public:
  TZ80CpmRunner();
  TZ80CpmRunner(const TZ80CpmRunner&) = delete;
  TZ80CpmRunner& operator=(const TZ80CpmRunner&) = delete;

  // Loads a .COM image at 0100h and resets the machine. False when it does not fit.
  bool Load(const std::vector<uint8_t>& program);
  // Runs until the program ends (true) or stops otherwise or maxTStates have passed (false).
  bool Run(uint64_t maxTStates = UINT64_MAX, int32_t sliceTStates = 1 << 22);

  const std::string& Output() const { return FOutput; }
  Z80Core& Core() { return FCore; }
  std::vector<uint8_t>& Memory() { return FRam; }

 private:
  static constexpr uint16_t kBdosTrap = 0xFE00;

  static bool IsTrap(void* ctx, uint16_t addr);
  void Bdos();

  std::vector<uint8_t> FRam;
  PageMap FMap;
  InPorts FIn;
  OutPorts FOut;
  Z80Core FCore;
  std::string FOutput;
  bool FPassTrap = false;  // let the next LD L,L at the BDOS trap run as an instruction
};

}  // namespace velmox
