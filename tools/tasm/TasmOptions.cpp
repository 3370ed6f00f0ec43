/*
 * Turns the words of TASMOPTS and of the command line into TTasmOptions. Every word passes through
 * one handler: --help and --version stop at once, and a dash word of two or more characters goes
 * to Option, which switches on the letter after the dash. Other command-line words are collected
 * as file names. The first word that fails or stops ends the parse. After that, up to five names
 * fill the source, object, listing, export and symbol slots in that order, and DefaultFileNames
 * derives the rest.
 */
#include "tools/tasm/TasmOptions.h"

#include <cctype>
#include <cstdlib>

namespace tasm {

namespace {

// Accepts one to four hex digits, so at most 0xFFFF; value is already overwritten when a later
// character fails.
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

// Accepts one to six decimal digits, at most 999999, which fits an int.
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
    o.ClassMask |= 2;
    return true;
  }
  return false;
}

// Called only with a word of two or more characters starting with '-'. Here c is the letter after
// the dash and rest is what follows it.
TParseResult Option(const std::string& a, TTasmOptions& o) {
  TParseResult r;
  auto bad = [&](const std::string& msg) {
    r.Ok = false;
    r.Message = msg;
    return r;
  };
  std::string rest = a.substr(2);
  char c = a.size() > 1 ? a[1] : 0;
  // A digit after the dash is a table name, so "-80" and "-180" work like "-t80" and "-t180".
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
      // "-a13" reads as decimal 13 (0xD). "-aC" fails as decimal and then reads as hex 12. A bare
      // "-a" turns all four checks on.
      mask &= 0xF;
      o.Checks = mask;
      return r;
    }
    case 'b':
      o.ObjectFormat = 3;
      o.Contiguous = true;
      return rest.empty() ? r : bad("Unknown option Flag. (" + a + ")");
    case 'c':
      o.Contiguous = true;
      return r;
    case 'd': {
      // A name is needed: "-d" and "-d=1" define nothing.
      auto eq = rest.find('=');
      // "-dFOO=3" defines FOO as "3", and "-dFOO" defines it with an empty value.
      if (rest.empty() || eq == 0) return bad("Unknown option Flag. (" + a + ")");
      if (eq == std::string::npos)
        o.Defines.emplace_back(rest, "");
      else
        o.Defines.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
      return r;
    }
    case 'e':
      o.ExpandMacros = true;
      return r;
    case 'f': {
      int v;
      if (!ParseHex(rest, v) || v > 0xFF) return bad("Unknown option Flag. (" + a + ")");
      o.Fill = v;
      return r;
    }
    case 'g': {
      int v;
      // Accepts decimal 0..4; format 3 (binary) also forces -c, as -b does.
      if (!ParseDec(rest, v) || v > 4) return bad("Invalid Object file type. (" + a + ")");
      o.ObjectFormat = v;
      if (v == 3) o.Contiguous = true;
      return r;
    }
    case 'h':
      o.HexDump = true;
      return r;
    case 'i':
      o.IgnoreCase = true;
      return r;
    case 'l':
      o.ListLabels = true;
      for (char s : rest) {
        if (s == 'a')
          o.ListLocals = true;
        else if (s == 'l')
          o.ListLong = true;
        else
          return bad("Unknown option Flag. (" + a + ")");
      }
      return r;
    case 'm':
      o.ObjectFormat = 1;
      return r;
    case 'o': {
      int v;
      // The number of bytes per record is read as hex, 1..0xFF, so "-o10" means 16.
      if (!ParseHex(rest, v) || v < 1 || v > 0xFF) return bad("Unknown option Flag. (" + a + ")");
      o.RecordSize = v;
      return r;
    }
    case 'p': {
      int v = 60;
      // A bare -p pages at 60 lines; a length below 4 is refused.
      if (!rest.empty() && (!ParseDec(rest, v) || v < 4)) return bad("Unknown option Flag. (" + a + ")");
      o.PageLength = v;
      return r;
    }
    case 'q':
      o.Quiet = true;
      return r;
    case 'r':  // read-buffer size of the old DOS builds: files are read whole here
      return r;
    case 's':
      o.WriteSymbols = true;
      return r;
    case 'x': {
      int v = 0xF;
      if (!rest.empty() && !ParseHex(rest, v)) return bad("Unknown option Flag. (" + a + ")");
      // Replaces the whole mask but keeps bit 1 for the Z80 base, so a later -x undoes an earlier
      // -t180. A bare -x gives 0xF.
      o.ClassMask = v | 1;
      return r;
    }
    case 'y':
      o.Timing = true;
      return r;
    default:
      return bad("Unknown option Flag. (" + a + ")");
  }
}

}  // namespace

// Splits on blanks, tabs and line ends, with no quoting; runs of them give no empty words.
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
    // These are checked before the dash test because both start with '-'. A lone "-" is too short
    // for an option and is refused as a file name.
    if (a == "--version") {
      r.ShowVersion = true;
      return r;
    }
    if (a == "--help") {
      r.ShowUsage = true;
      return r;
    }
    if (a.size() >= 2 && a[0] == '-') return Option(a, o);
    if (fromEnv) return r;  // file names in TASMOPTS are ignored
    // Short names are refused so that a source is never mistaken for an output file.
    if (a.size() < 3) {
      r.Ok = false;
      r.Message = "File name too short (" + a + ")";
      return r;
    }
    files.push_back(a);
    return r;
  };
  for (const auto& w : envWords) {
    TParseResult r = handle(w, true);
    if (!r.Ok || r.ShowUsage || r.ShowVersion) return r;
  }
  for (const auto& a : args) {
    TParseResult r = handle(a, false);
    if (!r.Ok || r.ShowUsage || r.ShowVersion) return r;
  }
  TParseResult r;
  if (files.empty()) {
    r.Ok = false;
    r.ShowUsage = true;
    r.Message = "No files specified";
    return r;
  }
  // The message names the sixth file name.
  if (files.size() > 5) {
    r.Ok = false;
    r.Message = "Too many file names (" + files[5] + ")";
    return r;
  }
  std::string* slots[] = {&o.SourceName, &o.ObjectName, &o.ListName, &o.ExportName, &o.SymbolName};
  for (size_t i = 0; i < files.size(); ++i) *slots[i] = files[i];
  DefaultFileNames(o);
  return r;
}

void DefaultFileNames(TTasmOptions& o) {
  std::string base = o.SourceName;
  auto slash = base.find_last_of('/');
  auto dot = base.find_last_of('.');
  // The extension is cut only when the last dot follows the last '/'. "src/prog.asm" gives
  // "src/prog.obj", while "v1.2/prog" keeps its whole name.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  if (o.ObjectName.empty()) o.ObjectName = base + ".obj";
  if (o.ListName.empty()) o.ListName = base + ".lst";
  if (o.ExportName.empty()) o.ExportName = base + ".exp";
  if (o.SymbolName.empty()) o.SymbolName = base + ".sym";
}

}  // namespace tasm
