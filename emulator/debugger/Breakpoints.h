#pragma once
// The debugger's source breakpoints: at most 50, each planted as opcode 6Dh (LD L,L) with the byte
// it replaced remembered. An entry belongs to the 8 KB bank it was set in (a cartridge bank, a RAM
// segment half, a ROM page), so the same address in another bank does not stop. The list is kept
// sorted by (bank, offset in the bank) and searched by halving, since the CPU asks it whenever a
// program executes LD L,L.
#include <cstdint>
#include <vector>

#include "emulator/machine/MSXMachine.h"

namespace velmox {

struct TBreakpoint {
  int Bank = 0;          // the machine's bank number
  uint16_t Offset = 0;   // within the 8 KB bank
  uint8_t Saved = 0;     // the byte the opcode replaced
  uint16_t Address = 0;  // where it was set (shown in lists)
};

// Empty: the address shows the empty page, which has no memory to plant into.
enum class TBreakpointToggle { Added, Removed, Full, Empty };

class TBreakpointList {
 public:
  static constexpr int kMaxBreakpoints = 50;
  static constexpr uint8_t kBreakOpcode = 0x6D;

  // Answers the machine's CPU while it lives.
  explicit TBreakpointList(TMSXMachine& machine);
  ~TBreakpointList();
  TBreakpointList(const TBreakpointList&) = delete;
  TBreakpointList& operator=(const TBreakpointList&) = delete;

  // Sets or removes the breakpoint at an address in the bank now mapped there. Full when 50 are
  // set (nothing changes). Addresses in the empty page take none: there is nothing to plant in.
  TBreakpointToggle Toggle(uint16_t address);
  // Restores every planted byte and empties the list.
  void ClearAll();
  // Drops the entries whose opcode is gone (the memory was cleared or loaded anew).
  void DropLost();
  // Memory as the program has it while f runs (a snapshot must not keep the planted opcodes).
  template <class F>
  void WithoutOpcodes(F&& f) {
    Unplant();
    f();
    Plant();
  }
  // Whether the bank now mapped at the address has a breakpoint at it.
  bool IsListed(uint16_t address) const;
  const std::vector<TBreakpoint>& Entries() const { return FList; }

  // Memory as the program itself has it: the remembered byte where an opcode is planted.
  uint8_t Read(uint16_t address) const;
  // A debugger edit: on a breakpoint the remembered byte changes and the opcode stays; elsewhere the
  // byte visible at the address (ROM included) is written.
  void Write(uint16_t address, uint8_t value);
  // Puts the remembered byte back while the instruction there is traced, and plants the opcode
  // again afterwards (keeping what the instruction may have written there).
  void Lift(uint16_t address);
  void Replant();

 private:
  void Unplant();
  void Plant();
  static bool Query(void* ctx, uint16_t address);
  std::vector<TBreakpoint>::iterator Locate(int bank, uint16_t offset);
  const TBreakpoint* Find(uint16_t address) const;
  uint8_t* Where(const TBreakpoint& b) const;

  TMSXMachine& FMachine;
  std::vector<TBreakpoint> FList;
  int FLifted = -1;  // bank number whose byte is lifted, -1 none
  uint16_t FLiftedOffset = 0;
};

}  // namespace velmox
