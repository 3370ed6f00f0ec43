#pragma once
// The Z80 instruction encoder: a table of operand patterns and opcodes (Zilog forms, the
// undocumented IXH/IXL/IYH/IYL operands, SLL, IN F,(C), OUT (C),0, and the HD64180 extras under
// -x), matched in order.
#include <cstdint>
#include <string_view>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmExpression.h"
#include "tools/tasm/TasmImage.h"
#include "tools/tasm/TasmOperands.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

struct TEncoderRow;
enum class TPattern : uint8_t;

class TZ80Encoder {
 public:
  TZ80Encoder(const TTasmOptions& options, const TAsmState& state, TCodeImage& code,
              TExpressionEvaluator& evaluator, IErrorSink& errors)
      : FOpt(options), FState(state), FCode(code), FEval(evaluator), FErrors(errors) {}

  // Encodes one instruction. False when the mnemonic is not in the table (or its class is not
  // enabled); a known mnemonic with operands no row takes is an error, and true.
  bool Assemble(std::string_view mnemonic, std::string_view operands);

 private:
  int Field(TPattern p, const TOperand& o, std::string_view operands);
  void Emit(const TEncoderRow& row, const TOperand (&ops)[3], uint8_t opcode);
  void EmitData(TPattern pattern, const TOperand& o, uint32_t start);
  int32_t Value(const TOperand& o);
  void CheckNoIndirection(const TOperand& o);
  void CheckHighByte(int32_t v);
  void EmitDisplacement(const TOperand& o);
  int BitNumber(const TOperand& o);

  const TTasmOptions& FOpt;
  const TAsmState& FState;
  TCodeImage& FCode;
  TExpressionEvaluator& FEval;
  IErrorSink& FErrors;
};

}  // namespace tasm
