// Every Z80 instruction form, assembled by our tasm and by pasmo, must give the same bytes.
//
// Deliberate differences (not compared with pasmo, checked against fixed bytes below):
// - IN F,(C) and OUT (C),0: undocumented forms we accept and pasmo rejects.
// - (IX+d) with d outside -128..127: pasmo wraps the byte, we report "Range of argument
//   exceeded" as TASM users expect.
// - Expressions: TASM evaluates strictly left to right, pasmo with precedence, so the
//   generated list uses single-operator expressions only.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TasmTestUtil.h"
#include "TestSupport.h"

namespace {

// Builds the instruction list in a fixed order, which the pasmo test relies on: it cuts pasmo's
// single output back into pieces by walking this same list with our byte counts.
std::vector<std::string> AllForms() {
  std::vector<std::string> v;
  // (hl) is left out of r8 and added form by form, because a blanket pairing would also produce ld
  // (hl),(hl), which is not a load (its opcode slot is HALT).
  const char* r8[] = {"a", "b", "c", "d", "e", "h", "l"};
  const char* halves[] = {"ixh", "ixl", "iyh", "iyl"};
  // Includes both displacement extremes (+127 and -128) and a bare (ix), which encodes a
  // displacement byte of 00.
  const char* idx[] = {"(ix+5)", "(iy-3)", "(ix+127)", "(iy-128)", "(ix)"};
  const char* rr[] = {"bc", "de", "hl", "sp"};
  // All eight conditions apply to jp, call and ret; jr takes only the first four (see the jr loop
  // below).
  const char* cc[] = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
  auto add = [&](std::string s) { v.push_back(std::move(s)); };

  for (const char* s :
       {"nop",  "halt", "di",  "ei",   "exx",  "daa",  "cpl",  "ccf",  "scf",  "rla",  "rlca", "rra",
        "rrca", "neg",  "rld", "rrd",  "reti", "retn", "ldi",  "ldir", "ldd",  "lddr", "cpi",  "cpir",
        "cpd",  "cpdr", "ini", "inir", "ind",  "indr", "outi", "otir", "outd", "otdr", "ret"})
    add(s);
  // LD, 8 bit.
  for (const char* d : r8) {
    // Every register pair in both roles, including self-loads such as ld a,a, which gives 7 × 7 =
    // 49 forms.
    for (const char* s : r8) add(std::string("ld ") + d + "," + s);
    add(std::string("ld ") + d + ",12h");
    add(std::string("ld ") + d + ",(hl)");
    add(std::string("ld (hl),") + d);
    for (const char* x : idx) {
      add(std::string("ld ") + d + "," + x);
      add(std::string("ld ") + x + "," + d);
    }
  }
  add("ld (hl),0a5h");
  // Index store of an immediate, where the displacement byte comes before the data byte.
  for (const char* x : idx) add(std::string("ld ") + x + ",99");
  for (const char* s :
       {"ld a,(bc)", "ld a,(de)", "ld (bc),a", "ld (de),a", "ld a,(1234h)", "ld (1234h),a", "ld a,i",
        "ld a,r", "ld i,a", "ld r,a", "ld sp,hl", "ld sp,ix", "ld sp,iy", "ld ix,1234h", "ld iy,1234h",
        "ld ix,(1234h)", "ld iy,(1234h)", "ld (1234h),ix", "ld (1234h),iy"})
    add(s);
  // sp rather than af is the fourth register pair here; push and pop swap it for af further down.
  for (const char* r : rr) {
    add(std::string("ld ") + r + ",0bee1h");
    add(std::string("ld ") + r + ",(4321h)");
    add(std::string("ld (4321h),") + r);
  }
  // Undocumented index halves.
  for (const char* h : halves) {
    // The index halves are paired only with a to e, since h and l cannot appear in a prefixed
    // instruction; ld h,ixl is among the rejected forms.
    add(std::string("ld ") + h + ",7");
    for (const char* s : {"a", "b", "c", "d", "e"}) {
      add(std::string("ld ") + h + "," + s);
      add(std::string("ld ") + s + "," + h);
    }
    for (const char* op :
         {"add a,", "adc a,", "sbc a,", "sub ", "and ", "xor ", "or ", "cp ", "inc ", "dec "})
      add(std::string(op) + h);
  }
  // Halves combine only within one index register; ld ixh,iyl is rejected.
  for (const char* s : {"ld ixh,ixl", "ld ixl,ixh", "ld ixh,ixh", "ld iyh,iyl", "ld iyl,iyh", "ld iyl,iyl"})
    add(s);
  // Arithmetic and logic.
  for (const char* op : {"add a,", "adc a,", "sbc a,", "sub ", "and ", "xor ", "or ", "cp "}) {
    for (const char* s : r8) add(std::string(op) + s);
    add(std::string(op) + "(hl)");
    add(std::string(op) + "0c3h");
    for (const char* x : idx) add(std::string(op) + x);
  }
  for (const char* r : rr) {
    add(std::string("add hl,") + r);
    add(std::string("adc hl,") + r);
    add(std::string("sbc hl,") + r);
    add(std::string("inc ") + r);
    add(std::string("dec ") + r);
  }
  // add ix takes ix itself in the slot where add hl takes hl, so add ix,hl is not a form.
  for (const char* s : {"add ix,bc", "add ix,de", "add ix,ix", "add ix,sp", "add iy,bc", "add iy,de",
                        "add iy,iy", "add iy,sp", "inc ix", "inc iy", "dec ix", "dec iy"})
    add(s);
  for (const char* op : {"inc ", "dec "}) {
    for (const char* s : r8) add(std::string(op) + s);
    add(std::string(op) + "(hl)");
    for (const char* x : idx) add(std::string(op) + x);
  }
  // Rotates, shifts (SLL is undocumented) and bit operations.
  for (const char* op : {"rlc ", "rrc ", "rl ", "rr ", "sla ", "sra ", "sll ", "srl "}) {
    for (const char* s : r8) add(std::string(op) + s);
    add(std::string(op) + "(hl)");
    for (const char* x : idx) add(std::string(op) + x);
  }
  // Each of bit, res and set is tried with all 8 bit numbers against 10 operands, which gives 240
  // forms.
  for (const char* op : {"bit ", "res ", "set "})
    for (int b = 0; b < 8; ++b) {
      std::string p = std::string(op) + std::to_string(b) + ",";
      for (const char* s : r8) add(p + s);
      add(p + "(hl)");
      add(p + "(ix+4)");
      add(p + "(iy-4)");
    }
  // Jumps, calls, returns, restarts.
  add("jp 1234h");
  add("jp (hl)");
  add("jp (ix)");
  add("jp (iy)");
  add("call 1234h");
  for (const char* c : cc) {
    add(std::string("jp ") + c + ",0abcdh");
    add(std::string("call ") + c + ",0abcdh");
    add(std::string("ret ") + c);
  }
  // The offset is target − (address + 2), so these targets cover the range ends: $+2 gives 0, $
  // gives −2, $+129 gives +127 and $-126 gives −128.
  for (const char* t : {"$+2", "$", "$+129", "$-126"}) {
    add(std::string("jr ") + t);
    add(std::string("djnz ") + t);
    for (const char* c : {"nz", "z", "nc", "c"}) add(std::string("jr ") + c + "," + t);
  }
  // The H suffix is always written here; the unsuffixed rst forms are checked separately against
  // fixed bytes.
  for (const char* r : {"00h", "08h", "10h", "18h", "20h", "28h", "30h", "38h"}) add(std::string("rst ") + r);
  for (const char* m : {"0", "1", "2"}) add(std::string("im ") + m);
  // I/O, exchanges, stack.
  for (const char* s : r8) {
    add(std::string("in ") + s + ",(c)");
    add(std::string("out (c),") + s);
  }
  for (const char* s :
       {"in a,(0feh)", "out (98h),a", "ex af,af'", "ex de,hl", "ex (sp),hl", "ex (sp),ix", "ex (sp),iy"})
    add(s);
  // push and pop take af in place of sp.
  for (const char* r : {"bc", "de", "hl", "af", "ix", "iy"}) {
    add(std::string("push ") + r);
    add(std::string("pop ") + r);
  }
  return v;
}

// The leading space keeps the mnemonic out of the label column. The error count comes back through
// the reference argument, and the bytes are returned even when errors occurred.
std::vector<uint8_t> OurBytes(const std::string& line, int& errors) {
  tasm::TTasmOptions o;
  auto r = tasmtest::Assemble(" " + line + "\n", o);
  errors = r.Errors;
  return r.Binary;
}

}  // namespace

TEST(TasmEncoding, EveryFormMatchesPasmo) {
  QString pasmo = tasmtest::Pasmo();
  if (pasmo.isEmpty()) GTEST_SKIP() << "pasmo not installed";
  auto forms = AllForms();
  // Guards against the generator silently shrinking, in which case a nearly empty comparison would
  // still pass.
  ASSERT_GT(forms.size(), 900u);

  // Ours, one form at a time, so a difference points at its line.
  std::vector<std::vector<uint8_t>> ours;
  std::vector<uint8_t> all;
  // Each form is assembled alone so that an error names its line. The concatenation in all is used
  // only to check the total size against pasmo's output.
  for (const auto& f : forms) {
    int errors = 0;
    ours.push_back(OurBytes(f, errors));
    EXPECT_EQ(errors, 0) << f;
    EXPECT_FALSE(ours.back().empty()) << f;
    all.insert(all.end(), ours.back().begin(), ours.back().end());
  }

  // pasmo, all forms in one file.
  QTemporaryDir dir;
  // pasmo assembles from address 0, as ours does with no .org.
  std::string src = " org 0\n";
  for (const auto& f : forms) src += " " + f + "\n";
  testsupport::writeFile(dir.filePath("all.asm"), QByteArray::fromStdString(src));
  auto run = tasmtest::RunProgram(pasmo, {"all.asm", "all.bin"}, dir.path());
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  QByteArray theirs = testsupport::readFile(dir.filePath("all.bin"));
  // The sizes must match before slicing; otherwise the slices below could run past the end of
  // pasmo's output.
  ASSERT_EQ(static_cast<size_t>(theirs.size()), all.size());
  size_t pos = 0;
  for (size_t i = 0; i < forms.size(); ++i) {
    // Each form takes its slice of pasmo's bytes using our length for it. A form whose length
    // differs would also shift every later slice, so a run of mismatches starts at the first real
    // difference.
    std::vector<uint8_t> p(theirs.begin() + pos, theirs.begin() + pos + ours[i].size());
    EXPECT_EQ(tasmtest::Hex(ours[i]), tasmtest::Hex(p)) << forms[i];
    pos += ours[i].size();
  }
}

// These forms are checked against fixed bytes because pasmo rejects them or reads them
// differently.
TEST(TasmEncoding, FormsBeyondPasmo) {
  struct {
    const char* line;
    const char* bytes;
  } cases[] = {
      {"in f,(c)", "ED 70"},
      {"out (c),0", "ED 71"},
      {"sl1 b", "CB 30"},
      {"ld a,( ix + 2 )", "DD 7E 02"},
      {"ld (iy),7", "FD 36 00 07"},
      {"rst 38H", "FF"},
      {"jp nz, 1234h", "C2 34 12"},
      {"ld a,(ix-2+1)", "DD 7E FF"},
      {"ld a,'x'", "3E 78"},
      // The table's literal RST operands are hex even without the H; other values are expressions.
      {"rst 38", "FF"},
      {"rst 10", "D7"},
      {"rst 28", "EF"},
      {"rst 00", "C7"},
      {"rst 8", "CF"},
      {"rst 16", "D7"},
  };
  // For example, rst 10 and rst 16 both give D7: "10" is the table literal 10h, while 16 is a
  // decimal expression equal to 10h.
  for (const auto& c : cases) {
    int errors = 0;
    EXPECT_EQ(tasmtest::Hex(OurBytes(c.line, errors)), c.bytes) << c.line;
    EXPECT_EQ(errors, 0) << c.line;
  }
}

TEST(TasmEncoding, RangeEdgesOfBranchesAndDisplacements) {
  // The last offset that fits encodes; one past it is refused (and never wraps to the other sign).
  struct {
    const char* line;
    const char* bytesOrError;
  } cases[] = {
      {"jr $+129", "18 7F"},
      {"jr $-126", "18 80"},
      {"jr nz,$+129", "20 7F"},
      {"jr c,$-126", "38 80"},
      {"djnz $+129", "10 7F"},
      {"djnz $-126", "10 80"},
      {"jr $+130", "Range of relative branch exceeded ($+130)"},
      {"jr $-127", "Range of relative branch exceeded ($-127)"},
      {"jr z,$+130", "Range of relative branch exceeded ($+130)"},
      {"djnz $+130", "Range of relative branch exceeded ($+130)"},
      {"djnz $-127", "Range of relative branch exceeded ($-127)"},
      {"ld a,(ix+127)", "DD 7E 7F"},
      {"ld a,(ix-128)", "DD 7E 80"},
      {"ld (iy+127),5", "FD 36 7F 05"},
      {"bit 0,(iy-128)", "FD CB 80 46"},
      {"ld a,(ix+128)", "Range of argument exceeded ((IX+128))"},
      {"ld a,(ix-129)", "Range of argument exceeded ((IX-129))"},
      {"ld (iy+128),5", "Range of argument exceeded ((IY+128))"},
      {"bit 0,(iy-129)", "Range of argument exceeded ((IY-129))"},
  };
  for (const auto& c : cases) {
    auto r = tasmtest::Assemble(" .org 1000h\n " + std::string(c.line) + "\n");
    std::string want = c.bytesOrError;
    // The expected text is treated as an error message when it contains "exceeded", and as hex
    // bytes otherwise.
    if (want.find("exceeded") == std::string::npos) {
      EXPECT_EQ(r.Errors, 0) << c.line << "\n" << r.Out;
      EXPECT_EQ(tasmtest::Hex(r.Binary), want) << c.line;
    } else {
      EXPECT_EQ(r.Errors, 1) << c.line << "\n" << r.Out;
      EXPECT_NE(r.Out.find("main.asm line 0002: " + want + "\n"), std::string::npos) << c.line << "\n"
                                                                                     << r.Out;
    }
  }
  // Labels at the edges, forward and back.
  auto r = tasmtest::Assemble("back .fill 126\n jr back\n jr fwd\n .fill 127\nfwd nop\n");
  EXPECT_EQ(r.Errors, 0) << r.Out;
  EXPECT_EQ(tasmtest::Hex({r.Binary.begin() + 126, r.Binary.begin() + 130}), "18 80 18 7F");
}

TEST(TasmEncoding, Hd64180ExtrasNeedX) {
  tasm::TTasmOptions o;
  auto plain = tasmtest::Assemble(" mlt bc\n", o);
  EXPECT_EQ(plain.Errors, 1);
  EXPECT_NE(plain.Out.find("unrecognized instruction. (MLT)"), std::string::npos);
  // A ClassMask of 3 admits the extra instruction rows; with the default options mlt is unknown.
  o.ClassMask = 3;
  auto r = tasmtest::Assemble(
      " mlt bc\n in0 a,(20h)\n out0 (21h),b\n tst (hl)\n tst 5\n tstio 6\n slp\n otimr\n", o);
  EXPECT_EQ(r.Errors, 0) << r.Out;
  // Traced in order: mlt bc ED 4C, in0 ED 38 20, out0 ED 01 21, tst (hl) ED 34, tst 5 ED 64 05,
  // tstio ED 74 06, slp ED 76, otimr ED 93.
  EXPECT_EQ(tasmtest::Hex(r.Binary), "ED 4C ED 38 20 ED 01 21 ED 34 ED 64 05 ED 74 06 ED 76 ED 93");
}

TEST(TasmEncoding, FormsTheTableRejects) {
  const char* lines[] = {"sub a,b",   "add b",    "ex hl,de",  "jp hl",    "ld ixh,iyl",
                         "ld h,ixl",  "push sp",  "jr po,$",   "im 3",     "rst 1",
                         "ld (bc),b", "ld sp,de", "bit 1,ixh", "ex af,af", "ret ("};
  // Each line must give exactly one error: one complaint, not none and not a cascade.
  for (const char* l : lines) {
    int errors = 0;
    OurBytes(l, errors);
    EXPECT_EQ(errors, 1) << l;
  }
  // A bad RST or IM value keeps the size pass 1 gave it, so later labels do not move.
  auto r = tasmtest::Assemble(" rst 1\n im 3\nx nop\n .dw x\n");
  EXPECT_EQ(r.Errors, 2) << r.Out;
  EXPECT_EQ(tasmtest::Hex(r.Binary), "C7 ED 46 00 03 00");
}
