// The debugger's logic on a real machine: breakpoints by bank, tracing and runs to an address,
// follow, code lines with labels, ports and datazones, search, and what the prompts accept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "emulator/debugger/DebugSession.h"
#include "emulator/debugger/DiskView.h"
#include "emulator/debugger/IOMap.h"
#include "emulator/debugger/SourceAssembler.h"

using namespace velmox;

namespace {

// A machine without system ROMs: RAM from 8000h, the CPU at the program.
struct TBench {
  TMSXMachine Machine;
  // Members are built in declaration order, so Machine exists before Session receives it.
  TDebugSession Session{Machine};
  // Cpu refers to the machine's own core, so tests set registers on the machine that runs.
  Z80Core& Cpu = Machine.CPU;

  // Assembles a program into memory and points the CPU at its first byte.
  void Program(const std::string& source) {
    TSourceAssembler a;
    a.Assemble(source);
    // A fatal assertion here returns only from Program. Errors()[0] is evaluated only when the
    // assertion fails, which is when the list is not empty.
    ASSERT_TRUE(a.Errors().empty()) << a.Errors()[0];
    bool first = true;
    // Every run of assembled bytes is poked through the machine. Only the first run sets the PC,
    // so a program starts at its first org.
    a.ForEachRun([&](uint16_t address, const uint8_t* bytes, size_t count) {
      for (size_t i = 0; i < count; ++i) Machine.Poke(uint16_t(address + i), bytes[i]);
      if (first) Cpu.Regs.PC = address;
      first = false;
    });
    // SP is fixed at F000h so tests can check stack depth, such as F000h - 2 inside one call.
    Cpu.Regs.SP = 0xF000;
  }
  // Runs as the scanline loop does until the CPU stops (or a limit).
  void Run() {
    // Runs up to 100000 lines of 228 cycles each, and the assertion fails if none of them set
    // StopRequest. Clearing it and calling RunEnded readies the bench for the next run.
    for (int line = 0; line < 100000 && !Cpu.StopRequest; ++line) Cpu.RunLine(228);
    ASSERT_TRUE(Cpu.StopRequest);
    Cpu.StopRequest = 0;
    Session.RunEnded();
  }
};

// An ASCII 8K cartridge of eight banks, each starting with RET.
std::vector<uint8_t> RetBanks() {
  std::vector<uint8_t> image(8 * 0x2000, 0);
  // Bank b starts at b x 2000h in the image.
  for (int b = 0; b < 8; ++b) image[size_t(b) * 0x2000] = 0xC9;
  return image;
}

}  // namespace

TEST(Breakpoints, BelongToTheirBank) {
  TBench b;
  std::string error;
  ASSERT_TRUE(b.Machine.LoadCartridgeImage(RetBanks(), &error)) << error;
  b.Machine.RestoreCartridge(TMapperType::Ascii8K, {0, 0, 2, 3, 4, 5, 6, 7}, 0);
  b.Machine.WriteSlotRegister(0xF4);  // the cartridge at 4000-7FFF, RAM above
  ASSERT_EQ(b.Machine.BankName(0x6000), "RO03");
  b.Program(
      " org 8000h\n"
      " ld a,4\n ld (6800h),a\n call 6000h\n"  // bank 4 at 6000h: runs through
      " ld a,3\n ld (6800h),a\n call 6000h\n"  // bank 3: stops
      " halt\n");
  // Set while bank 3 is at 6000h, the breakpoint belongs to bank 3. The first call, with bank 4
  // switched in, runs through its RET, and the second call stops.
  ASSERT_EQ(b.Session.Breakpoints.Toggle(0x6000), TBreakpointToggle::Added);
  b.Run();
  EXPECT_EQ(b.Cpu.Regs.PC, 0x6000);
  EXPECT_EQ(b.Machine.BankName(0x6000), "RO03");
  EXPECT_EQ(b.Cpu.Regs.SP, 0xF000 - 2);  // inside the second call
  // The planted byte lives in bank 3 only, and reads as the program's own byte.
  EXPECT_EQ(b.Machine.Cartridge.BankData(3)[0], TBreakpointList::kBreakOpcode);
  EXPECT_EQ(b.Machine.Cartridge.BankData(4)[0], 0xC9);
  // The session's Read gives the remembered C9h rather than the planted opcode.
  EXPECT_EQ(b.Session.Read(0x6000), 0xC9);
  // Continuing steps off it: the RET runs and the program ends at its HALT.
  ASSERT_TRUE(b.Session.PrepareRun(std::nullopt));
  b.Run();
  // The HALT's 76h lies just before the PC, so the CPU stopped after executing it.
  EXPECT_EQ(b.Machine.Peek(uint16_t(b.Cpu.Regs.PC - 1)), 0x76);
}

TEST(Breakpoints, AProgramsOwnLdLLRunsThrough) {
  TBench b;
  // Layout: ld l,5 at 8000h, ld l,l at 8002h, inc l at 8003h, halt at 8004h.
  b.Program(" org 8000h\n ld l,5\n ld l,l\n inc l\n halt\n");
  ASSERT_EQ(b.Session.Breakpoints.Toggle(0x9000), TBreakpointToggle::Added);  // listed elsewhere
  b.Run();
  // L goes to 5, is left unchanged by ld l,l, then becomes 6. PC 8005h is past the HALT, so
  // nothing stopped at 8002h.
  EXPECT_EQ(b.Cpu.Regs.HL & 0xFF, 6);
  EXPECT_EQ(b.Cpu.Regs.PC, 0x8005);
}

TEST(Breakpoints, FiftySortedByBankThenMemoryFullAndClearAllRestores) {
  TBench b;
  TBreakpointList& list = b.Session.Breakpoints;
  // Fifty in two RAM segments, set in no particular order; the second segment through the mapper.
  std::vector<uint8_t> before;
  for (int i = 0; i < 50; ++i) {
    // 37 and 50 share no factor, so (i * 37) % 50 visits each of 0-49 exactly once. The fifty
    // addresses are C000h-C093h in steps of 3, set out of order; for example, i = 1 gives C06Fh.
    const uint16_t address = uint16_t(0xC000 + ((i * 37) % 50) * 3);
    // From the 26th on, mapper page 3 (C000h-FFFFh) shows segment 5, so the remaining breakpoints
    // land in a second RAM segment.
    if (i == 25) b.Machine.WriteMapper(3, 5);
    // Byte i + 1 marks each address, so restoration can be checked breakpoint by breakpoint.
    b.Machine.Poke(address, uint8_t(i + 1));
    ASSERT_EQ(list.Toggle(address), TBreakpointToggle::Added) << i;
    EXPECT_EQ(b.Machine.Peek(address), TBreakpointList::kBreakOpcode);
  }
  // The 51st is refused and plants nothing: E000h still reads 0.
  EXPECT_EQ(list.Toggle(0xE000), TBreakpointToggle::Full);
  EXPECT_EQ(b.Machine.Peek(0xE000), 0);
  ASSERT_EQ(list.Entries().size(), 50u);
  for (size_t i = 1; i < 50; ++i) {
    const TBreakpoint &p = list.Entries()[i - 1], &q = list.Entries()[i];
    // Strictly increasing pairs mean the entries are sorted by bank, then by offset, with no
    // duplicates.
    EXPECT_LT(std::pair(p.Bank, p.Offset), std::pair(q.Bank, q.Offset));
  }
  EXPECT_EQ(list.Toggle(0x0000), TBreakpointToggle::Full);  // still full, even for the empty page
  list.ClearAll();
  EXPECT_TRUE(list.Entries().empty());
  // Every byte is back, in both segments.
  for (int segment : {0, 5}) {
    // Segment 0 holds breakpoints 0-24 and segment 5 holds 25-49.
    b.Machine.WriteMapper(3, uint8_t(segment));
    for (int i = segment ? 25 : 0; i < (segment ? 50 : 25); ++i)
      EXPECT_EQ(b.Machine.Peek(uint16_t(0xC000 + ((i * 37) % 50) * 3)), i + 1) << i;
  }
  EXPECT_EQ(list.Toggle(0x0000), TBreakpointToggle::Empty);  // nothing to plant into
}

TEST(Breakpoints, EditsGoIntoTheRememberedByte) {
  TBench b;
  b.Machine.Poke(0x9000, 0x3E);
  b.Session.Breakpoints.Toggle(0x9000);
  // A write at a breakpoint goes into the remembered byte. Memory keeps the opcode, while Read and
  // the later removal both show 06h.
  b.Session.Write(0x9000, 0x06);
  EXPECT_EQ(b.Machine.Peek(0x9000), TBreakpointList::kBreakOpcode);
  EXPECT_EQ(b.Session.Read(0x9000), 0x06);
  b.Session.Breakpoints.Toggle(0x9000);
  EXPECT_EQ(b.Machine.Peek(0x9000), 0x06);
  // A snapshot sees the program's own bytes.
  b.Session.Breakpoints.Toggle(0x9000);
  uint8_t seen = 0;
  // WithoutOpcodes runs the callback with the original bytes in place and plants the opcode again
  // afterwards.
  b.Session.Breakpoints.WithoutOpcodes([&] { seen = b.Machine.Peek(0x9000); });
  EXPECT_EQ(seen, 0x06);
  EXPECT_EQ(b.Machine.Peek(0x9000), TBreakpointList::kBreakOpcode);
}

TEST(DebugSession, TraceTakesItsCostFromTheLineRemainder) {
  TBench b;
  b.Program(" org 8000h\n ld a,7\n ld bc,1234h\n");
  b.Session.Breakpoints.Toggle(0x8000);  // traced over: the real instruction runs
  // Trace charges the instruction to Budget: ld a,7 costs 8, leaving 15 - 8 = 7, and after the ld
  // bc the Budget is clamped at 0.
  b.Cpu.Budget = 15;
  EXPECT_FALSE(b.Session.Trace());
  EXPECT_EQ(b.Cpu.Regs.A(), 7);
  EXPECT_EQ(b.Cpu.Budget, 15 - 8);
  EXPECT_EQ(b.Machine.Peek(0x8000), TBreakpointList::kBreakOpcode);
  b.Session.Trace();
  EXPECT_EQ(b.Cpu.Regs.BC, 0x1234);
  EXPECT_EQ(b.Cpu.Budget, 0);  // never below 0
  // Reprogramming moves the PC to 9000h. The first Trace runs DI and the second runs the HALT, and
  // neither leaves a StopRequest behind.
  b.Program(" org 9000h\n di\n halt\n");
  b.Session.Trace();
  EXPECT_TRUE(b.Session.Trace());  // HALT with interrupts off
  EXPECT_EQ(b.Cpu.StopRequest, 0);
}

TEST(DebugSession, RunToNextLineStepsOverACall) {
  TBench b;
  b.Program(
      " org 8000h\n"
      " call sub\n"
      " halt\n"
      "sub: ld b,200\n"
      "loop: djnz loop\n"
      " ret\n");
  // The call takes three bytes, so the next line is at 8003h.
  const uint16_t next = b.Session.NextLine(0x8000);
  ASSERT_EQ(next, 0x8003);
  ASSERT_TRUE(b.Session.PrepareRun(next));
  // The stop at 8003h is reached only after sub counts B down from 200 to 0 and returns;
  // afterwards StopAddressSet is cleared.
  b.Run();
  EXPECT_EQ(b.Cpu.Regs.PC, 0x8003);
  EXPECT_EQ(b.Cpu.Regs.BC >> 8, 0);  // the call ran to its end
  EXPECT_FALSE(b.Cpu.StopAddressSet);
}

TEST(DebugSession, RunToALineNeverReachedRunsUntilAnotherStop) {
  TBench b;
  // Layout: ld a,1 at 8000h, di at 8002h, halt at 8003h, ld a,2 at 8004h.
  b.Program(" org 8000h\n ld a,1\n di\n halt\n ld a,2\n");
  ASSERT_TRUE(b.Session.PrepareRun(0x8004));
  b.Run();
  EXPECT_EQ(b.Cpu.Regs.PC, 0x8004);  // behind the HALT, which stopped it
  // A stays 1 because ld a,2 at 8004h never ran.
  EXPECT_EQ(b.Cpu.Regs.A(), 1);
  // Run to the line the PC is on: one step off it, then round again (here: it never comes back).
  b.Program(" org 8000h\nagain: inc a\n jr again\n");
  b.Cpu.Regs.SetA(0);
  // The PC is already at 8000h. One step runs inc a, jr comes back to 8000h, and the run stops
  // there with A = 1.
  ASSERT_TRUE(b.Session.PrepareRun(0x8000));
  b.Run();
  EXPECT_EQ(b.Cpu.Regs.PC, 0x8000);
  EXPECT_EQ(b.Cpu.Regs.A(), 1);
}

TEST(DebugSession, FollowGoesWhereTheLineLeadsAndUndoReturns) {
  TBench b;
  b.Program(
      " org 8000h\n"
      " jp (hl)\n"
      " call 9000h\n"
      " jr $\n"
      " ret\n"
      " jp (iy)\n"
      " ld a,b\n");
  // HL, IY and the word at F000h supply the targets of the indirect lines. The bytes 34h, 12h are
  // read little-endian as 1234h for the RET.
  b.Cpu.Regs.HL = 0x4321;
  b.Cpu.Regs.IY = 0x1111;
  b.Machine.Poke(0xF000, 0x34);
  b.Machine.Poke(0xF001, 0x12);
  struct TCase {
    uint16_t At;
    std::optional<uint16_t> Target;
  };
  // Each line's target: jp (hl) comes from HL, then call 9000h, then jr $ at 8004h to itself, then
  // ret at 8006h from the stack top, then jp (iy) at 8007h, and ld a,b at 8009h has none.
  for (const TCase c : {TCase{0x8000, 0x4321}, TCase{0x8001, 0x9000}, TCase{0x8004, 0x8004},
                        TCase{0x8006, 0x1234}, TCase{0x8007, 0x1111}, TCase{0x8009, std::nullopt}})
    EXPECT_EQ(b.Session.FollowTarget(c.At), c.Target) << std::hex << c.At;
  // Follow positions form a stack: they pop last-in first-out, and an empty stack yields no value.
  b.Session.PushFollow(0x8000);
  b.Session.PushFollow(0x4321);
  EXPECT_EQ(b.Session.PopFollow(), 0x4321);
  EXPECT_EQ(b.Session.PopFollow(), 0x8000);
  EXPECT_FALSE(b.Session.PopFollow());
}

TEST(DebugSession, CodeLinesShowBanksLabelsPortsAndDatazones) {
  TBench b;
  b.Program(
      " org 8000h\n"
      " out (98h),a\n"
      " call print\n"
      " in a,(0FEh)\n"
      "print: ld hl,(text)\n"
      "text: db 1,2,3,4,5\n"
      "msg: db \"Hi\",0Dh,0\n"
      "words: dw 1234h,0ABCDh,7\n");
  // Session labels come from Symbols, so the call to 8007h shows as call print and 8007h gets a
  // label.
  b.Session.Symbols.Add("print", 0x8007);
  b.Session.Symbols.Add("text", 0x800A);
  // A formatted line holds the bank name and address, the bytes, the text, and a comment naming
  // port 98h.
  EXPECT_EQ(TDebugSession::FormatLine(b.Session.Line(0x8000)),
            "RA01:8000 D3 98        out  (98h),a          ; vdp vram data");
  const TCodeLine call = b.Session.Line(0x8002);
  EXPECT_EQ(call.Text, "call print");
  EXPECT_EQ(call.Target, 0x8007);
  // Port FEh gets the mapper comment for the page at 8000h-BFFFh.
  EXPECT_EQ(b.Session.Line(0x8005).Comment, "ram bank 8000-bfff");
  EXPECT_EQ(b.Session.Line(0x8007).Label, "print");
  EXPECT_EQ(b.Session.Line(0x8007).Text, "ld   hl,(text)");

  // Ends are exclusive: bytes at 800Ah-800Eh, the string at 800Fh-8012h, and three words at
  // 8013h-8018h, matching the assembled db and dw lines.
  ASSERT_EQ(b.Session.Datazones.Add(0x800A, 0x800F, TZoneFormat::Byte), TZoneResult::Added);
  ASSERT_EQ(b.Session.Datazones.Add(0x800F, 0x8013, TZoneFormat::Ascii), TZoneResult::Added);
  ASSERT_EQ(b.Session.Datazones.Add(0x8013, 0x8019, TZoneFormat::Word), TZoneResult::Added);
  struct TCase {
    uint16_t At;
    const char* Text;
    int Length;
  };
  // A byte line holds at most four bytes, so the fifth gets a line of its own. The string line
  // keeps printable bytes in quotes and writes the others in hex, and a word line holds two words.
  for (const TCase c : {TCase{0x800A, "db   01h,02h,03h,04h", 4}, TCase{0x800E, "db   05h", 1},
                        TCase{0x800F, "db   \"Hi\",0Dh,00h", 4}, TCase{0x8013, "dw   1234h,0ABCDh", 4},
                        TCase{0x8017, "dw   0007h", 2}}) {
    const TCodeLine line = b.Session.Line(c.At);
    EXPECT_TRUE(line.Data);
    EXPECT_EQ(line.Text, c.Text);
    EXPECT_EQ(line.Length, c.Length);
  }
  // Lines before: inside a zone by its lines, in code by decoding up to the address.
  EXPECT_EQ(b.Session.PreviousLine(0x800E), 0x800A);
  EXPECT_EQ(b.Session.PreviousLine(0x800A), 0x8007);
  EXPECT_EQ(b.Session.PreviousLine(0x8007), 0x8005);
  EXPECT_EQ(b.Session.PreviousLine(0x8002), 0x8000);
  // Labels take lines of their own, and every line ends in CR LF.
  const std::string dis = b.Session.Disassembly(0x8005, 6);
  EXPECT_EQ(dis,
            "RA01:8005 DB FE        in   a,(0FEh)         ; ram bank 8000-bfff\r\n"
            "print:\r\n"
            "RA01:8007 2A 0A 80     ld   hl,(text)\r\n"
            "text:\r\n"
            "RA01:800A 01 02 03 04  db   01h,02h,03h,04h\r\n");
}

TEST(DebugSession, DatazoneRules) {
  TBench b;
  TDatazones& z = b.Session.Datazones;
  const auto read = [&b](uint16_t a) { return b.Session.Read(a); };
  // Bytes 8000h-800Fh hold 41h upward, then 8008h is set to 24h, the byte the At24 zone ends on.
  for (uint16_t a = 0x8000; a < 0x8010; ++a) b.Machine.Poke(a, uint8_t(0x41 + a - 0x8000));
  b.Machine.Poke(0x8008, 0x24);
  // From 8002h the zone runs through the 24h at 8008h, so its exclusive end is 8009h.
  EXPECT_EQ(z.Toggle(0x8002, TZoneFormat::Ascii, TZoneEnd::At24, read), TZoneResult::Added);
  EXPECT_EQ(z.At(0x8008)->End, 0x8009u);
  // A manual zone takes two toggles. The first marks the start at 8001h, and ending it at 8003h,
  // inside the existing zone, is refused.
  EXPECT_EQ(z.Toggle(0x8001, TZoneFormat::Byte, TZoneEnd::Manual, read), TZoneResult::StartMarked);
  EXPECT_EQ(z.Toggle(0x8003, TZoneFormat::Byte, TZoneEnd::Manual, read), TZoneResult::ZoneInZone);
  // The next toggle inside that zone removes it. A start marked at 8004h and then ended at 8002h,
  // before it, gives BadSize.
  EXPECT_EQ(z.Toggle(0x8005, TZoneFormat::Byte, TZoneEnd::Manual, read), TZoneResult::Removed);
  EXPECT_EQ(z.Toggle(0x8004, TZoneFormat::Byte, TZoneEnd::Manual, read), TZoneResult::StartMarked);
  EXPECT_EQ(z.Toggle(0x8002, TZoneFormat::Byte, TZoneEnd::Manual, read), TZoneResult::BadSize);  // too short
  // C000h is a 16K boundary, so a zone from BFF0h to C010h is refused.
  EXPECT_EQ(z.Add(0xBFF0, 0xC010, TZoneFormat::Byte), TZoneResult::BadSize);  // crosses 16K
  EXPECT_EQ(z.Toggle(0xBFF0, TZoneFormat::Byte, TZoneEnd::At80, read),
            TZoneResult::BadSize);  // none before C000
  EXPECT_EQ(std::string(TDatazones::Message(TZoneResult::BadSize)),
            "Datazone too long/short/crossed 16K boundary");
  EXPECT_EQ(std::string(TDatazones::Message(TZoneResult::ZoneInZone)), "Zone in zone");
}

TEST(DebugSession, SearchFindsTextAndBytes) {
  TBench b;
  b.Program(" org 8000h\n nop\n ld a,5\n ld b,a\n ld a,(hl)\n db \"MSX\"\n");
  // Layout: nop at 8000h, ld a,5 at 8001h, ld b,a at 8003h, ld a,(hl) at 8004h, "MSX" at 8005h.
  EXPECT_EQ(b.Session.SearchCode(0x8000, "LD   A,"), 0x8001);
  // The search ignores case and starts after the given line: from 8001h, whose ld a,5 would match,
  // the next hit is ld a,(hl) at 8004h.
  EXPECT_EQ(b.Session.SearchCode(0x8001, "ld   a,"), 0x8004);
  EXPECT_FALSE(b.Session.SearchCode(0x8000, "exx"));
  std::vector<uint8_t> bytes;
  // A quoted string becomes its character bytes, which are found at 8005h.
  ASSERT_TRUE(b.Session.ParseBytes("\"MSX\"", bytes));
  EXPECT_EQ(b.Session.SearchBytes(0x8000, bytes), 0x8005);
  EXPECT_FALSE(b.Session.SearchBytes(0x8000, {0x12, 0x34, 0x56, 0x78}));
}

TEST(DebugSession, PromptsTakeLabelsRegistersAndExpressions) {
  TBench b;
  // Numbers at the prompts are hexadecimal unless they end in '.'.
  b.Session.Symbols.Add("Screen", 0x1800);
  b.Cpu.Regs.HL = 0x4000;
  struct TCase {
    const char* Text;
    std::optional<int32_t> Value;
  };
  // Worked values: screen+20 is 1800h + 20h = 1820h, and hl+2*8 is 4000h + 10h = 4010h, so * binds
  // first. Labels match in any case, and a leading $ also marks hex.
  for (const TCase c : {TCase{"1234h", 0x1234}, TCase{"screen+20", 0x1820}, TCase{"hl+2*8", 0x4010},
                        TCase{"$C000", 0xC000}, TCase{"C000", 0xC000}, TCase{"100.", 100}, TCase{"10", 16},
                        TCase{"nowhere", std::nullopt}, TCase{"", std::nullopt}, TCase{"1+", std::nullopt}})
    EXPECT_EQ(b.Session.Evaluate(c.Text), c.Value) << c.Text;

  EXPECT_TRUE(b.Session.SetRegister("de=screen"));
  EXPECT_EQ(b.Cpu.Regs.DE, 0x1800);
  EXPECT_TRUE(b.Session.SetRegister("A = 7"));
  EXPECT_EQ(b.Cpu.Regs.A(), 7);
  EXPECT_TRUE(b.Session.SetRegister("hl'=hl+1"));
  EXPECT_EQ(b.Cpu.Regs.HL_, 0x4001);
  EXPECT_TRUE(b.Session.SetRegister("ir=3F80h"));
  EXPECT_EQ(b.Cpu.Regs.I, 0x3F);
  const Z80Registers before = b.Cpu.Regs;
  // A rejected line changes no register. For a=300, the 300 is read as hex 300h, which is too big
  // for A.
  for (const char* bad : {"hl", "xy=1", "a=300", "pc=", "bc=what"})
    EXPECT_FALSE(b.Session.SetRegister(bad)) << bad;
  EXPECT_EQ(std::memcmp(&before, &b.Cpu.Regs, sizeof before), 0);

  std::vector<uint8_t> bytes;
  // Items are split at commas outside quotes, and -1 gives FFh.
  ASSERT_TRUE(b.Session.ParseBytes("1, 0FFh ,\"a,b\",-1", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0xFF, 'a', ',', 'b', 0xFF}));
  // 256 is read as hex 256h, which is above FFh; an unclosed quote also fails.
  EXPECT_FALSE(b.Session.ParseBytes("256", bytes));
  EXPECT_FALSE(b.Session.ParseBytes("\"open", bytes));

  int length = 0;
  std::string error;
  // jp screen assembles to C3 00 18, with the address stored little-endian.
  ASSERT_TRUE(b.Session.AssembleAt(0x9000, "jp screen", length, error)) << error;
  EXPECT_EQ(length, 3);
  EXPECT_EQ(b.Session.Read(0x9001), 0x00);
  EXPECT_EQ(b.Session.Read(0x9002), 0x18);
  EXPECT_FALSE(b.Session.AssembleAt(0x9000, "ld q,1", length, error));
  EXPECT_EQ(b.Session.Read(0x9000), 0xC3);  // nothing changed
}

TEST(DebugSession, LabelTablesOfEveryKind) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::pair<const char*, uint16_t>> Expected;
  };
  // The first table has up to three label and value pairs per row, amid listing lines that add no
  // labels. Names match in any case, so LOOP is found as loop.
  const TCase cases[] = {
      {"tasm listing, short table",
       "0001   0000             start   nop\n"
       "tasm: some line\n\n"
       "Label        Value      Label        Value      Label        Value\n"
       "------------------      ------------------      ------------------\n"
       "LOOP         C003       START        C000       VERYLONGLABEL 0012\n"
       "X            0001\n\n"
       "tasm: Number of errors = 0\n",
       {{"loop", 0xC003}, {"START", 0xC000}, {"verylonglabel", 0x12}, {"x", 1}}},
      {"tasm listing, long table",
       "Label                            Value\n"
       "--------------------------------------\n"
       "a_rather_long_label_name         4000\n",
       {{"a_rather_long_label_name", 0x4000}}},
      {"plain list and symbol files",
       "; symbols of GAME.ASM\r\nmain            equ 4010h\r\nFORCLR .EQU $F3E9\r\nvalue 0x12\r\nnum = "
       "0C000h\r\n",
       {{"main", 0x4010}, {"forclr", 0xF3E9}, {"VALUE", 0x12}, {"num", 0xC000}}},
  };
  for (const TCase& c : cases) {
    TSymbolTable t;
    std::string error;
    ASSERT_TRUE(t.Read(c.Text, &error)) << c.Name << ": " << error;
    EXPECT_EQ(t.Size(), c.Expected.size()) << c.Name;
    for (const auto& [name, value] : c.Expected) EXPECT_EQ(t.Value(name), value) << c.Name << " " << name;
  }
  TSymbolTable t;
  std::string error;
  // Text with no line of labels fails, and the error names why.
  EXPECT_FALSE(t.Read("just some text\nwith no labels in it 12 34\n", &error));
  EXPECT_EQ(error, "No labels found");
  EXPECT_FALSE(t.Load("/nonexistent/x.sym", &error));
  t.Add("one", 1);
  t.Add("ONE", 2);  // a label moves, it is not doubled
  EXPECT_EQ(t.Size(), 1u);
  // Names match in any case, so ONE replaced one: value 1 is left without a name, and 2 carries
  // the later spelling.
  EXPECT_EQ(t.NameAt(1), nullptr);
  EXPECT_EQ(*t.NameAt(2), "ONE");
}

TEST(IOMap, EveryGroupWithTheMachinesValues) {
  TBench b;
  TVDP vdp;
  vdp.SetMSX2(true);
  // BuildIOMap reads these registers back from this VDP, which is passed separately from the
  // machine. Register 46 appears as row 2E, its hex number.
  vdp.WriteRegister(7, 0xF4);
  vdp.WriteRegister(46, 0xC0);
  // Mapper page 2 set to segment 5 shows in the row FE:8000..BFFF.
  b.Machine.WriteMapper(2, 5);
  b.Machine.PSG.WriteIndex(7);
  b.Machine.PSG.WriteData(0x38);
  b.Cpu.IFF = 1;
  b.Cpu.IM = 1;
  // 123 is shown as the scanline. With no disk view, the FDC track reads -- and drive A: reads
  // <disc missing>.
  std::vector<TIOGroup> map = BuildIOMap(b.Machine, vdp, 123, nullptr);
  std::vector<std::string> titles;
  for (const TIOGroup& g : map) titles.push_back(g.Title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"VDP (99)", "MVDP (MSX2-ONLY)", "Memory Mapper", "PIO (A8..AB)",
                                      "Interrupts", "Scanline", "Screen", "FDC (D0..D7)", "RTC (B4,B5)",
                                      "LPT (90..91)", "PSG (A1/A2)", "Disks/Cartridge"}));
  // value reads map by reference, so it sees the new rows once map is rebuilt below. An absent row
  // gives a text that shows up in the failure.
  const auto value = [&map](const std::string& group, const std::string& label) {
    for (const TIOGroup& g : map)
      for (const TIORow& r : g.Rows)
        if (g.Title == group && r.Label == label) return r.Value;
    return std::string("<no such row>");
  };
  EXPECT_EQ(value("VDP (99)", "7 Color"), "F4");
  EXPECT_EQ(value("MVDP (MSX2-ONLY)", "2E cmd"), "C0");
  EXPECT_EQ(value("MVDP (MSX2-ONLY)", "20 srcXl"), "00");
  EXPECT_EQ(value("MVDP (MSX2-ONLY)", "Command"), "H.Fill");
  EXPECT_EQ(value("Memory Mapper", "FE:8000..BFFF"), "05");
  EXPECT_EQ(value("PIO (A8..AB)", "A8:Port A pslot"), "F0");
  EXPECT_EQ(value("Interrupts", "IFF"), "enabled");
  EXPECT_EQ(value("Interrupts", "Mode"), "IM 1 (rst 38)");
  EXPECT_EQ(value("Scanline", "Line"), "123");
  EXPECT_EQ(value("PSG (A1/A2)", "Index (A0)"), "07");
  EXPECT_EQ(value("PSG (A1/A2)", "7 Mixer"), "38");
  EXPECT_EQ(value("FDC (D0..D7)", "D1:Tr"), "--");
  EXPECT_EQ(value("Disks/Cartridge", "A:"), "<disc missing>");
  EXPECT_EQ(value("Disks/Cartridge", "Cart:"), "No Cartridge Loaded");

  // A stub disk view: the controller is present on track 27h, and drive 0 holds GAME.DSK.
  struct TDisks : IDiskView {
    TFdcView Controller() const override {
      TFdcView v;
      v.Present = true;
      v.Track = 0x27;
      return v;
    }
    std::string DriveText(int drive) const override { return drive ? "<disc missing>" : "GAME.DSK"; }
  } disks;
  map = BuildIOMap(b.Machine, vdp, 0, &disks);
  EXPECT_EQ(value("FDC (D0..D7)", "D1:Tr"), "27");
  EXPECT_EQ(value("Disks/Cartridge", "A:"), "GAME.DSK");
}

TEST(IOMap, TheDiskViewShowsTheMachinesControllerAndDrives) {
  TBench b;
  TVDP vdp;
  // A 720 KB image whose every byte is its sector's number.
  std::string image(737280, 0);
  // 737280 is 720 x 1024 bytes. i >> 9 is the index of the 512-byte sector holding byte i, so each
  // byte holds its sector number, truncated to a char.
  for (size_t i = 0; i < image.size(); ++i) image[i] = char(i >> 9);
  // unzip as the drives call it: GAME.ZIP lists and extracts GAME.DSK.
  struct TUnzip : IArchiveTool {
    const std::string& Image;
    explicit TUnzip(const std::string& image) : Image(image) {}
    // The stub looks only at its first argument: -qq writes the image as GAME.DSK into the folder,
    // and -Z1 lists GAME.DSK.
    TResult Run(const std::string&, const std::vector<std::string>& arguments,
                const std::string& folder) override {
      if (arguments[0] == "-qq") std::ofstream(folder + "/GAME.DSK", std::ios::binary) << Image;
      return {true, 0, arguments[0] == "-Z1" ? "GAME.DSK\n" : "", ""};
    }
  } unzip(image);
  TDiskDrives drives(b.Machine.FDC, unzip);
  drives.SetScratchFolder(testing::TempDir());
  const TDiskView view(b.Machine.FDC, drives);
  const std::string dsk = testing::TempDir() + "game.dsk", zip = testing::TempDir() + "game.zip";
  std::ofstream(dsk, std::ios::binary) << image;
  // The zip file holds only "PK", and the stub never reads it.
  std::ofstream(zip, std::ios::binary) << "PK";
  const auto row = [&](const std::string& group, const std::string& label) {
    for (const TIOGroup& g : BuildIOMap(b.Machine, vdp, 0, &view))
      for (const TIORow& r : g.Rows)
        if (g.Title == group && r.Label == label) return r.Value;
    return std::string("<no such row>");
  };
  // Before any disk is inserted, the sector register shows 01 and drive A: is missing.
  EXPECT_EQ(row("FDC (D0..D7)", "D2:Sec"), "01");
  EXPECT_EQ(row("Disks/Cartridge", "A:"), "<disc missing>");

  ASSERT_TRUE(drives.Insert(0, dsk).Inserted);
  ASSERT_TRUE(drives.Insert(1, zip).Inserted);
  TDiskController& fdc = b.Machine.FDC;
  fdc.WriteRegister(TDiskController::kRegSelect, TDiskController::kSelectSide1);
  fdc.WriteRegister(TDiskController::kRegTrack, 2);
  fdc.WriteRegister(TDiskController::kRegSector, 3);
  fdc.WriteRegister(TDiskController::kRegStatus, 0x80);  // read sector: (2 * 2 + 1) * 9 + 2 = 2Fh
  // Three data reads leave the buffer pointer at 3, and each byte read is the sector number 2Fh.
  for (int i = 0; i < 3; ++i) fdc.ReadRegister(TDiskController::kRegData);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"D0:Stat", "03"}, {"D0:Cmd", "80"},  {"D3:Data", "2F"}, {"D1:Tr", "02"},
      {"D2:Sec", "03"},  {"D4:Side", "01"}, {"BufPtr", "003"}};
  for (const auto& [label, value] : expected) EXPECT_EQ(row("FDC (D0..D7)", label), value) << label;
  // The view adds size and sides to the image name; B: also names the archive it came from.
  EXPECT_EQ(row("Disks/Cartridge", "A:"), "GAME.DSK <720K double sided image>");
  EXPECT_EQ(row("Disks/Cartridge", "B:"), "GAME.DSK <720K double sided image> in game.zip");
  drives.Eject(0);
  EXPECT_EQ(row("Disks/Cartridge", "A:"), "<disc missing>");
  drives.Finish(TRearchive::Never);
  // The two files written to the temporary folder are deleted.
  std::remove(dsk.c_str());
  std::remove(zip.c_str());
}
