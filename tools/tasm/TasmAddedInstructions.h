#pragma once
// Instruction rows a source adds for its run with .ADDINSTR, in the original table's format:
// INST ARGS OPCODE NBYTES RULE CLASS [SHIFT OR], ARGS with '*' standing for one expression.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmExpression.h"
#include "tools/tasm/TasmImage.h"

namespace tasm {

class TAddedInstructions {
 public:
  TAddedInstructions(const TAsmState& state, TCodeImage& code, TExpressionEvaluator& evaluator,
                     IErrorSink& errors)
      : FState(state), FCode(code), FEval(evaluator), FErrors(errors) {}

  void Clear() { FRows.clear(); }
  // Adds the row of an .ADDINSTR operand; false when it is malformed.
  bool Add(std::string_view operand);
  // Encodes a statement with the first added row that fits; false when none does.
  bool Assemble(std::string_view mnemonic, std::string_view operands);

 private:
  struct TRow {
    std::string Mnemonic, Args;
    std::vector<uint8_t> Opcode;  // in emission order
    int Bytes;
    std::string Rule;
  };
  const TAsmState& FState;
  TCodeImage& FCode;
  TExpressionEvaluator& FEval;
  IErrorSink& FErrors;
  std::vector<TRow> FRows;
};

}  // namespace tasm
