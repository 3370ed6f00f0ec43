// The emulator's assembler: every message from a small source, operator precedence, forward
// references, the directives, a round trip through the disassembler, and a real program compared
// byte for byte with tasm's output for the same program in tasm's syntax.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "emulator/debugger/SourceAssembler.h"
#include "emulator/debugger/Z80Disassembler.h"

using namespace velmox;

namespace {

std::vector<uint8_t> Code(const TSourceAssembler& a, uint16_t from, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(a.Byte(uint16_t(from + i)));
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(SourceAssembler, EveryErrorTextWithItsLine) {
  struct TCase {
    const char* Source;
    const char* Error;
  };
  const std::string longLine = " nop ;" + std::string(300, 'x');
  // Each error names the line where it arises, even when the cause comes later. For example, in "
  // jr far" the jr ends at 2 and far sits at 202, a displacement of 200 (over +127). In " org 100h
  // / jr 0" the displacement is 0 - 102h = -258. "Here" and "here" clash, so labels compare
  // without regard to case.
  const TCase cases[] = {
      {longLine.c_str(), "Line too long in line 1"},
      {" nop\n frobnicate a", "Unknown command in line 2"},
      {" ld a,256", "Out of range in line 1"},
      {" ld a,-129", "Out of range in line 1"},
      {" bit 8,a", "Out of range in line 1"},
      {" im 3", "Out of range in line 1"},
      {" rst 9", "Out of range in line 1"},
      {" ld a,(ix+128)", "Out of range in line 1"},
      {" org 10000h", "Out of range in line 1"},
      {" org 0FFFFh\n ld hl,0", "Out of range in line 2"},
      {" org later\nlater nop", "Illegal forward reference in line 1"},
      {" ds later\nlater nop", "Illegal forward reference in line 1"},
      {"x equ later\nlater nop", "Illegal forward reference in line 1"},
      {" ld a,b,c", "Parameter failure in line 1"},
      {" ld (hl),(hl)", "Parameter failure in line 1"},
      {" ld a,3+", "Parameter failure in line 1"},
      {" jp (bc)", "Parameter failure in line 1"},
      {" equ 5", "Parameter failure in line 1"},
      {" nop\n .comment !\nnever ends", "Unexpected end of file in line 2"},
      {" dw a1+a2+a3+a4+a5\na1:a2:a3:a4:a5: nop", "Too many yet undefined values per operand in line 1"},
      {" ld a,4/0", "Division by zero in line 1"},
      {" ld a,later*2\nlater nop", "Wrong ordering (use first muldiv, then addsub) in line 1"},
      {" .8080\n nop\n djnz $", "Instruction not 8080-compatible in line 3"},
      {" .8080\n ld a,(ix+1)", "Instruction not 8080-compatible in line 2"},
      {" .8080\n bit 0,a", "Instruction not 8080-compatible in line 2"},
      {"Here nop\nhere: nop", "here - Already defined symbol in line 2"},
      {" jr far\n ds 200\nfar nop", "Relative out of range in line 1"},
      {" org 100h\n jr 0", "Relative out of range in line 2"},
      {" call nowhere", "nowhere - Undefined symbol in line 1"},
  };
  // A fresh assembler per case keeps one source's symbols out of the next. Only the first error is
  // compared.
  for (const TCase& c : cases) {
    TSourceAssembler a;
    a.Assemble(c.Source);
    // ASSERT ends the test at once when nothing was reported, so Errors()[0] below is only read
    // when it exists.
    ASSERT_FALSE(a.Errors().empty()) << c.Source;
    EXPECT_EQ(a.Errors()[0], c.Error) << c.Source;
  }
}

TEST(SourceAssembler, LimitsOfTheTables) {
  // Forward references: one too many.
  std::string refs;
  // kMaxForwardReferences + 1 lines, each making one reference to fwd, so the table overflows on
  // the last dw line, line kMaxForwardReferences + 1.
  for (int i = 0; i <= TSourceAssembler::kMaxForwardReferences; ++i) refs += " dw fwd\n";
  refs += "fwd nop\n";
  // The same assembler runs three sources; each run expects exactly one error, so Assemble starts
  // a run with an empty error list.
  TSourceAssembler a;
  a.Assemble(refs);
  ASSERT_EQ(a.Errors().size(), 1u);
  EXPECT_EQ(a.Errors()[0], "Too many forward references in line " +
                               std::to_string(TSourceAssembler::kMaxForwardReferences + 1));
  // Labels.
  std::string labels;
  // Labels l0 to lN are all distinct, kMaxLabels + 1 of them, so the overflow is reported on line
  // kMaxLabels + 1.
  for (int i = 0; i <= TSourceAssembler::kMaxLabels; ++i) labels += "l" + std::to_string(i) + " nop\n";
  a.Assemble(labels);
  ASSERT_EQ(a.Errors().size(), 1u);
  EXPECT_EQ(a.Errors()[0], "Too many labels in line " + std::to_string(TSourceAssembler::kMaxLabels + 1));
  // Errors: the run ends after the last one listed.
  std::string bad;
  // Every line is an unknown command. The counts below expect kMaxErrors line errors plus "Too
  // many errors" and reading to stop at line kMaxErrors + 1, which holds only while kMaxErrors is
  // below 100.
  for (int i = 0; i < 100; ++i) bad += " bogus\n";
  a.Assemble(bad);
  ASSERT_EQ(int(a.Errors().size()), TSourceAssembler::kMaxErrors + 1);
  EXPECT_EQ(a.Errors().back(), "Too many errors");
  EXPECT_EQ(a.LinesRead(), TSourceAssembler::kMaxErrors + 1);
}

TEST(SourceAssembler, MultiplicationAndDivisionBeforeAdditionAndSubtraction) {
  struct TCase {
    const char* Expr;
    int Value;
  };
  // tasm reads these left to right (2+3*4 = 20 there).
  const TCase cases[] = {{"2+3*4", 14}, {"20-6/3", 18}, {"(2+3)*4", 20},    {"-2*-3+1", 7},
                         {"10-4-3", 3}, {"100/7/2", 7}, {"0FFh-$0F", 0xF0}, {"%101+101b+'A'", 75}};
  // Traced: -2*-3+1 gives (-2)*(-3)+1 = 7; 100/7/2 gives 14/2 = 7 with integer division left to
  // right; 0FFh-$0F gives 255-15 = 240; %101+101b+'A' gives 5+5+65 = 75.
  for (const TCase& c : cases) {
    TSourceAssembler a;
    // The db lands at 100h because of the org, which is where Byte is read.
    a.Assemble(std::string(" org 100h\n db ") + c.Expr);
    // The streamed message is evaluated only when the assertion fails, so Errors()[0] is then
    // present.
    ASSERT_TRUE(a.Errors().empty()) << c.Expr << ": " << a.Errors()[0];
    EXPECT_EQ(a.Byte(0x100), c.Value) << c.Expr;
  }
}

TEST(SourceAssembler, ForwardReferencesDirectivesAndLabels) {
  TSourceAssembler a;
  // Addresses traced: start 4000h, and jr ends at 4002h, so next (400Bh) gives displacement 09h.
  // Then ld hl,table+2 = 400Fh and ld de,end-start = 401Ah-4000h = 1Ah. djnz from 400Dh back to
  // 4000h is -13 = F3h. The .comment block between the | marks is skipped, so jp 1234h emits
  // nothing.
  a.Assemble(
      "; labels in the first column, with or without a colon\n"
      "        ORG 4000h\n"
      "start:  jr next          ; forward, relative\n"
      "        ld hl,table+2    ; forward plus a constant\n"
      "        ld de,end-start  ; two forward labels\n"
      "        ld (ix+ofs),a    ; a known displacement\n"
      "ofs     equ 7\n"
      "next    DJNZ start\n"
      "   value = 3*4\n"
      "        .msg \"assembled\"\n"
      ".comment |\n"
      " jp 1234h\n"
      "|\n"
      "table:  db 1,\"ab\",'c',value\n"
      "        dw start,-1\n"
      "        ds 2\n"
      "        defs 2,0E5h\n"
      "end:    end\n"
      "        this line is never read\n");
  ASSERT_TRUE(a.Errors().empty()) << a.Errors()[0];
  EXPECT_EQ(Code(a, 0x4000, 13), (std::vector<uint8_t>{0x18, 0x09, 0x21, 0x0F, 0x40, 0x11, 0x1A, 0x00, 0xDD,
                                                       0x77, 0x07, 0x10, 0xF3}));
  EXPECT_EQ(Code(a, 0x400D, 9), (std::vector<uint8_t>{1, 'a', 'b', 'c', 12, 0x00, 0x40, 0xFF, 0xFF}));
  // 4016h-4017h belong to the ds 2 and keep no written mark.
  EXPECT_FALSE(a.Written()[0x4016]);  // ds without a fill reserves only
  EXPECT_EQ(Code(a, 0x4018, 2), (std::vector<uint8_t>{0xE5, 0xE5}));
  // 13 code bytes + 9 data bytes + 2 fill bytes = 24; the reserved pair is not counted.
  EXPECT_EQ(a.Written().count(), 24u);
  EXPECT_EQ(a.Messages(), std::vector<std::string>{"assembled"});
  EXPECT_EQ(a.LinesRead(), 18);
  const std::vector<TAsmSymbol> labels = a.Labels();
  // start, ofs, next, value, table and end in the order they are defined, so equ and = names count
  // as labels and next is index 2.
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[0].Name, "start");
  EXPECT_EQ(labels[2].Name, "next");
  EXPECT_EQ(labels[2].Value, 0x400B);
  // Symbol lines end in CR LF, names are padded to 16 columns, and values are uppercase hex with
  // an h suffix.
  EXPECT_TRUE(a.SymbolFile("PROG.ASM").starts_with("; symbols of PROG.ASM\r\nstart           equ 4000h\r\n"));
  EXPECT_NE(a.SymbolFile("PROG.ASM").find("table           equ 400Dh\r\n"), std::string::npos);
}

TEST(SourceAssembler, LineAssemblerUsesTheSameSyntax) {
  // Only CHPUT resolves; any other name is reported as an undefined symbol.
  const auto lookup = [](std::string_view name) -> std::optional<int32_t> {
    if (name == "CHPUT") return 0xA2;
    return std::nullopt;
  };
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TSourceAssembler::AssembleLine("call CHPUT", 0x9000, lookup, bytes, error));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xCD, 0xA2, 0x00}));
  // At 9000h, $+2*3 = 9006h and the jr ends at 9002h, giving displacement 4.
  ASSERT_TRUE(TSourceAssembler::AssembleLine("jr $+2*3", 0x9000, lookup, bytes, error));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x18, 0x04}));
  EXPECT_FALSE(TSourceAssembler::AssembleLine("ld a,(ix+200)", 0x9000, lookup, bytes, error));
  EXPECT_EQ(error, "Out of range");
  EXPECT_FALSE(TSourceAssembler::AssembleLine("call nowhere", 0x9000, lookup, bytes, error));
  EXPECT_EQ(error, "nowhere - Undefined symbol");
  // An empty line returns false; its error text is not checked.
  EXPECT_FALSE(TSourceAssembler::AssembleLine("", 0x9000, lookup, bytes, error));
}

// What the disassembler writes, the assembler reads back into the same bytes, for every
// documented instruction and the index halves.
TEST(SourceAssembler, ReadsBackWhatTheDisassemblerWrites) {
  // No symbols, since every disassembled operand is numeric.
  const auto none = [](std::string_view) -> std::optional<int32_t> { return std::nullopt; };
  int checked = 0;
  for (int prefix : {0, 0xCB, 0xED, 0xDD, 0xFD}) {
    for (int op = 0; op < 256; ++op) {
      // Without a prefix, op is the first byte and 12h the second; with one, op follows the
      // prefix. 34h and 56h supply displacements and immediates.
      uint8_t b[4] = {uint8_t(prefix ? prefix : op), uint8_t(prefix ? op : 0x12), 0x34, 0x56};
      // These bytes are prefixes and are covered by their own passes of the outer loop.
      if (prefix == 0 && (op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD)) continue;
      const TZ80DisassembledInstruction d = TZ80Disassembler::Disassemble(b, 0x8000);
      // Data lines, DDCB copies and the duplicate encodings (ED forms of NEG/RETN/IM, ED 63/6B)
      // have no one source form.
      if (d.Text.starts_with("db") || d.Text.find("0/1") != std::string::npos) continue;
      std::vector<uint8_t> bytes;
      std::string error;
      ASSERT_TRUE(TSourceAssembler::AssembleLine(d.Text, 0x8000, none, bytes, error))
          << d.Text << ": " << error;
      if (bytes == std::vector<uint8_t>(b, b + d.Length)) {
        ++checked;
        continue;
      }
      // Another encoding of the same instruction must disassemble to the same text.
      uint8_t again[4] = {0, 0, 0, 0};
      std::copy(bytes.begin(), bytes.end(), again);
      EXPECT_EQ(TZ80Disassembler::Disassemble(again, 0x8000).Text, d.Text);
    }
  }
  // Over 600 of the tried opcodes must reassemble to exactly their own bytes, not just to an
  // equivalent encoding.
  EXPECT_GT(checked, 600);
}

TEST(SourceAssembler, ARealProgramMatchesTasmByteForByte) {
  TSourceAssembler a;
  a.Assemble(ReadFile(VELMOX_DEBUGGER_PROGRAMS "/realz80.asm"));
  ASSERT_TRUE(a.Errors().empty()) << a.Errors()[0];
  EXPECT_GT(a.LinesRead(), 300);
  const std::string tasm = ReadFile(VELMOX_TASM_REALZ80);
  ASSERT_GT(tasm.size(), 500u);
  // tasm's image runs from the lowest to the highest address written, gaps included.
  size_t compared = 0;
  // Index i of tasm's image is address 8000h + i, so its lowest written address is 8000h.
  for (size_t i = 0; i < tasm.size(); ++i) {
    const uint16_t address = uint16_t(0x8000 + i);
    if (!a.Written()[address]) continue;
    ASSERT_EQ(a.Byte(address), uint8_t(tasm[i])) << "at " << std::hex << address;
    ++compared;
  }
  // Every byte the assembler wrote lies inside tasm's range and was compared.
  EXPECT_EQ(compared, a.Written().count());
  EXPECT_EQ(compared, tasm.size() - 4);  // the 4 bytes "ds 4" leaves alone
}
