// Source language: expressions, numbers, directives, preprocessor, labels, listing, errors.
#include <gtest/gtest.h>

#include "TasmTestUtil.h"

using tasmtest::Assemble;
using tasmtest::Hex;

namespace {

// Bytes of one source, which must assemble without errors.
std::string Bytes(const std::string& src, tasm::TTasmOptions o = {}) {
  // Uses EXPECT rather than ASSERT, so a failing source is reported and the caller still compares
  // the hex that was produced.
  auto r = Assemble(src, o);
  EXPECT_EQ(r.Errors, 0) << src << "\n" << r.Out;
  return Hex(r.Binary);
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search restarts one character past each match, so overlapping occurrences are counted too.
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(TasmExpressions, LeftToRightWithoutPrecedence) {
  struct {
    const char* expr;
    int value;
  } cases[] = {
      {"1 + 2*3 + 4", 13}, {"2+3<<1", 10},  {"1<<8-1", 255},  {"(1+2)*(3+4)", 21}, {"1+(2*3)", 7},
      {"-2*3", -6},        {"2*-3", -6},    {"~0&0FFH", 255}, {"!0", 1},           {"!5", 0},
      {"7%3", 1},          {"10/3", 3},     {"5=5", 1},       {"5==4", 0},         {"5!=4", 1},
      {"3<4", 1},          {"3>4", 0},      {"4<=4", 1},      {"4>=5", 0},         {"0F0H|0FH", 255},
      {"0FFH^0F0H", 15},   {"100H>>4", 16}, {"'A'+1", 66},    {"-1", -1},
  };
  for (const auto& c : cases) {
    auto r = Assemble(std::string("x .equ ") + c.expr + "\n .dw x\n .dw x>>16\n");
    EXPECT_EQ(r.Errors, 0) << c.expr << r.Out;
    ASSERT_EQ(r.Binary.size(), 4u);
    // Worked example without precedence: "1 + 2*3 + 4" gives 1+2=3, 3*3=9, 9+4=13. Likewise
    // "1<<8-1" gives 256−1=255.
    int32_t v = static_cast<int32_t>(r.Binary[0] | r.Binary[1] << 8 | r.Binary[2] << 16 | r.Binary[3] << 24);
    EXPECT_EQ(v, c.value) << c.expr;
  }
}

TEST(TasmExpressions, ComparisonsOnLessEqualAndGreater) {
  // Each operator on 4:5, 5:5, 6:5 and the signed pair -1:0.
  struct {
    const char* op;
    const char* bytes;
  } cases[] = {
      {"<", "01 00 00 01"}, {"<=", "01 01 00 01"}, {">", "00 00 01 00"},  {">=", "00 01 01 00"},
      {"=", "00 01 00 00"}, {"==", "00 01 00 00"}, {"!=", "01 00 01 01"},
  };
  for (const auto& c : cases) {
    std::string op = c.op;
    // For "<" the four results are 4<5=1, 5<5=0, 6<5=0 and −1<0=1. The last one shows that
    // comparisons are signed.
    EXPECT_EQ(Bytes(" .db 4" + op + "5, 5" + op + "5, 6" + op + "5, -1" + op + "0\n"), c.bytes) << op;
  }
}

TEST(TasmExpressions, NumberFormsAndLocationCounter) {
  // 177400o and @177400 are octal FF00h, listed low byte first as 00 FF. 99d and a bare 99 are
  // both decimal 63h.
  EXPECT_EQ(Bytes(" .dw 1234H, $1234, 1234h, 177400o, @177400, 99d, 99\n"),
            "34 12 34 12 34 12 00 FF 00 FF 63 00 63 00");
  // % is a binary prefix before binary digits (%01011000 gives 58) but modulo between operands:
  // 7%3 and 5 % 2 both give 01.
  EXPECT_EQ(Bytes(" .db 01011000b, %01011000, 1B, 0FBh, 'z', 7%3\n"
                  "x .equ 5 % 2\n .db x\n"),
            "58 58 01 FB 7A 01 01");
  // $ and * are the address of the statement; $ before a hex digit is a prefix.
  EXPECT_EQ(Bytes(" .org 100h\n .dw $, *, $+2, $FF, *+*\n jr $\n"), "00 01 00 01 02 01 FF 00 00 02 18 FE");
}

TEST(TasmExpressions, ErrorsInExpressions) {
  auto r = Assemble(" .db 1/0\n .db 12G\n .db (1+2\n .db 'ab'\n .db 1+/2\n");
  EXPECT_EQ(r.Errors, 5) << r.Out;
  EXPECT_NE(r.Out.find("main.asm line 0005: Binary operator where value expected (/)"), std::string::npos);
  // "Division by zero. " is searched with its trailing space, since no operand follows the
  // message.
  EXPECT_NE(r.Out.find("main.asm line 0001: Division by zero. "), std::string::npos);
  EXPECT_NE(r.Out.find("main.asm line 0002: Invalid token where value expected. (12G)"), std::string::npos);
  // -a8: a binary operator starting an expression; index offsets are exempt.
  tasm::TTasmOptions o;
  o.Checks = 8;
  // Checks = 8 turns on the leading-operator check. The +5 inside (ix+5) is not flagged.
  r = Assemble(" ld a,+5\n ld a,(ix+5)\n", o);
  EXPECT_EQ(r.Errors, 1) << r.Out;
  EXPECT_NE(r.Out.find("line 0001: Non-unary operator at start of expression"), std::string::npos);
}

TEST(TasmDirectives, DataAndSpace) {
  // The escapes give \n = 0A, \" = 22 and octal \101 = 41. In .text the ; inside the quotes is
  // data (3B), not a comment.
  EXPECT_EQ(Bytes(" .byte 1,\"AB\\n\\\"\\101\",2\n .text \"x;\\\\\"\n"), "01 41 42 0A 22 41 02 78 3B 5C");
  // .msfirst swaps the byte order of words until .lsfirst restores it.
  EXPECT_EQ(Bytes(" .word 1234h\n .msfirst\n .word 1234h\n .lsfirst\n .dw 1\n"), "34 12 12 34 01 00");
  // .fill with no value uses FF, and .fill 0 emits nothing.
  EXPECT_EQ(Bytes(" .fill 3\n .fill 2,7\n .fill 0\n"), "FF FF FF 07 07");
  EXPECT_EQ(Bytes(" .db 1\n .block 2\n .ds 1\n .db 2\n"), "01 00 00 00 02");
  // .chk s appends the sum of the bytes from s onward: 1+2+3 = 6.
  EXPECT_EQ(Bytes("s .db 1,2,3\n .chk s\n"), "01 02 03 06");
  // .org gaps in the binary image take the -f byte (00 without it).
  EXPECT_EQ(Bytes(" .org 10h\n .db 1\n .org 14h\n .db 2\n"), "01 00 00 00 02");
  tasm::TTasmOptions o;
  o.Fill = 0xAA;
  // With Fill AA, the image spans 10h to 13h. The later .org back to 11h overwrites that gap byte
  // with 03, and only 12h keeps the fill.
  EXPECT_EQ(Bytes(" .org 10h\n .db 1\n .org 13h\n .db 2\n .org 11h\n .db 3\n", o), "01 03 AA 02");
  // *= and $= move the location counter like .org does. The image starts at the first written
  // address (12h, not 10h), so the gap at 13h becomes 00.
  EXPECT_EQ(Bytes(" .org 10h\n*=12h\n .db 1\n $= 14h\n .db 2\n"), "01 00 02");
}

TEST(TasmDirectives, EquSetEndEchoModules) {
  EXPECT_EQ(Bytes("a .equ 5\nb = a+1\nMASK =$F0\n .db a,b,MASK\n"), "05 06 F0");
  // .set reassigns an existing label: n goes from 1 to 2 to 6.
  EXPECT_EQ(Bytes("n .equ 1\nn .set n+1\nn .set n*3\n .db n\n"), "06");
  EXPECT_EQ(Bytes(" .db 1\n .end\n .db 2\n"), "01");
  // A label on any directive line is defined, not only on those that make code.
  EXPECT_EQ(
      Bytes(" .org 5\nl1 .list\nl2 .title \"t\"\nl3 .eject\nl4 .locallabelchar \"?\"\n .db l1,l2,l3,l4\n"),
      "05 05 05 05");
  // The backslash separates statements, so .end takes effect before the .db 2 on its own line.
  EXPECT_EQ(Bytes(" .db 1\n .end\\ .db 2\n .db 3\n"), "01");
  // .echo writes to the error stream, and numbers appear in decimal (2+3 gives "5").
  auto r = Assemble(" .echo \"size: \"\n .echo 2+3\n .echo \"\\n\"\n");
  EXPECT_EQ(r.Err, "size: 5\n");
  EXPECT_EQ(r.Errors, 0);
  r = Assemble("x .set 1\n");
  EXPECT_NE(r.Out.find("Label must pre-exist for SET. (x)"), std::string::npos);
  // Local labels are unique within a module; the prefix can change.
  EXPECT_EQ(Bytes(" .module one\n_l nop\n jr _l\n .module two\n_l halt\n jr _l\n"
                  " .locallabelchar \"?\"\n?m .db ?m\n"),
            "00 18 FD 76 18 FD 06");
  // A local label defined in one module cannot be seen from another.
  r = Assemble(" .module one\n_l nop\n .module two\n jp _l\n");
  EXPECT_NE(r.Out.find("Label not found: (_l)"), std::string::npos);
}

TEST(TasmDirectives, UnknownDirectiveAndInstruction) {
  auto r = Assemble(" .foo 1\n defb 1\n B_CALL(_CLRLCDFULL)\n ld a,(bc),1\n");
  EXPECT_EQ(r.Errors, 4);
  EXPECT_NE(r.Out.find("main.asm line 0001: unrecognized directive. (.FOO)\n"), std::string::npos);
  EXPECT_NE(r.Out.find("main.asm line 0002: unrecognized instruction. (DEFB)\n"), std::string::npos);
  EXPECT_NE(r.Out.find("main.asm line 0003: unrecognized instruction. (B_CALL(_CLRLCDFULL))\n"),
            std::string::npos);
  EXPECT_NE(r.Out.find("main.asm line 0004: unrecognized argument. (A,(BC),1)\n"), std::string::npos);
  // .ADDINSTR teaches a new row for this run.
  EXPECT_EQ(Bytes(" .addinstr FOO * 12ED 4 NOP 1\n .addinstr BAR \"\" 77 1 NOP 1\n foo 34h\n bar\n"),
            "ED 12 34 00 77");
}

// Facts read from binaries TASM built from other people's sources: each small source must give
// the same bytes, without errors.
TEST(TasmRealSources, AssembleAsTasmBuiltThem) {
  struct {
    const char* what;
    std::map<std::string, std::string> files;
    const char* bytes;
  } cases[] = {
      {"an include's .END ends only that file",
       {{"main.asm", "#include \"equ.inc\"\n ld a,X\n#include \"code.inc\"\n .db 3\n .end\n .db 4\n"},
        {"equ.inc", "X .equ 85h\n .end\n"},
        {"code.inc", " .db 1\n .END\n .db 2\n"}},
       "3E 85 01 03"},
      {"a last .END without a line end", {{"main.asm", " .db 1\n .end"}}, "01"},
      {"a last .END and the DOS end-of-file mark", {{"main.asm", " .db 1\r\n .END\x1a"}}, "01"},
      {"an include's last .END without a line end",
       {{"main.asm", "#include \"i.inc\"\n .db 2\n"}, {"i.inc", " .db 1\n .end"}},
       "01 02"},
      {"blanks inside instruction operands",
       {{"main.asm",
         "ERRDSK_OPC .equ $85\n ld a, ERRDSK _OPC\n ld a , ( ix + 5 )\n jp nz, there\nthere ex af, af'\n"}},
       "3E 85 DD 7E 05 C2 08 00 08"},
      {"blanks inside directive operands, kept in quotes",
       {{"main.asm", "V .equ 1 + 2\n .db V , \"a b\", ' '\n .dw 12 34h\n"}},
       "03 61 20 62 20 34 12"},
      {"a trailing comma in data", {{"main.asm", " .db 0,\n .dw 1,\n .byte \"A\",\n"}}, "00 01 00 41"},
  };
  for (const auto& c : cases) {
    // Assemble takes a file map here; main.asm is assembled and the other entries are the files it
    // can include.
    auto r = Assemble(c.files);
    EXPECT_EQ(Hex(r.Binary), c.bytes) << c.what;
    EXPECT_EQ(r.Errors, 0) << c.what << "\n" << r.Out;
  }
  // The listing goes on after an include's .END.
  auto r = Assemble(cases[0].files);
  EXPECT_NE(r.Listing.find("0002+  0000              .end\n0002   0000 3E 85        ld a,X\n"),
            std::string::npos)
      << r.Listing;
  // Only a trailing comma is let through: an empty item elsewhere is still an error.
  EXPECT_EQ(Assemble(" .db 0,,1\n").Errors, 1);
  EXPECT_EQ(Assemble(" .db ,\n").Errors, 1);
}

TEST(TasmPreprocessor, DefinesAndMacros) {
  // Defining equ as .equ lets sources use the bare word as a directive.
  EXPECT_EQ(Bytes("#define equ .equ\nX equ 5\n .db X\n"), "05");
  EXPECT_EQ(Bytes("#define PRT(x,y) ld a,x \\ ld b,y\n PRT(1,2)\n PRT( 3 , 4 )\n"),
            "3E 01 06 02 3E 03 06 04");
  // #defcont appends more text to the define made just before it.
  EXPECT_EQ(Bytes("#define TWO nop\n#defcont \\ halt\n TWO\n"), "00 76");
  // Whole words only, not in strings or comments.
  EXPECT_EQ(Bytes("#define V 7\n .db V, VV, \"V\" ; V\nVV .equ 1\n"), "07 01 56");
  EXPECT_EQ(Bytes("#define B_CALL(xx) rst 28h \\ .dw xx\n B_CALL(1234h)\n"), "EF 34 12");
  // The define refers to itself, so expansion grows until the length limit reports it instead of
  // looping.
  auto r = Assemble("#define X X+1\n .db X\n");
  EXPECT_NE(r.Out.find("Macro expansion too long."), std::string::npos);
}

TEST(TasmPreprocessor, Conditionals) {
  EXPECT_EQ(Bytes("#define A\n#ifdef A\n .db 1\n#else\n .db 2\n#endif\n#ifndef A\n .db 3\n#endif\n"), "01");
  EXPECT_EQ(Bytes("#if 2 > 1\n#if 0\n .db 1\n#else\n .db 2\n#endif\n#else\n .db 3\n#endif\n"), "02");
  EXPECT_EQ(Bytes("#define DEBUG 0\n#if DEBUG\n .db 1\n#endif\n#if !DEBUG\n .db 2\n#endif\n"), "02");
  tasm::TTasmOptions o;
  // An empty value defines the name only; LEVEL expands to 3.
  o.Defines = {{"ROMBOOT", ""}, {"LEVEL", "3"}};
  EXPECT_EQ(Bytes("#ifdef ROMBOOT\n .db LEVEL\n#endif\n", o), "03");
  auto r = Assemble("#if 1\n nop\n");
  // A missing #endif is reported at the last line of the file.
  EXPECT_NE(r.Out.find("main.asm line 0002: Imbalanced conditional."), std::string::npos) << r.Out;
  r = Assemble("#endif\n#else\n");
  EXPECT_EQ(r.Errors, 2);
}

TEST(TasmPreprocessor, IncludesLoopsAndMissingFiles) {
  std::map<std::string, std::string> files = {
      {"main.asm", " .db 1\n#include \"a.inc\"\n .db 4\n  #include \"loop.inc\"\n#include \"none.inc\"\n"},
      {"a.inc", " .db 2\n#include \"b.inc\"\n"},
      {"b.inc", " .db 3\n .db undefined_b\n"},
      {"loop.inc", "#include \"loop.inc\"\n"}};
  auto r = Assemble(files);
  // The unresolved undefined_b still takes its byte, as 00, so the later .db 4 keeps its place.
  EXPECT_EQ(Hex(r.Binary), "01 02 03 00 04");
  // The three errors are the missing label, the include loop and the missing file.
  EXPECT_EQ(r.Errors, 3) << r.Out;
  // Errors name the file as written and count lines within it.
  EXPECT_NE(r.Out.find("b.inc line 0002: Label not found: (undefined_b)"), std::string::npos);
  EXPECT_NE(r.Out.find("loop.inc line 0001: Include nesting too deep. (loop.inc)"), std::string::npos);
  EXPECT_NE(r.Out.find("main.asm line 0005: Source file open error (none.inc)"), std::string::npos);
  // The number of + signs gives the include depth: b.inc is two levels down, so its lines show ++.
  EXPECT_NE(r.Listing.find("0001++ 0002 03           .db 3\n"), std::string::npos) << r.Listing;
  // An include line is listed as written; one that fails has its error line before it.
  EXPECT_NE(r.Listing.find("0002   0001             #include \"a.inc\"\n0001+  0001 02"), std::string::npos);
  EXPECT_NE(r.Listing.find("main.asm line 0005: Source file open error (none.inc)\n"
                           "0005   0005             #include \"none.inc\"\n"),
            std::string::npos)
      << r.Listing;
  // The indentation of the include line is kept in the listing.
  EXPECT_NE(r.Listing.find("0004   0005               #include \"loop.inc\"\n"), std::string::npos);
}

TEST(TasmLabels, ForwardReferencesCaseAndErrors) {
  // later lands at 6, after jp (3 bytes) and call (3 bytes).
  EXPECT_EQ(Bytes(" jp later\n call later\nlater: ld hl,later\n"), "C3 06 00 CD 06 00 21 06 00");
  auto r = Assemble("Start nop\n jp start\n");
  // Labels are case-sensitive unless IgnoreCase is set, so start does not match Start.
  EXPECT_EQ(r.Errors, 1);
  tasm::TTasmOptions o;
  o.IgnoreCase = true;
  EXPECT_EQ(Bytes("Start nop\n jp START\n", o), "00 C3 00 00");

  // Duplicate labels come in pass 1, "Label not found" in pass 2.
  r = Assemble("x nop\nx nop\n jp y\n");
  EXPECT_EQ(r.Errors, 2);
  size_t dup = r.Out.find("main.asm line 0002: Duplicate label (x)");
  size_t p1 = r.Out.find("tasm: pass 1 complete.");
  size_t nf = r.Out.find("main.asm line 0003: Label not found: (y)");
  ASSERT_NE(dup, std::string::npos);
  EXPECT_LT(dup, p1);
  EXPECT_GT(nf, p1);
  o = {};
  o.Checks = 0;
  // With Checks = 0, a duplicate label is no longer an error.
  EXPECT_EQ(Assemble("x nop\nx nop\n", o).Errors, 0);

  r = Assemble("a .equ b\nb .equ 1\nc .equ A000H\n");
  EXPECT_NE(r.Out.find("line 0001: Forward reference in equate: (b)"), std::string::npos);
  // A000H starts with a letter, so it is read as a name, not a number, and is reported as a
  // forward reference.
  EXPECT_NE(r.Out.find("line 0003: Forward reference in equate: (A000H)"), std::string::npos);

  r = Assemble(" jr far\n .fill 200\nfar nop\n ld a,300\n ld a,-1\n ld a,(5)\n ld b,(5)\n");
  EXPECT_NE(r.Out.find("line 0001: Range of relative branch exceeded (FAR)"), std::string::npos);
  EXPECT_NE(r.Out.find("line 0004: Unused data in MS byte of argument. (1)"), std::string::npos);
  EXPECT_EQ(r.Errors, 2) << r.Out;  // -1 fits a byte; (5) is an operand without -a1
  o = {};
  o.Checks = 1;
  r = Assemble(" ld a,(5)\n ld b,(5)\n jp (1234h)\n", o);
  // Lines with errors still emit their bytes; ld b,(5) appears as 06 05 in the binary.
  EXPECT_EQ(r.Errors, 2) << r.Out;
  EXPECT_NE(r.Out.find("line 0002: No indirection for this instruction. ((5))"), std::string::npos);
  EXPECT_EQ(Hex(r.Binary), "3A 05 00 06 05 C3 34 12");

  // A 40-character name is over the label length limit.
  std::string longName(40, 'q');
  r = Assemble(longName + " nop\n");
  EXPECT_NE(r.Out.find("Label too long."), std::string::npos);
}

TEST(TasmListing, ColumnLayout) {
  tasm::TTasmOptions o;
  o.ListLabels = true;
  auto r = Assemble(
      "label1  .equ  40h\n"
      "        .org 1000h\n"
      "start:  ld a,label1\n"
      "        .db 1,2,3,4,5,6,7,8\n"
      "        jr start \\ jr start \\ nop\n"
      "#ifdef NOTDEF\n"
      "        nop\n"
      "#endif\n"
      "\tld b,undefined ; comment\n",
      o);
  // Eight data bytes wrap as six plus two on a repeated line number. Skipped conditional lines are
  // marked with ~. An error message precedes its source line, and the unresolved operand is
  // emitted as 00. The jr offsets from 100Ah and 100Ch are −12 (F4) and −14 (F2).
  EXPECT_EQ(r.Listing,
            "0001   0000             label1  .equ  40h\n"
            "0002   1000                     .org 1000h\n"
            "0003   1000 3E 40       start:  ld a,label1\n"
            "0004   1002 010203040506        .db 1,2,3,4,5,6,7,8\n"
            "0004   1008 0708\n"
            "0005   100A 18 F4 18 F2         jr start \\ jr start \\ nop\n"
            "0005   100E 00\n"
            "0006   100F             #ifdef NOTDEF\n"
            "0007   100F~                    nop\n"
            "0008   100F             #endif\n"
            "main.asm line 0009: Label not found: (undefined)\n"
            "0009   100F 06 00       \tld b,undefined ; comment\n"
            "\n"
            "Label        Value      Label        Value      Label        Value\n"
            "------------------      ------------------      ------------------\n"
            "label1        0040      start         1000\n"
            "tasm: Number of errors = 1\n");
}

// One to four bytes are shown spaced whatever made them; data packs only from five bytes on.
TEST(TasmListing, ShortDataIsSpacedLongDataPacked) {
  auto r = Assemble(
      " .db 0C0h,0\n .db 13,10\n .db 1,2,3,4\n .db 1,2,3,4,5\n .text \"AB\"\n .fill 3,0\n"
      " .dw 1234h\n .dw 1,2,3,4\n");
  // Up to four bytes are shown spaced. Five or more are packed, six per line, as with the four
  // words of the last .dw.
  EXPECT_EQ(r.Listing,
            "0001   0000 C0 00        .db 0C0h,0\n"
            "0002   0002 0D 0A        .db 13,10\n"
            "0003   0004 01 02 03 04  .db 1,2,3,4\n"
            "0004   0008 0102030405   .db 1,2,3,4,5\n"
            "0005   000D 41 42        .text \"AB\"\n"
            "0006   000F 00 00 00     .fill 3,0\n"
            "0007   0012 34 12        .dw 1234h\n"
            "0008   0014 010002000300 .dw 1,2,3,4\n"
            "0008   001A 0400\n"
            "tasm: Number of errors = 0\n");
}

TEST(TasmListing, LabelTableForms) {
  std::string src = " .module m\n_loc nop\nalpha nop\nbeta .equ 12345h\n";
  tasm::TTasmOptions o;
  o.ListLabels = true;
  o.ListLocals = true;
  o.ListLong = true;
  auto r = Assemble(src, o);
  // The long form lists one label per row. A value wider than 16 bits prints eight digits. Locals
  // are named module.label.
  EXPECT_NE(r.Listing.find("Label                            Value\n"
                           "--------------------------------------\n"
                           "alpha                            0001\n"
                           "beta                             00012345\n"
                           "m._loc                           0000\n"),
            std::string::npos)
      << r.Listing;
  o.ListLocals = false;
  r = Assemble(src, o);
  EXPECT_EQ(r.Listing.find("m._loc"), std::string::npos);
}

TEST(TasmListing, ExpandedMacrosAndQuietMode) {
  tasm::TTasmOptions o;
  o.ExpandMacros = true;
  auto r = Assemble("#define X 5\n .db X\n", o);
  // ExpandMacros lists the line with the define substituted (X shown as 5).
  EXPECT_NE(r.Listing.find("0002   0000 05           .db 5\n"), std::string::npos) << r.Listing;
  o = {};
  o.Quiet = true;
  r = Assemble(" nop\n .list\n halt\n", o);
  // Quiet suppresses the listing until .list turns it back on.
  EXPECT_EQ(r.Listing.find("nop"), std::string::npos);
  EXPECT_NE(r.Listing.find("halt"), std::string::npos);
}

TEST(TasmObject, IntelHexRecords) {
  tasm::TTasmOptions o;
  auto r = Assemble(
      " .org 1000h\n .db 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26\n"
      " .org 2000h\n .db 0AAh\n",
      o);
  // The 27 bytes from 1000h split into a 24-byte (18h) record and a 3-byte record at 1018h. Each
  // record ends with the two's complement of its byte sum.
  EXPECT_EQ(r.Object,
            ":18100000000102030405060708090A0B0C0D0E0F1011121314151617C4\n"
            ":0310180018191A8A\n"
            ":01200000AA35\n"
            ":00000001FF\n");
  // Records are made as the code comes: an .ORG back over them adds a record, it does not
  // change the one already made.
  r = Assemble(" .org 10h\n .db 1,2,3\n .org 11h\n .db 9\n", o);
  EXPECT_EQ(r.Object, ":03001000010203E7\n:0100110009E5\n:00000001FF\n");
  o.Contiguous = true;
  r = Assemble(" .org 10h\n .db 1,2,3\n .org 11h\n .db 9\n", o);
  // Contiguous merges the rewrite into one record, so 11h becomes 09 in place.
  EXPECT_EQ(r.Object, ":03001000010903E0\n:00000001FF\n");
  o.Contiguous = false;
  o.RecordSize = 0x10;
  o.ObjectFormat = 2;
  r = Assemble(" .org 100h\n .db 1,2\n .end 100h\n", o);
  // ObjectFormat 2 writes S-records, and the address given to .end becomes the S9 start record.
  EXPECT_EQ(r.Object, "S10501000102F6\nS9030100FB\n");
}

TEST(TasmBadInput, OverlongGarbageAndManyErrors) {
  auto r = Assemble(std::string(600, 'x') + "\n nop\n");
  EXPECT_EQ(r.Errors, 1);
  // An overlong line is reported and dropped, and the following nop still assembles.
  EXPECT_NE(r.Out.find("main.asm line 0001: Line too long. (600)"), std::string::npos);
  EXPECT_EQ(Hex(r.Binary), "00");

  // Preprocessor lines have the same limit; deep nesting in a long #if must not exhaust the stack.
  r = Assemble("#if " + std::string(200000, '(') + "1" + std::string(200000, ')') + "\n nop\n#endif\n");
  EXPECT_EQ(r.Errors, 2) << r.Out.substr(0, 500);
  // The length counts the whole line: 4 for "#if " + 200000 + 1 + 200000 = 400005.
  EXPECT_NE(r.Out.find("main.asm line 0001: Line too long. (400005)"), std::string::npos);
  EXPECT_EQ(r.Out.find("Imbalanced"), std::string::npos);
  r = Assemble(std::string(600, ' ') + "#endif\n");
  // 600 blanks + "#endif" = 606.
  EXPECT_NE(r.Out.find("main.asm line 0001: Line too long. (606)"), std::string::npos);

  std::string garbage;
  // A fixed byte pattern (i*7919+13, low byte) makes arbitrary input that stays the same on every
  // run. The test only requires that both passes finish.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) & 0xFF);
  r = Assemble(garbage);
  EXPECT_NE(r.Out.find("tasm: pass 2 complete."), std::string::npos);

  std::string many;
  for (int i = 0; i < 10000; ++i) many += " ld a,nolabel\n";
  r = Assemble(many);
  // All 10000 errors are counted and printed, with no cap on reports.
  EXPECT_EQ(r.Errors, 10000);
  EXPECT_EQ(CountOf(r.Out, "Label not found: (nolabel)"), 10000);
  EXPECT_NE(r.Out.find("main.asm line 10000: Label not found"), std::string::npos);
  EXPECT_NE(r.Listing.find("tasm: Number of errors = 10000\n"), std::string::npos);
}

TEST(TasmListing, PagingHexDumpAndSymbolFiles) {
  tasm::TTasmOptions o;
  o.PageLength = 4;
  o.HexDump = true;
  std::string src = " .title \"Demo\"\n .org 100h\n";
  for (int i = 0; i < 6; ++i) src += " nop\n";
  src += " .dseg\nbuf .block 2\n .cseg\nfirst .db 1,2\n .export first,buf\n";
  auto r = Assemble(src, o);
  EXPECT_EQ(r.Errors, 0) << r.Out;
  // The header has no form feed on page 1; later pages start with \f and repeat the .title text.
  EXPECT_EQ(r.Listing.find("tasm Z80 assembler (Korvane)   main.asm   page 1\n"), 0u) << r.Listing;
  EXPECT_NE(r.Listing.find("\ftasm Z80 assembler (Korvane)   main.asm   page 2\nDemo\n\n"),
            std::string::npos);
  // Six nops fill 100h to 105h and buf's two reserved bytes show as 00 at 106h and 107h; first
  // follows at 108h.
  EXPECT_NE(r.Listing.find("\n0100  00 00 00 00 00 00 00 00 01 02 00 00 00 00 00 00\n"), std::string::npos)
      << r.Listing;
  // Symbols are sorted by name. Exports keep the .export order, and the Avocet form marks buf with
  // D: (from .dseg) and first with C:.
  EXPECT_EQ(r.Symbols, "buf            0106\nfirst          0108\n");
  EXPECT_EQ(r.Avocet, "AS     buf            D:0106\nAS     first          C:0108\n");
  EXPECT_EQ(r.Exports, "first          .EQU   $0108\nbuf            .EQU   $0106\n");
}
