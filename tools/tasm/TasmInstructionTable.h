#pragma once
// The Z80 instruction table shared by our assemblers: operand patterns and opcodes (Zilog forms,
// the undocumented IXH/IXL/IYH/IYL operands, SLL, IN F,(C), OUT (C),0, and the HD64180 extras),
// rows of one mnemonic tried in order, the first that fits taken. Each assembler reads its own
// source syntax and values; the encodings come from here only.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "tools/tasm/TasmOperands.h"
#include "tools/tasm/TasmText.h"

namespace tasm {

using K = TOperandKind;

// What an operand must be for a row. Patterns with a field put a number into the opcode.
enum class TPattern : uint8_t {
  None,
  A,
  R8,         // B C D E H L A: field
  Reg8Mem,    // R8, the index halves, (HL), (IX+d): field (6 for the memory forms)
  Reg8MemCB,  // as Reg8Mem without the index halves (the CB group has none)
  HLInd,      // (HL) alone
  HL,
  HLXY,  // HL IX IY
  IXY,   // IX IY
  SP,
  DE,
  RR,    // BC DE HL SP: field
  RRX,   // BC DE SP and IX/IY (ADD IX,rr): field
  RRXY,  // BC DE HL SP IX IY: field
  QQ,    // BC DE HL IX IY AF: field (AF as 3)
  AF,
  AFp,
  I,
  R,
  IndBC,
  IndDE,
  IndSP,
  IndC,
  JpInd,   // (HL) (IX) (IY)
  F,       // IN F,(C)
  Zero,    // OUT (C),0
  CC,      // any condition: field
  CC4,     // NZ Z NC C: field
  Bit,     // 0..7: field
  Rst,     // restart address: field
  ImMode,  // 0 1 2: field
  // Values that follow the opcode.
  N,        // 8-bit value
  NN,       // 16-bit value
  Addr,     // 16-bit jump target; parentheses are flagged by -a1
  MemAddr,  // (nn)
  Port,     // (n)
  Rel       // relative branch target
};

struct TEncoderRow {
  const char* Mnemonic;
  TPattern A, B;
  uint8_t Prefix;  // 0, 0xCB or 0xED (after an index prefix)
  uint8_t Opcode;
  uint8_t ShiftA = 0, ShiftB = 0;  // where the operands' fields go in the opcode
  bool Class2 = false;             // HD64180 (-x2)
};

using P = TPattern;

// Rows of one mnemonic are contiguous and tried in order; the first that fits is taken.
inline constexpr TEncoderRow kEncoderRows[] = {
    // Loads, the common ones first: where two rows can take the same operands (A,(nn) and
    // r,n) the first wins. (HL),(HL) is HALT and index halves pair only with A-E: see Fits().
    {"LD", P::Reg8Mem, P::Reg8Mem, 0, 0x40, 3, 0},
    {"LD", P::RRXY, P::NN, 0, 0x01, 4, 0},
    {"LD", P::A, P::MemAddr, 0, 0x3A},
    {"LD", P::Reg8Mem, P::N, 0, 0x06, 3, 0},
    {"LD", P::A, P::IndBC, 0, 0x0A},
    {"LD", P::A, P::IndDE, 0, 0x1A},
    {"LD", P::A, P::I, 0xED, 0x57},
    {"LD", P::A, P::R, 0xED, 0x5F},
    {"LD", P::IndBC, P::A, 0, 0x02},
    {"LD", P::IndDE, P::A, 0, 0x12},
    {"LD", P::I, P::A, 0xED, 0x47},
    {"LD", P::R, P::A, 0xED, 0x4F},
    {"LD", P::MemAddr, P::A, 0, 0x32},
    {"LD", P::MemAddr, P::HLXY, 0, 0x22},
    {"LD", P::MemAddr, P::RR, 0xED, 0x43, 0, 4},
    {"LD", P::SP, P::HLXY, 0, 0xF9},
    {"LD", P::HLXY, P::MemAddr, 0, 0x2A},
    {"LD", P::RR, P::MemAddr, 0xED, 0x4B, 4, 0},
    // 8-bit arithmetic and logic; 16-bit arithmetic.
    {"ADD", P::A, P::Reg8Mem, 0, 0x80, 0, 0},
    {"ADD", P::A, P::N, 0, 0xC6},
    {"ADD", P::HL, P::RR, 0, 0x09, 0, 4},
    {"ADD", P::IXY, P::RRX, 0, 0x09, 0, 4},
    {"ADC", P::A, P::Reg8Mem, 0, 0x88, 0, 0},
    {"ADC", P::A, P::N, 0, 0xCE},
    {"ADC", P::HL, P::RR, 0xED, 0x4A, 0, 4},
    {"SBC", P::A, P::Reg8Mem, 0, 0x98, 0, 0},
    {"SBC", P::A, P::N, 0, 0xDE},
    {"SBC", P::HL, P::RR, 0xED, 0x42, 0, 4},
    {"SUB", P::Reg8Mem, P::None, 0, 0x90},
    {"SUB", P::N, P::None, 0, 0xD6},
    {"AND", P::Reg8Mem, P::None, 0, 0xA0},
    {"AND", P::N, P::None, 0, 0xE6},
    {"XOR", P::Reg8Mem, P::None, 0, 0xA8},
    {"XOR", P::N, P::None, 0, 0xEE},
    {"OR", P::Reg8Mem, P::None, 0, 0xB0},
    {"OR", P::N, P::None, 0, 0xF6},
    {"CP", P::Reg8Mem, P::None, 0, 0xB8},
    {"CP", P::N, P::None, 0, 0xFE},
    {"INC", P::RRXY, P::None, 0, 0x03, 4},
    {"INC", P::Reg8Mem, P::None, 0, 0x04, 3},
    {"DEC", P::RRXY, P::None, 0, 0x0B, 4},
    {"DEC", P::Reg8Mem, P::None, 0, 0x05, 3},
    // Rotates, shifts (SLL is undocumented) and bit operations.
    {"RLC", P::Reg8MemCB, P::None, 0xCB, 0x00},
    {"RRC", P::Reg8MemCB, P::None, 0xCB, 0x08},
    {"RL", P::Reg8MemCB, P::None, 0xCB, 0x10},
    {"RR", P::Reg8MemCB, P::None, 0xCB, 0x18},
    {"SLA", P::Reg8MemCB, P::None, 0xCB, 0x20},
    {"SRA", P::Reg8MemCB, P::None, 0xCB, 0x28},
    {"SLL", P::Reg8MemCB, P::None, 0xCB, 0x30},
    {"SRL", P::Reg8MemCB, P::None, 0xCB, 0x38},
    {"BIT", P::Bit, P::Reg8MemCB, 0xCB, 0x40, 3, 0},
    {"RES", P::Bit, P::Reg8MemCB, 0xCB, 0x80, 3, 0},
    {"SET", P::Bit, P::Reg8MemCB, 0xCB, 0xC0, 3, 0},
    // Jumps, calls, returns, restarts, interrupt modes.
    {"JP", P::JpInd, P::None, 0, 0xE9},
    {"JP", P::Addr, P::None, 0, 0xC3},
    {"JP", P::CC, P::Addr, 0, 0xC2, 3, 0},
    {"CALL", P::Addr, P::None, 0, 0xCD},
    {"CALL", P::CC, P::Addr, 0, 0xC4, 3, 0},
    {"JR", P::Rel, P::None, 0, 0x18},
    {"JR", P::CC4, P::Rel, 0, 0x20, 3, 0},
    {"DJNZ", P::Rel, P::None, 0, 0x10},
    {"RET", P::None, P::None, 0, 0xC9},
    {"RET", P::CC, P::None, 0, 0xC0, 3},
    {"RST", P::Rst, P::None, 0, 0xC7},
    {"IM", P::ImMode, P::None, 0xED, 0x46, 3},
    // Stack, exchanges, I/O.
    {"PUSH", P::QQ, P::None, 0, 0xC5, 4},
    {"POP", P::QQ, P::None, 0, 0xC1, 4},
    {"EX", P::AF, P::AFp, 0, 0x08},
    {"EX", P::DE, P::HL, 0, 0xEB},
    {"EX", P::IndSP, P::HLXY, 0, 0xE3},
    {"IN", P::R8, P::IndC, 0xED, 0x40, 3, 0},
    {"IN", P::F, P::IndC, 0xED, 0x70},
    {"IN", P::A, P::Port, 0, 0xDB},
    {"OUT", P::IndC, P::R8, 0xED, 0x41, 0, 3},
    {"OUT", P::IndC, P::Zero, 0xED, 0x71},
    {"OUT", P::Port, P::A, 0, 0xD3},
    // No operands.
    {"NOP", P::None, P::None, 0, 0x00},
    {"HALT", P::None, P::None, 0, 0x76},
    {"DI", P::None, P::None, 0, 0xF3},
    {"EI", P::None, P::None, 0, 0xFB},
    {"EXX", P::None, P::None, 0, 0xD9},
    {"DAA", P::None, P::None, 0, 0x27},
    {"CPL", P::None, P::None, 0, 0x2F},
    {"CCF", P::None, P::None, 0, 0x3F},
    {"SCF", P::None, P::None, 0, 0x37},
    {"RLA", P::None, P::None, 0, 0x17},
    {"RLCA", P::None, P::None, 0, 0x07},
    {"RRA", P::None, P::None, 0, 0x1F},
    {"RRCA", P::None, P::None, 0, 0x0F},
    {"NEG", P::None, P::None, 0xED, 0x44},
    {"RLD", P::None, P::None, 0xED, 0x6F},
    {"RRD", P::None, P::None, 0xED, 0x67},
    {"RETI", P::None, P::None, 0xED, 0x4D},
    {"RETN", P::None, P::None, 0xED, 0x45},
    {"LDI", P::None, P::None, 0xED, 0xA0},
    {"LDIR", P::None, P::None, 0xED, 0xB0},
    {"LDD", P::None, P::None, 0xED, 0xA8},
    {"LDDR", P::None, P::None, 0xED, 0xB8},
    {"CPI", P::None, P::None, 0xED, 0xA1},
    {"CPIR", P::None, P::None, 0xED, 0xB1},
    {"CPD", P::None, P::None, 0xED, 0xA9},
    {"CPDR", P::None, P::None, 0xED, 0xB9},
    {"INI", P::None, P::None, 0xED, 0xA2},
    {"INIR", P::None, P::None, 0xED, 0xB2},
    {"IND", P::None, P::None, 0xED, 0xAA},
    {"INDR", P::None, P::None, 0xED, 0xBA},
    {"OUTI", P::None, P::None, 0xED, 0xA3},
    {"OTIR", P::None, P::None, 0xED, 0xB3},
    {"OUTD", P::None, P::None, 0xED, 0xAB},
    {"OTDR", P::None, P::None, 0xED, 0xBB},
    // HD64180.
    {"IN0", P::R8, P::Port, 0xED, 0x00, 3, 0, true},
    {"OUT0", P::Port, P::R8, 0xED, 0x01, 0, 3, true},
    {"MLT", P::RR, P::None, 0xED, 0x4C, 4, 0, true},
    {"TST", P::R8, P::None, 0xED, 0x04, 3, 0, true},
    {"TST", P::HLInd, P::None, 0xED, 0x34, 0, 0, true},
    {"TST", P::N, P::None, 0xED, 0x64, 0, 0, true},
    {"TSTIO", P::N, P::None, 0xED, 0x74, 0, 0, true},
    {"SLP", P::None, P::None, 0xED, 0x76, 0, 0, true},
    {"OTIM", P::None, P::None, 0xED, 0x83, 0, 0, true},
    {"OTIMR", P::None, P::None, 0xED, 0x93, 0, 0, true},
    {"OTDM", P::None, P::None, 0xED, 0x8B, 0, 0, true},
    {"OTDMR", P::None, P::None, 0xED, 0x9B, 0, 0, true},
};

// Other names for a mnemonic's rows.
inline constexpr std::pair<const char*, const char*> kEncoderAliases[] = {{"SL1", "SLL"}};

constexpr uint32_t PatternKinds(std::initializer_list<K> kinds) {
  uint32_t m = 0;
  for (K k : kinds) m |= 1u << static_cast<int>(k);
  return m;
}

// The operand kinds a pattern can take; Matches() asks the rest.
constexpr uint32_t KindMask(TPattern p) {
  switch (p) {
    case P::None:
      return PatternKinds({K::Empty});
    case P::A:
    case P::R8:
      return PatternKinds({K::R8});
    case P::Reg8Mem:
    case P::Reg8MemCB:
      return PatternKinds({K::R8, K::IndHL, K::Idx});
    case P::HLInd:
      return PatternKinds({K::IndHL});
    case P::QQ:
      return PatternKinds({K::R16, K::AF});
    case P::HL:
    case P::HLXY:
    case P::IXY:
    case P::SP:
    case P::DE:
    case P::RR:
    case P::RRX:
    case P::RRXY:
      return PatternKinds({K::R16});
    case P::AF:
      return PatternKinds({K::AF});
    case P::AFp:
      return PatternKinds({K::AFp});
    case P::I:
      return PatternKinds({K::I});
    case P::R:
      return PatternKinds({K::R});
    case P::IndBC:
      return PatternKinds({K::IndBC});
    case P::IndDE:
      return PatternKinds({K::IndDE});
    case P::IndSP:
      return PatternKinds({K::IndSP});
    case P::IndC:
      return PatternKinds({K::IndC});
    case P::JpInd:
      return PatternKinds({K::IndHL, K::Idx});
    case P::F:
    case P::Zero:
    case P::NN:
      return PatternKinds({K::Imm});
    case P::CC:
    case P::CC4:
      return PatternKinds({K::Imm, K::R8});  // C is also a register
    case P::MemAddr:
    case P::Port:
      return PatternKinds({K::Mem});
    case P::Bit:
    case P::Rst:
    case P::ImMode:
    case P::N:
    case P::Addr:
    case P::Rel:
      return PatternKinds({K::Imm, K::Mem});
  }
  return 0;
}

struct TMnemonic {
  uint16_t First = 0, Count = 0;
};

// The rows indexed for the encoder: mnemonics by packed name, and for each row the operand
// kinds its patterns can take, so most rows are passed over with one test.
class TRowIndex {
 public:
  TRowIndex() {
    const uint16_t n = static_cast<uint16_t>(std::size(kEncoderRows));
    for (uint16_t i = 0; i < n;) {
      uint16_t j = i;
      while (j < n && std::string_view(kEncoderRows[j].Mnemonic) == kEncoderRows[i].Mnemonic) ++j;
      FMnemonics.Insert(Pack(kEncoderRows[i].Mnemonic), {i, static_cast<uint16_t>(j - i)});
      i = j;
    }
    for (const auto& [alias, name] : kEncoderAliases)
      FMnemonics.Insert(Pack(alias), *FMnemonics.Find(Pack(name)));
    for (uint16_t i = 0; i < n; ++i) FKinds[i] = {KindMask(kEncoderRows[i].A), KindMask(kEncoderRows[i].B)};
  }
  const TMnemonic* Find(uint64_t key) const { return FMnemonics.Find(key); }
  bool KindsFit(uint16_t row, K a, K b) const {
    return (FKinds[row].first >> static_cast<int>(a)) & (FKinds[row].second >> static_cast<int>(b)) & 1;
  }

 private:
  TPackedMap<TMnemonic, 256> FMnemonics;
  std::pair<uint32_t, uint32_t> FKinds[std::size(kEncoderRows)];
};

inline const TRowIndex& EncoderIndex() {
  static const TRowIndex index;
  return index;
}

inline bool IsMemory(const TOperand& o) {
  return o.Kind == K::IndHL || o.Kind == K::Idx;
}

// What a pattern asks of an operand of one of its kinds (see KindMask).
inline bool Matches(TPattern p, const TOperand& o) {
  switch (p) {
    case P::A:
      return o.Reg == 7 && !o.Prefix;
    case P::R8:
    case P::RR:
      return !o.Prefix;
    case P::Reg8MemCB:
      return o.Kind != K::R8 || !o.Prefix;
    case P::HL:
      return o.Reg == 2 && !o.Prefix;
    case P::HLXY:
      return o.Reg == 2;
    case P::IXY:
      return o.Reg == 2 && o.Prefix;
    case P::SP:
      return o.Reg == 3;
    case P::DE:
      return o.Reg == 1;
    case P::RRX:
      return o.Reg != 2 || o.Prefix;
    case P::QQ:
      return o.Kind == K::AF || o.Reg != 3;
    case P::JpInd:
      return o.Kind == K::IndHL || o.Expr.empty();
    case P::F:
      return o.Text.size() == 1 && Upper(o.Text[0]) == 'F';
    case P::Zero:
      return o.Text == "0";
    case P::CC:
      return o.Cond >= 0;
    case P::CC4:
      return o.Cond >= 0 && o.Cond <= 3;
    default:
      return true;
  }
}

// Whether the operands fit a row whose kinds they have (TRowIndex::KindsFit). One index
// register per instruction; an index half pairs only with A-E or halves of the same
// register (H and L would stand for the halves); at most one memory operand ((HL),(HL) is HALT).
inline bool Fits(const TEncoderRow& row, const TOperand& a, const TOperand& b) {
  if (!Matches(row.A, a) || !Matches(row.B, b)) return false;
  if (a.Prefix && b.Prefix && a.Prefix != b.Prefix) return false;
  if (IsMemory(a) && IsMemory(b)) return false;
  auto clashesWithHalf = [](const TOperand& o) {
    return IsMemory(o) || (o.Kind == K::R8 && !o.Prefix && (o.Reg == 4 || o.Reg == 5));
  };
  if ((a.IsIndexHalf() && clashesWithHalf(b)) || (b.IsIndexHalf() && clashesWithHalf(a))) return false;
  return true;
}

// The number a structural pattern puts into the opcode.
inline int FieldOf(TPattern p, const TOperand& o) {
  switch (p) {
    case P::R8:
    case P::Reg8Mem:
    case P::Reg8MemCB:
      return IsMemory(o) ? 6 : o.Reg;
    case P::RR:
    case P::RRX:
    case P::RRXY:
      return o.Reg;
    case P::QQ:
      return o.Kind == K::AF ? 3 : o.Reg;
    case P::CC:
    case P::CC4:
      return o.Cond;
    default:
      return 0;
  }
}

inline bool IsData(TPattern p) {
  return p == P::N || p == P::NN || p == P::Addr || p == P::MemAddr || p == P::Port || p == P::Rel;
}

// The rows of a mnemonic (upper or lower case), or nullptr when it has none.
inline const TMnemonic* FindMnemonicRows(std::string_view mnemonic) {
  const uint64_t key = PackUpper(mnemonic);
  return key ? EncoderIndex().Find(key) : nullptr;
}

}  // namespace tasm
