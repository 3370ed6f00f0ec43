#pragma once
// Small character helpers shared by the assembler's source files.
#include <array>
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

// Characters of label, macro and module names; the local-label prefix is one of them.
inline bool IsWordChar(char c, char localChar) {
  return IsAlpha(c) || IsDigit(c) || c == '_' || c == '.' || c == localChar;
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

// FNV-1a: short keys, cheap and good enough for label and macro names.
inline uint64_t HashName(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}
// For unordered maps keyed by std::string that are searched with string_views.
struct TStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return static_cast<size_t>(HashName(s)); }
};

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

// A fixed open-addressing map from packed words (see Pack) to values, for the keyword tables
// looked up in every statement. Slots is a power of two well over the number of keys.
template <typename T, size_t Slots>
class TPackedMap {
 public:
  void Insert(uint64_t key, const T& value) {
    size_t i = Slot(key);
    while (FKeys[i] != 0) i = (i + 1) & (Slots - 1);
    FKeys[i] = key;
    FValues[i] = value;
  }
  const T* Find(uint64_t key) const {
    for (size_t i = Slot(key);; i = (i + 1) & (Slots - 1)) {
      if (FKeys[i] == key && key != 0) return &FValues[i];
      if (FKeys[i] == 0) return nullptr;
    }
  }

 private:
  static_assert((Slots & (Slots - 1)) == 0);
  static size_t Slot(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (Slots - 1);
  }
  uint64_t FKeys[Slots] = {};  // 0: free
  T FValues[Slots] = {};
};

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

// An operand without the blanks outside strings and character constants, as TASM reads it
// ("ld a, X _Y" is "ld a,X_Y"). Returns s itself when it has none, else the text in buffer.
inline std::string_view DropBlanks(std::string_view s, std::string& buffer) {
  bool copying = false;  // the first blank starts the copy
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const size_t next = (c == '"' || c == '\'') ? SkipQuoted(s, i) : i + 1;
    if (IsSpace(c) && !copying) {
      buffer.assign(s.substr(0, i));
      copying = true;
    } else if (copying && !IsSpace(c)) {
      buffer.append(s.substr(i, next - i));
    }
    i = next;
  }
  return copying ? std::string_view(buffer) : s;
}

// The characters the line scanners look at: quotes, ';' and the statement separator '\'.
// A table, as every character of every line passes this test.
inline bool IsScanStop(char c) {
  static constexpr auto kStops = [] {
    std::array<bool, 256> t{};
    t['"'] = t['\''] = t[';'] = t['\\'] = true;
    return t;
  }();
  return kStops[static_cast<uint8_t>(c)];
}

// Index of the ';' that starts a comment, or s.size().
inline size_t FindComment(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (!IsScanStop(c) || c == '\\') {
      ++i;
      continue;
    }
    if (c == ';') return i;
    i = SkipQuoted(s, i);
  }
  return s.size();
}

// Calls f with each item between top-level commas (outside parentheses, strings and character
// constants), trimmed.
template <typename F>
void SplitOperands(std::string_view s, F&& f) {
  int depth = 0;
  size_t start = 0, i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      f(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
    ++i;
  }
  f(Trim(s.substr(start)));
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

// Blanks from column `used` up to `width`.
inline void Pad(std::string& out, size_t width, size_t used) {
  for (; used < width; ++used) out += ' ';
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
