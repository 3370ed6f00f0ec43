#pragma once
// Datazones: address ranges the code pane shows as data (bytes, words, dwords or ASCII) instead
// of instructions. A zone lies inside one 16 KB block and no two zones overlap.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmox {

// In the order of the "Datazone Format" choices.
enum class TZoneFormat : uint8_t { Byte, Word, Dword, Ascii };
// In the order of the "Datazone End Strategy" choices: the end is marked by hand, or the zone runs
// up to and including the next 00h, 24h ('$'), 80h or FFh.
enum class TZoneEnd : uint8_t { Manual, At00, At24, At80, AtFF };

struct TDatazone {
  uint16_t Start = 0;
  uint32_t End = 0;  // one past the last byte
  TZoneFormat Format = TZoneFormat::Byte;
};

enum class TZoneResult {
  Added,
  Removed,
  StartMarked,  // manual end: the start is remembered until the end is marked
  ZoneInZone,   // "Zone in zone"
  BadSize,      // "Datazone too long/short/crossed 16K boundary"
};

class TDatazones {
 public:
  // Ctrl+D at an address: inside a zone removes it; else a zone starts here and ends as the strategy
  // says (by hand: at the next Ctrl+D, inclusive). read gives the memory for the automatic ends.
  TZoneResult Toggle(uint16_t address, TZoneFormat format, TZoneEnd end,
                     const std::function<uint8_t(uint16_t)>& read);
  // Adds a zone [start, end); the checks of Toggle.
  TZoneResult Add(uint16_t start, uint32_t end, TZoneFormat format);
  const TDatazone* At(uint16_t address) const;
  const std::vector<TDatazone>& Zones() const { return FZones; }
  std::optional<uint16_t> PendingStart() const { return FPending; }
  void Clear();

  static const char* Message(TZoneResult result);

 private:
  std::vector<TDatazone> FZones;  // sorted by start
  std::optional<uint16_t> FPending;
  TZoneFormat FPendingFormat = TZoneFormat::Byte;
};

}  // namespace velmox
