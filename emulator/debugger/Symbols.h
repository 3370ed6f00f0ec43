#pragma once
// Labels the debugger knows: read from a label table (our tasm's listing with its label table, a
// plain "name value" list such as tasm's symbol file, or the symbol file of our own assembler), or
// taken over from an assembly. Names are found without regard to case; an address shows its first
// name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmox {

class TSymbolTable {
 public:
  void Clear();
  // Adds or moves a label.
  void Add(std::string_view name, uint16_t value);
  std::optional<uint16_t> Value(std::string_view name) const;
  // The label of an address (the first one read for it), or nullptr.
  const std::string* NameAt(uint16_t address) const;
  size_t Size() const { return FByName.size(); }

  // Reads a label table from text and adds its labels; false with the reason when none was found.
  // Values are hexadecimal: "C000", "0C000h", "$C000" or "0xC000".
  bool Read(std::string_view text, std::string* error);
  // The same from a file.
  bool Load(const std::string& path, std::string* error);

 private:
  struct TEntry {
    std::string Name;
    uint16_t Value;
  };
  std::unordered_map<std::string, TEntry> FByName;  // by upper-cased name
  std::multimap<uint16_t, std::string> FByValue;
};

// A hexadecimal value as label tables write it: "C000", "0C000h", "$C000", "0xC000".
std::optional<uint16_t> ParseTableValue(std::string_view text);

}  // namespace velmox
