#pragma once
// The 64K memory image the code goes into, the runs of bytes in the order they were made (for
// hex records) and the bytes of the current source line (for the listing).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

struct TCodeRun {
  uint16_t Start;
  uint32_t Length;
  size_t Offset;  // first byte in Produced()
};

class TCodeImage {
 public:
  TCodeImage(const TTasmOptions& options, TAsmState& state);

  // Puts one byte at the location counter (in pass 2) and moves the counter on.
  void Emit(uint8_t b) {
    if (FState.Pass == 2) Store(b);
    FState.PC = (FState.PC + 1) & 0xFFFF;
  }
  // Starts a new source line: its bytes are collected for the listing.
  void StartLine() { FLineBytes.clear(); }
  const std::string& LineBytes() const { return FLineBytes; }
  uint16_t LineAddress() const { return FLineAddress; }

  uint8_t At(uint32_t address) const { return FImage[address & 0xFFFF]; }
  bool HasCode() const { return FLowest <= FHighest; }
  uint32_t Lowest() const { return FLowest; }
  uint32_t Highest() const { return FHighest; }
  // Lowest to highest byte written, gaps included (pre-filled with -f or 00).
  std::vector<uint8_t> Binary() const;
  // Every run of consecutive bytes as made; a later .ORG back over them adds a run.
  const std::vector<TCodeRun>& Runs() const { return FRuns; }
  const std::vector<uint8_t>& Produced() const { return FProduced; }

 private:
  void Store(uint8_t b);

  const TTasmOptions& FOpt;
  TAsmState& FState;
  std::vector<uint8_t> FImage;
  std::vector<TCodeRun> FRuns;
  // Bytes in the order they were produced: hex records are written as the code comes, so a
  // later .ORG back over them does not change a record already made.
  std::vector<uint8_t> FProduced;
  uint32_t FLowest = 0x10000, FHighest = 0;
  std::string FLineBytes;  // bytes produced by the current source line
  uint16_t FLineAddress = 0;
};

}  // namespace tasm
