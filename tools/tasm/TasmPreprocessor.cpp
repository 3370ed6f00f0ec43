/*
 * Runs the '#' directives and macro substitution on source lines. Conditional keeps a stack of #if
 * states, and that stack decides whether Directive acts on the other directives. Define stores
 * macros, each with an optional parameter list. Expand rewrites a line by whole-word substitution
 * and uses Replacement for macros with parameters. Define also keeps a first-character table and
 * the shortest and longest macro names, which let Expand skip lookups that cannot match; StartPass
 * clears all of this state.
 */
#include "tools/tasm/TasmPreprocessor.h"

#include <algorithm>
#include <iterator>

namespace tasm {

namespace {
constexpr size_t kMaxLine = 511;   // longest expanded line
constexpr size_t kMaxConds = 256;  // nested #if blocks
}  // namespace

// Each -d option becomes the text "NAME value" for Define, so "-dX=3" gives macro X with body "3".
void TPreprocessor::StartPass(const std::vector<std::pair<std::string, std::string>>& defines) {
  FConds.clear();
  FMacros.clear();
  FLastMacro.clear();
  FMacroMinLen = FMacroMaxLen = 0;
  std::fill(std::begin(FMacroFirst), std::end(FMacroFirst), 0);
  for (const auto& [name, value] : defines) Define(name + " " + value);
}

// The word runs from after the first character up to a blank, ';', quote or '('. rest loses its
// comment and its outer blanks. Only an #include with a name returns true.
bool TPreprocessor::Directive(std::string_view line, std::string& includeName) {
  size_t i = 1;
  while (i < line.size() && !IsSpace(line[i]) && line[i] != ';' && line[i] != '"' && line[i] != '(') ++i;
  std::string word = UpperCopy(line.substr(1, i - 1));
  std::string_view rest = Trim(line.substr(i));
  rest = Trim(rest.substr(0, FindComment(rest)));

  // Conditionals are handled even inside a skipped block so that nesting stays balanced; every
  // other directive waits for an active block.
  if (Conditional(word, rest)) return false;
  if (!Active()) return false;
  if (word == "INCLUDE") {
    if (!rest.empty() && rest[0] == '"') {
      size_t e = rest.find('"', 1);
      // A quoted name ends at the next quote, or at the end of the text if there is none; an
      // unquoted name is taken whole.
      includeName = std::string(rest.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1));
    } else {
      includeName = std::string(rest);
    }
    if (!includeName.empty()) return true;
    FErrors.Error("Source file open error", "()");
    return false;
  }
  if (word == "DEFINE") {
    Define(rest);
  } else if (word == "DEFCONT") {
    // Appends straight to the body of the last macro defined, with no blank added.
    auto it = FMacros.find(FLastMacro);
    if (it == FMacros.end())
      FErrors.Error("No such label", "(#DEFCONT)");
    else
      it->second.Body += rest;
  } else if (word == "UNDEF" || word == "UNDEFINE") {
    // The first-character table and the length bounds stay as they are. They only narrow lookups,
    // so a stale entry costs one failed find.
    FMacros.erase(std::string(rest));
  } else {
    FErrors.Error("unrecognized directive.", "(#" + word + ")");
  }
  return false;
}

// #if, #ifdef, #ifndef, #else, #endif; false for any other word.
bool TPreprocessor::Conditional(const std::string& word, std::string_view condition) {
  if (word == "IF" || word == "IFDEF" || word == "IFNDEF") {
    if (FConds.size() >= kMaxConds) {
      FErrors.Error("Max number of nested conditionals exceeded");
      // The entry is still pushed so that the matching #endif pops it.
      FConds.push_back({false, false, false});
      return true;
    }
    if (!Active()) {
      // ParentActive false keeps a later #else from turning this block on.
      FConds.push_back({false, false, false});
      return true;
    }
    bool cond;
    if (word == "IF") {
      std::string expanded;
      if (!FMacros.empty() && Expand(condition, expanded)) condition = expanded;
      int32_t v = 0;
      FEval.Eval(condition, v);
      cond = v != 0;
    } else {
      size_t j = 0;
      while (j < condition.size() && !IsSpace(condition[j])) ++j;
      bool defined = FMacros.find(condition.substr(0, j)) != FMacros.end();
      cond = (word == "IFDEF") == defined;
    }
    FConds.push_back({cond, true, false});
    return true;
  }
  if (word == "ELSE") {
    if (FConds.empty() || FConds.back().ElseSeen) {
      FErrors.Error("Imbalanced conditional.");
      return true;
    }
    TCond& c = FConds.back();
    c.ElseSeen = true;
    // For "#if 0" inside an active block, the #else makes the block active; inside a skipped block
    // it stays off.
    c.Active = c.ParentActive && !c.Active;
    return true;
  }
  if (word == "ENDIF") {
    if (FConds.empty())
      FErrors.Error("Imbalanced conditional.");
    else
      FConds.pop_back();
    return true;
  }
  return false;
}

void TPreprocessor::Define(std::string_view rest) {
  rest = Trim(rest);
  size_t i = 0;
  while (i < rest.size() && IsWordChar(rest[i])) ++i;
  if (i == 0) {
    FErrors.Error("Invalid operand.", Paren(rest));
    return;
  }
  std::string name(rest.substr(0, i));
  TMacro m;
  // Only a '(' right after the name makes parameters. "#define F(x) x*2" takes x, while "#define F
  // (x)" is a plain macro with body "(x)".
  if (i < rest.size() && rest[i] == '(') {
    size_t close = rest.find(')', i);
    if (close == std::string_view::npos) {
      FErrors.Error("Invalid operand.", Paren(rest));
      return;
    }
    m.HasParams = true;
    SplitOperands(rest.substr(i + 1, close - i - 1), [&](std::string_view p) {
      if (!p.empty()) m.Params.emplace_back(p);
    });
    // The macro is still defined after this error.
    if (m.Params.size() > 10) FErrors.Error("Maximum number of args exceeded", Paren(name));
    i = close + 1;
  }
  m.Body = std::string(Trim(rest.substr(i)));
  if (FMacros.size() >= 1000 && FMacros.find(name) == FMacros.end()) {
    FErrors.Error("Maximum number of macros exceeded", Paren(name));
    return;
  }
  FMacroFirst[static_cast<uint8_t>(name[0])] = 1;
  if (FMacroMinLen == 0 || name.size() < FMacroMinLen) FMacroMinLen = name.size();
  if (name.size() > FMacroMaxLen) FMacroMaxLen = name.size();
  FLastMacro = name;
  FMacros[name] = std::move(m);
}

// The body of a macro with parameters, each parameter replaced as a whole word by its argument.
std::string TPreprocessor::Replacement(const TMacro& macro, std::string_view argText) const {
  std::vector<std::string_view> args;
  SplitOperands(argText, [&](std::string_view a) { args.push_back(a); });
  std::string out;
  const std::string& body = macro.Body;
  size_t b = 0;
  while (b < body.size()) {
    if (!IsWordChar(body[b])) {
      out += body[b++];
      continue;
    }
    size_t e = b;
    while (e < body.size() && IsWordChar(body[e])) ++e;
    std::string_view w(body.data() + b, e - b);
    auto p = std::find(macro.Params.begin(), macro.Params.end(), w);
    if (p == macro.Params.end())
      out += w;
    else if (static_cast<size_t>(p - macro.Params.begin()) < args.size())
      out += args[static_cast<size_t>(p - macro.Params.begin())];
    b = e;
  }
  return out;
}

namespace {

// The index of the ')' closing the '(' at open (strings skipped), or s.size().
size_t MatchingParen(std::string_view s, size_t open) {
  int depth = 0;
  size_t e = open;
  while (e < s.size()) {
    if (s[e] == '"' || s[e] == '\'') {
      e = SkipQuoted(s, e);
      continue;
    }
    if (s[e] == '(') ++depth;
    if (s[e] == ')' && --depth == 0) return e;
    ++e;
  }
  return s.size();
}

}  // namespace

bool TPreprocessor::Expand(std::string_view line, std::string& out) {
  // Whole-word textual substitution, rescanning the replaced text, never inside strings or
  // comments. A runaway (self-referencing) macro ends in "Macro expansion too long.".
  int expansions = 0;
  bool changed = false;
  std::string_view s = line;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ';') break;
    if (c == '"' || c == '\'') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (!IsWordChar(c)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && IsWordChar(s[j])) ++j;
    size_t len = j - i;
    // A word that starts with a digit, or whose first character or length no macro has, skips the
    // map lookup.
    auto it =
        (IsDigit(c) || !FMacroFirst[static_cast<uint8_t>(c)] || len < FMacroMinLen || len > FMacroMaxLen)
            ? FMacros.end()
            : FMacros.find(s.substr(i, len));
    if (it == FMacros.end()) {
      i = j;
      continue;
    }
    const TMacro& m = it->second;
    size_t end = j;
    std::string replacement;
    if (m.HasParams) {
      // Only a use with arguments up to the matching parenthesis.
      size_t k = j;
      while (k < s.size() && IsSpace(s[k])) ++k;
      // A parameter macro named without a following '(', or with an unclosed one, is left as text.
      size_t close = k < s.size() && s[k] == '(' ? MatchingParen(s, k) : s.size();
      if (close >= s.size()) {
        i = j;
        continue;
      }
      replacement = Replacement(m, s.substr(k + 1, close - k - 1));
      end = close + 1;
    } else {
      replacement = m.Body;
    }
    if (!changed) {
      FScratch.assign(line);
      changed = true;
    }
    // The line is copied into FScratch at the first substitution. s is pointed at FScratch again
    // after each replace because its buffer may move. i does not advance, so the substituted text
    // is scanned again for further macros.
    FScratch.replace(i, end - i, replacement);
    s = FScratch;
    // More than 256 substitutions, or a line longer than kMaxLine, stops expansion; the cut text
    // is still returned as changed.
    if (++expansions > 256 || FScratch.size() > kMaxLine) {
      FErrors.Error("Macro expansion too long.");
      FScratch.resize(std::min(FScratch.size(), kMaxLine));
      break;
    }
  }
  // When nothing was replaced, out is left untouched and the result is false.
  if (changed) out = FScratch;
  return changed;
}

}  // namespace tasm
