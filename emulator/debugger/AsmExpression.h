#pragma once
// Expressions of the emulator's assembler and of the debugger's prompts: numbers (decimal, 0FFh,
// $FF, #FF, %1010, 1010b, 'c'), symbols, $ for the current address, parentheses, and + - * / with
// multiplication and division before addition and subtraction.
//
// A symbol not yet defined is carried along rather than failing, so that an operand can name a
// label further down the source: the value is a constant plus up to kMaxUndefinedTerms such symbols,
// each added or subtracted. Such a symbol cannot be multiplied or divided.
#include <cstdint>
#include <string_view>

namespace velmox {

inline constexpr int kMaxUndefinedTerms = 4;

struct TAsmTerm {
  int Symbol = 0;  // the symbol's number, as the resolver gave it
  int Sign = 1;    // +1 or -1
};

struct TAsmValue {
  int32_t Constant = 0;
  int TermCount = 0;
  TAsmTerm Terms[kMaxUndefinedTerms];
  bool Known() const { return TermCount == 0; }
};

enum class TAsmExprError {
  None,
  Syntax,            // "Parameter failure"
  DivisionByZero,    // "Division by zero"
  WrongOrdering,     // an undefined symbol multiplied or divided
  TooManyUndefined,  // more than kMaxUndefinedTerms undefined symbols
};

// Looks symbols up for the evaluator: true with the value of a defined symbol; false with the
// number of one not defined yet (the resolver may note the use).
class IAsmSymbols {
 public:
  virtual ~IAsmSymbols() = default;
  virtual bool Resolve(std::string_view name, int32_t& value, int& symbol) = 0;
};

// hexDefault (the debugger's prompts): a number without suffix is hexadecimal ("4000", "1F"); a
// trailing '.' makes it decimal ("100.").
TAsmExprError EvaluateAsmExpression(std::string_view text, IAsmSymbols& symbols, uint16_t here,
                                    TAsmValue& out, bool hexDefault = false);

// Characters of symbol names.
bool IsAsmSymbolStart(char c);
bool IsAsmSymbolChar(char c);

}  // namespace velmox
