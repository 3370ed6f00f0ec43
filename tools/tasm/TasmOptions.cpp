#include "tools/tasm/TasmOptions.h"

#include <cctype>
#include <cstdlib>

namespace tasm {

namespace {

bool ParseHex(const std::string& s, int& value) {
  if (s.empty() || s.size() > 4) return false;
  value = 0;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value =
        value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10));
  }
  return true;
}

bool ParseDec(const std::string& s, int& value) {
  if (s.empty() || s.size() > 6) return false;
  value = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Table names that select the built-in Z80 table (plus the HD64180 variant).
bool SelectTable(const std::string& id, TTasmOptions& o) {
  if (id == "80" || id == "z80" || id == "Z80") return true;
  if (id == "180" || id == "z180" || id == "Z180") {
    o.classMask |= 2;
    return true;
  }
  return false;
}

TParseResult Option(const std::string& a, TTasmOptions& o) {
  TParseResult r;
  auto bad = [&](const std::string& msg) {
    r.ok = false;
    r.message = msg;
    return r;
  };
  std::string rest = a.substr(2);
  char c = a.size() > 1 ? a[1] : 0;
  if (std::isdigit(static_cast<unsigned char>(c))) {
    if (!SelectTable(a.substr(1), o)) return bad("table file open error (TASM" + a.substr(1) + ".TAB)");
    return r;
  }
  switch (c) {
    case 't':
      if (!SelectTable(rest, o)) return bad("table file open error (TASM" + rest + ".TAB)");
      return r;
    case 'a': {
      // Documented as a hex mask, but the IDE writes the decimal sum 0..15 ("-a13"): plain
      // digits read as decimal (same as hex for 0..9, and bit 10h is not a Z80 check), a
      // mask with A-F as hex.
      int mask = 0xF;
      if (!rest.empty() && !ParseDec(rest, mask) && !ParseHex(rest, mask))
        return bad("Unknown option Flag. (" + a + ")");
      mask &= 0xF;
      o.checks = mask;
      return r;
    }
    case 'b':
      o.objectFormat = 3;
      o.contiguous = true;
      return rest.empty() ? r : bad("Unknown option Flag. (" + a + ")");
    case 'c':
      o.contiguous = true;
      return r;
    case 'd': {
      if (rest.empty()) return bad("Unknown option Flag. (" + a + ")");
      auto eq = rest.find('=');
      if (eq == std::string::npos)
        o.defines.emplace_back(rest, "");
      else
        o.defines.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
      return r;
    }
    case 'e':
      o.expandMacros = true;
      return r;
    case 'f': {
      int v;
      if (!ParseHex(rest, v) || v > 0xFF) return bad("Unknown option Flag. (" + a + ")");
      o.fill = v;
      return r;
    }
    case 'g': {
      int v;
      if (!ParseDec(rest, v) || v > 4) return bad("Invalid Object file type. (" + a + ")");
      o.objectFormat = v;
      if (v == 3) o.contiguous = true;
      return r;
    }
    case 'h':
      o.hexDump = true;
      return r;
    case 'i':
      o.ignoreCase = true;
      return r;
    case 'l':
      o.listLabels = true;
      for (char s : rest) {
        if (s == 'a')
          o.listLocals = true;
        else if (s == 'l')
          o.listLong = true;
        else
          return bad("Unknown option Flag. (" + a + ")");
      }
      return r;
    case 'm':
      o.objectFormat = 1;
      return r;
    case 'o': {
      int v;
      if (!ParseHex(rest, v) || v < 1 || v > 0xFF) return bad("Unknown option Flag. (" + a + ")");
      o.recordSize = v;
      return r;
    }
    case 'p': {
      int v = 60;
      if (!rest.empty() && (!ParseDec(rest, v) || v < 4)) return bad("Unknown option Flag. (" + a + ")");
      o.pageLength = v;
      return r;
    }
    case 'q':
      o.quiet = true;
      return r;
    case 'r':  // read-buffer size of the old DOS builds: files are read whole here
      return r;
    case 's':
      o.writeSymbols = true;
      return r;
    case 'x': {
      int v = 0xF;
      if (!rest.empty() && !ParseHex(rest, v)) return bad("Unknown option Flag. (" + a + ")");
      o.classMask = v | 1;
      return r;
    }
    case 'y':
      o.timing = true;
      return r;
    default:
      return bad("Unknown option Flag. (" + a + ")");
  }
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!cur.empty()) words.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

TParseResult ParseTasmCommandLine(const std::vector<std::string>& envWords,
                                  const std::vector<std::string>& args, TTasmOptions& o) {
  std::vector<std::string> files;
  auto handle = [&](const std::string& a, bool fromEnv) -> TParseResult {
    TParseResult r;
    if (a == "--version") {
      r.showVersion = true;
      return r;
    }
    if (a == "--help") {
      r.showUsage = true;
      return r;
    }
    if (a.size() >= 2 && a[0] == '-') return Option(a, o);
    if (fromEnv) return r;  // file names in TASMOPTS are ignored
    // Short names are refused so that a source is never mistaken for an output file.
    if (a.size() < 3) {
      r.ok = false;
      r.message = "File name too short (" + a + ")";
      return r;
    }
    files.push_back(a);
    return r;
  };
  for (const auto& w : envWords) {
    TParseResult r = handle(w, true);
    if (!r.ok || r.showUsage || r.showVersion) return r;
  }
  for (const auto& a : args) {
    TParseResult r = handle(a, false);
    if (!r.ok || r.showUsage || r.showVersion) return r;
  }
  TParseResult r;
  if (files.empty()) {
    r.ok = false;
    r.showUsage = true;
    r.message = "No files specified";
    return r;
  }
  if (files.size() > 5) {
    r.ok = false;
    r.message = "Too many file names (" + files[5] + ")";
    return r;
  }
  std::string* slots[] = {&o.sourceName, &o.objectName, &o.listName, &o.exportName, &o.symbolName};
  for (size_t i = 0; i < files.size(); ++i) *slots[i] = files[i];
  DefaultFileNames(o);
  return r;
}

void DefaultFileNames(TTasmOptions& o) {
  std::string base = o.sourceName;
  auto slash = base.find_last_of('/');
  auto dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  if (o.objectName.empty()) o.objectName = base + ".obj";
  if (o.listName.empty()) o.listName = base + ".lst";
  if (o.exportName.empty()) o.exportName = base + ".exp";
  if (o.symbolName.empty()) o.symbolName = base + ".sym";
}

}  // namespace tasm
