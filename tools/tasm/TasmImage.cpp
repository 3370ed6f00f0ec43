/*
 * Keeps pass-2 bytes in a 64K image, tracking the written address range, the runs of consecutive
 * addresses in the order they were made, and the current line's bytes for the listing.
 */
#include "tools/tasm/TasmImage.h"

namespace tasm {

namespace {
constexpr size_t kListedLineBytes = 256;  // a big .FILL lists its first 256 bytes
}  // namespace

TCodeImage::TCodeImage(const TTasmOptions& options, TAsmState& state) : FOpt(options), FState(state) {
  FImage.assign(0x10000, static_cast<uint8_t>(options.Fill < 0 ? 0 : options.Fill));
}

void TCodeImage::Store(uint8_t b) {
  uint16_t a = static_cast<uint16_t>(FState.PC);
  FImage[a] = b;
  if (a < FLowest) FLowest = a;
  if (a > FHighest) FHighest = a;
  // A byte right after the last run extends it: a run at 0100h of length 3 grows when a is 0103h,
  // and any other address starts a new run.
  if (!FRuns.empty() && FRuns.back().Start + FRuns.back().Length == a)
    ++FRuns.back().Length;
  else
    FRuns.push_back({a, 1, FProduced.size()});
  if (!FOpt.Contiguous) FProduced.push_back(b);
  if (FLineBytes.empty()) FLineAddress = a;
  if (FLineBytes.size() < kListedLineBytes) FLineBytes += static_cast<char>(b);
}

std::vector<uint8_t> TCodeImage::Binary() const {
  if (!HasCode()) return {};
  return std::vector<uint8_t>(FImage.begin() + FLowest, FImage.begin() + FHighest + 1);
}

}  // namespace tasm
