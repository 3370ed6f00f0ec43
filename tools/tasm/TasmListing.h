#pragma once
// The listing: one line per source line with its number, include depth, address and bytes;
// pages with headers (-p, .PAGE); and at the end the label table, hex dump and error count.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmImage.h"
#include "tools/tasm/TasmLabels.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

// Where a streamed listing goes. Without one the listing is kept whole in memory (for the tests
// and the fuzzer); with one, memory stays flat whatever the listing's size.
class IListingSink {
 public:
  virtual ~IListingSink() = default;
  virtual void Write(std::string_view text) = 0;
};

// Where a listed line comes from.
struct TListedLine {
  std::string_view Source;
  uint16_t Address = 0;
  bool Skipped = false;  // in a block #if left out ('~' after the address)
  int Number = 0;        // line number within its file
  size_t Depth = 0;      // include depth ('+' marks)
};

class TListing {
 public:
  TListing(const TTasmOptions& options, const TAsmState& state, const TCodeImage& code)
      : FOpt(options), FState(state), FCode(code) {}

  // Text goes to the sink in pieces from now on.
  void SetSink(IListingSink* sink) { FSink = sink; }
  bool Streamed() const { return FSink != nullptr; }
  void Reserve(size_t bytes) { FText.reserve(bytes); }
  void StartPass();
  // A new source line: its bytes are code until a data directive says otherwise.
  void StartLine() {
    FLineHasData = false;
    FLineIsOrg = false;
  }
  void MarkData() { FLineHasData = true; }
  void MarkOrg() { FLineIsOrg = true; }
  bool LineIsOrg() const { return FLineIsOrg; }

  // What the source switches: .LIST/.NOLIST, .CODES/.NOCODES, .PAGE/.NOPAGE, .EJECT, .TITLE.
  bool On() const { return FListOn; }
  void SetOn(bool on) { FListOn = on; }
  void SetCodes(bool on) { FCodesOn = on; }
  void SetPaging(bool on) { FPaging = on; }
  void Eject();
  void SetTitle(std::string title) { FTitle = std::move(title); }

  // Lists a source line with the bytes the current line made (pass 2, listing on).
  void Line(const TListedLine& line);
  // Lists text as it is (an error line), with page breaks.
  void Raw(std::string_view text);
  // Label table (-l), hex dump (-h) and the error-count line; a sink gets the rest of the text.
  void Finish(const std::vector<TLabel>& labels, int errors);
  // The whole listing when there is no sink.
  const std::string& Text() const { return FText; }

 private:
  void PageHeader();
  void LabelTable(const std::vector<TLabel>& labels);
  void HexDump();
  size_t LineHead(char* buf, const TListedLine& line, uint16_t address, bool tilde) const;
  void Spill(size_t atLeast);

  const TTasmOptions& FOpt;
  const TAsmState& FState;
  const TCodeImage& FCode;
  IListingSink* FSink = nullptr;
  std::string FText;          // the text not yet given to the sink
  bool FLineHasData = false;  // five data bytes or more are packed, six a line
  bool FLineIsOrg = false;    // an .ORG line shows the new address
  bool FListOn = true;
  bool FCodesOn = true;
  bool FPaging = false;
  int FPageLength = 60;
  int FPageLines = 0;
  int FPageNumber = 0;
  std::string FTitle;
};

}  // namespace tasm
