#pragma once
// Expressions: strictly left to right without precedence, 32-bit, TASM's number forms, labels
// and the location counter.
#include <cstdint>
#include <string_view>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmLabels.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

class TExpressionEvaluator {
 public:
  TExpressionEvaluator(const TTasmOptions& options, const TAsmState& state, TLabelTable& labels,
                       IErrorSink& errors)
      : FOpt(options), FState(state), FLabels(labels), FErrors(errors) {}

  // Evaluates the whole text; false (and an error) when it is not one expression. A label not
  // yet defined is 0 (20000h in pass 1, so sizes do not depend on it). leadingOpAllowed: a
  // binary operator may start it without the -a8 complaint (index offsets arrive as "+d").
  bool Eval(std::string_view text, int32_t& value, bool leadingOpAllowed = false);
  // While on, labels defined below the statement are errors (an .EQU uses only those above).
  void SetInEquate(bool on) { FInEquate = on; }

 private:
  enum class TOperator : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Equal,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    NotEqual
  };
  bool EvalExpr(const char*& p, const char* end, int32_t& value, bool leadingOpAllowed);
  bool EvalTerm(const char*& p, const char* end, int32_t& value);
  bool EvalLabel(const char*& p, const char* end, int32_t& value);
  bool ParseNumber(const char*& p, const char* end, int32_t& value);
  // The binary operator at p and its length; false for anything else.
  static bool ReadOperator(const char* p, const char* end, TOperator& op, size_t& len);
  uint32_t Apply(TOperator op, uint32_t left, uint32_t right);

  const TTasmOptions& FOpt;
  const TAsmState& FState;
  TLabelTable& FLabels;
  IErrorSink& FErrors;
  bool FInEquate = false;
};

}  // namespace tasm
