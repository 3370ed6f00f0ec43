#pragma once
// Z80 CPU core of the emulator: the register record, the page map and port tables the machine fills,
// and the core that runs the emulated program one scanline slice at a time.
//
// The core knows nothing about slots, video or sound. It reads and writes memory through a PageMap
// kept current by the machine, reaches devices through the InPorts/OutPorts tables, and asks the
// debugger about breakpoints through a small callback. Everything that crosses this boundary is a
// plain function pointer plus a context pointer, so objects bind without globals.
#include <cstddef>
#include <cstdint>

namespace velmox {

// ---------------------------------------------------------------------------------------------
// Register record: 26 bytes, each 16-bit pair little-endian (low byte first). This exact layout is
// what the debugger shows and edits and what snapshots store.
#pragma pack(push, 1)
struct Z80Registers {
  uint16_t AF = 0;   // bytes 0-1: F, A
  uint16_t BC = 0;   // bytes 2-3: C, B
  uint16_t DE = 0;   // bytes 4-5: E, D
  uint16_t HL = 0;   // bytes 6-7: L, H
  uint8_t R = 0;     // byte 8 (bytes 8-9 read as the pair "IR", I high)
  uint8_t I = 0;     // byte 9
  uint16_t IX = 0;   // bytes 10-11
  uint16_t IY = 0;   // bytes 12-13
  uint16_t SP = 0;   // bytes 14-15
  uint16_t PC = 0;   // bytes 16-17
  uint16_t AF_ = 0;  // bytes 18-19: AF'
  uint16_t BC_ = 0;  // bytes 20-21: BC'
  uint16_t DE_ = 0;  // bytes 22-23: DE'
  uint16_t HL_ = 0;  // bytes 24-25: HL'

  uint8_t A() const { return uint8_t(AF >> 8); }
  uint8_t F() const { return uint8_t(AF); }
  void SetA(uint8_t v) { AF = uint16_t((AF & 0x00FF) | (v << 8)); }
  void SetF(uint8_t v) { AF = uint16_t((AF & 0xFF00) | v); }
  uint16_t IR() const { return uint16_t((I << 8) | R); }

  // Raw access in the record's byte order (snapshots).
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(Z80Registers) == 26, "register record must stay 26 bytes");

// Register names as the debugger lists them, two letters each: af bc de hl ir ix iy sp pc.
inline constexpr const char kZ80RegisterNames[] = "afbcdehlirixiysppc$c";

// Flag bits of F.
enum : uint8_t {
  kFlagC = 0x01,
  kFlagN = 0x02,
  kFlagPV = 0x04,
  kFlagX = 0x08,  // undocumented bit 3
  kFlagH = 0x10,
  kFlagY = 0x20,  // undocumented bit 5
  kFlagZ = 0x40,
  kFlagS = 0x80,
};

// ---------------------------------------------------------------------------------------------
// Page map: eight read bases and eight write bases, one per 8 KB page of the 64 KB address space.
// Bases are biased so that the host address of Z80 address a is Read[a >> 13] + a (or Write[...]).
// Use SetRead/SetWrite with the host address of the page's first byte. ROM and empty pages get a
// scratch page as write base so stores into them are lost.
//
// Hooks marks pages on which the six accumulator loads/stores (LD A,(BC)/(DE)/(nn), LD (BC)/(DE)/(nn),A)
// must ask the memory-mapped device handlers (see TZ80DeviceHooks), and pages whose every store
// goes to a cartridge mapper. The machine sets them when it rebuilds the map; 0 everywhere costs
// nothing but one well-predicted test per store.
enum : uint8_t {
  kHookDisk = 0x01,         // a disk controller register window may lie in this page
  kHookCartridge = 0x02,    // LD (nn),A with nn a multiple of 0800h is a cartridge bank switch here
  kHookMapperWrite = 0x04,  // any store here reaches TZ80DeviceHooks::MapperWrite instead of memory
};

struct PageMap {
  uint8_t* Read[8] = {};
  uint8_t* Write[8] = {};
  uint8_t Hooks[8] = {};

  static uint8_t* Bias(uint8_t* pageStart, int page) {
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(pageStart) - uintptr_t(page) * 0x2000u);
  }
  void SetRead(int page, uint8_t* pageStart) { Read[page] = Bias(pageStart, page); }
  void SetWrite(int page, uint8_t* pageStart) { Write[page] = Bias(pageStart, page); }
  // Host address of the first byte of a page as the map sees it.
  uint8_t* ReadPage(int page) const { return Read[page] + page * 0x2000; }
  uint8_t* WritePage(int page) const { return Write[page] + page * 0x2000; }

  uint8_t Peek(uint16_t a) const { return Read[a >> 13][a]; }
  void Poke(uint16_t a, uint8_t v) const { Write[a >> 13][a] = v; }
};

// ---------------------------------------------------------------------------------------------
// Port tables: 256 handlers each, indexed by the low byte of the port address.
// An input handler gets the full 16-bit port (B:C for IN r,(C) and the block inputs, A:n for
// IN A,(n)) and returns the byte read. An output handler gets the port's low byte and the value.
struct TInPortHandler {
  uint8_t (*Fn)(void* ctx, uint16_t port) = nullptr;
  void* Ctx = nullptr;
};
struct TOutPortHandler {
  void (*Fn)(void* ctx, uint8_t port, uint8_t value) = nullptr;
  void* Ctx = nullptr;
};

// Default handlers: a read returns the low byte of the port address, a write is ignored.
inline uint8_t Z80DefaultIn(void*, uint16_t port) {
  return uint8_t(port);
}
inline void Z80DefaultOut(void*, uint8_t, uint8_t) {}

struct InPorts {
  TInPortHandler Handler[256];
  InPorts() {
    for (auto& h : Handler) h.Fn = Z80DefaultIn;
  }
  void Set(uint8_t port, uint8_t (*fn)(void*, uint16_t), void* ctx) { Handler[port] = {fn, ctx}; }
};
struct OutPorts {
  TOutPortHandler Handler[256];
  OutPorts() {
    for (auto& h : Handler) h.Fn = Z80DefaultOut;
  }
  void Set(uint8_t port, void (*fn)(void*, uint8_t, uint8_t), void* ctx) { Handler[port] = {fn, ctx}; }
};

// ---------------------------------------------------------------------------------------------
// Memory-mapped device hooks. The disk and bank-switch hooks are reached only by the six accumulator
// loads/stores on pages flagged in PageMap::Hooks; MapperWrite by every store on its pages. Each returns true
// when the device took the access (for reads, *value holds the byte); false lets the access go to memory as
// usual. Any handler may be null.
struct TZ80DeviceHooks {
  // LD A,(BC), LD A,(DE), LD A,(nn) on a kHookDisk page.
  bool (*DiskRead)(void* ctx, uint16_t addr, uint8_t* value) = nullptr;
  // LD (BC),A, LD (DE),A, LD (nn),A on a kHookDisk page.
  bool (*DiskWrite)(void* ctx, uint16_t addr, uint8_t value) = nullptr;
  // LD (nn),A with nn a multiple of 0800h on a kHookCartridge page; pc is the address of that
  // LD instruction (the mapper autodetection looks at the code there).
  bool (*BankSwitch)(void* ctx, uint16_t addr, uint8_t value, uint16_t pc) = nullptr;
  // Any other store into a kHookMapperWrite page (by any instruction); returns true when the page
  // map changed, so the core fetches the next instruction through the new map. Must be set
  // whenever a page carries that flag.
  bool (*MapperWrite)(void* ctx, uint16_t addr, uint8_t value) = nullptr;
  void* Ctx = nullptr;
};

// The debugger's source breakpoint list: opcode 6Dh (LD L,L) asks whether its address is listed.
struct TZ80BreakpointQuery {
  bool (*IsListed)(void* ctx, uint16_t addr) = nullptr;
  void* Ctx = nullptr;
};

// Whether the interrupt line is asserted (pending and enabled sources), asked when EI sets IFF.
struct TZ80InterruptQuery {
  bool (*Pending)(void* ctx) = nullptr;
  void* Ctx = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Costs of the slice-level events (MSX timing: one wait state per M1 cycle).
inline constexpr int kZ80InterruptTStates = 18;     // IM 0, 1 and 3
inline constexpr int kZ80InterruptIM2TStates = 24;  // IM 2
// Longest budget one RunSlice accepts; larger values are clamped.
inline constexpr int32_t kZ80MaxSliceTStates = 1 << 25;

// Typical scanline loop of the emulator shell:
//
//   cpu.Budget = savedLineRemainder;
//   for (;;) {
//     cpu.RunSlice();
//     if (cpu.StopRequest) break;                  // Budget now holds the rest of the line
//     if (cpu.EIPending) {                         // EI (or interrupt enable) with an interrupt waiting
//       cpu.ResumeAfterEI();
//       if (cpu.IFF && interruptPending) cpu.AcceptInterrupt();
//       continue;
//     }
//     ... end of line: video, sound ...
//     if (interruptPending && cpu.IFF) cpu.AcceptInterrupt();
//     cpu.Budget += lineTStates;                   // 228, one less every fourth line; keeps the overrun
//   }
//
// Map, In and Out must be bound before running, with every page base and every port handler set
// (the port tables start with the default handlers). Handlers run in the middle of a slice: the
// register record is not current while they run.
class Z80Core {
 public:
  Z80Core();

  // Persistent register record; the working state is loaded from it at each slice start and
  // written back at the slice end, so between slices it is the truth.
  Z80Registers Regs;

  uint8_t IFF = 0;        // the single interrupt enable flip-flop (IFF1 and IFF2 are not kept apart)
  uint8_t IM = 0;         // interrupt mode 0-3 (3: the undefined encodings ED 4E and ED 6E)
  uint8_t Halted = 0;     // HALT with IFF set; the next accepted interrupt resumes behind the HALT
  uint8_t EIPending = 0;  // 2 while an interrupt is to be accepted after the instruction following EI
  uint16_t MEMPTR = 0;    // hidden address latch (WZ)

  // T-states left in the current slice. RunSlice runs until it drops below 0; the negative rest
  // (the overrun) is then carried by the caller into the next slice (Budget += line length).
  // After a stop (breakpoint, stop address, port stop) it holds the untouched rest of the line.
  int32_t Budget = 0;
  int32_t SavedBudget = 0;  // budget saved when EI-pending was set
  uint64_t TStates = 0;     // T-states executed since construction (statistics, benchmarks)

  uint8_t StopRequest = 0;   // non-zero ends the run at the end of the slice (1 = break into debugger)
  uint8_t ResetRequest = 0;  // non-zero asks the run loop to reset and restart
  bool StopAddressSet = false;
  uint16_t StopAddress = 0;  // with StopAddressSet, stop before executing the instruction here

  // Bindings, owned by the machine and the debugger.
  PageMap* Map = nullptr;
  InPorts* In = nullptr;
  OutPorts* Out = nullptr;
  TZ80DeviceHooks Hooks;
  TZ80BreakpointQuery Breakpoints;
  TZ80InterruptQuery Interrupt;

  // Runs one slice with the current Budget (see above). The first instruction always executes.
  void RunSlice();
  // Runs one slice of the given length plus the carried overrun: Budget += tstates; RunSlice().
  void RunLine(int32_t tstates) {
    Budget += tstates;
    RunSlice();
  }
  // Executes exactly one instruction (debugger Trace) and returns the T-states it took. The budget
  // is left untouched (the caller takes the cost from its saved line remainder).
  int ExecuteOne();

  // Interrupt acceptance for the current IM; charges Budget and continues in the same slice.
  void AcceptInterrupt();
  // After a slice ended by EI-pending: Budget = SavedBudget + overrun, EI-pending cleared.
  void ResumeAfterEI();
  // Called by a port handler (the video interrupt enable) while IFF is set: the interrupt is taken
  // after the instruction that follows the current one, as after EI.
  void RequestInterruptAfterNext();

  // PC = 0, IFF and halted cleared, EI-pending cleared; with clearRegisters the whole record is 0.
  void Reset(bool clearRegisters = false);

  // R as LD A,R reads it between slices (bit 7 kept, bits 0-6 the running counter).
  uint8_t R() const { return Regs.R; }

 private:
  uint8_t FEventAfterNext = 0;
};

}  // namespace velmox
