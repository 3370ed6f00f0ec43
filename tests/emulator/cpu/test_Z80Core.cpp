// Behaviour of the core beyond what the exercisers check: costs, R, prefixes, interrupts, HALT,
// block moves across slices, breakpoints, the stop address, device hooks and page edges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emulator/cpu/Z80Core.h"

using namespace velmox;

namespace {

class Z80CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MapFlat(ram);
    cpu = Z80Core();
    cpu.Map = &map;
    cpu.In = &in;
    cpu.Out = &out;
    cpu.Reset(true);
    cpu.Regs.SP = 0xF000;
    cpu.Regs.PC = 0x0100;
  }
  void MapFlat(std::vector<uint8_t>& mem) {
    for (int p = 0; p < 8; ++p) {
      map.SetRead(p, mem.data() + p * 0x2000);
      map.SetWrite(p, mem.data() + p * 0x2000);
    }
  }
  void Put(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) ram[at++] = b;
  }
  // Runs from PC until a HALT with interrupts off stops the core; returns the T-states spent
  // before that HALT (the HALT itself costs 5).
  int RunToHalt(int32_t slice = 100000) {
    const uint64_t before = cpu.TStates;
    for (int guard = 0; guard < 100000 && !cpu.StopRequest; ++guard) cpu.RunLine(slice);
    EXPECT_EQ(cpu.StopRequest, 1);
    return int(cpu.TStates - before) - 5;
  }
  uint16_t StackWord() const { return uint16_t(ram[cpu.Regs.SP] | (ram[uint16_t(cpu.Regs.SP + 1)] << 8)); }
  uint8_t RCount() const { return cpu.Regs.R & 0x7F; }

  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
  PageMap map;
  InPorts in;
  OutPorts out;
  Z80Core cpu;
};

struct CostCase {
  const char* name;
  std::vector<uint8_t> code;
  uint8_t f;  // flags before the instruction
  int tstates;
  int fetches;  // opcode fetches (R advance)
};

TEST_F(Z80CoreTest, InstructionCostsAndRefresh) {
  const uint8_t Z = kFlagZ;
  const std::vector<CostCase> cases = {
      {"nop", {0x00}, 0, 5, 1},
      {"ld b,c", {0x41}, 0, 5, 1},
      {"ld b,n", {0x06, 0x12}, 0, 8, 1},
      {"ld a,(hl)", {0x7E}, 0, 8, 1},
      {"inc bc", {0x03}, 0, 7, 1},
      {"add hl,bc", {0x09}, 0, 12, 1},
      {"ld (nn),hl", {0x22, 0x00, 0x80}, 0, 17, 1},
      {"jp nn", {0xC3, 0x03, 0x01}, 0, 11, 1},
      {"jr taken", {0x18, 0x00}, 0, 13, 1},
      {"jr nz not taken", {0x20, 0x00}, Z, 8, 1},
      {"djnz taken", {0x06, 0x02, 0x10, 0x00}, 0, 8 + 14, 2},
      {"djnz not taken", {0x06, 0x01, 0x10, 0x00}, 0, 8 + 9, 2},
      {"call + ret", {0xCD, 0x05, 0x01, 0x76, 0x00, 0xC9}, 0, 18 + 11, 2},
      {"call nz not taken", {0xC4, 0x00, 0x20}, Z, 11, 1},
      {"call z taken + ret", {0xCC, 0x05, 0x01, 0x76, 0x00, 0xC9}, Z, 18 + 11, 2},
      {"ret z taken", {0xCD, 0x05, 0x01, 0x76, 0x00, 0xC8}, Z, 18 + 12, 2},
      {"ret nz not taken", {0xC0}, Z, 6, 1},
      {"rst 38h + ret", {0xFF}, 0, 12, 1},  // 0038h holds HALT: only the RST is counted
      {"push + pop", {0xC5, 0xD1}, 0, 12 + 11, 2},
      {"ex (sp),hl", {0xE3}, 0, 20, 1},
      {"in a,(n)", {0xDB, 0x10}, 0, 12, 1},
      {"out (n),a", {0xD3, 0x10}, 0, 12, 1},
      {"rlc b", {0xCB, 0x00}, 0, 10, 2},
      {"rlc (hl)", {0xCB, 0x06}, 0, 17, 2},
      {"bit 0,(hl)", {0xCB, 0x46}, 0, 14, 2},
      {"set 7,(hl)", {0xCB, 0xFE}, 0, 17, 2},
      {"neg", {0xED, 0x44}, 0, 10, 2},
      {"im 1", {0xED, 0x56}, 0, 10, 2},
      {"ld i,a", {0xED, 0x47}, 0, 11, 2},
      {"ld a,r", {0xED, 0x5F}, 0, 11, 2},
      {"adc hl,bc", {0xED, 0x4A}, 0, 17, 2},
      {"ld (nn),bc", {0xED, 0x43, 0x00, 0x80}, 0, 22, 2},
      {"rrd", {0xED, 0x67}, 0, 20, 2},
      {"in b,(c)", {0xED, 0x40}, 0, 14, 2},
      {"out (c),b", {0xED, 0x41}, 0, 14, 2},
      {"ldi", {0xED, 0xA0}, 0, 18, 2},
      {"cpi", {0xED, 0xA1}, 0, 18, 2},
      {"ini", {0xED, 0xA2}, 0, 18, 2},
      {"outi", {0xED, 0xA3}, 0, 18, 2},
      {"ed nop", {0xED, 0x00}, 0, 10, 2},
      {"ld b,(ix+1)", {0xDD, 0x46, 0x01}, 0, 21, 2},
      {"add a,(iy+1)", {0xFD, 0x86, 0x01}, 0, 21, 2},
      {"inc (ix+1)", {0xDD, 0x34, 0x01}, 0, 25, 2},
      {"ld (ix+1),n", {0xDD, 0x36, 0x01, 0x55}, 0, 21, 2},
      {"ld ix,nn", {0xDD, 0x21, 0x00, 0x80}, 0, 16, 2},
      {"add ix,bc", {0xDD, 0x09}, 0, 17, 2},
      {"inc ix", {0xDD, 0x23}, 0, 12, 2},
      {"push ix + pop iy", {0xDD, 0xE5, 0xFD, 0xE1}, 0, 17 + 16, 4},
      {"ex (sp),ix", {0xDD, 0xE3}, 0, 25, 2},
      {"ld sp,ix", {0xDD, 0xF9}, 0, 12, 2},
      {"ld b,ixh", {0xDD, 0x44}, 0, 10, 2},
      {"ld ixh,n", {0xDD, 0x26, 0x12}, 0, 13, 2},
      {"rlc (ix+1)", {0xDD, 0xCB, 0x01, 0x06}, 0, 25, 2},
      {"bit 0,(iy+1)", {0xFD, 0xCB, 0x01, 0x46}, 0, 22, 2},
      {"dd dd ld ix,nn", {0xDD, 0xDD, 0x21, 0x00, 0x80}, 0, 5 + 16, 3},
      {"dd inc a", {0xDD, 0x3C}, 0, 5 + 5, 2},
      {"dd 64 (no-op)", {0xDD, 0x64}, 0, 10, 2},
      {"fd 6d (no-op)", {0xFD, 0x6D}, 0, 10, 2},
      {"ei with iff off + di", {0xFB, 0xF3}, 0, 0 + 5, 2},
      {"di", {0xF3}, 0, 5, 1},
      {"ei with iff on", {0xFB, 0xFB, 0xF3}, 0, 0 + 5 + 5, 3},
      {"ld a,(nn)", {0x3A, 0x00, 0x80}, 0, 14, 1},
      {"ld (nn),a", {0x32, 0x00, 0x80}, 0, 14, 1},
      {"call + retn", {0xCD, 0x05, 0x01, 0x76, 0x00, 0xED, 0x45}, 0, 18 + 16, 3},
      {"call + reti", {0xCD, 0x05, 0x01, 0x76, 0x00, 0xED, 0x4D}, 0, 18 + 16, 3},
      {"ld ix,0038h + jp (ix)", {0xDD, 0x21, 0x38, 0x00, 0xDD, 0xE9}, 0, 16 + 10, 4},
      {"pop ix", {0xDD, 0xE1}, 0, 16, 2},
      {"set 0,(ix+1)", {0xDD, 0xCB, 0x01, 0xC6}, 0, 25, 2},
      {"res 0,(iy+1),b", {0xFD, 0xCB, 0x01, 0x80}, 0, 25, 2},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::fill(ram.begin(), ram.end(), 0);
    ram[0x0038] = 0x76;
    for (size_t i = 0; i < c.code.size(); ++i) ram[0x0100 + i] = c.code[i];
    if (ram[0x0100 + c.code.size()] == 0) ram[0x0100 + c.code.size()] = 0x76;
    cpu.Regs.SetF(c.f);
    cpu.Regs.HL = 0x8000;
    cpu.Regs.IX = cpu.Regs.IY = 0x8000;
    cpu.Regs.BC = 0x0105;  // keeps the block instructions from repeating
    const uint8_t r0 = RCount();
    EXPECT_EQ(RunToHalt(), c.tstates);
    EXPECT_EQ((RCount() - r0 - 1) & 0x7F, c.fetches);  // the stopping HALT is one fetch too
  }
}

// Flag results worked out by hand from the Z80's documented behaviour (S Z Y H X P/V N C =
// 80 40 20 10 08 04 02 01; Y and X copy bits 5 and 3 of the result, of the operand for CP).
// Each case runs its code with A, B and F preset and checks A, B and F afterwards.
TEST_F(Z80CoreTest, FlagResultsOfArithmeticLogicAndRotates) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Code;
    uint8_t A, B, FlagsIn;
    uint8_t ResultA, ResultB, Flags;
  };
  const TCase cases[] = {
      {"add half carry", {0x80}, 0x0F, 0x01, 0x00, 0x10, 0x01, 0x10},
      {"add overflow", {0x80}, 0x7F, 0x01, 0x00, 0x80, 0x01, 0x94},
      {"add carry to zero", {0x80}, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x51},
      {"add bits 5 and 3", {0x80}, 0x10, 0x18, 0xFF, 0x28, 0x18, 0x28},
      {"adc carry in", {0x88}, 0x0E, 0x01, 0x01, 0x10, 0x01, 0x10},
      {"adc overflow", {0x88}, 0x7F, 0x00, 0x01, 0x80, 0x00, 0x94},
      {"sub half borrow", {0x90}, 0x10, 0x01, 0x00, 0x0F, 0x01, 0x1A},
      {"sub overflow", {0x90}, 0x80, 0x01, 0x00, 0x7F, 0x01, 0x3E},
      {"sub borrow", {0x90}, 0x00, 0x01, 0x00, 0xFF, 0x01, 0xBB},
      {"sbc to zero", {0x98}, 0x10, 0x0F, 0x01, 0x00, 0x0F, 0x52},
      {"cp bits 5 and 3 from operand", {0xB8}, 0x05, 0x28, 0x00, 0x05, 0x28, 0xBB},
      {"cp equal", {0xB8}, 0x42, 0x42, 0x01, 0x42, 0x42, 0x42},
      {"and to zero", {0xA0}, 0xF0, 0x0F, 0x01, 0x00, 0x0F, 0x54},
      {"and sign, even parity", {0xA0}, 0xFF, 0x81, 0x00, 0x81, 0x81, 0x94},
      {"or clears carry", {0xB0}, 0x01, 0x02, 0x11, 0x03, 0x02, 0x04},
      {"xor odd parity", {0xA8}, 0xFF, 0x7F, 0x10, 0x80, 0x7F, 0x80},
      {"neg 80h", {0xED, 0x44}, 0x80, 0x00, 0x00, 0x80, 0x00, 0x87},
      {"neg 1", {0xED, 0x44}, 0x01, 0x00, 0x00, 0xFF, 0x00, 0xBB},
      {"inc half carry keeps C", {0x04}, 0x00, 0x0F, 0x01, 0x00, 0x10, 0x11},
      {"inc overflow", {0x04}, 0x00, 0x7F, 0x00, 0x00, 0x80, 0x94},
      {"inc to zero keeps no C", {0x04}, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x50},
      {"dec half borrow keeps C", {0x05}, 0x00, 0x10, 0x01, 0x00, 0x0F, 0x1B},
      {"dec overflow", {0x05}, 0x00, 0x80, 0x00, 0x00, 0x7F, 0x3E},
      {"dec to zero", {0x05}, 0x00, 0x01, 0x00, 0x00, 0x00, 0x42},
      {"daa after add, low digit", {0x80, 0x27}, 0x15, 0x27, 0x00, 0x42, 0x27, 0x14},
      {"daa after add, carry out", {0x80, 0x27}, 0x99, 0x01, 0x00, 0x00, 0x01, 0x55},
      {"daa after sub", {0x90, 0x27}, 0x47, 0x28, 0x00, 0x19, 0x28, 0x0A},
      {"rlca keeps S Z P/V, clears H", {0x07}, 0x81, 0x00, 0xD4, 0x03, 0x00, 0xC5},
      {"rrca", {0x0F}, 0x01, 0x00, 0x00, 0x80, 0x00, 0x01},
      {"rla sets no Z", {0x17}, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01},
      {"rra carry in", {0x1F}, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01},
      {"rlc b", {0xCB, 0x00}, 0x00, 0x80, 0x00, 0x00, 0x01, 0x01},
      {"rl b to zero", {0xCB, 0x10}, 0x00, 0x80, 0x00, 0x00, 0x00, 0x45},
      {"sra b keeps bit 7", {0xCB, 0x28}, 0x00, 0x81, 0x00, 0x00, 0xC0, 0x85},
      {"sll b sets bit 0", {0xCB, 0x30}, 0x00, 0x80, 0x00, 0x00, 0x01, 0x01},
      {"srl b to zero", {0xCB, 0x38}, 0x00, 0x01, 0x10, 0x00, 0x00, 0x45},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    std::fill(ram.begin(), ram.end(), 0);
    for (size_t i = 0; i < c.Code.size(); ++i) ram[0x0100 + i] = c.Code[i];
    ram[0x0100 + c.Code.size()] = 0x76;
    cpu.Regs.SetA(c.A);
    cpu.Regs.SetF(c.FlagsIn);
    cpu.Regs.BC = uint16_t(c.B << 8);
    RunToHalt();
    EXPECT_EQ(cpu.Regs.A(), c.ResultA);
    EXPECT_EQ(cpu.Regs.BC >> 8, c.ResultB);
    EXPECT_EQ(cpu.Regs.F(), c.Flags) << std::hex << int(cpu.Regs.F());
  }
}

TEST_F(Z80CoreTest, RefreshRegisterKeepsBit7AndLdRaRestartsCounter) {
  // ld a,80h+05h; ld r,a; nop; nop; ld a,r; halt
  Put(0x100, {0x3E, 0x85, 0xED, 0x4F, 0x00, 0x00, 0xED, 0x5F, 0x76});
  RunToHalt();
  EXPECT_EQ(cpu.Regs.A(), 0x85 + 4);  // two NOPs and the two fetches of LD A,R
  EXPECT_EQ(cpu.Regs.R, 0x85 + 5);    // ... and the HALT
  // The counter wraps within 7 bits and never touches bit 7.
  cpu.Regs.R = 0xFF;
  cpu.Regs.PC = 0x200;
  cpu.StopRequest = 0;
  Put(0x200, {0x00, 0x76});
  RunToHalt();
  EXPECT_EQ(cpu.Regs.R, 0x81);
}

TEST_F(Z80CoreTest, PrefixChainsAndIndexForms) {
  // fd dd 21 34 12: the last prefix wins (IX); dd cb 02 00: rlc (ix+2) also copied into B
  Put(0x100, {0xFD, 0xDD, 0x21, 0x00, 0x90, 0xDD, 0xCB, 0x02, 0x00, 0x76});
  ram[0x9002] = 0x81;
  RunToHalt();
  EXPECT_EQ(cpu.Regs.IX, 0x9000);
  EXPECT_EQ(cpu.Regs.IY, 0x0000);
  EXPECT_EQ(ram[0x9002], 0x03);
  EXPECT_EQ(cpu.Regs.BC >> 8, 0x03);
  // dd 3c: INC A after a NOP prefix; dd 2c: INC IXl; fd 7c: LD A,IYh
  cpu.StopRequest = 0;
  cpu.Regs.PC = 0x200;
  cpu.Regs.IY = 0x4700;
  Put(0x200, {0xDD, 0x3C, 0xDD, 0x2C, 0xFD, 0x84, 0x76});
  cpu.Regs.SetA(1);
  RunToHalt();
  EXPECT_EQ(cpu.Regs.IX, 0x9001);
  EXPECT_EQ(cpu.Regs.A(), 2 + 0x47);
}

TEST_F(Z80CoreTest, EdNoOperationsChangeNothingButRefresh) {
  for (uint8_t op : {0x00, 0x3F, 0x77, 0x7F, 0x80, 0xA4, 0xBF, 0xC0, 0xFF}) {
    SCOPED_TRACE(int(op));
    SetUp();
    Put(0x100, {0xED, op, 0x76});
    cpu.Regs.AF = 0x1234;
    cpu.Regs.BC = 0x5678;
    cpu.Regs.HL = 0x9ABC;
    const Z80Registers before = cpu.Regs;
    EXPECT_EQ(RunToHalt(), 10);
    EXPECT_EQ(cpu.Regs.AF, before.AF);
    EXPECT_EQ(cpu.Regs.BC, before.BC);
    EXPECT_EQ(cpu.Regs.HL, before.HL);
    EXPECT_EQ(cpu.Regs.PC, 0x103);
    EXPECT_EQ(cpu.Regs.R & 0x7F, 3);
  }
}

TEST_F(Z80CoreTest, UndocumentedEdForms) {
  // ed 4e: IM 3; ed 70: IN (C) flags only; ed 71: OUT (C),0; ed 4c: NEG
  uint8_t written = 0xEE;
  out.Set(
      0x20, [](void* ctx, uint8_t, uint8_t v) { *static_cast<uint8_t*>(ctx) = v; }, &written);
  in.Set(
      0x20, [](void*, uint16_t) -> uint8_t { return 0x00; }, nullptr);
  Put(0x100, {0xED, 0x4E, 0xED, 0x70, 0xED, 0x71, 0x3E, 0x01, 0xED, 0x4C, 0x76});
  cpu.Regs.BC = 0x0020;
  RunToHalt();
  EXPECT_EQ(cpu.IM, 3);
  EXPECT_EQ(written, 0x00);
  EXPECT_EQ(cpu.Regs.A(), 0xFF);
}

TEST_F(Z80CoreTest, BitHlTakesUndocumentedFlagsFromMemptr) {
  // ld hl,07FFh; ld bc,1; add hl,bc (MEMPTR = 0800h); bit 3,(hl)
  Put(0x100, {0x21, 0xFF, 0x07, 0x01, 0x01, 0x00, 0x09, 0xCB, 0x5E, 0x76});
  RunToHalt();
  EXPECT_EQ(cpu.Regs.F() & (kFlagY | kFlagX), kFlagX);
  EXPECT_TRUE(cpu.Regs.F() & kFlagZ);
}

// A tiny scanline loop as the emulator shell runs it: one slice, then EI-pending or the end of
// the line with an interrupt when enabled.
struct LineLoop {
  Z80Core& cpu;
  bool irq = false;
  void Line(int32_t t = 228) {
    cpu.RunLine(t);
    if (cpu.EIPending) {
      cpu.ResumeAfterEI();
      if (cpu.IFF && irq) cpu.AcceptInterrupt();
    }
  }
};

TEST_F(Z80CoreTest, EiAcceptsPendingInterruptAfterTheNextInstruction) {
  bool irq = true;
  cpu.Interrupt = {[](void* ctx) { return *static_cast<bool*>(ctx); }, &irq};
  cpu.IM = 1;
  Put(0x100, {0xFB, 0x3C, 0x3C, 0x3C});  // ei; inc a; inc a; inc a
  cpu.Budget = 0;
  cpu.RunLine(228);
  EXPECT_EQ(cpu.EIPending, 2);
  EXPECT_EQ(cpu.Regs.PC, 0x102);  // exactly one instruction after EI
  EXPECT_EQ(cpu.Regs.A(), 1);
  EXPECT_EQ(cpu.SavedBudget, 228);  // EI itself cost nothing
  cpu.ResumeAfterEI();
  EXPECT_EQ(cpu.Budget, 228 - 5);
  cpu.AcceptInterrupt();
  EXPECT_EQ(cpu.Regs.PC, 0x0038);
  EXPECT_EQ(StackWord(), 0x102);
  EXPECT_EQ(cpu.IFF, 0);
  EXPECT_EQ(cpu.Budget, 228 - 5 - 18);
}

TEST_F(Z80CoreTest, StopRightAfterEiKeepsTheWholeLineRemainder) {
  bool irq = true;
  cpu.Interrupt = {[](void* ctx) { return *static_cast<bool*>(ctx); }, &irq};
  cpu.Breakpoints = {[](void*, uint16_t a) { return a == 0x101; }, nullptr};
  Put(0x100, {0xFB, 0x6D});  // ei; breakpoint
  cpu.RunLine(228);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x101);
  EXPECT_EQ(cpu.EIPending, 0);
  EXPECT_EQ(cpu.Budget, 228);
}

TEST_F(Z80CoreTest, EiFollowedByDiTakesNoInterrupt) {
  bool irq = true;
  cpu.Interrupt = {[](void* ctx) { return *static_cast<bool*>(ctx); }, &irq};
  LineLoop loop{cpu, true};
  Put(0x100, {0xFB, 0xF3, 0x00, 0x00});  // ei; di
  loop.Line();
  EXPECT_EQ(cpu.Regs.PC, 0x102);
  EXPECT_EQ(cpu.IFF, 0);
  EXPECT_EQ(cpu.EIPending, 0);
  // Without a pending interrupt EI just runs on.
  irq = false;
  cpu.Regs.PC = 0x100;
  cpu.Budget = 0;
  cpu.RunLine(20);
  EXPECT_EQ(cpu.EIPending, 0);
  EXPECT_GT(cpu.Regs.PC, 0x102);
}

TEST_F(Z80CoreTest, InterruptEnableWrittenThroughAPortActsLikeEi) {
  // The video chip's interrupt enable, written while its frame flag is set: the interrupt comes
  // after the instruction that follows the OUT.
  out.Set(
      0x99, [](void* ctx, uint8_t, uint8_t) { static_cast<Z80Core*>(ctx)->RequestInterruptAfterNext(); },
      &cpu);
  Put(0x100, {0xD3, 0x99, 0x3C, 0x3C, 0x3C});  // out (99h),a; inc a; inc a
  cpu.IFF = 1;
  cpu.IM = 1;
  cpu.RunLine(228);
  EXPECT_EQ(cpu.EIPending, 2);
  EXPECT_EQ(cpu.Regs.PC, 0x103);
  EXPECT_EQ(cpu.Regs.A(), 1);
  cpu.ResumeAfterEI();
  EXPECT_EQ(cpu.Budget, 228 - 12 - 5);
  cpu.AcceptInterrupt();
  EXPECT_EQ(StackWord(), 0x103);
}

TEST_F(Z80CoreTest, HaltWithInterruptsEnabledWaitsForTheInterrupt) {
  Put(0x100, {0x76, 0x3C});
  cpu.IFF = 1;
  cpu.IM = 1;
  for (int line = 0; line < 3; ++line) cpu.RunLine(228);
  EXPECT_EQ(cpu.Halted, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x100);
  EXPECT_EQ(cpu.StopRequest, 0);
  EXPECT_LT(cpu.Budget, 0);  // the rest of each line is skipped
  cpu.AcceptInterrupt();
  EXPECT_EQ(cpu.Halted, 0);
  EXPECT_EQ(StackWord(), 0x101);
  EXPECT_EQ(cpu.Regs.PC, 0x38);
}

TEST_F(Z80CoreTest, HaltWithInterruptsDisabledBreaksIntoTheDebugger) {
  Put(0x100, {0x00, 0x76, 0x00});
  cpu.RunLine(228);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x102);
  EXPECT_EQ(cpu.Halted, 0);
}

TEST_F(Z80CoreTest, InterruptModeTwoReadsTheVectorAtIFE) {
  cpu.IM = 2;
  cpu.IFF = 1;
  cpu.Regs.I = 0x40;
  ram[0x40FE] = 0x34;
  ram[0x40FF] = 0x12;
  cpu.Budget = 100;
  cpu.AcceptInterrupt();
  EXPECT_EQ(cpu.Regs.PC, 0x1234);
  EXPECT_EQ(StackWord(), 0x0100);
  EXPECT_EQ(cpu.Budget, 100 - 24);
  EXPECT_EQ(cpu.Regs.R & 0x7F, 1);
}

TEST_F(Z80CoreTest, BudgetOverrunCarriesIntoTheNextSlice) {
  std::fill(ram.begin() + 0x100, ram.begin() + 0x200, 0x00);  // NOPs
  cpu.Budget = 0;
  cpu.RunLine(10);  // 10, 5, 0, -5: three NOPs
  EXPECT_EQ(cpu.Regs.PC, 0x103);
  EXPECT_EQ(cpu.Budget, -5);
  cpu.RunLine(20);  // starts with 15: four NOPs
  EXPECT_EQ(cpu.Regs.PC, 0x107);
  EXPECT_EQ(cpu.Budget, -5);
  EXPECT_EQ(cpu.TStates, 35u);
  // Trace: one instruction whatever the budget.
  EXPECT_EQ(cpu.ExecuteOne(), 5);
  EXPECT_EQ(cpu.Regs.PC, 0x108);
  EXPECT_EQ(cpu.Budget, -5);
}

TEST_F(Z80CoreTest, LdirWithZeroCountCopies64KAcrossManySlices) {
  std::vector<uint8_t> target(0x10000, 0);
  for (int p = 0; p < 8; ++p) map.SetWrite(p, target.data() + p * 0x2000);
  for (size_t i = 0; i < ram.size(); ++i) ram[i] = uint8_t(i * 7 + (i >> 8));
  Put(0x100, {0xED, 0xB0, 0x76});  // ldir; halt
  cpu.Regs.HL = 0x0000;
  cpu.Regs.DE = 0x0000;
  cpu.Regs.BC = 0x0000;
  int lines = 0;
  for (; lines < 100000 && !cpu.StopRequest; ++lines) cpu.RunLine(228);
  EXPECT_EQ(target, ram);
  EXPECT_EQ(cpu.Regs.BC, 0);
  EXPECT_EQ(cpu.Regs.HL, 0);
  EXPECT_EQ(cpu.Regs.DE, 0);
  EXPECT_FALSE(cpu.Regs.F() & kFlagPV);
  EXPECT_EQ(cpu.TStates, 65535u * 23 + 18 + 5);
  EXPECT_GT(lines, 65536 * 23 / 228 - 2);
  EXPECT_EQ(cpu.Regs.R & 0x7F, (2 * 65536 + 1) & 0x7F);
}

TEST_F(Z80CoreTest, BlockMovesMatchByteByByteCopies) {
  struct Move {
    uint16_t hl, de, bc;
    bool down;
  };
  const Move moves[] = {
      {0x8000, 0x8001, 0x0100, false},  // overlapping by one byte: the first byte fills the range
      {0x8001, 0x8000, 0x0100, false},  // overlapping the other way: an ordinary move
      {0x8000, 0x8003, 0x0300, false},  // a 3-byte pattern repeated
      {0x9000, 0x8FFF, 0x0100, true},   // LDDR overlapping by one byte
      {0x9000, 0x8FFD, 0x0300, true},  {0x3F00, 0x5FF0, 0x2345, false},  // crossing 8 KB pages on both sides
      {0x2010, 0x8100, 0x0400, true},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.hl);
    SetUp();
    for (size_t i = 0; i < ram.size(); ++i) ram[i] = uint8_t(i ^ (i >> 7));
    std::vector<uint8_t> expect = ram;
    uint16_t s = m.hl, d = m.de;
    for (uint32_t n = m.bc; n; --n) {
      expect[d] = expect[s];
      s = uint16_t(m.down ? s - 1 : s + 1);
      d = uint16_t(m.down ? d - 1 : d + 1);
    }
    Put(0x100, {0xED, uint8_t(m.down ? 0xB8 : 0xB0), 0x76});
    expect[0x100] = ram[0x100];
    expect[0x101] = ram[0x101];
    expect[0x102] = ram[0x102];
    cpu.Regs.HL = m.hl;
    cpu.Regs.DE = m.de;
    cpu.Regs.BC = m.bc;
    EXPECT_EQ(RunToHalt(228), int(m.bc) * 23 - 5);
    EXPECT_EQ(ram, expect);
    EXPECT_EQ(cpu.Regs.HL, s);
    EXPECT_EQ(cpu.Regs.DE, d);
    EXPECT_EQ(cpu.Regs.BC, 0);
  }
}

TEST_F(Z80CoreTest, BlockOutputAndInputRepeatOneIterationPerExecution) {
  std::vector<uint8_t> written;
  out.Set(
      0x98, [](void* ctx, uint8_t, uint8_t v) { static_cast<std::vector<uint8_t>*>(ctx)->push_back(v); },
      &written);
  uint8_t next = 0x40;
  in.Set(
      0x98, [](void* ctx, uint16_t) -> uint8_t { return (*static_cast<uint8_t*>(ctx))++; }, &next);
  Put(0x8000, {0x11, 0x22, 0x33});
  // ld hl,8000h; ld bc,0398h; otir; ld hl,9000h; ld b,2; inir; halt
  Put(0x100,
      {0x21, 0x00, 0x80, 0x01, 0x98, 0x03, 0xED, 0xB3, 0x21, 0x00, 0x90, 0x06, 0x02, 0xED, 0xB2, 0x76});
  EXPECT_EQ(RunToHalt(), 11 + 11 + (23 + 23 + 18) + 11 + 8 + (23 + 18));
  EXPECT_EQ(written, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
  EXPECT_EQ(ram[0x9000], 0x40);
  EXPECT_EQ(ram[0x9001], 0x41);
  EXPECT_EQ(cpu.Regs.HL, 0x9002);
  EXPECT_EQ(cpu.Regs.BC, 0x0098);
  EXPECT_TRUE(cpu.Regs.F() & kFlagZ);
}

TEST_F(Z80CoreTest, CpirSearchesInOneInstruction) {
  const char text[] = "hello, world";
  std::memcpy(&ram[0x8000], text, sizeof text);
  Put(0x100, {0x3E, 'w', 0xED, 0xB1, 0x76});  // ld a,'w'; cpir
  cpu.Regs.HL = 0x8000;
  cpu.Regs.BC = 0x0100;
  EXPECT_EQ(RunToHalt(), 8 + 18);
  EXPECT_EQ(cpu.Regs.HL, 0x8008);
  EXPECT_EQ(cpu.Regs.BC, 0x0100 - 8);
  EXPECT_TRUE(cpu.Regs.F() & kFlagZ);
  EXPECT_TRUE(cpu.Regs.F() & kFlagPV);
  EXPECT_EQ(cpu.Regs.R & 0x7F, 1 + 2 * 8 + 1);
}

TEST_F(Z80CoreTest, BreakpointOpcodeStopsOnlyWhenListed) {
  std::vector<uint16_t> listed = {0x0101};
  cpu.Breakpoints = {[](void* ctx, uint16_t a) {
                       for (uint16_t b : *static_cast<std::vector<uint16_t>*>(ctx))
                         if (a == b) return true;
                       return false;
                     },
                     &listed};
  Put(0x100, {0x00, 0x6D, 0x6D, 0x76});
  cpu.Budget = 0;
  cpu.RunLine(228);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x0101);  // on the breakpoint, not executed
  EXPECT_EQ(cpu.Budget, 228 - 5);  // the rest of the line is kept
  // Unlisted: an ordinary LD L,L.
  listed.clear();
  cpu.StopRequest = 0;
  cpu.Regs.HL = 0x1234;
  EXPECT_EQ(RunToHalt(), 10);
  EXPECT_EQ(cpu.Regs.HL, 0x1234);
  EXPECT_EQ(cpu.Regs.PC, 0x0104);
}

TEST_F(Z80CoreTest, StopAddressStopsBeforeTheInstruction) {
  // ld a,1; jp 0110h ... 0110h: inc a; inc a; halt
  Put(0x100, {0x3E, 0x01, 0xC3, 0x10, 0x01});
  Put(0x110, {0x3C, 0x3C, 0x76});
  cpu.StopAddressSet = true;
  cpu.StopAddress = 0x111;
  cpu.RunLine(228);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x111);
  EXPECT_EQ(cpu.Regs.A(), 2);
  EXPECT_EQ(cpu.Budget, 228 - 8 - 11 - 5);
  // Already standing on the stop address: nothing runs.
  cpu.StopRequest = 0;
  const uint64_t t = cpu.TStates;
  cpu.RunLine(0);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.TStates, t);
  EXPECT_EQ(cpu.Regs.PC, 0x111);
  // Not a stop inside an instruction: 0112h is the operand of LD A,n here.
  cpu.StopRequest = 0;
  cpu.Regs.PC = 0x100;
  Put(0x110, {0x00, 0x3E, 0x05, 0x76});
  cpu.StopAddress = 0x112;
  cpu.Budget = 0;
  cpu.RunLine(228);
  EXPECT_EQ(cpu.Regs.PC, 0x114);
  EXPECT_EQ(cpu.Regs.A(), 5);
}

struct HookLog {
  std::vector<std::pair<uint16_t, uint8_t>> banks, diskWrites;
  uint16_t lastPc = 0;
};

TEST_F(Z80CoreTest, DeviceHooksAreReachedOnlyByAccumulatorLoadsAndStores) {
  HookLog log;
  cpu.Hooks.Ctx = &log;
  cpu.Hooks.BankSwitch = [](void* ctx, uint16_t a, uint8_t v, uint16_t pc) {
    auto* l = static_cast<HookLog*>(ctx);
    l->banks.push_back({a, v});
    l->lastPc = pc;
    return true;
  };
  cpu.Hooks.DiskWrite = [](void* ctx, uint16_t a, uint8_t v) {
    if (a < 0x7FF8) return false;
    static_cast<HookLog*>(ctx)->diskWrites.push_back({a, v});
    return true;
  };
  cpu.Hooks.DiskRead = [](void*, uint16_t a, uint8_t* v) {
    if (a < 0x7FF8) return false;
    *v = 0x5A;
    return true;
  };
  map.Hooks[3] = kHookCartridge | kHookDisk;  // 6000h-7FFFh
  Put(0x100, {
                 0x3E, 0x05,              // ld a,5
                 0x32, 0x00, 0x60,        // ld (6000h),a      -> bank switch
                 0x32, 0x01, 0x60,        // ld (6001h),a      -> memory (not a multiple of 800h)
                 0x21, 0x00, 0x70,        // ld hl,7000h
                 0x77,                    // ld (hl),a         -> memory
                 0x01, 0xF8, 0x7F,        // ld bc,7FF8h
                 0x02,                    // ld (bc),a         -> disk register
                 0x3A, 0xF9, 0x7F,        // ld a,(7FF9h)      -> disk register
                 0x21, 0xF8, 0x7F, 0x46,  // ld hl,7FF8h; ld b,(hl) -> memory
                 0x76,
             });
  ram[0x7FF8] = 0x11;
  RunToHalt();
  ASSERT_EQ(log.banks.size(), 1u);
  EXPECT_EQ(log.banks[0], std::make_pair(uint16_t(0x6000), uint8_t(5)));
  EXPECT_EQ(log.lastPc, 0x102);
  EXPECT_EQ(ram[0x6001], 5);
  EXPECT_EQ(ram[0x7000], 5);
  EXPECT_EQ(ram[0x6000], 0);
  ASSERT_EQ(log.diskWrites.size(), 1u);
  EXPECT_EQ(log.diskWrites[0].first, 0x7FF8);
  EXPECT_EQ(cpu.Regs.A(), 0x5A);
  EXPECT_EQ(cpu.Regs.BC >> 8, 0x11);
}

// Every kind of store into a page flagged for a mapper goes to the mapper hook, never to memory.
TEST_F(Z80CoreTest, EveryStoreIntoAMapperPageReachesTheHook) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Code;  // runs with HL=8001h DE=8002h BC=0003h IX=8000h SP=8002h A=11h
    std::vector<std::pair<uint16_t, uint8_t>> Stores;
  } cases[] = {
      {"ld (hl),a", {0x77}, {{0x8001, 0x11}}},
      {"ld (hl),n", {0x36, 0x22}, {{0x8001, 0x22}}},
      {"ld (de),a", {0x12}, {{0x8002, 0x11}}},
      {"ld (nn),a", {0x32, 0x23, 0x81}, {{0x8123, 0x11}}},
      {"ld (nn),a at 8000h", {0x32, 0x00, 0x80}, {{0x8000, 0x11}}},
      {"ld (ix+5),b", {0xDD, 0x70, 0x05}, {{0x8005, 0x00}}},
      {"ld (nn),hl", {0x22, 0x10, 0x80}, {{0x8010, 0x01}, {0x8011, 0x80}}},
      {"push de", {0xD5}, {{0x8001, 0x80}, {0x8000, 0x02}}},
      {"inc (hl)", {0x34}, {{0x8001, 0x01}}},
      {"set 7,(hl)", {0xCB, 0xFE}, {{0x8001, 0x80}}},
      {"rld", {0xED, 0x6F}, {{0x8001, 0x01}}},
      {"ldir", {0x21, 0x00, 0x02, 0xED, 0xB0}, {{0x8002, 0xA0}, {0x8003, 0xA1}, {0x8004, 0xA2}}},
  };
  struct TLog {
    std::vector<std::pair<uint16_t, uint8_t>> Stores;
  } log;
  for (const TCase& c : cases) {
    SetUp();
    cpu.Hooks.Ctx = &log;
    cpu.Hooks.MapperWrite = [](void* ctx, uint16_t a, uint8_t v) {
      static_cast<TLog*>(ctx)->Stores.push_back({a, v});
      return false;
    };
    map.Hooks[4] = kHookMapperWrite;  // 8000h-9FFFh
    log.Stores.clear();
    Put(0x200, {0xA0, 0xA1, 0xA2});
    std::vector<uint8_t> code = c.Code;
    code.push_back(0x76);
    for (size_t i = 0; i < code.size(); ++i) ram[0x100 + i] = code[i];
    cpu.Regs.HL = 0x8001;
    cpu.Regs.DE = 0x8002;
    cpu.Regs.BC = 0x0003;
    cpu.Regs.IX = 0x8000;
    cpu.Regs.SP = 0x8002;
    cpu.Regs.SetA(0x11);
    RunToHalt();
    EXPECT_EQ(log.Stores, c.Stores) << c.Name;
    for (uint32_t a = 0x8000; a < 0x8200; ++a) ASSERT_EQ(ram[a], 0) << c.Name << " reached memory at " << a;
  }
  EXPECT_EQ(cpu.Regs.BC, 0);  // the LDIR ran to its end one store at a time
  EXPECT_EQ(cpu.Regs.DE, 0x8005);
}

// A store that switches the bank the program runs in: the next instruction comes from the new bank.
TEST_F(Z80CoreTest, ABankSwitchUnderThePcTakesEffectAtTheNextInstruction) {
  std::vector<uint8_t> other(0x2000, 0);
  struct TRig {
    PageMap* Map;
    uint8_t* Other;
  } rig{&map, other.data()};
  cpu.Hooks.Ctx = &rig;
  cpu.Hooks.MapperWrite = [](void* ctx, uint16_t, uint8_t) {
    auto* r = static_cast<TRig*>(ctx);
    r->Map->SetRead(4, r->Other);
    return true;
  };
  map.Hooks[4] = kHookMapperWrite;
  cpu.Regs.PC = 0x8100;
  Put(0x8100, {0x77, 0x06, 0x11, 0x76});  // ld (hl),a; ld b,11h; halt
  other[0x101] = 0x06;                    // the new bank: ld b,77h; halt
  other[0x102] = 0x77;
  other[0x103] = 0x76;
  cpu.Regs.HL = 0x8000;
  RunToHalt();
  EXPECT_EQ(cpu.Regs.BC >> 8, 0x77);
}

TEST_F(Z80CoreTest, PortHandlersGetTheirAddressesAndCanStopTheSlice) {
  struct Io {
    uint16_t inPort = 0;
    uint8_t outPort = 0, outValue = 0;
    Z80Core* cpu = nullptr;
  } io;
  io.cpu = &cpu;
  in.Set(
      0x98,
      [](void* ctx, uint16_t port) -> uint8_t {
        static_cast<Io*>(ctx)->inPort = port;
        return 0x42;
      },
      &io);
  out.Set(
      0x99,
      [](void* ctx, uint8_t port, uint8_t v) {
        auto* s = static_cast<Io*>(ctx);
        s->outPort = port;
        s->outValue = v;
        s->cpu->StopRequest = 1;  // as the "Halt" choice for illegal ports does
      },
      &io);
  Put(0x100, {0x3E, 0x12, 0xDB, 0x98, 0x01, 0x99, 0x77, 0xED, 0x79, 0x00, 0x00});
  cpu.RunLine(228);
  EXPECT_EQ(io.inPort, 0x1298);
  EXPECT_EQ(io.outPort, 0x99);
  EXPECT_EQ(io.outValue, 0x42);
  EXPECT_EQ(cpu.StopRequest, 1);
  EXPECT_EQ(cpu.Regs.PC, 0x109);                          // ended right after the OUT
  EXPECT_EQ(in.Handler[0x55].Fn(nullptr, 0x1255), 0x55);  // unbound ports read their low byte
}

TEST_F(Z80CoreTest, InstructionsStraddlingTwoSeparatePagesDecodeCorrectly) {
  // Pages 0 and 1 in separate host blocks, so the bytes around 2000h are not contiguous.
  std::vector<uint8_t> low(0x2000, 0), high(0x2000, 0);
  map.SetRead(0, low.data());
  map.SetWrite(0, low.data());
  map.SetRead(1, high.data());
  map.SetWrite(1, high.data());
  low[0x1FFD] = 0x00;  // nop
  low[0x1FFE] = 0xDD;  // ld ix,5678h straddling
  low[0x1FFF] = 0x21;
  high[0x0000] = 0x78;
  high[0x0001] = 0x56;
  high[0x0002] = 0x18;  // jr -6 (back to 1FFEh... when B says so)
  high[0x0003] = 0x02;  // jr +2
  high[0x0006] = 0x76;
  cpu.Regs.PC = 0x1FFD;
  RunToHalt();
  EXPECT_EQ(cpu.Regs.IX, 0x5678);
  EXPECT_EQ(cpu.Regs.PC, 0x2007);
  // A relative jump back across the page edge.
  cpu.StopRequest = 0;
  high[0x0010] = 0x18;
  high[0x0011] = uint8_t(-0x14);  // to 1FFEh
  high[0x0002] = 0x76;
  cpu.Regs.PC = 0x2010;
  cpu.Regs.IX = 0;
  RunToHalt();
  EXPECT_EQ(cpu.Regs.IX, 0x5678);
  EXPECT_EQ(cpu.Regs.PC, 0x2003);
}

TEST_F(Z80CoreTest, ResetKeepsOrClearsTheRecord) {
  cpu.Regs.AF = 0x1234;
  cpu.Regs.PC = 0x4000;
  cpu.IFF = 1;
  cpu.Halted = 1;
  cpu.Reset();
  EXPECT_EQ(cpu.Regs.PC, 0);
  EXPECT_EQ(cpu.Regs.AF, 0x1234);
  EXPECT_EQ(cpu.IFF, 0);
  EXPECT_EQ(cpu.Halted, 0);
  cpu.Reset(true);
  EXPECT_EQ(cpu.Regs.AF, 0);
  static_assert(offsetof(Z80Registers, R) == 8 && offsetof(Z80Registers, I) == 9);
  static_assert(offsetof(Z80Registers, PC) == 16 && offsetof(Z80Registers, HL_) == 24);
}

}  // namespace
