#pragma once
// What the debugger keeps while VELMOX runs, and what its panes and commands ask of the machine:
// the breakpoints, datazones and labels; code lines as the code pane shows them; follow history;
// search; the values typed at its prompts; trace and the preparation of runs to an address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/debugger/Breakpoints.h"
#include "emulator/debugger/Datazones.h"
#include "emulator/debugger/Symbols.h"
#include "emulator/machine/MSXMachine.h"

namespace velmox {

// One line of the code pane.
struct TCodeLine {
  uint16_t Address = 0;
  int Length = 1;
  std::string Bank;     // "BIOS", "RA03", ...
  std::string Bytes;    // "C3 00 40" (at most four bytes)
  std::string Text;     // "jp   4000h", labels in place of the numbers they stand for
  std::string Comment;  // the port an IN or OUT uses
  std::string Label;    // the label of this address, shown as a line of its own
  int Target = -1;      // where Follow goes from here; -1 nowhere
  bool Data = false;    // a datazone line
  bool Breakpoint = false;
};

// An address typed before anything runs (the command line, the IDE): numbers and labels as at
// the prompts, no registers; nullopt for text that is none or lies outside 0-FFFFh.
std::optional<uint16_t> EvaluateAddress(std::string_view text, const TSymbolTable& labels);

class TDebugSession {
 public:
  static constexpr int kMaxFollow = 64;
  static constexpr int kMaxWatches = 4;

  explicit TDebugSession(TMSXMachine& machine);

  TMSXMachine& Machine;
  TBreakpointList Breakpoints;
  TDatazones Datazones;
  TSymbolTable Symbols;

  // Memory as the program has it (breakpoint opcodes hidden), and debugger edits of it.
  uint8_t Read(uint16_t address) const { return Breakpoints.Read(address); }
  uint16_t ReadWord(uint16_t address) const;
  void Write(uint16_t address, uint8_t value) { Breakpoints.Write(address, value); }

  // ---- code lines ----
  TCodeLine Line(uint16_t address) const;
  uint16_t NextLine(uint16_t address) const { return uint16_t(address + Line(address).Length); }
  // The start of the line that ends at address (instructions are found by decoding forwards from
  // a little earlier until one ends exactly there).
  uint16_t PreviousLine(uint16_t address) const;
  // "BIOS:0038 C3 00 40    jp   4000h            ; comment"
  static std::string FormatLine(const TCodeLine& line);
  // The lines from start covering count bytes, one per text line (Disassemble to File).
  std::string Disassembly(uint16_t start, uint32_t count) const;

  // ---- follow ----
  // Where the line at address leads: the destination of a jump, call or restart, HL/IX/IY for
  // JP (HL)/(IX)/(IY), the return address on the stack for a return.
  std::optional<uint16_t> FollowTarget(uint16_t address) const;
  void PushFollow(uint16_t from);
  std::optional<uint16_t> PopFollow();
  bool CanUndoFollow() const { return !FFollow.empty(); }

  // ---- search ----
  // The next code line after from whose text contains what (without regard to case).
  std::optional<uint16_t> SearchCode(uint16_t from, std::string_view what) const;
  // The next address after from where the bytes stand.
  std::optional<uint16_t> SearchBytes(uint16_t from, const std::vector<uint8_t>& bytes) const;

  // ---- what is typed at the prompts ----
  // An address or value: hexadecimal numbers ("C000", "0C000h"; "100." is decimal), labels,
  // registers (hl, pc, ...), + - * / and parentheses.
  std::optional<int32_t> Evaluate(std::string_view text) const;
  // "hl=4000", "a=label+1", "af'=0": false when it is no such assignment.
  bool SetRegister(std::string_view assignment);
  // Bytes for a memory edit: values and "strings", separated by commas; false when one is no byte.
  bool ParseBytes(std::string_view text, std::vector<uint8_t>& bytes) const;
  // Assembles a line into memory at address; its length, or false with the assembler's message.
  bool AssembleAt(uint16_t address, std::string_view text, int& length, std::string& error);

  // ---- running ----
  // Executes one instruction (over a breakpoint under PC); the line's remainder pays for it.
  // True when the instruction stopped the CPU (HALT with interrupts off, a halting port).
  bool Trace();
  // Before a run (to an address or not): steps off a breakpoint under PC, or off the target itself
  // so that a loop comes round to it, then sets the CPU's stop address. False when that step
  // already stopped or arrived, so there is nothing left to run.
  bool PrepareRun(std::optional<uint16_t> target);
  // After the run: the stop address is cleared.
  void RunEnded();

  // ---- watches ----
  const std::vector<uint16_t>& Watches() const { return FWatches; }
  // Adds the address, or removes it when watched; false when kMaxWatches are watched already.
  bool ToggleWatch(uint16_t address);

 private:
  void ApplyLabels(TCodeLine& line, int value) const;
  TCodeLine DataLine(uint16_t address, const TDatazone& zone) const;

  std::vector<uint16_t> FFollow;
  std::vector<uint16_t> FWatches;
};

}  // namespace velmox
