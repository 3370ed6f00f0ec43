/*
 * Keeps a sorted list of non-overlapping zones and turns Ctrl+D presses into zones. Toggle does
 * one of four things: it completes a pending manual start, removes the zone under the address,
 * remembers a manual start, or scans memory for a terminator byte. Every new zone passes through
 * Add's checks. At depends on the list being sorted by Start and disjoint, which Add keeps true by
 * rejecting overlaps and inserting in order. FPending lasts between Toggle calls, so the second
 * press of a manual zone ends it whatever format and end are passed then.
 */
#include "emulator/debugger/Datazones.h"

#include <algorithm>

namespace velmox {

namespace {

// Terminator bytes indexed by TZoneEnd; the Manual slot is never read, because Toggle returns
// before the scan when the end is manual.
constexpr uint8_t kEndByte[] = {0, 0x00, 0x24, 0x80, 0xFF};

}  // namespace

const TDatazone* TDatazones::At(uint16_t address) const {
  // upper_bound finds the first zone starting after the address, and only the zone before it can
  // contain the address. With zones [0x100,0x110) and [0x200,0x208), 0x105 steps back to the first
  // zone and lies inside it; 0x150 steps back to the same zone but lies past its End.
  auto it = std::upper_bound(FZones.begin(), FZones.end(), address,
                             [](uint16_t a, const TDatazone& z) { return a < z.Start; });
  if (it == FZones.begin()) return nullptr;
  --it;
  return address < it->End ? &*it : nullptr;
}

TZoneResult TDatazones::Add(uint16_t start, uint32_t end, TZoneFormat format) {
  // end is exclusive and may be 0x10000. The test compares the 16 KB block of the last byte with
  // that of the first: start 0x3FF0 with end 0x4001 gives blocks 0 and 1 and is rejected.
  if (end <= start || end > 0x10000 || ((end - 1) >> 14) != uint32_t(start >> 14))
    return TZoneResult::BadSize;
  for (const TDatazone& z : FZones)
    if (start < z.End && z.Start < end) return TZoneResult::ZoneInZone;
  const auto it = std::upper_bound(FZones.begin(), FZones.end(), start,
                                   [](uint16_t a, const TDatazone& z) { return a < z.Start; });
  FZones.insert(it, {start, end, format});
  return TZoneResult::Added;
}

TZoneResult TDatazones::Toggle(uint16_t address, TZoneFormat format, TZoneEnd end,
                               const std::function<uint8_t(uint16_t)>& read) {
  if (FPending) {
    const uint16_t start = *FPending;
    FPending.reset();
    // The press that marks the end is inclusive, hence address + 1, and the format is the one
    // chosen at the start. An end before the start fails in Add as BadSize.
    return Add(start, uint32_t(address) + 1, FPendingFormat);
  }
  if (const TDatazone* z = At(address)) {
    // Turns the pointer from At back into an index to get an iterator for erase.
    FZones.erase(FZones.begin() + (z - FZones.data()));
    return TZoneResult::Removed;
  }
  if (end == TZoneEnd::Manual) {
    for (const TDatazone& z : FZones)
      if (z.Start == address) return TZoneResult::ZoneInZone;
    FPending = address;
    FPendingFormat = format;
    return TZoneResult::StartMarked;
  }
  // The terminator must come before the 16 KB block ends.
  const uint32_t blockEnd = (uint32_t(address) | 0x3FFF) + 1;
  // Address 0x4123 gives blockEnd 0x8000. A terminator that is found is included in the zone, so a
  // terminator right at the address makes a one-byte zone.
  for (uint32_t a = address; a < blockEnd; ++a)
    if (read(uint16_t(a)) == kEndByte[int(end)]) return Add(address, a + 1, format);
  // No terminator before the block end, so no zone is added.
  return TZoneResult::BadSize;
}

void TDatazones::Clear() {
  FZones.clear();
  FPending.reset();
}

const char* TDatazones::Message(TZoneResult result) {
  switch (result) {
    case TZoneResult::ZoneInZone:
      return "Zone in zone";
    case TZoneResult::BadSize:
      return "Datazone too long/short/crossed 16K boundary";
    default:
      return "";
  }
}

}  // namespace velmox
