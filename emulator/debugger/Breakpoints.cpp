/*
 * Keeps the sorted breakpoint list in step with the bytes planted in memory. Toggle plants the
 * break opcode and remembers the byte it replaced; ClearAll and Unplant put a byte back only where
 * the opcode is still present; Plant writes the opcode again; DropLost forgets entries whose
 * opcode has vanished. The constructor hooks Query into the CPU, so each executed break opcode
 * asks IsListed, and the destructor removes the hook. Read and Write show and edit memory as the
 * program has it. Lift and Replant must be called in that order around one traced instruction, and
 * they share FLifted and FLiftedOffset.
 */
#include "emulator/debugger/Breakpoints.h"

#include <algorithm>
#include <utility>

namespace velmox {

namespace {

constexpr int kEmptyBank = 0x4000;  // the machine's number for the shared empty page

// Compares an entry with a (bank, offset) key in the same order the list is sorted by, which is
// what lower_bound needs to find the first entry not below the key.
bool Before(const TBreakpoint& b, std::pair<int, uint16_t> key) {
  return std::pair(b.Bank, b.Offset) < key;
}

}  // namespace

// The CPU calls Query with this object as its context; the destructor clears the hook, so the CPU
// cannot call into a destroyed list.
TBreakpointList::TBreakpointList(TMSXMachine& machine) : FMachine(machine) {
  FMachine.CPU.Breakpoints = {&TBreakpointList::Query, this};
}

TBreakpointList::~TBreakpointList() {
  FMachine.CPU.Breakpoints = {};
}

bool TBreakpointList::Query(void* ctx, uint16_t address) {
  return static_cast<TBreakpointList*>(ctx)->IsListed(address);
}

// Gives the insertion point as a mutable iterator: with entries (3,0x10) and (3,0x20), the key
// (3,0x18) yields the second entry.
std::vector<TBreakpoint>::iterator TBreakpointList::Locate(int bank, uint16_t offset) {
  return std::lower_bound(FList.begin(), FList.end(), std::pair(bank, offset), Before);
}

const TBreakpoint* TBreakpointList::Find(uint16_t address) const {
  if (FList.empty()) return nullptr;
  const int bank = FMachine.BankNumber(address);
  // Offset inside the 8 KB bank: address 0x6123 gives offset 0x0123, paired with whatever bank
  // BankNumber reports for 0x6123.
  const uint16_t offset = address & 0x1FFF;
  const auto it = std::lower_bound(FList.begin(), FList.end(), std::pair(bank, offset), Before);
  return it != FList.end() && it->Bank == bank && it->Offset == offset ? &*it : nullptr;
}

uint8_t* TBreakpointList::Where(const TBreakpoint& b) const {
  // Null when the machine has no memory for the bank; every caller checks for that before touching
  // the byte.
  uint8_t* bank = FMachine.BankMemory(b.Bank);
  return bank ? bank + b.Offset : nullptr;
}

bool TBreakpointList::IsListed(uint16_t address) const {
  return Find(address) != nullptr;
}

TBreakpointToggle TBreakpointList::Toggle(uint16_t address) {
  const int bank = FMachine.BankNumber(address);
  const uint16_t offset = address & 0x1FFF;
  const auto it = Locate(bank, offset);
  if (it != FList.end() && it->Bank == bank && it->Offset == offset) {
    // Only a byte that still holds our opcode is ours to put back (a reset may have cleared RAM).
    uint8_t* at = Where(*it);
    if (at && *at == kBreakOpcode) *at = it->Saved;
    FList.erase(it);
    return TBreakpointToggle::Removed;
  }
  // Full leaves both the list and memory untouched.
  if (int(FList.size()) >= kMaxBreakpoints) return TBreakpointToggle::Full;
  TBreakpoint b{bank, offset, FMachine.Peek(address), address};
  // Empty-page addresses are refused before Where is asked; a null from Where for any other bank
  // is also reported as Empty, and nothing is added.
  uint8_t* at = bank == kEmptyBank ? nullptr : Where(b);
  if (!at) return TBreakpointToggle::Empty;
  *at = kBreakOpcode;
  // Inserting at the lower_bound position keeps the list sorted for Find and Locate.
  FList.insert(it, b);
  return TBreakpointToggle::Added;
}

void TBreakpointList::ClearAll() {
  for (const TBreakpoint& b : FList) {
    uint8_t* at = Where(b);
    if (at && *at == kBreakOpcode) *at = b.Saved;
  }
  FList.clear();
}

void TBreakpointList::Unplant() {
  for (const TBreakpoint& b : FList)
    if (uint8_t* at = Where(b); at && *at == kBreakOpcode) *at = b.Saved;
}

void TBreakpointList::Plant() {
  for (const TBreakpoint& b : FList)
    if (uint8_t* at = Where(b)) *at = kBreakOpcode;
}

void TBreakpointList::DropLost() {
  // An entry survives only if its bank still has memory and that byte is still the opcode; dropped
  // entries leave memory as it is.
  std::erase_if(FList, [this](const TBreakpoint& b) {
    const uint8_t* at = Where(b);
    return !at || *at != kBreakOpcode;
  });
}

uint8_t TBreakpointList::Read(uint16_t address) const {
  const uint8_t byte = FMachine.Peek(address);
  // Only a byte equal to the opcode needs the lookup; an unlisted 6Dh is the program's own LD L,L
  // and is returned as it is.
  if (byte != kBreakOpcode) return byte;
  const TBreakpoint* b = Find(address);
  return b ? b->Saved : byte;
}

void TBreakpointList::Write(uint16_t address, uint8_t value) {
  const TBreakpoint* b = Find(address);
  // While the opcode is still planted, the edit goes to Saved so the breakpoint keeps working. If
  // the opcode was already overwritten, the value goes straight to memory. The const_cast reaches
  // an element of FList, which this non-const method owns.
  if (b && FMachine.Peek(address) == kBreakOpcode) {
    const_cast<TBreakpoint*>(b)->Saved = value;
    return;
  }
  FMachine.PokeVisible(address, value);
}

void TBreakpointList::Lift(uint16_t address) {
  const TBreakpoint* b = Find(address);
  // Reset before any early return, so a Replant after a failed lift does nothing.
  FLifted = -1;
  if (!b) return;
  uint8_t* at = Where(*b);
  if (!at || *at != kBreakOpcode) return;
  *at = b->Saved;
  FLifted = b->Bank;
  FLiftedOffset = b->Offset;
}

void TBreakpointList::Replant() {
  if (FLifted < 0) return;
  // The exchange clears the lifted state before the lookup, so each lift is replanted at most
  // once.
  const int bank = std::exchange(FLifted, -1);
  const auto it = Locate(bank, FLiftedOffset);
  // The entry is looked up again by bank and offset; if it is gone, nothing is planted.
  if (it == FList.end() || it->Bank != bank || it->Offset != FLiftedOffset) return;
  uint8_t* at = Where(*it);
  if (!at) return;
  // Saved takes the byte as it is now, so a write by the traced instruction to its own address is
  // kept under the replanted opcode.
  it->Saved = *at;
  *at = kBreakOpcode;
}

}  // namespace velmox
