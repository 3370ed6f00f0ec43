#include "tools/tasm/TasmEncoder.h"

#include "tools/tasm/TasmInstructionTable.h"
#include "tools/tasm/TasmText.h"

namespace tasm {

bool TZ80Encoder::Assemble(std::string_view mnemonic, std::string_view operands) {
  const TRowIndex& index = EncoderIndex();
  const TMnemonic* m = FindMnemonicRows(mnemonic);
  if (!m) return false;
  if (kEncoderRows[m->First].Class2 && !(FOpt.ClassMask & 2)) return false;
  TOperand ops[3];
  int count = SplitInstructionOperands(operands, ops);
  bool usable = count >= 0 && count <= 2;
  for (int i = 0; usable && i < count; ++i) usable = ops[i].Kind != K::Empty;
  if (usable) {
    for (uint16_t r = m->First; r < m->First + m->Count; ++r) {
      const TEncoderRow& row = kEncoderRows[r];
      if (!index.KindsFit(r, ops[0].Kind, ops[1].Kind) || !Fits(row, ops[0], ops[1])) continue;
      int a = Field(row.A, ops[0], operands);
      int b = Field(row.B, ops[1], operands);
      Emit(row, ops, static_cast<uint8_t>(row.Opcode | a << row.ShiftA | b << row.ShiftB));
      return true;
    }
    // The bit number was read before the register was looked at, so its range error comes
    // first, as it always has.
    if (kEncoderRows[m->First].A == P::Bit && count == 2 && ops[0].IsValue()) BitNumber(ops[0]);
  }
  FErrors.ErrorUpper("unrecognized argument.", operands);
  return true;
}

// The number an operand puts into the opcode; values are read here (in pass 2).
int TZ80Encoder::Field(TPattern p, const TOperand& o, std::string_view operands) {
  switch (p) {
    case P::Bit:
      return BitNumber(o);
    case P::Rst: {
      // The original table lists the operands as literal text: "00".."38" are hex there
      // ("RST 38" is RST 38H), so those exact forms win over reading them as decimal.
      static const uint64_t kLiteral[] = {Pack("00"), Pack("08"), Pack("10"), Pack("18"),
                                          Pack("20"), Pack("28"), Pack("30"), Pack("38")};
      uint64_t lit = PackUpper(o.Text);
      for (int k = 0; k < 8; ++k)
        if (lit == kLiteral[k]) return k * 8;
      int32_t v = Value(o);
      // Still one byte, as in pass 1, so the labels after it keep their addresses.
      if (v >= 0 && v <= 0x38 && !(v & 7)) return v;
      FErrors.ErrorUpper("unrecognized argument.", operands);
      return 0;
    }
    case P::ImMode: {
      int32_t v = Value(o);
      if (v >= 0 && v <= 2) return v == 0 ? 0 : v + 1;  // 46 56 5E
      FErrors.ErrorUpper("unrecognized argument.", operands);
      return 0;
    }
    default:
      return FieldOf(p, o);
  }
}

void TZ80Encoder::Emit(const TEncoderRow& row, const TOperand (&ops)[3], uint8_t opcode) {
  uint32_t start = FState.PC;
  uint8_t prefix = ops[0].Prefix | ops[1].Prefix;
  // (IX+d) as the memory operand has its displacement after the opcode, or before it in the
  // CB group; (IX) as a jump target has none.
  const TOperand* disp = nullptr;
  for (int i = 0; i < 2; ++i) {
    TPattern p = i == 0 ? row.A : row.B;
    if (ops[i].Kind == K::Idx && (p == P::Reg8Mem || p == P::Reg8MemCB)) disp = &ops[i];
  }
  if (prefix) FCode.Emit(prefix);
  if (row.Prefix) FCode.Emit(row.Prefix);
  if (disp && row.Prefix == 0xCB) EmitDisplacement(*disp);
  FCode.Emit(opcode);
  if (disp && row.Prefix != 0xCB) EmitDisplacement(*disp);
  if (IsData(row.A)) EmitData(row.A, ops[0], start);
  if (IsData(row.B)) EmitData(row.B, ops[1], start);
}

void TZ80Encoder::EmitData(TPattern p, const TOperand& o, uint32_t start) {
  switch (p) {
    case P::N:
    case P::Port: {
      if (p == P::N) CheckNoIndirection(o);
      int32_t v = Value(o);
      CheckHighByte(v);
      FCode.Emit(static_cast<uint8_t>(v));
      return;
    }
    case P::Addr:
    case P::NN:
    case P::MemAddr: {
      if (p == P::Addr) CheckNoIndirection(o);
      int32_t v = Value(o);
      FCode.Emit(static_cast<uint8_t>(v));
      FCode.Emit(static_cast<uint8_t>(v >> 8));
      return;
    }
    case P::Rel: {
      int32_t off = 0;
      if (FState.Pass == 2) {
        CheckNoIndirection(o);
        int before = FErrors.ErrorCount();
        off = Value(o) - static_cast<int32_t>((start + 2) & 0xFFFF);
        // An undefined target is reported once, not again as out of range.
        if (FErrors.ErrorCount() == before && (off < -128 || off > 127))
          FErrors.ErrorUpper("Range of relative branch exceeded", o.Text);
      }
      FCode.Emit(static_cast<uint8_t>(off));
      return;
    }
    default:
      return;
  }
}

// Values: pass 1 only needs sizes, so expressions are evaluated in pass 2.
int32_t TZ80Encoder::Value(const TOperand& o) {
  int32_t v = 0;
  if (FState.Pass == 2) FEval.Eval(o.Expr, v);
  return v;
}

void TZ80Encoder::CheckNoIndirection(const TOperand& o) {
  if (o.Kind == K::Mem && (FOpt.Checks & 1) && FState.Pass == 2)
    FErrors.ErrorUpper("No indirection for this instruction.", o.Text);
}

void TZ80Encoder::CheckHighByte(int32_t v) {
  if ((FOpt.Checks & 2) && FState.Pass == 2 && (v < -256 || v > 255))
    FErrors.Error("Unused data in MS byte of argument.",
                  Paren(std::to_string(static_cast<uint32_t>(v) >> 8)));
}

void TZ80Encoder::EmitDisplacement(const TOperand& o) {
  int32_t v = 0;
  if (FState.Pass == 2 && !o.Expr.empty()) {
    FEval.Eval(o.Expr, v, true);
    if (v < -128 || v > 127) FErrors.ErrorUpper("Range of argument exceeded", o.Text);
  }
  FCode.Emit(static_cast<uint8_t>(v));
}

int TZ80Encoder::BitNumber(const TOperand& o) {
  int32_t v = 0;
  if (FState.Pass == 2) {
    FEval.Eval(o.Expr, v);
    if (v < 0 || v > 7) {
      FErrors.ErrorUpper("Range of argument exceeded", o.Text);
      v &= 7;
    }
  }
  return v;
}

}  // namespace tasm
