#pragma once
// The '#' lines: #define macros (textual, whole words, with parameters), #if/#ifdef blocks,
// #include requests; and macro expansion of the source lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmExpression.h"

namespace tasm {

struct TMacro {
  std::vector<std::string> Params;
  bool HasParams = false;
  std::string Body;
};

class TPreprocessor {
 public:
  TPreprocessor(const TAsmState& state, TExpressionEvaluator& evaluator, IErrorSink& errors)
      : FState(state), FEval(evaluator), FErrors(errors) {}

  // Forgets the macros and open blocks of the last pass and defines the -d names again.
  void StartPass(const std::vector<std::pair<std::string, std::string>>& defines);
  // Whether the current #if block assembles.
  bool Active() const { return FConds.empty() || FConds.back().Active; }
  bool HasOpenBlocks() const { return !FConds.empty(); }
  bool HasMacros() const { return !FMacros.empty(); }

  // Handles one '#' line (starting at the '#'). Returns true for an #include to be read, with
  // the name in includeName; everything else is done here.
  bool Directive(std::string_view line, std::string& includeName);
  // Replaces the macros in line (rescanning what they put in); false when nothing changed.
  bool Expand(std::string_view line, std::string& out);

 private:
  struct TCond {
    bool Active;        // this branch assembles
    bool ParentActive;  // the enclosing block assembles
    bool ElseSeen;
  };
  bool Conditional(const std::string& word, std::string_view condition);
  void Define(std::string_view rest);
  std::string Replacement(const TMacro& macro, std::string_view args) const;
  bool IsWordChar(char c) const { return tasm::IsWordChar(c, FState.LocalChar); }

  const TAsmState& FState;
  TExpressionEvaluator& FEval;
  IErrorSink& FErrors;
  std::vector<TCond> FConds;
  std::unordered_map<std::string, TMacro, TStringHash, std::equal_to<>> FMacros;
  std::string FLastMacro;
  // Quick rejection of words that cannot be a macro name.
  size_t FMacroMinLen = 0, FMacroMaxLen = 0;
  uint8_t FMacroFirst[256] = {};
  std::string FScratch;
};

}  // namespace tasm
