#pragma once
// Instruction operands as TASM writes them, sorted into kinds: registers, conditions,
// indirections, index forms and values.
#include <cstdint>
#include <string_view>

namespace tasm {

enum class TOperandKind : uint8_t {
  Empty,
  Imm,  // a value (also the condition names that are no register)
  Mem,  // a value in parentheses
  R8,   // A B C D E H L and the index halves IXH IXL IYH IYL
  R16,  // BC DE HL SP IX IY
  AF,
  AFp,  // AF'
  I,
  R,
  IndHL,
  IndBC,
  IndDE,
  IndSP,
  IndC,
  Idx  // (IX+d), (IY-d), (IX)
};

struct TOperand {
  TOperandKind Kind = TOperandKind::Empty;
  int8_t Reg = 0;         // register code (R8: B0 C1 D2 E3 H4 L5 A7; R16: BC0 DE1 HL2 SP3)
  uint8_t Prefix = 0;     // 0xDD / 0xFD for IX/IY, their halves and index forms
  int8_t Cond = -1;       // condition code when the text is a condition name (C is also R8)
  std::string_view Expr;  // expression (Imm, Mem) or index displacement (Idx)
  std::string_view Text;  // as written, trimmed

  bool IsValue() const { return Kind == TOperandKind::Imm || Kind == TOperandKind::Mem; }
  bool IsIndexHalf() const { return Kind == TOperandKind::R8 && Prefix; }
};

// Splits an instruction's operand text at top-level commas ("AF'" keeps its quote) into at
// most three operands (out holds default operands). Returns the count, or -1 when there are more or a
// parenthesis is left open.
int SplitInstructionOperands(std::string_view operands, TOperand (&out)[3]);

}  // namespace tasm
