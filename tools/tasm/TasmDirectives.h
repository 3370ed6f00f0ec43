#pragma once
// The '.' directives: data and space, the location counter, equates, listing control, modules
// and segments, symbol and export requests, .ECHO, .END and .ADDINSTR.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tasm/TasmAddedInstructions.h"
#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmExpression.h"
#include "tools/tasm/TasmImage.h"
#include "tools/tasm/TasmLabels.h"
#include "tools/tasm/TasmListing.h"
#include "tools/tasm/TasmOptions.h"
#include "tools/tasm/TasmOutput.h"

namespace tasm {

// The units a directive may change.
struct TDirectiveTargets {
  TLabelTable& Labels;
  TExpressionEvaluator& Evaluator;
  TCodeImage& Code;
  TListing& Listing;
  TAddedInstructions& Added;
  TTasmConsole& Console;  // .ECHO
  IErrorSink& Errors;
};

class TDirectives {
 public:
  TDirectives(const TTasmOptions& options, TAsmState& state, const TDirectiveTargets& targets)
      : FOpt(options), FState(state), FTargets(targets) {}

  void StartPass();
  // One directive statement: word with its '.', the label before it (may be empty), the
  // operand without its comment.
  void Handle(std::string_view word, std::string_view label, std::string_view operand);

  // .END was read: the file being read ends here.
  bool Ended() const { return FEnded; }
  // An included file's .END ends only that file: the including one goes on.
  void LeaveIncludedFile() { FEnded = false; }
  char CommentChar() const { return FCommentChar; }
  int32_t EndAddress() const { return FEndAddress; }
  const std::vector<TExportName>& Exports() const { return FExports; }
  bool SymbolFileRequested() const { return FSymRequested; }
  bool AvocetFileRequested() const { return FAvSymRequested; }
  const std::string& SymbolFileName() const { return FSymFileName; }
  const std::string& AvocetFileName() const { return FAvSymFileName; }

 private:
  void Equate(std::string_view label, std::string_view operand);
  void Set(std::string_view label, std::string_view operand);
  void Fill(std::string_view operand);
  void Checksum(std::string_view operand);
  void Echo(std::string_view operand);
  void Export(std::string_view operand);
  void SymbolFile(bool avocet, std::string_view operand);
  void Title(std::string_view operand);
  void SingleCharacter(char& target, std::string_view operand);
  void AddInstruction(std::string_view operand);
  void EmitData(std::string_view operand, bool words);
  bool StringOperand(std::string_view operand, std::string& out);
  bool ParseString(std::string_view& text, std::string& out);

  const TTasmOptions& FOpt;
  TAsmState& FState;
  TDirectiveTargets FTargets;
  bool FEnded = false;
  bool FMsFirst = false;
  char FCommentChar = ';';
  int32_t FEndAddress = 0;
  std::vector<TExportName> FExports;
  bool FSymRequested = false, FAvSymRequested = false;
  std::string FSymFileName, FAvSymFileName;
  std::string FOperand;  // the operand without its blanks
};

}  // namespace tasm
