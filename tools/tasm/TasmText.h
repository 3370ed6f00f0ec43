#pragma once
// Small character helpers shared by the assembler's source files.
#include <cstdint>
#include <string>
#include <string_view>

namespace tasm {

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsAlpha(char c) {
  return ((c | 32) >= 'a' && (c | 32) <= 'z');
}
inline bool IsHexDigit(char c) {
  return IsDigit(c) || ((c | 32) >= 'a' && (c | 32) <= 'f');
}
inline char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

inline std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (IsSpace(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (IsSpace(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

inline std::string UpperCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

// Packs up to eight characters, upper-cased, into one key; 0 when the word is longer or empty.
inline uint64_t PackUpper(std::string_view s) {
  if (s.empty() || s.size() > 8) return 0;
  uint64_t k = 0;
  for (char c : s) k = (k << 8) | static_cast<uint8_t>(Upper(c));
  return k;
}
constexpr uint64_t Pack(const char* s) {
  uint64_t k = 0;
  for (; *s; ++s) k = (k << 8) | static_cast<uint8_t>(*s);
  return k;
}

// Skips a '"' string (with backslash escapes) or a 'c' character constant starting at i;
// returns the index after it, or i + 1 when the quote starts nothing.
inline size_t SkipQuoted(std::string_view s, size_t i) {
  if (s[i] == '"') {
    size_t j = i + 1;
    while (j < s.size() && s[j] != '"') j += (s[j] == '\\' && j + 1 < s.size()) ? 2 : 1;
    return j < s.size() ? j + 1 : j;
  }
  if (s[i] == '\'' && i + 2 < s.size() && s[i + 2] == '\'') return i + 3;
  return i + 1;
}

// Index of the ';' that starts a comment, or s.size().
inline size_t FindComment(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ';') return i;
    i = (c == '"' || c == '\'') ? SkipQuoted(s, i) : i + 1;
  }
  return s.size();
}

// "(" + text + ")", the form of a message's data part.
inline std::string Paren(std::string_view text) {
  std::string r;
  r.reserve(text.size() + 2);
  r += '(';
  r += text;
  r += ')';
  return r;
}

inline void AppendHex2(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789ABCDEF";
  out += kHex[(v >> 4) & 15];
  out += kHex[v & 15];
}
inline void AppendHex4(std::string& out, unsigned v) {
  AppendHex2(out, (v >> 8) & 0xFF);
  AppendHex2(out, v & 0xFF);
}
inline void AppendDec4(std::string& out, int v) {
  // printf("%04d") without printf: at least four digits.
  char buf[16];
  int n = 0;
  unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  while (n < 4) buf[n++] = '0';
  while (n) out += buf[--n];
}

}  // namespace tasm
