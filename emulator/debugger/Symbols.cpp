/*
 * Keeps labels in two maps: names are looked up without regard to case through upper-cased keys,
 * and addresses map back to names through a multimap. Add keeps both maps in step, so giving a
 * known name a new value moves it rather than duplicating it. Read splits the text into lines and
 * reads each line either as a "name equ value" definition or as name/value pairs. When the text
 * holds a "Label Value" heading, only the table below that heading is read. Load reads a whole
 * file into memory and passes it to Read.
 */
#include "emulator/debugger/Symbols.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "emulator/debugger/AsmExpression.h"

namespace velmox {

namespace {

// Files larger than 64 MiB are refused before anything is read.
constexpr size_t kMaxFileSize = 64u << 20;

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::toupper(uint8_t(c)));
  return r;
}

// Runs of whitespace produce no empty words. The views point into line, so line must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(uint8_t(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(uint8_t(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Uses the assembler's own character rules, so a label table accepts the same names the assembler
// does.
bool IsName(std::string_view w) {
  if (w.empty() || !IsAsmSymbolStart(w[0])) return false;
  for (char c : w)
    if (!IsAsmSymbolChar(c)) return false;
  return true;
}

}  // namespace

// Only one prefix or suffix is stripped, so "0x12h" fails. Example: "0C000h" loses its h and gives
// 0C000h. Up to 8 digits are accepted, and the result keeps the low 16 bits, so "12345" gives
// 2345h.
std::optional<uint16_t> ParseTableValue(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  else if (!text.empty() && text[0] == '$')
    text.remove_prefix(1);
  else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
    text.remove_suffix(1);
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    if (!std::isxdigit(uint8_t(c))) return std::nullopt;
    v = v * 16 + uint32_t(std::isdigit(uint8_t(c)) ? c - '0' : std::toupper(uint8_t(c)) - 'A' + 10);
  }
  return uint16_t(v);
}

void TSymbolTable::Clear() {
  FByName.clear();
  FByValue.clear();
}

// The stored name keeps its original case for display, while the key is upper-cased.
void TSymbolTable::Add(std::string_view name, uint16_t value) {
  const std::string key = Upper(name);
  const auto it = FByName.find(key);
  if (it != FByName.end()) {
    // The old address entry is found by its exact stored name. Without this erase, NameAt would
    // still show the name at its previous address.
    const auto range = FByValue.equal_range(it->second.Value);
    for (auto v = range.first; v != range.second; ++v)
      if (v->second == it->second.Name) {
        FByValue.erase(v);
        break;
      }
    FByName.erase(it);
  }
  FByName.emplace(key, TEntry{std::string(name), value});
  FByValue.emplace(value, std::string(name));
}

std::optional<uint16_t> TSymbolTable::Value(std::string_view name) const {
  const auto it = FByName.find(Upper(name));
  if (it == FByName.end()) return std::nullopt;
  return it->second.Value;
}

const std::string* TSymbolTable::NameAt(uint16_t address) const {
  const auto it = FByValue.find(address);
  return it == FByValue.end() ? nullptr : &it->second;
}

bool TSymbolTable::Read(std::string_view text, std::string* error) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Running i up to text.size() keeps a last line that has no newline. Stripping the CR makes CR
  // LF read like LF.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = i + 1;
  }
  // A listing: the label table follows its heading and a line of dashes, up to an empty line.
  size_t first = 0, last = lines.size();
  // Without a heading, first and last stay at 0 and the line count, so every line is scanned. With
  // one, the table runs to the first blank line or a line starting with "tasm:".
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::vector<std::string_view> w = Words(lines[i]);
    if (w.size() >= 2 && w[0] == "Label" && w[1] == "Value" && lines[i + 1].starts_with("-----")) {
      first = i + 2;
      last = first;
      while (last < lines.size() && !Words(lines[last]).empty() && !lines[last].starts_with("tasm:")) ++last;
      break;
    }
  }
  size_t added = 0;
  for (size_t i = first; i < last; ++i) {
    const std::vector<std::string_view> w = Words(lines[i]);
    // Lines starting with ';' or '#' are skipped. Words never returns an empty word, so w[0][0]
    // exists.
    if (w.empty() || w[0][0] == ';' || w[0][0] == '#') continue;
    // "name value" pairs (three to a line in a short label table), or "name equ value",
    // "name .equ value", "name = value".
    if (w.size() == 3 && IsName(w[0])) {
      const std::string op = Upper(w[1]);
      if (op == "EQU" || op == ".EQU" || op == "=") {
        if (const auto v = ParseTableValue(w[2])) {
          Add(w[0], *v);
          ++added;
        }
        continue;
      }
    }
    // Example: "START C000 LOOP C010" adds two labels. Reading stops at the first word that is not
    // a name or value that does not parse, and a lone trailing word is ignored.
    for (size_t k = 0; k + 1 < w.size(); k += 2) {
      const auto v = ParseTableValue(w[k + 1]);
      if (!IsName(w[k]) || !v) break;
      Add(w[k], *v);
      ++added;
    }
  }
  // Text without a single usable label counts as failure, even when it is not empty.
  if (added == 0) {
    if (error) *error = "No labels found";
    return false;
  }
  return true;
}

bool TSymbolTable::Load(const std::string& path, std::string* error) {
  // Binary mode keeps the CR of CR LF lines, and Read strips it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "Cannot read " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg returns -1 on failure, which the size < 0 test catches.
  if (size < 0 || uint64_t(size) > kMaxFileSize) {
    if (error) *error = path + " is too large for a label table";
    return false;
  }
  in.seekg(0);
  std::string s(size_t(size), '\0');
  if (!in.read(s.data(), size)) {
    if (error) *error = "Cannot read " + path;
    return false;
  }
  if (!Read(s, error)) {
    // Adds the file to Read's message, giving for example "No labels found in game.lst".
    if (error) *error += " in " + path;
    return false;
  }
  return true;
}

}  // namespace velmox
