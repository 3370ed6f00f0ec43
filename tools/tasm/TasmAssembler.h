#pragma once
// The two-pass Z80 assembler behind the tasm program: reads the source lines, splits them into
// statements and hands those to the units (preprocessor, directives, encoder); reports errors
// with their file and line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/tasm/TasmAddedInstructions.h"
#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmDirectives.h"
#include "tools/tasm/TasmEncoder.h"
#include "tools/tasm/TasmExpression.h"
#include "tools/tasm/TasmImage.h"
#include "tools/tasm/TasmLabels.h"
#include "tools/tasm/TasmListing.h"
#include "tools/tasm/TasmOptions.h"
#include "tools/tasm/TasmPreprocessor.h"
#include "tools/tasm/TasmSource.h"

namespace tasm {

// One run of the assembler over one source.
class TTasmAssembler : private IErrorSink {
 public:
  TTasmAssembler(const TTasmOptions& options, TTasmConsole& console);
  void SetFileLoader(TFileLoader loader) { FFiles.SetLoader(std::move(loader)); }
  // Streams the listing to sink as it is made (before Assemble); Listing() then stays empty.
  void SetListingSink(IListingSink* sink) { FListing.SetSink(sink); }

  // Runs both passes and prints the pass lines. Returns false when the main source could not
  // be opened (nothing else was done).
  bool Assemble();

  int ErrorCount() const override { return FErrorCount; }
  int64_t SourceLines() const { return FLinesRead; }
  const std::string& Listing() const { return FListing.Text(); }
  // The paths of the source and every file it included.
  std::vector<std::string> InputFiles() const { return FFiles.ResolvedPaths(); }
  // Finishes the listing: label table, hex dump and the error-count line.
  void FinishListing() { FListing.Finish(FLabels.Labels(), FErrorCount); }

  // Object output in the selected format (-g, -b, -c, -o, -f).
  std::string ObjectFile() const { return HexObjectFile(FCode, FOpt, FDirectives.EndAddress()); }
  std::vector<uint8_t> BinaryImage() const { return FCode.Binary(); }
  std::string SymbolFile() const { return SymbolFileText(FLabels.Labels()); }
  std::string AvocetSymbolFile() const { return AvocetSymbolFileText(FLabels.Labels()); }
  std::string ExportFile() const { return ExportFileText(FDirectives.Exports()); }
  bool WantsSymbolFile() const { return FOpt.WriteSymbols || FDirectives.SymbolFileRequested(); }
  bool WantsAvocetFile() const { return FDirectives.AvocetFileRequested(); }
  bool WantsExportFile() const { return !FDirectives.Exports().empty(); }
  const std::string& SymbolFileName() const { return FDirectives.SymbolFileName(); }
  const std::string& AvocetFileName() const { return FDirectives.AvocetFileName(); }

 private:
  void StartPass();
  void ProcessFile(int fileIndex);
  void ProcessPhysicalLine(std::string_view line);
  void ProcessPreprocessorLine(std::string_view line, size_t hash);
  bool Include(const std::string& name, std::string_view line);
  void ProcessStatements(std::string_view line);
  void ProcessStatement(std::string_view stmt);
  void ListLine(std::string_view source, uint16_t address, bool skipped);

  void Error(std::string_view message, std::string_view data = {}) override;
  void EarlyError(std::string_view message, std::string_view data) override;
  std::string ErrorText(std::string_view message, std::string_view data) const;

  const TTasmOptions& FOpt;
  TTasmConsole& FConsole;
  TSourceFiles FFiles;
  TAsmState FState;
  TLabelTable FLabels;
  TExpressionEvaluator FEval;
  TPreprocessor FPreprocessor;
  TCodeImage FCode;
  TListing FListing;
  TAddedInstructions FAdded;
  TZ80Encoder FEncoder;
  TDirectives FDirectives;

  std::vector<int> FIncludeStack;  // file indexes being read
  int FCurFile = -1;
  int FCurLine = 0;
  int FMainLines = 0;  // lines read from the main source
  int64_t FLinesRead = 0;
  int64_t FLineSeq = 0;  // physical lines read in this pass

  int FErrorCount = 0;
  std::vector<std::pair<int64_t, std::string>> FEarlyErrors;  // (line seq, text) for the listing
  size_t FEarlyErrorNext = 0;

  std::string FExpanded;  // macro-expanded text of the current line
  std::string FOperand;   // the current operand without its blanks
};

}  // namespace tasm
