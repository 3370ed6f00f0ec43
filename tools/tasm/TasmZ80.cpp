// Z80 instruction encoder: TASM's operand syntax, Zilog opcodes, plus the undocumented
// IXH/IXL/IYH/IYL operands and SLL that MSX programs use, and the HD64180 extras under -x.
#include <unordered_map>

#include "tools/tasm/TasmAssembler.h"
#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

// Each mnemonic's id, chosen in the switch of AssembleInstruction. IN0 through TSTIO must stay
// contiguous because the HD64180 gate tests the range mIN0..mTSTIO.
enum Mn {
  mADC,
  mADD,
  mAND,
  mBIT,
  mCALL,
  mCP,
  mDEC,
  mDJNZ,
  mEX,
  mIM,
  mIN,
  mINC,
  mJP,
  mJR,
  mLD,
  mOR,
  mOUT,
  mPOP,
  mPUSH,
  mRES,
  mRET,
  mRL,
  mRLC,
  mRR,
  mRRC,
  mRST,
  mSBC,
  mSET,
  mSLA,
  mSLL,
  mSRA,
  mSRL,
  mSUB,
  mXOR,
  // HD64180 (class 2)
  mIN0,
  mOUT0,
  mMLT,
  mTST,
  mTSTIO,
  mImplied  // no operands; bytes from the implied table
};

// The bytes of an operand-less instruction. len is 1 or 2, and b1 is emitted only when len > 1.
// class2 marks HD64180-only entries, which are refused unless bit 2 of fOpt.classMask is set.
struct TImplied {
  uint8_t len, b0, b1;
  bool class2;
};

// Two lookups keyed by Pack of the upper-case name: ops for instructions with operands and implied
// for those without. Pack does not upper-case, so the names here must be written in capitals to
// match PackUpper of the source mnemonic.
struct TMnemonicTables {
  std::unordered_map<uint64_t, int> ops;
  std::unordered_map<uint64_t, TImplied> implied;
  TMnemonicTables() {
    const std::pair<const char*, int> list[] = {
        {"ADC", mADC},   {"ADD", mADD},   {"AND", mAND}, {"BIT", mBIT},    {"CALL", mCALL}, {"CP", mCP},
        {"DEC", mDEC},   {"DJNZ", mDJNZ}, {"EX", mEX},   {"IM", mIM},      {"IN", mIN},     {"INC", mINC},
        {"JP", mJP},     {"JR", mJR},     {"LD", mLD},   {"OR", mOR},      {"OUT", mOUT},   {"POP", mPOP},
        {"PUSH", mPUSH}, {"RES", mRES},   {"RET", mRET}, {"RL", mRL},      {"RLC", mRLC},   {"RR", mRR},
        {"RRC", mRRC},   {"RST", mRST},   {"SBC", mSBC}, {"SET", mSET},    {"SLA", mSLA},   {"SLL", mSLL},
        {"SL1", mSLL},   {"SRA", mSRA},   {"SRL", mSRL}, {"SUB", mSUB},    {"XOR", mXOR},   {"IN0", mIN0},
        {"OUT0", mOUT0}, {"MLT", mMLT},   {"TST", mTST}, {"TSTIO", mTSTIO}};
    // SL1 is entered as a second spelling that maps to the same id as SLL.
    for (auto& [n, id] : list) ops[Pack(n)] = id;
    const std::pair<const char*, TImplied> imp[] = {
        {"NOP", {1, 0x00, 0, false}},     {"HALT", {1, 0x76, 0, false}},    {"DI", {1, 0xF3, 0, false}},
        {"EI", {1, 0xFB, 0, false}},      {"EXX", {1, 0xD9, 0, false}},     {"DAA", {1, 0x27, 0, false}},
        {"CPL", {1, 0x2F, 0, false}},     {"CCF", {1, 0x3F, 0, false}},     {"SCF", {1, 0x37, 0, false}},
        {"RLA", {1, 0x17, 0, false}},     {"RLCA", {1, 0x07, 0, false}},    {"RRA", {1, 0x1F, 0, false}},
        {"RRCA", {1, 0x0F, 0, false}},    {"NEG", {2, 0xED, 0x44, false}},  {"RLD", {2, 0xED, 0x6F, false}},
        {"RRD", {2, 0xED, 0x67, false}},  {"RETI", {2, 0xED, 0x4D, false}}, {"RETN", {2, 0xED, 0x45, false}},
        {"LDI", {2, 0xED, 0xA0, false}},  {"LDIR", {2, 0xED, 0xB0, false}}, {"LDD", {2, 0xED, 0xA8, false}},
        {"LDDR", {2, 0xED, 0xB8, false}}, {"CPI", {2, 0xED, 0xA1, false}},  {"CPIR", {2, 0xED, 0xB1, false}},
        {"CPD", {2, 0xED, 0xA9, false}},  {"CPDR", {2, 0xED, 0xB9, false}}, {"INI", {2, 0xED, 0xA2, false}},
        {"INIR", {2, 0xED, 0xB2, false}}, {"IND", {2, 0xED, 0xAA, false}},  {"INDR", {2, 0xED, 0xBA, false}},
        {"OUTI", {2, 0xED, 0xA3, false}}, {"OTIR", {2, 0xED, 0xB3, false}}, {"OUTD", {2, 0xED, 0xAB, false}},
        {"OTDR", {2, 0xED, 0xBB, false}}, {"SLP", {2, 0xED, 0x76, true}},   {"OTIM", {2, 0xED, 0x83, true}},
        {"OTIMR", {2, 0xED, 0x93, true}}, {"OTDM", {2, 0xED, 0x8B, true}},  {"OTDMR", {2, 0xED, 0x9B, true}}};
    for (auto& [n, i] : imp) implied[Pack(n)] = i;
  }
};

// A function-local static, built on the first call and shared by every later call.
const TMnemonicTables& Tables() {
  static const TMnemonicTables t;
  return t;
}

// Operand kinds. Imm is any non-keyword text, Mem is parenthesised text that is not a register
// form, and Idx is (IX/IY with an optional displacement).
enum class K : uint8_t { Empty, Imm, Mem, R8, R16, AF, AFp, I, R, IndHL, IndBC, IndDE, IndSP, IndC, Idx };

// One classified operand. expr and text are views into the operand string given to
// AssembleInstruction, so a TOp is only valid while that string lives.
struct TOp {
  K k = K::Empty;
  int r = 0;              // register code (R8: B0 C1 D2 E3 H4 L5 A7; R16: BC0 DE1 HL2 SP3)
  uint8_t pfx = 0;        // 0xDD / 0xFD for IX/IY and their halves
  int cond = -1;          // condition code when the text is a condition name
  std::string_view expr;  // expression (Imm, Mem) or index displacement (Idx)
  std::string_view text;
};

// Matches the operand against register, condition and indirect keywords; anything else stays Imm,
// or becomes Mem or Idx when it is wrapped in parentheses.
TOp Classify(std::string_view t) {
  TOp o;
  t = Trim(t);
  o.text = t;
  if (t.empty()) return o;
  o.k = K::Imm;
  o.expr = t;
  // Keywords are matched on the upper-cased text without blanks.
  char buf[10];
  // More than ten non-blank characters reset n to 0, which gives key 0 and no keyword match. Words
  // of nine or ten characters also give 0, because PackUpper returns 0 for them.
  size_t n = 0;
  for (char c : t) {
    if (IsSpace(c)) continue;
    if (n == sizeof buf) {
      n = 0;
      break;
    }
    buf[n++] = Upper(c);
  }
  // Blanks are dropped before the lookup, so "( hl )" becomes "(HL)" and classifies as IndHL.
  uint64_t key = n ? PackUpper(std::string_view(buf, n)) : 0;
  switch (key) {
    case Pack("A"):
      o.k = K::R8, o.r = 7;
      return o;
    case Pack("B"):
      o.k = K::R8, o.r = 0;
      return o;
    // C is both register 1 and the carry condition 3; each instruction reads whichever field it
    // needs, so LD A,C uses r and JP C,x uses cond.
    case Pack("C"):
      o.k = K::R8, o.r = 1, o.cond = 3;
      return o;
    case Pack("D"):
      o.k = K::R8, o.r = 2;
      return o;
    case Pack("E"):
      o.k = K::R8, o.r = 3;
      return o;
    case Pack("H"):
      o.k = K::R8, o.r = 4;
      return o;
    case Pack("L"):
      o.k = K::R8, o.r = 5;
      return o;
    case Pack("IXH"):
      o.k = K::R8, o.r = 4, o.pfx = 0xDD;
      return o;
    case Pack("IXL"):
      o.k = K::R8, o.r = 5, o.pfx = 0xDD;
      return o;
    case Pack("IYH"):
      o.k = K::R8, o.r = 4, o.pfx = 0xFD;
      return o;
    case Pack("IYL"):
      o.k = K::R8, o.r = 5, o.pfx = 0xFD;
      return o;
    case Pack("I"):
      o.k = K::I;
      return o;
    case Pack("R"):
      o.k = K::R;
      return o;
    case Pack("BC"):
      o.k = K::R16, o.r = 0;
      return o;
    case Pack("DE"):
      o.k = K::R16, o.r = 1;
      return o;
    case Pack("HL"):
      o.k = K::R16, o.r = 2;
      return o;
    case Pack("SP"):
      o.k = K::R16, o.r = 3;
      return o;
    case Pack("IX"):
      o.k = K::R16, o.r = 2, o.pfx = 0xDD;
      return o;
    case Pack("IY"):
      o.k = K::R16, o.r = 2, o.pfx = 0xFD;
      return o;
    case Pack("AF"):
      o.k = K::AF;
      return o;
    case Pack("AF'"):
      o.k = K::AFp;
      return o;
    // Condition names keep k == K::Imm and only set cond. JP and CALL check cond on the first
    // operand and do not look at its kind.
    case Pack("NZ"):
      o.cond = 0;
      return o;
    case Pack("Z"):
      o.cond = 1;
      return o;
    case Pack("NC"):
      o.cond = 2;
      return o;
    case Pack("PO"):
      o.cond = 4;
      return o;
    case Pack("PE"):
      o.cond = 5;
      return o;
    case Pack("P"):
      o.cond = 6;
      return o;
    case Pack("M"):
      o.cond = 7;
      return o;
    case Pack("(HL)"):
      o.k = K::IndHL;
      return o;
    case Pack("(BC)"):
      o.k = K::IndBC;
      return o;
    case Pack("(DE)"):
      o.k = K::IndDE;
      return o;
    case Pack("(SP)"):
      o.k = K::IndSP;
      return o;
    case Pack("(C)"):
      o.k = K::IndC;
      return o;
    default:
      break;
  }
  // Parenthesised text that is not a keyword. (IX), (IX+d) and (IY-d) become Idx, and everything
  // else becomes Mem.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    std::string_view inner = Trim(t.substr(1, t.size() - 2));
    if (inner.size() >= 2 && Upper(inner[0]) == 'I' && (Upper(inner[1]) == 'X' || Upper(inner[1]) == 'Y')) {
      std::string_view rest = Trim(inner.substr(2));
      // The displacement keeps its sign: "(IX+5)" gives expr "+5", and "(IX)" gives an empty expr,
      // which disp emits as 0. Text such as "(IXVAL)" does not start with + or - after IX, so it
      // stays Mem.
      if (rest.empty() || rest[0] == '+' || rest[0] == '-') {
        o.k = K::Idx;
        o.pfx = Upper(inner[1]) == 'X' ? 0xDD : 0xFD;
        o.expr = rest;
        return o;
      }
    }
    o.k = K::Mem;
  }
  return o;
}

}  // namespace

// Returns false when the mnemonic is in neither table, or is HD64180-only without class 2.
// Otherwise returns true, also after reporting a bad operand, because bad() returns true.
bool TTasmAssembler::AssembleInstruction(std::string_view mnemonic, std::string_view operands) {
  const TMnemonicTables& tables = Tables();
  // PackUpper gives 0 for an empty mnemonic or one longer than eight characters; no table entry
  // can match either.
  uint64_t key = PackUpper(mnemonic);
  if (!key) return false;
  auto imp = tables.implied.find(key);
  if (imp != tables.implied.end()) {
    const TImplied& i = imp->second;
    if (i.class2 && !(fOpt.classMask & 2)) return false;
    // An implied instruction given any operand text is reported but still counts as handled, and
    // no bytes are emitted for it.
    if (!operands.empty()) {
      ErrorUpper("unrecognized argument.", operands);
      return true;
    }
    Emit(i.b0);
    if (i.len > 1) Emit(i.b1);
    return true;
  }
  auto it = tables.ops.find(key);
  if (it == tables.ops.end()) return false;
  int mn = it->second;
  // The HD64180 mnemonics pass only when bit 2 of fOpt.classMask is set; otherwise they are left
  // unrecognised, just like the class-2 implied entries.
  if (mn >= mIN0 && mn <= mTSTIO && !(fOpt.classMask & 2)) return false;

  TOp ops[3];
  int count = 0;
  bool tooMany = false;
  if (!operands.empty()) {
    // Split at top-level commas; "AF'" keeps its quote.
    int depth = 0;
    size_t start = 0;
    // The loop runs one position past the end and reads a comma there, so the last operand is
    // classified by the same code as the others.
    for (size_t i = 0; i <= operands.size(); ++i) {
      // A 'x' character constant jumps two characters ahead, so a comma or parenthesis inside it
      // does not split or nest. The lone quote of AF' has no partner two characters later, so it
      // passes through as ordinary text.
      char c = i < operands.size() ? operands[i] : ',';
      if (i < operands.size() && c == '\'' && i + 2 < operands.size() && operands[i + 2] == '\'') {
        i += 2;
        continue;
      }
      if (c == '"' && i < operands.size()) {
        i = SkipQuoted(operands, i) - 1;
        continue;
      }
      if (c == '(')
        ++depth;
      else if (c == ')' && depth > 0)
        --depth;
      else if (c == ',' && depth == 0) {
        // At most three operands are kept; a fourth top-level item ("1,2,3,4") sets tooMany and
        // the statement is rejected.
        if (count == 3) {
          tooMany = true;
          break;
        }
        ops[count++] = Classify(operands.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  // Reports the whole operand text and returns true, so callers can write "return bad();" and
  // still mark the statement as handled.
  auto bad = [&] {
    ErrorUpper("unrecognized argument.", operands);
    return true;
  };
  if (tooMany) return bad();
  // An empty item, as in "LD A,,B" or a trailing comma, classifies as K::Empty and is rejected
  // here.
  for (int i = 0; i < count; ++i)
    if (ops[i].k == K::Empty) return bad();

  // Values: pass 1 only needs sizes, so expressions are evaluated in pass 2.
  auto value = [&](const TOp& o) -> int32_t {
    int32_t v = 0;
    if (fPass == 2) Eval(o.expr, v);
    return v;
  };
  auto isValue = [](const TOp& o) { return o.k == K::Imm || o.k == K::Mem; };
  // Under bit 1 of fOpt.checks, pass 2 reports a parenthesised value where the instruction takes a
  // plain value, such as JP (LABEL). The bytes are emitted anyway.
  auto noIndirect = [&](const TOp& o) {
    if (o.k == K::Mem && (fOpt.checks & 1) && fPass == 2)
      Error("No indirection for this instruction.", Paren(UpperCopy(o.text)));
  };
  // Accepts -256..255, so negative bytes such as -1 (emitted as FF) pass the check. With bit 2 of
  // fOpt.checks, 300 is reported with data (1), its high byte, and its low byte 2C is still
  // emitted.
  auto imm8 = [&](const TOp& o) {
    noIndirect(o);
    int32_t v = value(o);
    if ((fOpt.checks & 2) && fPass == 2 && (v < -256 || v > 255))
      Error("Unused data in MS byte of argument.", Paren(std::to_string(static_cast<uint32_t>(v) >> 8)));
    Emit(static_cast<uint8_t>(v));
  };
  // Emits the low byte first, then the high byte; 0x1234 emits 34 12.
  auto imm16 = [&](const TOp& o) {
    int32_t v = value(o);
    Emit(static_cast<uint8_t>(v));
    Emit(static_cast<uint8_t>(v >> 8));
  };
  // Has the same range check as imm8 but no indirection warning, because port and IN0/OUT0 address
  // operands are always written as (n), which is Mem.
  auto port = [&](const TOp& o) {  // (n) port or address byte
    int32_t v = value(o);
    if ((fOpt.checks & 2) && fPass == 2 && (v < -256 || v > 255))
      Error("Unused data in MS byte of argument.", Paren(std::to_string(static_cast<uint32_t>(v) >> 8)));
    Emit(static_cast<uint8_t>(v));
  };
  // An index displacement. Only pass 2 evaluates it, and a value outside -128..127 is reported;
  // exactly one byte is always emitted.
  auto disp = [&](const TOp& o) {
    int32_t v = 0;
    if (fPass == 2 && !o.expr.empty()) {
      Eval(o.expr, v, true);
      if (v < -128 || v > 127) Error("Range of argument exceeded", Paren(UpperCopy(o.text)));
    }
    Emit(static_cast<uint8_t>(v));
  };
  // Emits the opcode and a one-byte offset measured from the address after this two-byte
  // instruction.
  auto relative = [&](const TOp& o, uint8_t opcode) {
    uint32_t start = fPC;
    Emit(opcode);
    int32_t off = 0;
    if (fPass == 2) {
      noIndirect(o);
      int before = fErrors;
      int32_t target = value(o);
      // Example: JR at 1000h to 1005h gives 1005h - (1000h + 2) = 3. The start is wrapped to 16
      // bits, but the target is not.
      off = target - static_cast<int32_t>((start + 2) & 0xFFFF);
      // An undefined target is reported once, not again as out of range.
      if (fErrors == before && (off < -128 || off > 127))
        Error("Range of relative branch exceeded", Paren(UpperCopy(o.text)));
    }
    Emit(static_cast<uint8_t>(off));
  };
  // Returns -1 for a register or indirect first operand so the caller rejects it. Pass 1 returns
  // 0, because the bit number does not change the length.
  auto bitNumber = [&](const TOp& o) -> int {
    if (!isValue(o)) return -1;
    int32_t v = 0;
    if (fPass == 2) {
      Eval(o.expr, v);
      // An out-of-range bit is reported, then masked to 0..7 so the opcode stays inside its
      // BIT/RES/SET group; 9 becomes 1.
      if (v < 0 || v > 7) {
        Error("Range of argument exceeded", Paren(UpperCopy(o.text)));
        v &= 7;
      }
    }
    return v;
  };
  // Register operand of the 8-bit groups: r, (HL), (IX+d), IXH...; returns false if none.
  auto regOrMem = [&](const TOp& o, uint8_t base, bool cbPrefix) {
    // Emits the r / (HL) / (IX+d) form of an 8-bit group with base + register code, where 6 is the
    // (HL) slot. It returns false for other kinds so the caller can try an immediate form.
    if (o.k == K::R8) {
      if (o.pfx && cbPrefix) return false;  // no CB forms on index halves
      if (o.pfx) Emit(o.pfx);
      if (cbPrefix) Emit(0xCB);
      Emit(static_cast<uint8_t>(base + o.r));
      return true;
    }
    if (o.k == K::IndHL) {
      if (cbPrefix) Emit(0xCB);
      Emit(static_cast<uint8_t>(base + 6));
      return true;
    }
    if (o.k == K::Idx) {
      Emit(o.pfx);
      // CB-prefixed index forms put the displacement before the opcode (DD CB d op); the plain
      // forms put it after (DD op d).
      if (cbPrefix) {
        Emit(0xCB);
        disp(o);
        Emit(static_cast<uint8_t>(base + 6));
      } else {
        Emit(static_cast<uint8_t>(base + 6));
        disp(o);
      }
      return true;
    }
    return false;
  };

  TOp& a = ops[0];
  TOp& b = ops[1];
  switch (mn) {
    case mADD:
    case mADC:
    case mSBC:
    case mSUB:
    case mAND:
    case mXOR:
    case mOR:
    case mCP: {
      static const uint8_t base[] = {0, 0};
      (void)base;
      // ALU base opcode: register forms are alu + r, and the immediate form is alu + 46h, so ADD
      // A,n is C6 and CP n is FE.
      uint8_t alu = mn == mADD   ? 0x80
                    : mn == mADC ? 0x88
                    : mn == mSUB ? 0x90
                    : mn == mSBC ? 0x98
                    : mn == mAND ? 0xA0
                    : mn == mXOR ? 0xA8
                    : mn == mOR  ? 0xB0
                                 : 0xB8;
      // ADD, ADC and SBC must name A (or a 16-bit pair) first. SUB, AND, XOR, OR and CP take one
      // operand only, so "SUB A,B" is rejected.
      bool twoOps = mn == mADD || mn == mADC || mn == mSBC;
      if (twoOps && count == 2 && a.k == K::R16) {
        if (b.k != K::R16 && b.k != K::Empty) return bad();
        // The source pair code 2 must be the same index register: ADD IX,DE gives DD 19 and ADD
        // IX,IX gives DD 29, while ADD IX,HL and ADD IX,IY are rejected.
        if (a.pfx) {  // ADD IX,rr: rr in BC DE IX SP (same index register)
          if (mn != mADD || (b.r == 2 && b.pfx != a.pfx) || (b.r != 2 && b.pfx)) return bad();
          Emit(a.pfx);
          Emit(static_cast<uint8_t>(0x09 + (b.r << 4)));
          return true;
        }
        // Only HL is allowed as the unprefixed destination. ADC/SBC HL,rr use ED 4A/42 + rr<<4, so
        // SBC HL,DE gives ED 52.
        if (a.r != 2 || b.pfx) return bad();
        if (mn == mADD) {
          Emit(static_cast<uint8_t>(0x09 + (b.r << 4)));
        } else {
          Emit(0xED);
          Emit(static_cast<uint8_t>((mn == mADC ? 0x4A : 0x42) + (b.r << 4)));
        }
        return true;
      }
      const TOp* src = nullptr;
      if (twoOps) {
        // The first operand must be plain A, not an index half.
        if (count != 2 || a.k != K::R8 || a.r != 7 || a.pfx) return bad();
        src = &b;
      } else {
        if (count != 1) return bad();
        src = &a;
      }
      // Index halves are accepted here because there is no CB prefix: ADD A,IXL gives DD 85.
      if (regOrMem(*src, alu, false)) return true;
      if (!isValue(*src)) return bad();
      // Reached for Imm and for Mem, so ADD A,(5) becomes an immediate form, with the indirection
      // warning coming from imm8.
      Emit(static_cast<uint8_t>(alu + 0x46));
      imm8(*src);
      return true;
    }
    case mINC:
    case mDEC: {
      if (count != 1) return bad();
      // The 16-bit forms go in steps of 16 per pair: INC SP gives 33, and INC IY gives FD 23.
      if (a.k == K::R16) {
        if (a.pfx) Emit(a.pfx);
        Emit(static_cast<uint8_t>((mn == mINC ? 0x03 : 0x0B) + (a.r << 4)));
        return true;
      }
      uint8_t op = mn == mINC ? 0x04 : 0x05;
      if (a.k == K::R8) {
        if (a.pfx) Emit(a.pfx);
        Emit(static_cast<uint8_t>(op + (a.r << 3)));
        return true;
      }
      // (HL) occupies register slot 6, so 6<<3 = 30h is added; INC (IX+2) gives DD 34 02.
      if (a.k == K::IndHL) {
        Emit(static_cast<uint8_t>(op + 0x30));
        return true;
      }
      if (a.k == K::Idx) {
        Emit(a.pfx);
        Emit(static_cast<uint8_t>(op + 0x30));
        disp(a);
        return true;
      }
      return bad();
    }
    case mRLC:
    case mRRC:
    case mRL:
    case mRR:
    case mSLA:
    case mSRA:
    case mSLL:
    case mSRL: {
      if (count != 1) return bad();
      // Row offsets within the CB page; the 30h row is the one written as SLL or SL1. SRL (IY+1)
      // gives FD CB 01 3E.
      uint8_t op = mn == mRLC   ? 0x00
                   : mn == mRRC ? 0x08
                   : mn == mRL  ? 0x10
                   : mn == mRR  ? 0x18
                   : mn == mSLA ? 0x20
                   : mn == mSRA ? 0x28
                   : mn == mSLL ? 0x30
                                : 0x38;
      return regOrMem(a, op, true) ? true : bad();
    }
    case mBIT:
    case mRES:
    case mSET: {
      if (count != 2) return bad();
      int bit = bitNumber(a);
      if (bit < 0) return bad();
      // The bit number goes into bits 3-5: BIT 3,A gives CB 5F (40h + 18h + 7).
      uint8_t op = static_cast<uint8_t>((mn == mBIT ? 0x40 : mn == mRES ? 0x80 : 0xC0) + (bit << 3));
      return regOrMem(b, op, true) ? true : bad();
    }
    case mJP:
      if (count == 1) {
        // The comma expressions emit the byte and then yield true as the return value.
        if (a.k == K::IndHL) return Emit(0xE9), true;
        // JP (IX) is accepted only without a displacement; "(IX+0)" is rejected.
        if (a.k == K::Idx && a.expr.empty()) return Emit(a.pfx), Emit(0xE9), true;
        if (!isValue(a)) return bad();
        noIndirect(a);
        Emit(0xC3);
        imm16(a);
        return true;
      }
      // Conditional jump C2 + cc<<3, where C is condition 3: JP C,x gives DA.
      if (count != 2 || a.cond < 0 || !isValue(b)) return bad();
      noIndirect(b);
      Emit(static_cast<uint8_t>(0xC2 + (a.cond << 3)));
      imm16(b);
      return true;
    case mCALL:
      if (count == 1) {
        if (!isValue(a)) return bad();
        noIndirect(a);
        Emit(0xCD);
        imm16(a);
        return true;
      }
      if (count != 2 || a.cond < 0 || !isValue(b)) return bad();
      noIndirect(b);
      Emit(static_cast<uint8_t>(0xC4 + (a.cond << 3)));
      imm16(b);
      return true;
    case mJR:
      if (count == 1 && isValue(a)) return relative(a, 0x18), true;
      // JR takes only the first four conditions, NZ Z NC C (codes 0-3); PO, PE, P and M are
      // rejected.
      if (count == 2 && a.cond >= 0 && a.cond <= 3 && isValue(b))
        return relative(b, static_cast<uint8_t>(0x20 + (a.cond << 3))), true;
      return bad();
    case mDJNZ:
      if (count == 1 && isValue(a)) return relative(a, 0x10), true;
      return bad();
    case mRET:
      if (count == 0) return Emit(0xC9), true;
      // RET cc is C0 + cc<<3, so RET Z gives C8.
      if (count == 1 && a.cond >= 0) return Emit(static_cast<uint8_t>(0xC0 + (a.cond << 3))), true;
      return bad();
    case mRST: {
      if (count != 1 || !isValue(a)) return bad();
      // The original table lists the operands as literal text: "00".."38" are hex there
      // ("RST 38" is RST 38H), so those exact forms win over reading them as decimal.
      uint64_t lit = PackUpper(Trim(a.text));
      static const uint64_t kLiteral[] = {Pack("00"), Pack("08"), Pack("10"), Pack("18"),
                                          Pack("20"), Pack("28"), Pack("30"), Pack("38")};
      // A literal "00".."38" maps to its index times 8, so "RST 38" gives 0x38. Other text such as
      // "RST 56" is evaluated as an expression and must be a multiple of 8 up to 38h.
      int32_t v = -1;
      for (int k = 0; k < 8; ++k)
        if (lit == kLiteral[k]) v = k * 8;
      if (v < 0) {
        v = 0;
        if (fPass == 2) {
          Eval(a.expr, v);
          // Still one byte, as in pass 1, so the labels after it keep their addresses.
          if (v < 0 || v > 0x38 || (v & 7)) bad(), v = 0;
        }
      }
      // C7 + the vector: RST 38h gives FF and RST 0 gives C7.
      Emit(static_cast<uint8_t>(0xC7 + v));
      return true;
    }
    case mIM: {
      if (count != 1 || !isValue(a)) return bad();
      int32_t v = 0;
      if (fPass == 2) {
        Eval(a.expr, v);
        if (v < 0 || v > 2) bad(), v = 0;
      }
      Emit(0xED);
      // Modes 0, 1 and 2 map to ED 46, 56 and 5E. An out-of-range mode has already been reported
      // and replaced by 0.
      Emit(v == 0 ? 0x46 : v == 1 ? 0x56 : 0x5E);
      return true;
    }
    case mPUSH:
    case mPOP: {
      if (count != 1) return bad();
      uint8_t op = mn == mPUSH ? 0xC5 : 0xC1;
      // AF takes slot 3 (op + 30h, PUSH AF gives F5). SP has code 3 as well and is rejected, so
      // the slot is never ambiguous.
      if (a.k == K::AF) return Emit(static_cast<uint8_t>(op + 0x30)), true;
      if (a.k != K::R16 || a.r == 3) return bad();
      if (a.pfx) Emit(a.pfx);
      Emit(static_cast<uint8_t>(op + (a.r << 4)));
      return true;
    }
    case mEX:
      if (count != 2) return bad();
      // The operand order is fixed: EX AF,AF' is accepted, but EX AF',AF is rejected.
      if (a.k == K::AF && b.k == K::AFp) return Emit(0x08), true;
      // EX DE,HL gives EB only when the second operand is HL itself; IX or IY there is rejected.
      if (a.k == K::R16 && a.r == 1 && b.k == K::R16 && b.r == 2 && !b.pfx) return Emit(0xEB), true;
      // EX (SP),HL gives E3, and the index registers add their prefix: EX (SP),IX gives DD E3.
      if (a.k == K::IndSP && b.k == K::R16 && b.r == 2) {
        if (b.pfx) Emit(b.pfx);
        Emit(0xE3);
        return true;
      }
      return bad();
    case mIN:
      // IN r,(C) is ED 40 + r<<3. Index halves are refused because a prefix would not change this
      // ED opcode.
      if (count == 2 && b.k == K::IndC && a.k == K::R8 && !a.pfx) {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x40 + (a.r << 3)));
        return true;
      }
      // F is not a keyword, so it classifies as Imm; only the bare single letter (any case)
      // selects this form.
      if (count == 2 && b.k == K::IndC && a.k == K::Imm && Trim(a.text).size() == 1 &&
          Upper(Trim(a.text)[0]) == 'F') {
        Emit(0xED);  // undocumented IN F,(C)
        Emit(0x70);
        return true;
      }
      // IN A,(n) gives DB n; only A, and only with a parenthesised port.
      if (count == 2 && a.k == K::R8 && a.r == 7 && !a.pfx && b.k == K::Mem) {
        Emit(0xDB);
        port(b);
        return true;
      }
      return bad();
    case mOUT:
      if (count == 2 && a.k == K::IndC && b.k == K::R8 && !b.pfx) {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x41 + (b.r << 3)));
        return true;
      }
      // Matches the exact text "0" only; an expression with the value 0 is rejected.
      if (count == 2 && a.k == K::IndC && b.k == K::Imm && Trim(b.text) == "0") {
        Emit(0xED);  // undocumented OUT (C),0
        Emit(0x71);
        return true;
      }
      if (count == 2 && a.k == K::Mem && b.k == K::R8 && b.r == 7 && !b.pfx) {
        Emit(0xD3);
        port(a);
        return true;
      }
      return bad();
    // IN0 r,(n) gives ED 00 + r<<3, then the port byte.
    case mIN0:
      if (count == 2 && a.k == K::R8 && !a.pfx && b.k == K::Mem) {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x00 + (a.r << 3)));
        port(b);
        return true;
      }
      return bad();
    case mOUT0:
      if (count == 2 && a.k == K::Mem && b.k == K::R8 && !b.pfx) {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x01 + (b.r << 3)));
        port(a);
        return true;
      }
      return bad();
    // MLT rr gives ED 4C + rr<<4, so MLT SP is ED 7C.
    case mMLT:
      if (count == 1 && a.k == K::R16 && !a.pfx) {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x4C + (a.r << 4)));
        return true;
      }
      return bad();
    // TST has three forms: TST r is ED 04 + r<<3, TST (HL) is ED 34, and TST n is ED 64 n.
    case mTST:
      if (count != 1) return bad();
      if (a.k == K::R8 && !a.pfx) return Emit(0xED), Emit(static_cast<uint8_t>(0x04 + (a.r << 3))), true;
      if (a.k == K::IndHL) return Emit(0xED), Emit(0x34), true;
      if (!isValue(a)) return bad();
      Emit(0xED);
      Emit(0x64);
      imm8(a);
      return true;
    // TSTIO n gives ED 74 n, with the same byte-range check as other immediates.
    case mTSTIO:
      if (count != 1 || !isValue(a)) return bad();
      Emit(0xED);
      Emit(0x74);
      imm8(a);
      return true;
    case mLD:
      break;
    default:
      return bad();
  }

  // LD
  if (count != 2) return bad();
  // Every LD form below needs exactly two operands, destination first.
  if (a.k == K::R8) {
    if (b.k == K::R8) {
      // Index halves pair only with A-E or the same index register's halves.
      if (a.pfx && b.pfx && a.pfx != b.pfx) return bad();
      // Under a prefix, H and L codes mean the index halves. LD IXH,B gives DD 60 and LD IXH,IXL
      // gives DD 65, while LD IXH,H is rejected because its H would turn into IXH.
      uint8_t pfx = a.pfx | b.pfx;
      if (pfx && ((!a.pfx && (a.r == 4 || a.r == 5)) || (!b.pfx && (b.r == 4 || b.r == 5)))) return bad();
      if (pfx) Emit(pfx);
      Emit(static_cast<uint8_t>(0x40 + (a.r << 3) + b.r));
      return true;
    }
    // LD r,(HL) is 46 + r<<3. LD H,(IX+d) still loads real H, because the displacement form does
    // not substitute the halves.
    if (b.k == K::IndHL && !a.pfx) return Emit(static_cast<uint8_t>(0x46 + (a.r << 3))), true;
    if (b.k == K::Idx && !a.pfx) {
      Emit(b.pfx);
      Emit(static_cast<uint8_t>(0x46 + (a.r << 3)));
      disp(b);
      return true;
    }
    // Forms that exist only for A: (BC) 0A, (DE) 1A, I ED 57, R ED 5F, and (nn) 3A with a 16-bit
    // address.
    if (a.r == 7 && !a.pfx) {
      if (b.k == K::IndBC) return Emit(0x0A), true;
      if (b.k == K::IndDE) return Emit(0x1A), true;
      if (b.k == K::I) return Emit(0xED), Emit(0x57), true;
      if (b.k == K::R) return Emit(0xED), Emit(0x5F), true;
      if (b.k == K::Mem) {
        Emit(0x3A);
        imm16(b);
        return true;
      }
    }
    // LD r,n is 06 + r<<3. A parenthesised value for any register other than A also lands here as
    // an immediate, with imm8 warning about the parentheses.
    if (isValue(b)) {
      if (a.pfx) Emit(a.pfx);
      Emit(static_cast<uint8_t>(0x06 + (a.r << 3)));
      imm8(b);
      return true;
    }
    return bad();
  }
  // LD (HL),r is 70 + r; LD (HL),(HL) is rejected because the second (HL) is IndHL, not a value.
  if (a.k == K::IndHL) {
    if (b.k == K::R8 && !b.pfx) return Emit(static_cast<uint8_t>(0x70 + b.r)), true;
    if (isValue(b)) {
      Emit(0x36);
      imm8(b);
      return true;
    }
    return bad();
  }
  if (a.k == K::Idx) {
    if (b.k == K::R8 && !b.pfx) {
      Emit(a.pfx);
      Emit(static_cast<uint8_t>(0x70 + b.r));
      disp(a);
      return true;
    }
    if (isValue(b)) {
      // The order is prefix, 36, displacement, then the immediate: LD (IX+1),5 gives DD 36 01 05.
      Emit(a.pfx);
      Emit(0x36);
      disp(a);
      imm8(b);
      return true;
    }
    return bad();
  }
  if (a.k == K::IndBC && b.k == K::R8 && b.r == 7 && !b.pfx) return Emit(0x02), true;
  if (a.k == K::IndDE && b.k == K::R8 && b.r == 7 && !b.pfx) return Emit(0x12), true;
  if (a.k == K::I && b.k == K::R8 && b.r == 7 && !b.pfx) return Emit(0xED), Emit(0x47), true;
  if (a.k == K::R && b.k == K::R8 && b.r == 7 && !b.pfx) return Emit(0xED), Emit(0x4F), true;
  // Stores to a fixed address: A gives 32 nn, HL gives 22 nn, IX gives DD 22 nn, and BC/DE/SP use
  // ED 43 + rr<<4.
  if (a.k == K::Mem) {
    if (b.k == K::R8 && b.r == 7 && !b.pfx) {
      Emit(0x32);
      imm16(a);
      return true;
    }
    if (b.k == K::R16) {
      if (b.pfx) Emit(b.pfx);
      if (b.r == 2) {
        Emit(0x22);
      } else {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x43 + (b.r << 4)));
      }
      imm16(a);
      return true;
    }
    return bad();
  }
  if (a.k == K::R16) {
    // LD SP,HL gives F9 and LD SP,IY gives FD F9; the other direction, such as LD HL,SP, has no
    // encoding and falls through to bad().
    if (a.r == 3 && b.k == K::R16 && b.r == 2) {  // LD SP,HL / IX / IY
      if (a.pfx) return bad();
      if (b.pfx) Emit(b.pfx);
      Emit(0xF9);
      return true;
    }
    // Loads from a fixed address: HL uses 2A and the other pairs ED 4B + rr<<4, so LD DE,(nn)
    // gives ED 5B.
    if (b.k == K::Mem) {
      if (a.pfx) Emit(a.pfx);
      if (a.r == 2) {
        Emit(0x2A);
      } else {
        Emit(0xED);
        Emit(static_cast<uint8_t>(0x4B + (a.r << 4)));
      }
      imm16(b);
      return true;
    }
    // LD rr,nn is 01 + rr<<4; only Imm is accepted, because a parenthesised value was handled
    // above as a load from memory.
    if (b.k == K::Imm) {
      if (a.pfx) Emit(a.pfx);
      Emit(static_cast<uint8_t>(0x01 + (a.r << 4)));
      imm16(b);
      return true;
    }
  }
  // Any remaining pairing is rejected, such as LD (BC),B or LD AF,nn.
  return bad();
}

}  // namespace tasm
