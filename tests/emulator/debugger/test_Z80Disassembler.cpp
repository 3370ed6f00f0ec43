// The debugger's disassembler: sample texts of every group, and a sweep over all opcodes
// (with every prefix) that checks each gives a text and a length of 1-4 bytes, and that the
// length agrees with how far the CPU core moves the PC.
#include <gtest/gtest.h>

#include <vector>

#include "emulator/cpu/Z80Core.h"
#include "emulator/debugger/Z80Disassembler.h"

using namespace velmox;

namespace {

// Expected result of one disassembly. Samples that name no target expect Target to be -1, so a
// sample that does name one also asserts where its branch goes.
struct Sample {
  std::vector<uint8_t> bytes;
  const char* text;
  int length;
  int target = -1;
};

// Copies at most four bytes into a zero-filled buffer, so a short sample reads zeros past its end,
// and disassembles as if at addr. Relative targets depend on it: 18 05 at 4000h gives 4000h + 2 +
// 5 = 4007h.
TZ80DisassembledInstruction Dis(const std::vector<uint8_t>& b, uint16_t addr = 0x4000) {
  uint8_t buf[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < b.size() && i < 4; ++i) buf[i] = b[i];
  return TZ80Disassembler::Disassemble(buf, addr);
}

TEST(TZ80Disassembler, SampleTexts) {
  // Relative offsets are signed: 10 FE gives 4002h - 2 = 4000h, and 38 80 gives 4002h - 80h =
  // 3F82h. A DD or FD prefix followed by 3C, DD or ED is expected as a one-byte db of the prefix
  // alone.
  const Sample samples[] = {
      {{0x00}, "nop", 1},
      {{0x3E, 0xFF}, "ld   a,0FFh", 2},
      {{0x06, 0x12}, "ld   b,12h", 2},
      {{0x21, 0x34, 0x12}, "ld   hl,1234h", 3},
      {{0x2A, 0x00, 0xC0}, "ld   hl,(0C000h)", 3},
      {{0x32, 0x00, 0x60}, "ld   (6000h),a", 3},
      {{0x0A}, "ld   a,(bc)", 1},
      {{0x12}, "ld   (de),a", 1},
      {{0x08}, "ex   af,af'", 1},
      {{0x10, 0xFE}, "djnz 4000h", 2, 0x4000},
      {{0x18, 0x05}, "jr   4007h", 2, 0x4007},
      {{0x38, 0x80}, "jr   c,3F82h", 2, 0x3F82},
      {{0x20, 0x00}, "jr   nz,4002h", 2, 0x4002},
      {{0x7E}, "ld   a,(hl)", 1},
      {{0x70}, "ld   (hl),b", 1},
      {{0x76}, "halt", 1},
      {{0x80}, "add  a,b", 1},
      {{0x8E}, "adc  a,(hl)", 1},
      {{0x97}, "sub  a", 1},
      {{0x9A}, "sbc  a,d", 1},
      {{0xA3}, "and  e", 1},
      {{0xAF}, "xor  a", 1},
      {{0xB5}, "or   l", 1},
      {{0xFE, 0x0A}, "cp   0Ah", 2},
      {{0x27}, "daa", 1},
      {{0xC0}, "ret  nz", 1},
      {{0xE8}, "ret  pe", 1},
      {{0xF8}, "ret  m", 1},
      {{0xF2, 0x00, 0x80}, "jp   p,8000h", 3, 0x8000},
      {{0xCC, 0x34, 0x12}, "call z,1234h", 3, 0x1234},
      {{0xCD, 0x5F, 0x00}, "call 005Fh", 3, 0x005F},
      {{0xC3, 0x00, 0x01}, "jp   0100h", 3, 0x0100},
      {{0xE9}, "jp   (hl)", 1},
      {{0xFF}, "rst  38h", 1, 0x38},
      {{0xF5}, "push af", 1},
      {{0xC1}, "pop  bc", 1},
      {{0xD3, 0xA8}, "out  (0A8h),a", 2},
      {{0xDB, 0x99}, "in   a,(99h)", 2},
      {{0xE3}, "ex   (sp),hl", 1},
      {{0xEB}, "ex   de,hl", 1},
      {{0xD9}, "exx", 1},
      {{0xF9}, "ld   sp,hl", 1},
      {{0xCB, 0x00}, "rlc  b", 2},
      {{0xCB, 0x36}, "sll  (hl)", 2},
      {{0xCB, 0x3F}, "srl  a", 2},
      {{0xCB, 0x7E}, "bit  7,(hl)", 2},
      {{0xCB, 0x87}, "res  0,a", 2},
      {{0xCB, 0xD9}, "set  3,c", 2},
      {{0xED, 0x44}, "neg", 2},
      {{0xED, 0x4C}, "neg", 2},
      {{0xED, 0x4D}, "reti", 2},
      {{0xED, 0x45}, "retn", 2},
      {{0xED, 0x5E}, "im   2", 2},
      {{0xED, 0x4E}, "im   0/1", 2},
      {{0xED, 0x47}, "ld   i,a", 2},
      {{0xED, 0x5F}, "ld   a,r", 2},
      {{0xED, 0x78}, "in   a,(c)", 2},
      {{0xED, 0x70}, "in   (c)", 2},
      {{0xED, 0x71}, "out  (c),0", 2},
      {{0xED, 0x52}, "sbc  hl,de", 2},
      {{0xED, 0x7A}, "adc  hl,sp", 2},
      {{0xED, 0x43, 0x00, 0x80}, "ld   (8000h),bc", 4},
      {{0xED, 0x7B, 0x00, 0xF0}, "ld   sp,(0F000h)", 4},
      {{0xED, 0x6F}, "rld", 2},
      {{0xED, 0xB0}, "ldir", 2},
      {{0xED, 0xA1}, "cpi", 2},
      {{0xED, 0xBB}, "otdr", 2},
      {{0xED, 0x77}, "db   0EDh,77h", 2},
      {{0xED, 0x00}, "db   0EDh,00h", 2},
      {{0xDD, 0x21, 0x00, 0x80}, "ld   ix,8000h", 4},
      {{0xFD, 0x7E, 0x05}, "ld   a,(iy+05h)", 3},
      {{0xDD, 0x66, 0xFE}, "ld   h,(ix-02h)", 3},
      {{0xDD, 0x75, 0x80}, "ld   (ix-80h),l", 3},
      {{0xDD, 0x36, 0x03, 0x99}, "ld   (ix+03h),99h", 4},
      {{0xDD, 0x44}, "ld   b,ixh", 2},
      {{0xFD, 0x6F}, "ld   iyl,a", 2},
      {{0xDD, 0x65}, "ld   ixh,ixl", 2},
      {{0xFD, 0x26, 0x10}, "ld   iyh,10h", 3},
      {{0xDD, 0x84}, "add  a,ixh", 2},
      {{0xFD, 0xBE, 0x01}, "cp   (iy+01h)", 3},
      {{0xDD, 0x34, 0x7F}, "inc  (ix+7Fh)", 3},
      {{0xFD, 0x2D}, "dec  iyl", 2},
      {{0xDD, 0x29}, "add  ix,ix", 2},
      {{0xFD, 0x19}, "add  iy,de", 2},
      {{0xDD, 0xE9}, "jp   (ix)", 2},
      {{0xFD, 0xE5}, "push iy", 2},
      {{0xDD, 0xE3}, "ex   (sp),ix", 2},
      {{0xFD, 0xF9}, "ld   sp,iy", 2},
      {{0xDD, 0x22, 0x00, 0x90}, "ld   (9000h),ix", 4},
      {{0xDD, 0xCB, 0x05, 0x06}, "rlc  (ix+05h)", 4},
      {{0xDD, 0xCB, 0x05, 0x00}, "rlc  (ix+05h),b", 4},
      {{0xFD, 0xCB, 0xFF, 0x36}, "sll  (iy-01h)", 4},
      {{0xFD, 0xCB, 0x02, 0x4E}, "bit  1,(iy+02h)", 4},
      {{0xDD, 0xCB, 0x02, 0x48}, "bit  1,(ix+02h)", 4},
      {{0xDD, 0xCB, 0x02, 0xFF}, "set  7,(ix+02h),a", 4},
      {{0xDD, 0x3C}, "db   0DDh", 1},
      {{0xFD, 0xDD}, "db   0FDh", 1},
      {{0xDD, 0xED}, "db   0DDh", 1},
  };
  // Length and target failures carry the expected text, so the failing sample can be named.
  for (const Sample& s : samples) {
    const TZ80DisassembledInstruction d = Dis(s.bytes);
    EXPECT_EQ(d.Text, s.text);
    EXPECT_EQ(d.Length, s.length) << s.text;
    EXPECT_EQ(d.Target, s.target) << s.text;
  }
}

TEST(TZ80Disassembler, ReadsThroughAFunctionAndWrapsAt64K) {
  std::vector<uint8_t> mem(0x10000, 0);
  mem[0xFFFF] = 0xC3;
  mem[0x0000] = 0x34;
  mem[0x0001] = 0x12;
  // The function form fetches each byte through the callback with a 16-bit address. The operands
  // of the JP at FFFFh therefore come from 0000h and 0001h, and C3 34 12 reads as jp 1234h.
  const auto d = TZ80Disassembler::Disassemble(0xFFFF, [&](uint16_t a) { return mem[a]; });
  EXPECT_EQ(d.Text, "jp   1234h");
  EXPECT_EQ(d.Length, 3);
}

// Instructions after which the PC is not simply behind them (EI also runs the next instruction
// in the same step, since it costs nothing).
bool MovesPcItself(const std::string& t) {
  // rfind(m, 0) == 0 is a prefix test, so conditional forms such as "jp p," and "ret nz" match,
  // and so do "reti" and "retn".
  for (const char* m : {"ei", "jp", "jr", "djnz", "call", "ret", "rst", "halt", "ldir", "lddr", "cpir",
                        "cpdr", "inir", "indr", "otir", "otdr"})
    if (t.rfind(m, 0) == 0) return true;
  return false;
}

// Every opcode with every prefix: a text, a length of 1-4, and the same length as the core's step.
TEST(TZ80Disassembler, EveryOpcodeMatchesTheCoreLength) {
  // Seven leads: none, CB, ED, DD, FD, and DD CB or FD CB with displacement 05h or FBh. In the
  // indexed bit group the loop byte is therefore the fourth byte, and there are 7 x 256 = 1792
  // cases.
  std::vector<std::vector<uint8_t>> prefixes = {
      {}, {0xCB}, {0xED}, {0xDD}, {0xFD}, {0xDD, 0xCB, 0x05}, {0xFD, 0xCB, 0xFB}};
  std::vector<uint8_t> ram(0x10000, 0);
  // All 64K of ram is mapped for reading and writing in eight pages of 2000h, so the core's
  // fetches at 0100h see the bytes copied into ram below.
  PageMap map;
  for (int p = 0; p < 8; ++p) {
    map.SetRead(p, ram.data() + p * 0x2000);
    map.SetWrite(p, ram.data() + p * 0x2000);
  }
  InPorts in;
  OutPorts out;
  int checked = 0;
  for (const auto& prefix : prefixes) {
    for (int op = 0; op < 256; ++op) {
      // Padding with 01h gives every immediate, address and displacement the same bytes in the
      // disassembler and in the core.
      std::vector<uint8_t> bytes = prefix;
      bytes.push_back(uint8_t(op));
      while (bytes.size() < 4) bytes.push_back(0x01);
      const TZ80DisassembledInstruction d = Dis(bytes, 0x0100);
      SCOPED_TRACE(testing::Message() << d.Text << " " << prefix.size() << ":" << op);
      EXPECT_FALSE(d.Text.empty());
      EXPECT_GE(d.Length, 1);
      EXPECT_LE(d.Length, 4);
      // Holds when the text has no capital letter at all, or when it contains an 'h' anywhere.
      EXPECT_EQ(d.Text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0) == std::string::npos ||
                    d.Text.find('h') != std::string::npos,
                true);  // capitals only in hexadecimal numbers
      // Lines skipped here are not counted in checked.
      if (MovesPcItself(d.Text)) continue;
      // Each opcode gets a fresh core with fixed PC, SP and BC, so no result depends on the opcode
      // run before it.
      Z80Core cpu;
      cpu.Map = &map;
      cpu.In = &in;
      cpu.Out = &out;
      cpu.Regs.PC = 0x0100;
      cpu.Regs.SP = 0xF000;
      cpu.Regs.BC = 0x0101;
      for (size_t i = 0; i < 4; ++i) ram[0x100 + i] = bytes[i];
      cpu.ExecuteOne();
      // One step must move the PC exactly over the decoded bytes; for example, a length of 3
      // leaves it at 0103h.
      EXPECT_EQ(cpu.Regs.PC, 0x0100 + d.Length);
      ++checked;
    }
  }
  // More than 1500 of the 1792 cases must reach the core, so a MovesPcItself that skips too much
  // fails here.
  EXPECT_GT(checked, 1500);
}

}  // namespace
