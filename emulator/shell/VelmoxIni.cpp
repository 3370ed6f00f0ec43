/*
 * Reads and writes the options file as text. ReadVelmoxIni cuts the bytes at the first 1Ah, splits
 * them at CR or LF and hands each line to ReadLine. ReadLine tries the option titles, then the
 * window key names, then the two KEYB lines, and stores only values that parse and pass the
 * options' own checks. VelmoxIniText writes the same three groups in that order, and LoadVelmoxIni
 * and SaveVelmoxIni add the file access and the error text.
 */
#include "emulator/shell/VelmoxIni.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"

namespace velmox {

namespace {

constexpr std::string_view kSeparator = " == ";
constexpr size_t kTitleCompare = 100;  // titles are compared on their first 100 characters
constexpr const char* kKeyLines[2] = {"KEYB_1", "KEYB_2"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Exactly `digits` hexadecimal digits.
bool ParseHex(std::string_view text, size_t digits, uint32_t& value) {
  // The length must match exactly: '1F' fails where eight digits are wanted, so window values must
  // be zero-padded.
  if (text.size() != digits) return false;
  value = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    // Eight digits fill 32 bits exactly; 'FFFFFFF6' gives 0xFFFFFFF6, which the caller reads as
    // -10.
    value = (value << 4) | uint32_t(d);
  }
  return true;
}

// Six two-digit codes, with or without blanks between them.
bool ParseKeyCodes(std::string_view text, TStickKeyCodes& codes) {
  std::string packed;
  for (char c : text)
    if (c != ' ' && c != '\t') packed += c;
  // '1A 2B3C 4D 5E 6F' packs to twelve digits and yields 0x1A to 0x6F; eleven or thirteen digits
  // fail.
  if (packed.size() != 12) return false;
  for (size_t i = 0; i < codes.size(); ++i) {
    uint32_t v = 0;
    if (!ParseHex(std::string_view(packed).substr(i * 2, 2), 2, v)) return false;
    codes[i] = uint8_t(v);
  }
  return true;
}

bool SameTitle(std::string_view key, std::string_view title) {
  if (key.size() > kTitleCompare) key = key.substr(0, kTitleCompare);
  if (title.size() > kTitleCompare) title = title.substr(0, kTitleCompare);
  return key == title;
}

void ReadLine(std::string_view line, TVelmoxOptions& options) {
  if (line.empty() || line[0] == ';' || uint8_t(line[0]) < 0x20) return;
  const size_t sep = line.find(kSeparator);
  if (sep == std::string_view::npos) return;
  const std::string_view key = line.substr(0, sep);
  // Only the value's trailing blanks are cut; the key keeps its spacing, so a leading blank stops
  // it from matching.
  std::string_view value = line.substr(sep + kSeparator.size());
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);

  for (int i = 0; i < kOptionCount; ++i) {
    const TOptionId id = TOptionId(i);
    if (!SameTitle(key, OptionTitle(id))) continue;
    for (int c = 0; c < OptionChoiceCount(id); ++c)
      if (OptionChoice(id, c) == value) options.SetChoice(id, c);
    return;
  }
  for (int i = 0; i < kWindowKeyCount; ++i) {
    if (key != WindowKeyName(TWindowKey(i))) continue;
    uint32_t v = 0;
    if (ParseHex(value, 8, v)) options.SetWindow(TWindowKey(i), int32_t(v));
    return;
  }
  for (int stick = 0; stick < 2; ++stick) {
    TStickKeyCodes codes{};
    // Codes that parse but are no matrix key make SetStickKeys refuse the whole line.
    if (key == kKeyLines[stick] && ParseKeyCodes(value, codes)) options.SetStickKeys(stick, codes);
  }
}

}  // namespace

void ReadVelmoxIni(const std::vector<uint8_t>& bytes, TVelmoxOptions& options) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const size_t eof = text.find('\x1A');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  size_t start = 0;
  while (start < text.size()) {
    // With CR LF the line ends at the CR, and the LF then yields an empty line, which ReadLine
    // skips.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    ReadLine(text.substr(start, end - start), options);
    start = end + 1;
  }
}

std::string VelmoxIniText(const TVelmoxOptions& options) {
  std::string out = std::string(kVelmoxIniHeader) + "\r\n\r\n";
  for (int i = 0; i < kOptionCount; ++i) {
    const TOptionId id = TOptionId(i);
    out += OptionTitle(id);
    out += kSeparator;
    out += OptionChoice(id, options.Choice(id));
    out += "\r\n";
  }
  char hex[16];
  for (int i = 0; i < kWindowKeyCount; ++i) {
    // The 32-bit pattern is written, so -10 appears as FFFFFFF6; a window that was never set is
    // written as 00000000.
    std::snprintf(hex, sizeof hex, "%08X", uint32_t(options.Window(TWindowKey(i)).Value));
    out += std::string(WindowKeyName(TWindowKey(i))) + std::string(kSeparator) + hex + "\r\n";
  }
  for (int stick = 0; stick < 2; ++stick) {
    out += std::string(kKeyLines[stick]) + std::string(kSeparator);
    const TStickKeyCodes& codes = options.StickKeys(stick);
    for (size_t k = 0; k < codes.size(); ++k) {
      std::snprintf(hex, sizeof hex, k ? " %02X" : "%02X", codes[k]);
      out += hex;
    }
    out += "\r\n";
  }
  return out;
}

bool LoadVelmoxIni(const std::string& path, TVelmoxOptions& options, std::string* error) {
  std::error_code ec;
  // When the existence check itself fails (ec set), the file is also treated as missing.
  if (!std::filesystem::exists(path, ec)) return true;
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(path, kVelmoxIniMaxSize, bytes, &reason)) {
    if (error) *error = "Cannot read " + path + ": " + reason;
    return false;
  }
  ReadVelmoxIni(bytes, options);
  return true;
}

bool SaveVelmoxIni(const std::string& path, const TVelmoxOptions& options, std::string* error) {
  const std::string text = VelmoxIniText(options);
  std::string reason;
  if (common::SaveWholeFile(path, text, &reason)) return true;
  if (error) *error = "Cannot write " + reason;
  return false;
}

}  // namespace velmox
