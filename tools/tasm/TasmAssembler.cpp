#include "tools/tasm/TasmAssembler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

constexpr size_t kMaxLine = 511;         // longest source line (and expanded line)
constexpr size_t kMaxIncludeDepth = 16;  // nested #include files
constexpr size_t kMaxConds = 256;        // nested #if blocks
constexpr size_t kMaxLabelLength = 32;

enum Dir {
  dADDINSTR,
  dAVSYM,
  dBLOCK,
  dBSEG,
  dCSEG,
  dDSEG,
  dNSEG,
  dXSEG,
  dBYTE,
  dCHK,
  dCODES,
  dNOCODES,
  dDS,
  dWORD,
  dECHO,
  dEJECT,
  dEND,
  dEQU,
  dEXPORT,
  dFILL,
  dLIST,
  dNOLIST,
  dLOCALLABELCHAR,
  dLSFIRST,
  dMSFIRST,
  dMODULE,
  dORG,
  dPAGE,
  dNOPAGE,
  dSET,
  dSYM,
  dTEXT,
  dTITLE,
  dCOMMENTCHAR
};

const std::unordered_map<std::string_view, int>& DirectiveTable() {
  static const std::unordered_map<std::string_view, int> table = {{"ADDINSTR", dADDINSTR},
                                                                  {"AVSYM", dAVSYM},
                                                                  {"BLOCK", dBLOCK},
                                                                  {"BSEG", dBSEG},
                                                                  {"CSEG", dCSEG},
                                                                  {"DSEG", dDSEG},
                                                                  {"NSEG", dNSEG},
                                                                  {"XSEG", dXSEG},
                                                                  {"BYTE", dBYTE},
                                                                  {"DB", dBYTE},
                                                                  {"CHK", dCHK},
                                                                  {"CODES", dCODES},
                                                                  {"NOCODES", dNOCODES},
                                                                  {"DS", dDS},
                                                                  {"DW", dWORD},
                                                                  {"WORD", dWORD},
                                                                  {"ECHO", dECHO},
                                                                  {"EJECT", dEJECT},
                                                                  {"END", dEND},
                                                                  {"EQU", dEQU},
                                                                  {"EXPORT", dEXPORT},
                                                                  {"FILL", dFILL},
                                                                  {"LIST", dLIST},
                                                                  {"NOLIST", dNOLIST},
                                                                  {"LOCALLABELCHAR", dLOCALLABELCHAR},
                                                                  {"LSFIRST", dLSFIRST},
                                                                  {"MSFIRST", dMSFIRST},
                                                                  {"MODULE", dMODULE},
                                                                  {"ORG", dORG},
                                                                  {"PAGE", dPAGE},
                                                                  {"NOPAGE", dNOPAGE},
                                                                  {"SET", dSET},
                                                                  {"SYM", dSYM},
                                                                  {"TEXT", dTEXT},
                                                                  {"TITLE", dTITLE},
                                                                  {"COMMENTCHAR", dCOMMENTCHAR}};
  return table;
}

// Splits at top-level commas (outside parentheses, strings and character constants).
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

}  // namespace

bool LoadFileFromDisk(const std::string& name, const std::string& includer, std::string& text,
                      std::string& resolved) {
  auto tryRead = [&](const std::string& path) {
    // Only regular files: a folder opens as a stream on Linux and reports a huge size.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    text.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(text.data(), size)) return false;
    resolved = path;
    return true;
  };
  // Includes are found as written (relative to the current folder, as with DOS builds), then
  // beside the including file. Sources written on DOS may say "inc\\bios.inc" for a file
  // stored as inc/BIOS.INC: backslashes become slashes and a name that is not found exactly
  // is matched without regard to case.
  std::string unix = name;
  for (char& c : unix)
    if (c == '\\') c = '/';
  std::vector<std::string> candidates = {name};
  if (unix != name) candidates.push_back(unix);
  if (!includer.empty() && !unix.empty() && unix[0] != '/') {
    auto slash = includer.find_last_of('/');
    if (slash != std::string::npos) candidates.push_back(includer.substr(0, slash + 1) + unix);
  }
  for (const auto& c : candidates)
    if (tryRead(c)) return true;
  for (const auto& c : candidates) {
    std::error_code ec;
    std::filesystem::path p(c);
    std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    std::string want = UpperCopy(p.filename().string());
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (UpperCopy(it->path().filename().string()) != want) continue;
      std::string found =
          p.has_parent_path() ? (dir / it->path().filename()).string() : it->path().filename().string();
      if (tryRead(found)) return true;
    }
  }
  return false;
}

TTasmAssembler::TTasmAssembler(const TTasmOptions& options, TTasmConsole& console)
    : fOpt(options), fConsole(console), fLoader(LoadFileFromDisk) {
  fImage.assign(0x10000, static_cast<uint8_t>(options.fill < 0 ? 0 : options.fill));
  fWritten.assign(0x10000, 0);
}

TTasmAssembler::~TTasmAssembler() = default;

bool TTasmAssembler::LabelValue(std::string_view name, int32_t& value) const {
  std::string key = fOpt.ignoreCase ? UpperCopy(name) : std::string(name);
  int i = fLabelIndex.Find(key, fLabels);
  if (i < 0 || !fLabels[static_cast<size_t>(i)].defined) return false;
  value = fLabels[static_cast<size_t>(i)].value;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Passes and source reading

bool TTasmAssembler::Assemble() {
  int main = LoadSource(fOpt.sourceName, std::string());
  if (main < 0) return false;
  fListing.reserve(fFiles[main]->text.size() * 3 + 4096);
  for (fPass = 1; fPass <= 2; ++fPass) {
    fPC = 0;
    fSeq = 0;
    fLineSeq = 0;
    fEnded = false;
    fConds.clear();
    fMacros.clear();
    fLastMacro.clear();
    fMacroMinLen = fMacroMaxLen = 0;
    std::fill(std::begin(fMacroFirst), std::end(fMacroFirst), 0);
    for (const auto& [name, value] : fOpt.defines) DefineMacro(name + " " + value);
    fModule = "noname";
    fLocalChar = '_';
    fCommentChar = ';';
    fSegment = 'C';
    fMsFirst = false;
    fListOn = !fOpt.quiet;
    fCodesOn = true;
    fPaging = fOpt.pageLength > 0;
    fPageLength = fOpt.pageLength > 0 ? fOpt.pageLength : 60;
    fPageLines = 0;
    fPageNumber = 0;
    fTitle.clear();
    fExports.clear();
    fAdded.clear();
    fPass1ErrorNext = 0;
    fIncludeStack.assign(1, main);
    ProcessFile(main);
    if (!fConds.empty()) {
      // Reported against the last line of the source.
      fCurFile = main;
      fCurLine = fMainLines;
      Error("Imbalanced conditional.");
      fCurFile = -1;
      fCurLine = 0;
    }
    fConsole.Out(fPass == 1 ? "tasm: pass 1 complete.\n" : "tasm: pass 2 complete.\n");
  }
  return true;
}

int TTasmAssembler::LoadSource(const std::string& name, const std::string& includer) {
  // Files are read once; pass 2 finds them again by the same name and includer.
  std::string text, resolved;
  for (size_t i = 0; i < fFiles.size(); ++i)
    if (fFiles[i]->name == name && fFiles[i]->includer == includer) return static_cast<int>(i);
  if (!fLoader || !fLoader(name, includer, text, resolved)) return -1;
  auto f = std::make_unique<TSourceFile>();
  f->name = name;
  f->includer = includer;
  f->resolved = resolved;
  f->text = std::move(text);
  fFiles.push_back(std::move(f));
  return static_cast<int>(fFiles.size() - 1);
}

void TTasmAssembler::ProcessFile(int fileIndex) {
  int savedFile = fCurFile, savedLine = fCurLine;
  fCurFile = fileIndex;
  fCurLine = 0;
  const std::string& t = fFiles[fileIndex]->text;
  const char* s = t.data();
  size_t n = t.size(), p = 0;
  while (p < n && !fEnded) {
    size_t q = p;
    while (q < n && s[q] != '\n' && s[q] != '\r') ++q;
    if (q > p && s[p] == 0x1A) break;  // DOS end-of-file mark
    ++fCurLine;
    ProcessPhysicalLine(std::string_view(s + p, q - p));
    if (q < n) q += (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') ? 2 : 1;
    p = q;
  }
  if (fIncludeStack.size() == 1) fMainLines = fCurLine;
  fCurFile = savedFile;
  fCurLine = savedLine;
}

void TTasmAssembler::ProcessPhysicalLine(std::string_view line) {
  ++fLineSeq;
  if (fPass == 1) ++fLinesRead;
  if (fPass == 2) {
    while (fPass1ErrorNext < fPass1Errors.size() && fPass1Errors[fPass1ErrorNext].first <= fLineSeq) {
      if (fPass1Errors[fPass1ErrorNext].first == fLineSeq && fListOn)
        ListRaw(fPass1Errors[fPass1ErrorNext].second);
      ++fPass1ErrorNext;
    }
  }
  fLineBytes.clear();
  fLineHasData = false;
  fLineExpanded = false;
  fLineIsOrg = false;
  uint32_t startPC = fPC;

  size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i < line.size() && line[i] == '#') {
    bool wasActive = Active();
    fPhysicalLine = line;
    std::string_view directive = line.substr(i);
    if (line.size() > kMaxLine && wasActive) {
      // Read as far as the line buffer goes, so that #if/#endif still pair up.
      Error("Line too long.", Paren(std::to_string(line.size())));
      directive = line.substr(i, i < kMaxLine ? kMaxLine - i : 1);
    }
    if (ProcessPreprocessor(directive)) return;  // #include lists itself
    ListLine(line, static_cast<uint16_t>(fPC), !wasActive && !Active());
    return;
  }
  if (!Active()) {
    ListLine(line, static_cast<uint16_t>(fPC), true);
    return;
  }
  if (line.size() > kMaxLine) {
    Error("Line too long.", Paren(std::to_string(line.size())));
    ListLine(line, static_cast<uint16_t>(fPC), false);
    return;
  }
  std::string_view text = line;
  if (!fMacros.empty() && ExpandMacros(line, fExpanded)) {
    text = fExpanded;
    fLineExpanded = true;
  }
  // A backslash outside strings starts a new statement; a comment ends the line.
  size_t start = 0, k = 0;
  bool endedHere = false;  // .END before a backslash: the rest of the line is not read
  while (k < text.size()) {
    char c = text[k];
    if (c == '"' || c == '\'') {
      k = SkipQuoted(text, k);
      continue;
    }
    if (c == ';') break;
    if (c == '\\') {
      ProcessStatement(text.substr(start, k - start));
      start = k + 1;
      if (fEnded) {
        endedHere = true;
        break;
      }
    }
    ++k;
  }
  if (!endedHere) ProcessStatement(text.substr(start));
  std::string_view shown = (fOpt.expandMacros && fLineExpanded) ? std::string_view(fExpanded) : line;
  uint16_t addr = static_cast<uint16_t>(fLineIsOrg ? fPC : (fLineBytes.empty() ? startPC : fLineBytesAddr));
  ListLine(shown, addr, false);
}

bool TTasmAssembler::ProcessPreprocessor(std::string_view line) {
  size_t i = 1;
  while (i < line.size() && !IsSpace(line[i]) && line[i] != ';' && line[i] != '"' && line[i] != '(') ++i;
  std::string word = UpperCopy(line.substr(1, i - 1));
  std::string_view rest = Trim(line.substr(i));
  std::string_view restNoComment = Trim(rest.substr(0, FindComment(rest)));

  if (word == "IF" || word == "IFDEF" || word == "IFNDEF") {
    if (fConds.size() >= kMaxConds) {
      Error("Max number of nested conditionals exceeded");
      fConds.push_back({false, false, false});
      return false;
    }
    if (!Active()) {
      fConds.push_back({false, false, false});
      return false;
    }
    bool cond;
    if (word == "IF") {
      std::string_view expr = restNoComment;
      std::string expanded;
      if (!fMacros.empty() && ExpandMacros(expr, expanded)) expr = expanded;
      int32_t v = 0;
      Eval(expr, v);
      cond = v != 0;
    } else {
      size_t j = 0;
      while (j < restNoComment.size() && !IsSpace(restNoComment[j])) ++j;
      bool defined = fMacros.find(restNoComment.substr(0, j)) != fMacros.end();
      cond = (word == "IFDEF") == defined;
    }
    fConds.push_back({cond, true, false});
    return false;
  }
  if (word == "ELSE") {
    if (fConds.empty() || fConds.back().elseSeen) {
      Error("Imbalanced conditional.");
      return false;
    }
    TCond& c = fConds.back();
    c.elseSeen = true;
    c.active = c.parentActive && !c.active;
    return false;
  }
  if (word == "ENDIF") {
    if (fConds.empty())
      Error("Imbalanced conditional.");
    else
      fConds.pop_back();
    return false;
  }
  if (!Active()) return false;

  if (word == "INCLUDE") {
    std::string name;
    std::string_view r = restNoComment;
    if (!r.empty() && r[0] == '"') {
      size_t e = r.find('"', 1);
      name = std::string(r.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1));
    } else {
      name = std::string(r);
    }
    // On failure the caller lists the line after the error, as for any other line.
    if (name.empty()) {
      Error("Source file open error", "()");
      return false;
    }
    const std::string& includer = fFiles[fCurFile]->resolved;
    int fi = LoadSource(name, includer);
    if (fi < 0) {
      Error("Source file open error", Paren(name));
      return false;
    }
    bool loop = false;
    for (int open : fIncludeStack)
      if (fFiles[open]->resolved == fFiles[fi]->resolved) loop = true;
    if (loop || fIncludeStack.size() >= kMaxIncludeDepth) {
      Error("Include nesting too deep.", Paren(name));
      return false;
    }
    ListLine(fPhysicalLine, static_cast<uint16_t>(fPC), false);
    fIncludeStack.push_back(fi);
    ProcessFile(fi);
    fIncludeStack.pop_back();
    return true;
  }
  if (word == "DEFINE") {
    DefineMacro(restNoComment);
    return false;
  }
  if (word == "DEFCONT") {
    auto it = fMacros.find(fLastMacro);
    if (it == fMacros.end()) {
      Error("No such label", "(#DEFCONT)");
      return false;
    }
    it->second.body += std::string(restNoComment);
    return false;
  }
  if (word == "UNDEF" || word == "UNDEFINE") {
    fMacros.erase(std::string(restNoComment));
    return false;
  }
  Error("unrecognized directive.", "(#" + word + ")");
  return false;
}

void TTasmAssembler::DefineMacro(std::string_view rest) {
  rest = Trim(rest);
  size_t i = 0;
  while (i < rest.size() &&
         (IsAlpha(rest[i]) || IsDigit(rest[i]) || rest[i] == '_' || rest[i] == '.' || rest[i] == fLocalChar))
    ++i;
  if (i == 0) {
    Error("Invalid operand.", Paren(std::string(rest)));
    return;
  }
  std::string name(rest.substr(0, i));
  TMacro m;
  if (i < rest.size() && rest[i] == '(') {
    size_t close = rest.find(')', i);
    if (close == std::string_view::npos) {
      Error("Invalid operand.", Paren(std::string(rest)));
      return;
    }
    m.hasParams = true;
    SplitOperands(rest.substr(i + 1, close - i - 1), [&](std::string_view p) {
      if (!p.empty()) m.params.emplace_back(p);
    });
    if (m.params.size() > 10) Error("Maximum number of args exceeded", Paren(name));
    i = close + 1;
  }
  m.body = std::string(Trim(rest.substr(i)));
  if (fMacros.size() >= 1000 && fMacros.find(name) == fMacros.end()) {
    Error("Maximum number of macros exceeded", Paren(name));
    return;
  }
  fMacroFirst[static_cast<uint8_t>(name[0])] = 1;
  if (fMacroMinLen == 0 || name.size() < fMacroMinLen) fMacroMinLen = name.size();
  if (name.size() > fMacroMaxLen) fMacroMaxLen = name.size();
  fLastMacro = name;
  fMacros[name] = std::move(m);
}

bool TTasmAssembler::ExpandMacros(std::string_view line, std::string& out) {
  // Whole-word textual substitution, rescanning the replaced text, never inside strings or
  // comments. A runaway (self-referencing) macro ends in "Macro expansion too long.".
  bool changed = false;
  int expansions = 0;
  std::string* buf = &out;
  bool inOut = false;
  std::string_view s = line;
  size_t i = 0;
  auto isWordChar = [&](char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '.' || c == fLocalChar;
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == ';') break;
    if (c == '"' || c == '\'') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (!isWordChar(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && isWordChar(s[j])) ++j;
    size_t len = j - i;
    if (IsDigit(c) || !fMacroFirst[static_cast<uint8_t>(c)] || len < fMacroMinLen || len > fMacroMaxLen) {
      i = j;
      continue;
    }
    auto it = fMacros.find(s.substr(i, len));
    if (it == fMacros.end()) {
      i = j;
      continue;
    }
    const TMacro& m = it->second;
    std::string replacement;
    size_t end = j;
    if (m.hasParams) {
      size_t k = j;
      while (k < s.size() && IsSpace(s[k])) ++k;
      if (k >= s.size() || s[k] != '(') {
        i = j;
        continue;
      }
      // Arguments up to the matching parenthesis.
      int depth = 0;
      size_t e = k;
      while (e < s.size()) {
        if (s[e] == '"' || s[e] == '\'') {
          e = SkipQuoted(s, e);
          continue;
        }
        if (s[e] == '(') ++depth;
        if (s[e] == ')' && --depth == 0) break;
        ++e;
      }
      if (e >= s.size()) {
        i = j;
        continue;
      }
      std::vector<std::string_view> args;
      SplitOperands(s.substr(k + 1, e - k - 1), [&](std::string_view a) { args.push_back(a); });
      end = e + 1;
      // Parameters are replaced as whole words in the body.
      const std::string& body = m.body;
      size_t b = 0;
      while (b < body.size()) {
        if (!isWordChar(body[b])) {
          replacement += body[b++];
          continue;
        }
        size_t be = b;
        while (be < body.size() && isWordChar(body[be])) ++be;
        std::string_view w(body.data() + b, be - b);
        bool done = false;
        for (size_t p = 0; p < m.params.size(); ++p) {
          if (w == m.params[p]) {
            if (p < args.size()) replacement += args[p];
            done = true;
            break;
          }
        }
        if (!done) replacement += w;
        b = be;
      }
    } else {
      replacement = m.body;
    }
    if (!inOut) {
      fScratch2.assign(line);
      buf = &fScratch2;
      inOut = true;
    }
    buf->replace(i, end - i, replacement);
    s = *buf;
    changed = true;
    if (++expansions > 256 || buf->size() > kMaxLine) {
      Error("Macro expansion too long.");
      buf->resize(std::min(buf->size(), kMaxLine));
      break;
    }
  }
  if (changed) out = *buf;
  return changed;
}

// ---------------------------------------------------------------------------------------------
// Statements

void TTasmAssembler::ProcessStatement(std::string_view s) {
  ++fSeq;
  fStmtPC = fPC;
  size_t n = s.size(), i = 0;
  if (n == 0) return;
  std::string_view label;
  char c0 = s[0];
  if (c0 == ';' || (c0 == fCommentChar && c0 != fLocalChar)) return;
  if (IsAlpha(c0) || c0 == fLocalChar) {
    size_t j = 1;
    while (j < n && (IsAlpha(s[j]) || IsDigit(s[j]) || s[j] == '_' || s[j] == '.' || s[j] == fLocalChar)) ++j;
    label = s.substr(0, j);
    i = j;
    if (i < n && s[i] == ':') ++i;
  }
  while (i < n && IsSpace(s[i])) ++i;
  if (i >= n || s[i] == ';') {
    if (!label.empty()) DefineLabel(label, static_cast<int32_t>(fPC), true, false);
    return;
  }
  // "*=expr" and "$=expr" set the location counter.
  if (s[i] == '*' || s[i] == '$') {
    size_t k = i + 1;
    while (k < n && IsSpace(s[k])) ++k;
    if (k < n && s[k] == '=' && (k + 1 >= n || s[k + 1] != '=')) {
      std::string_view rest = s.substr(k + 1);
      Directive(".ORG", label, Trim(rest.substr(0, FindComment(rest))));
      return;
    }
  }
  if (s[i] == '=' && (i + 1 >= n || s[i + 1] != '=')) {
    std::string_view rest = s.substr(i + 1);
    Directive(".EQU", label, Trim(rest.substr(0, FindComment(rest))));
    return;
  }
  size_t j = i;
  while (j < n && !IsSpace(s[j]) && s[j] != ';') ++j;
  std::string_view word = s.substr(i, j - i);
  std::string_view rest = s.substr(j);
  std::string_view operand = Trim(rest.substr(0, FindComment(rest)));
  if (word[0] == '.') {
    Directive(word, label, operand);
    return;
  }
  if (!label.empty()) DefineLabel(label, static_cast<int32_t>(fPC), true, false);
  if (!AssembleInstruction(word, operand) && !AssembleAdded(word, operand))
    ErrorUpper("unrecognized instruction.", word);
}

// ---------------------------------------------------------------------------------------------
// Labels

std::string_view TTasmAssembler::LabelKey(std::string_view name, std::string& buffer) const {
  bool local = IsLocalName(name);
  if (!local && !fOpt.ignoreCase) return name;
  buffer.clear();
  if (local) {
    buffer += fModule;
    buffer += '.';
  }
  buffer += name;
  if (fOpt.ignoreCase)
    for (char& c : buffer) c = Upper(c);
  return buffer;
}

TLabel* TTasmAssembler::FindLabel(std::string_view name) {
  std::string_view key = LabelKey(name, fScratch);
  int i = fLabelIndex.Find(key, fLabels);
  return i < 0 ? nullptr : &fLabels[static_cast<size_t>(i)];
}

void TTasmAssembler::DefineLabel(std::string_view name, int32_t value, bool isPC, bool isSet) {
  if (name.size() > kMaxLabelLength) Error("Label too long.", Paren(std::string(name)));
  std::string_view key = LabelKey(name, fScratch);
  int found = fLabelIndex.Find(key, fLabels);
  if (found < 0) {
    TLabel l;
    l.local = IsLocalName(name);
    l.name = l.local ? fModule + "." + std::string(name) : std::string(name);
    l.value = l.pass1Value = value;
    l.defSeq = fSeq;
    l.defined = true;
    l.isPC = isPC;
    l.segment = fSegment;
    l.key = std::string(key);
    fLabels.push_back(std::move(l));
    fLabelIndex.Insert(key, static_cast<int>(fLabels.size() - 1));
    return;
  }
  TLabel& l = fLabels[static_cast<size_t>(found)];
  if (fPass == 1) {
    if (l.defined && !isSet && (fOpt.checks & 4)) {
      // Reported in pass 1, like the original; the listing gets it before the line in pass 2.
      std::string text;
      text.reserve(64);
      text += fFiles[fCurFile]->name;
      text += " line ";
      AppendDec4(text, fCurLine);
      text += ": Duplicate label (";
      text += name;
      text += ")\n";
      fConsole.Out(text);
      ++fErrors;
      fPass1Errors.emplace_back(fLineSeq, std::move(text));
    }
    l.value = l.pass1Value = value;
    l.defSeq = fSeq;
    l.defined = true;
    l.isPC = isPC;
    l.segment = fSegment;
    return;
  }
  if (isPC && l.isPC && l.defSeq == fSeq && l.pass1Value != value)
    Error("Label value misaligned", Paren(std::string(name)));
  l.value = value;
}

// ---------------------------------------------------------------------------------------------
// Expressions: strictly left to right, no precedence, 32-bit signed.

bool TTasmAssembler::Eval(std::string_view text, int32_t& value, bool leadingOpAllowed) {
  const char* p = text.data();
  const char* end = p + text.size();
  value = 0;
  // Lines are at most kMaxLine long; a longer text here would only deepen the recursion.
  if (text.size() > kMaxLine) {
    Error("Line too long.", Paren(std::to_string(text.size())));
    return false;
  }
  if (text.empty()) {
    Error("Invalid token where value expected.", "()");
    return false;
  }
  if (!EvalExpr(p, end, value, leadingOpAllowed)) return false;
  while (p < end && IsSpace(*p)) ++p;
  if (p < end) {
    Error("Invalid token where value expected.", Paren(std::string(p, end)));
    return false;
  }
  return true;
}

bool TTasmAssembler::EvalExpr(const char*& p, const char* end, int32_t& value, bool leadingOpAllowed) {
  while (p < end && IsSpace(*p)) ++p;
  uint32_t v = 0;
  bool first = true;
  if (p < end && (*p == '+' || *p == '/' || *p == '&' || *p == '|' || *p == '^' || *p == '<' || *p == '>' ||
                  *p == '=')) {
    // A binary operator may start an expression (index offsets arrive as "+d"); -a8 flags it.
    if (!leadingOpAllowed && (fOpt.checks & 8)) Error("Non-unary operator at start of expression");
    first = false;
  }
  if (first) {
    int32_t t;
    if (!EvalTerm(p, end, t)) return false;
    v = static_cast<uint32_t>(t);
  }
  for (;;) {
    while (p < end && IsSpace(*p)) ++p;
    if (p >= end || *p == ')') break;
    char c = *p, d = p + 1 < end ? p[1] : 0;
    int op;  // encoded below
    size_t len = 1;
    switch (c) {
      case '+':
        op = 1;
        break;
      case '-':
        op = 2;
        break;
      case '*':
        op = 3;
        break;
      case '/':
        op = 4;
        break;
      case '%':
        op = 5;
        break;
      case '&':
        op = 6;
        break;
      case '|':
        op = 7;
        break;
      case '^':
        op = 8;
        break;
      case '<':
        if (d == '<')
          op = 9, len = 2;
        else if (d == '=')
          op = 13, len = 2;
        else
          op = 12;
        break;
      case '>':
        if (d == '>')
          op = 10, len = 2;
        else if (d == '=')
          op = 15, len = 2;
        else
          op = 14;
        break;
      case '=':
        op = 11;
        len = d == '=' ? 2 : 1;
        break;
      case '!':
        if (d != '=') return true;
        op = 16;
        len = 2;
        break;
      default:
        return true;  // the caller decides whether trailing text is an error
    }
    p += len;
    int32_t rt;
    if (!EvalTerm(p, end, rt)) return false;
    uint32_t r = static_cast<uint32_t>(rt);
    int32_t sv = static_cast<int32_t>(v), sr = rt;
    switch (op) {
      case 1:
        v += r;
        break;
      case 2:
        v -= r;
        break;
      case 3:
        v *= r;
        break;
      case 4:
      case 5:
        if (r == 0) {
          Error("Division by zero.");
          v = 0;
        } else if (sr == -1) {
          v = op == 4 ? 0u - v : 0u;
        } else {
          v = static_cast<uint32_t>(op == 4 ? sv / sr : sv % sr);
        }
        break;
      case 6:
        v &= r;
        break;
      case 7:
        v |= r;
        break;
      case 8:
        v ^= r;
        break;
      case 9:
        v = r >= 32 ? 0 : v << r;
        break;
      case 10:
        v = r >= 32 ? 0 : v >> r;
        break;
      case 11:
        v = v == r;
        break;
      case 12:
        v = sv < sr;
        break;
      case 13:
        v = sv <= sr;
        break;
      case 14:
        v = sv > sr;
        break;
      case 15:
        v = sv >= sr;
        break;
      case 16:
        v = v != r;
        break;
    }
    value = static_cast<int32_t>(v);
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool TTasmAssembler::ParseNumber(const char*& p, const char* end, int32_t& value) {
  const char* b = p;
  while (p < end && (IsAlpha(*p) || IsDigit(*p))) ++p;
  std::string_view tok(b, p - b);
  char last = Upper(tok.back());
  int radix = 10;
  size_t n = tok.size();
  if (last == 'H')
    radix = 16, --n;
  else if (last == 'B')
    radix = 2, --n;
  else if (last == 'O')
    radix = 8, --n;
  else if (last == 'D')
    radix = 10, --n;
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = Upper(tok[i]);
    int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
    if (d >= radix || n == 0) {
      Error("Invalid token where value expected.", Paren(std::string(tok)));
      value = 0;
      return false;
    }
    v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
  }
  if (n == 0) {
    Error("Invalid token where value expected.", Paren(std::string(tok)));
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool TTasmAssembler::EvalTerm(const char*& p, const char* end, int32_t& value) {
  while (p < end && IsSpace(*p)) ++p;
  value = 0;
  if (p >= end) {
    Error("Invalid token where value expected.", "()");
    return false;
  }
  char c = *p;
  auto radixDigits = [&](int radix) {
    uint32_t v = 0;
    const char* b = p;
    while (p < end) {
      char u = Upper(*p);
      int d = IsDigit(u) ? u - '0' : (u >= 'A' && u <= 'F' ? u - 'A' + 10 : 99);
      if (d >= radix) break;
      v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
      ++p;
    }
    value = static_cast<int32_t>(v);
    return p > b;
  };
  switch (c) {
    case '-':
    case '~':
    case '!':
    case '+': {
      ++p;
      int32_t t;
      if (!EvalTerm(p, end, t)) return false;
      value = c == '-'   ? static_cast<int32_t>(0u - static_cast<uint32_t>(t))
              : c == '~' ? ~t
              : c == '!' ? (t == 0)
                         : t;
      return true;
    }
    case '(': {
      ++p;
      if (!EvalExpr(p, end, value, false)) return false;
      while (p < end && IsSpace(*p)) ++p;
      if (p >= end || *p != ')') {
        Error("Invalid token where value expected.", "(missing ')')");
        return false;
      }
      ++p;
      return true;
    }
    case '$':
      ++p;
      if (p < end && IsHexDigit(*p)) return radixDigits(16);
      value = static_cast<int32_t>(fStmtPC);
      return true;
    case '*':
      ++p;
      value = static_cast<int32_t>(fStmtPC);
      return true;
    case '%':
      ++p;
      if (p < end && (*p == '0' || *p == '1')) return radixDigits(2);
      Error("Invalid token where value expected.", "(%)");
      return false;
    case '@':
      ++p;
      if (p < end && *p >= '0' && *p <= '7') return radixDigits(8);
      Error("Invalid token where value expected.", "(@)");
      return false;
    case '\'':
      if (p + 2 < end && p[2] == '\'') {
        value = static_cast<uint8_t>(p[1]);
        p += 3;
        return true;
      }
      Error("No terminating quote", Paren(std::string(p, end)));
      p = end;
      return false;
    default:
      break;
  }
  if (IsDigit(c)) return ParseNumber(p, end, value);
  if (IsAlpha(c) || c == '_' || c == fLocalChar || c == '.') {
    const char* b = p;
    while (p < end && (IsAlpha(*p) || IsDigit(*p) || *p == '_' || *p == '.' || *p == fLocalChar)) ++p;
    std::string_view name(b, p - b);
    TLabel* l = FindLabel(name);
    if (fInEquate && (!l || !l->defined || l->defSeq > fSeq)) {
      // Equates must only use labels already defined above them.
      if (fPass == 2) Error("Forward reference in equate:", Paren(std::string(name)));
      value = l ? l->value : 0;
      return true;
    }
    if (!l || !l->defined) {
      if (fPass == 2) Error("Label not found:", Paren(std::string(name)));
      value = fPass == 1 ? 0x20000 : 0;
      return true;
    }
    value = l->value;
    return true;
  }
  if (c == '"')
    Error("Invalid token where value expected.", Paren(std::string(p, end)));
  else if (c == '/' || c == '&' || c == '|' || c == '^' || c == '<' || c == '>' || c == '=')
    Error("Binary operator where value expected", Paren(std::string(1, c)));
  else
    Error("Invalid token where value expected.", Paren(std::string(1, c)));
  p = end;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Directives

bool TTasmAssembler::ParseString(std::string_view& text, std::string& out) {
  // text starts at the opening quote; on return it starts after the closing one.
  size_t i = 1;
  while (i < text.size() && text[i] != '"') {
    char c = text[i++];
    if (c != '\\' || i >= text.size()) {
      out += c;
      continue;
    }
    char e = text[i++];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 't':
        out += '\t';
        break;
      case 'f':
        out += '\f';
        break;
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          for (int k = 0; k < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k)
            v = v * 8 + (text[i++] - '0');
          out += static_cast<char>(v & 0xFF);
        } else {
          out += e;  // \\ and \" and anything else stand for themselves
        }
    }
  }
  if (i >= text.size()) {
    Error("No terminating quote", Paren(std::string(text)));
    text = {};
    return false;
  }
  text = text.substr(i + 1);
  return true;
}

void TTasmAssembler::EmitData(std::string_view operand, bool words) {
  fLineHasData = true;
  SplitOperands(operand, [&](std::string_view item) {
    if (item.empty()) {
      Error("Invalid operand.", Paren(UpperCopy(operand)));
      return;
    }
    if (item[0] == '"' && !words) {
      std::string bytes;
      std::string_view rest = item;
      if (!ParseString(rest, bytes)) return;
      for (char c : bytes) Emit(static_cast<uint8_t>(c));
      if (!Trim(rest).empty()) Error("Invalid operand.", Paren(std::string(Trim(rest))));
      return;
    }
    int32_t v = 0;
    if (fPass == 2) Eval(item, v);
    if (words) {
      uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
      Emit(fMsFirst ? hi : lo);
      Emit(fMsFirst ? lo : hi);
    } else {
      Emit(static_cast<uint8_t>(v));
    }
  });
}

void TTasmAssembler::Directive(std::string_view word, std::string_view label, std::string_view operand) {
  const auto& table = DirectiveTable();
  std::string upper = UpperCopy(word.substr(1));
  auto it = table.find(upper);
  auto defineHere = [&] {
    if (!label.empty()) DefineLabel(label, static_cast<int32_t>(fPC), true, false);
  };
  auto stringArg = [&](std::string& out) {
    std::string_view r = operand;
    if (r.empty() || r[0] != '"') return false;
    return ParseString(r, out);
  };
  if (it == table.end()) {
    defineHere();
    ErrorUpper("unrecognized directive.", word);
    return;
  }
  int32_t v = 0;
  // A label on any other directive line takes the location counter (.ORG: the new one).
  if (it->second != dEQU && it->second != dSET && it->second != dORG) defineHere();
  switch (it->second) {
    case dEQU:
      fInEquate = true;
      Eval(operand, v);
      fInEquate = false;
      if (!label.empty()) DefineLabel(label, v, false, false);
      break;
    case dSET: {
      if (label.empty()) break;
      TLabel* l = FindLabel(label);
      if (!l || !l->defined) {
        Error("Label must pre-exist for SET.", Paren(std::string(label)));
        break;
      }
      Eval(operand, v);
      l = FindLabel(label);
      l->value = v;
      if (fPass == 1) l->pass1Value = v;
      break;
    }
    case dORG:
      Eval(operand, v);
      fPC = static_cast<uint32_t>(v) & 0xFFFF;
      fLineIsOrg = true;
      defineHere();
      break;
    case dBLOCK:
    case dDS:
      Eval(operand, v);
      fPC = (fPC + static_cast<uint32_t>(v)) & 0xFFFF;
      break;
    case dBYTE:
    case dTEXT:
      EmitData(operand, false);
      break;
    case dWORD:
      EmitData(operand, true);
      break;
    case dFILL: {
      int32_t count = 0, fill = 0xFF;
      int idx = 0;
      SplitOperands(operand, [&](std::string_view item) {
        if (idx == 0)
          Eval(item, count);
        else if (idx == 1)
          Eval(item, fill);
        ++idx;
      });
      if (count < 0 || count > 0x10000) {
        if (fPass == 2) Error("Range of argument exceeded", Paren(std::to_string(count)));
        count = 0;
      }
      fLineHasData = true;
      for (int32_t k = 0; k < count; ++k) Emit(static_cast<uint8_t>(fill));
      break;
    }
    case dCHK: {
      Eval(operand, v);
      uint32_t sum = 0;
      if (fPass == 2)
        for (uint32_t a = static_cast<uint32_t>(v) & 0xFFFF; a < fPC; ++a) sum += fImage[a];
      fLineHasData = true;
      Emit(static_cast<uint8_t>(sum));
      break;
    }
    case dECHO:
      if (fPass == 2) {
        std::string text;
        if (!operand.empty() && operand[0] == '"') {
          stringArg(text);
        } else {
          Eval(operand, v);
          text = std::to_string(v);
        }
        fConsole.Err(text);
      }
      break;
    case dEND:
      if (!operand.empty()) {
        Eval(operand, v);
        fEndAddress = v;
      }
      fEnded = true;
      break;
    case dEXPORT:
      if (fPass == 2)
        SplitOperands(operand, [&](std::string_view name) {
          TLabel* l = FindLabel(name);
          if (!l || !l->defined)
            Error("Label not found:", Paren(std::string(name)));
          else
            fExports.push_back({std::string(name), l->value});
        });
      break;
    case dSYM:
    case dAVSYM: {
      std::string name;
      bool av = it->second == dAVSYM;
      (av ? fAvSymRequested : fSymRequested) = true;
      if (stringArg(name)) (av ? fAvSymFileName : fSymFileName) = name;
      break;
    }
    case dLIST:
      fListOn = true;
      break;
    case dNOLIST:
      fListOn = false;
      break;
    case dCODES:
      fCodesOn = true;
      break;
    case dNOCODES:
      fCodesOn = false;
      break;
    case dPAGE:
      fPaging = true;
      break;
    case dNOPAGE:
      fPaging = false;
      break;
    case dEJECT:
      if (fPaging && fPass == 2 && fListOn) fPageLines = fPageLength;
      break;
    case dTITLE: {
      std::string t;
      if (stringArg(t)) fTitle = t.substr(0, 79);
      break;
    }
    case dLOCALLABELCHAR:
    case dCOMMENTCHAR: {
      std::string t;
      if (!stringArg(t) || t.size() != 1) {
        Error("Invalid operand.", Paren(std::string(operand)));
        break;
      }
      (it->second == dLOCALLABELCHAR ? fLocalChar : fCommentChar) = t[0];
      break;
    }
    case dLSFIRST:
      fMsFirst = false;
      break;
    case dMSFIRST:
      fMsFirst = true;
      break;
    case dMODULE:
      fModule = std::string(operand.substr(0, std::min(operand.size(), operand.find_first_of(" \t"))));
      if (fModule.empty()) fModule = "noname";
      break;
    case dBSEG:
      fSegment = 'B';
      break;
    case dCSEG:
      fSegment = 'C';
      break;
    case dDSEG:
      fSegment = 'D';
      break;
    case dNSEG:
      fSegment = 'N';
      break;
    case dXSEG:
      fSegment = 'X';
      break;
    case dADDINSTR: {
      // .ADDINSTR INST ARGS OPCODE NBYTES RULE CLASS [SHIFT OR]
      std::vector<std::string> f = SplitWords(std::string(operand));
      if (f.size() < 6) {
        Error("Invalid operand.", Paren(UpperCopy(operand)));
        break;
      }
      TAddedRow row;
      row.mnemonic = UpperCopy(f[0]);
      row.args = f[1] == "\"\"" ? std::string() : UpperCopy(f[1]);
      const std::string& hex = f[2];
      bool ok = hex.size() % 2 == 0 && !hex.empty();
      for (size_t k = hex.size(); ok && k >= 2; k -= 2) {
        if (!IsHexDigit(hex[k - 2]) || !IsHexDigit(hex[k - 1]))
          ok = false;
        else
          row.opcode.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k - 2, 2), nullptr, 16)));
      }
      row.nbytes = std::atoi(f[3].c_str());
      row.rule = UpperCopy(f[4]);
      if (!ok || row.nbytes < static_cast<int>(row.opcode.size()) || row.nbytes > 8) {
        Error("Invalid operand.", Paren(UpperCopy(operand)));
        break;
      }
      fAdded.push_back(std::move(row));
      break;
    }
  }
}

bool TTasmAssembler::AssembleAdded(std::string_view mnemonic, std::string_view operands) {
  if (fAdded.empty()) return false;
  std::string m = UpperCopy(mnemonic);
  std::string ops;
  for (char c : operands)
    if (!IsSpace(c)) ops += Upper(c);
  for (const TAddedRow& row : fAdded) {
    if (row.mnemonic != m) continue;
    // ARGS is literal text with '*' standing for one expression.
    size_t star = row.args.find('*');
    std::string expr;
    if (star == std::string::npos) {
      if (ops != row.args) continue;
    } else {
      std::string pre = row.args.substr(0, star), post = row.args.substr(star + 1);
      if (ops.size() < pre.size() + post.size() || ops.compare(0, pre.size(), pre) != 0 ||
          ops.compare(ops.size() - post.size(), post.size(), post) != 0)
        continue;
      expr = ops.substr(pre.size(), ops.size() - pre.size() - post.size());
    }
    // The expression text is matched upper-cased; evaluate the original spelling instead.
    std::string original;
    if (!expr.empty()) {
      std::string stripped;
      for (char c : operands)
        if (!IsSpace(c)) stripped += c;
      original = stripped.substr(star, expr.size());
    }
    uint32_t start = fPC;
    for (uint8_t b : row.opcode) Emit(b);
    int rest = row.nbytes - static_cast<int>(row.opcode.size());
    int32_t v = 0;
    if (!original.empty() && fPass == 2) Eval(original, v);
    if (row.rule == "R1" && rest >= 1) {
      int32_t off = v - static_cast<int32_t>(start + row.nbytes);
      if (fPass == 2 && (off < -128 || off > 127)) Error("Range of relative branch exceeded");
      Emit(static_cast<uint8_t>(off));
      --rest;
    }
    for (int k = 0; k < rest; ++k) Emit(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Output while assembling

void TTasmAssembler::Emit(uint8_t b) {
  if (fPass == 2) {
    uint16_t a = static_cast<uint16_t>(fPC);
    fImage[a] = b;
    fWritten[a] = 1;
    if (a < fLowest) fLowest = a;
    if (a > fHighest) fHighest = a;
    if (!fSegments.empty() && fSegments.back().start + fSegments.back().length == a)
      ++fSegments.back().length;
    else
      fSegments.push_back({a, 1, fProduced.size()});
    if (!fOpt.contiguous) fProduced.push_back(b);
    if (fLineBytes.empty()) fLineBytesAddr = a;
    if (fLineBytes.size() < 256) fLineBytes += static_cast<char>(b);
  }
  fPC = (fPC + 1) & 0xFFFF;
}

void TTasmAssembler::Error(std::string_view message, std::string_view data) {
  if (fPass != 2) return;
  std::string text;
  text.reserve(64 + message.size() + data.size());
  text += fCurFile >= 0 ? fFiles[fCurFile]->name : fOpt.sourceName;
  text += " line ";
  AppendDec4(text, fCurLine);
  text += ": ";
  text += message;
  text += ' ';
  text += data;
  text += '\n';
  fConsole.Out(text);
  ++fErrors;
  if (fListOn) ListRaw(text);
}

void TTasmAssembler::ErrorUpper(std::string_view message, std::string_view data) {
  if (fPass != 2) return;
  Error(message, Paren(UpperCopy(data)));
}

// ---------------------------------------------------------------------------------------------
// Listing

void TTasmAssembler::PageHeader() {
  ++fPageNumber;
  if (fPageNumber > 1) fListing += '\f';
  std::string h =
      "tasm Z80 assembler (Korvane)   " + fOpt.sourceName + "   page " + std::to_string(fPageNumber);
  fListing += h;
  fListing += '\n';
  if (!fTitle.empty()) {
    fListing += fTitle;
    fListing += '\n';
  }
  fListing += '\n';
  fPageLines = 0;
}

void TTasmAssembler::ListRaw(std::string_view text) {
  if (fPass != 2) return;
  if (fPaging && (fPageNumber == 0 || fPageLines >= fPageLength)) PageHeader();
  fListing += text;
  ++fPageLines;
}

void TTasmAssembler::ListLine(std::string_view source, uint16_t address, bool skipped) {
  if (fPass != 2 || !fListOn) return;
  if (fPaging && (fPageNumber == 0 || fPageLines >= fPageLength)) PageHeader();
  if (!fCodesOn) {
    fListing += source;
    fListing += '\n';
    ++fPageLines;
    return;
  }
  // Built in a local buffer and appended once: this runs for every line of every source.
  static const char kHex[] = "0123456789ABCDEF";
  size_t depth = fIncludeStack.size() > 1 ? fIncludeStack.size() - 1 : 0;
  char buf[64];
  auto head = [&](uint16_t a, bool tilde) {
    size_t n = 0;
    int line = fCurLine;
    if (line < 10000) {
      buf[0] = static_cast<char>('0' + line / 1000);
      buf[1] = static_cast<char>('0' + line / 100 % 10);
      buf[2] = static_cast<char>('0' + line / 10 % 10);
      buf[3] = static_cast<char>('0' + line % 10);
      n = 4;
    } else {
      std::string digits = std::to_string(line);
      for (char c : digits) buf[n++] = c;
    }
    for (size_t k = 0; k < 3; ++k) buf[n++] = k < depth ? '+' : ' ';
    buf[n++] = kHex[a >> 12];
    buf[n++] = kHex[(a >> 8) & 15];
    buf[n++] = kHex[(a >> 4) & 15];
    buf[n++] = kHex[a & 15];
    buf[n++] = tilde ? '~' : ' ';
    return n;
  };
  // Instructions show up to four spaced bytes a line, data up to six packed bytes.
  size_t per = fLineHasData ? 6 : 4;
  // A big .FILL lists its first 256 bytes; the object file has them all.
  size_t count = std::min<size_t>(fLineBytes.size(), 256), first = std::min(count, per);
  size_t n = head(address, skipped), col = 0;
  for (size_t k = 0; k < first; ++k) {
    uint8_t b = static_cast<uint8_t>(fLineBytes[k]);
    buf[n++] = kHex[b >> 4];
    buf[n++] = kHex[b & 15];
    col += 2;
    if (!fLineHasData) buf[n++] = ' ', ++col;
  }
  for (; col < 12; ++col) buf[n++] = ' ';
  fListing.append(buf, n);
  fListing += source;
  fListing += '\n';
  ++fPageLines;
  for (size_t k = first; k < count; k += per) {
    if (fPaging && fPageLines >= fPageLength) PageHeader();
    n = head(static_cast<uint16_t>(address + k), false);
    size_t e = std::min(count, k + per);
    for (size_t m = k; m < e; ++m) {
      uint8_t b = static_cast<uint8_t>(fLineBytes[m]);
      buf[n++] = kHex[b >> 4];
      buf[n++] = kHex[b & 15];
      if (!fLineHasData && m + 1 < e) buf[n++] = ' ';
    }
    buf[n++] = '\n';
    fListing.append(buf, n);
    ++fPageLines;
  }
}

}  // namespace tasm
