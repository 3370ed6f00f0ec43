/*
 * Runs the two passes over one source. Each physical line is read and sent either to the
 * preprocessor or, when its block is active, split into statements. Each statement goes to the
 * directives, the Z80 encoder or the added instruction rows. All units share FState and report
 * through this object as their IErrorSink, which adds the file name and line. Pass 1 defines the
 * labels and drops the errors in Error. Pass 2 emits the final bytes, the listing and the errors.
 * Errors that only pass 1 can see are stored and then listed before their line in pass 2.
 */
#include "tools/tasm/TasmAssembler.h"

#include <cstring>

#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {
constexpr size_t kMaxLine = 511;         // longest source line (and expanded line)
constexpr size_t kMaxIncludeDepth = 16;  // nested #include files
}  // namespace

// The units are built in their declaration order, and each one receives the shared state and
// earlier units by reference. The order of the member declarations must therefore keep every
// dependency ahead of the unit that uses it.
TTasmAssembler::TTasmAssembler(const TTasmOptions& options, TTasmConsole& console)
    : FOpt(options),
      FConsole(console),
      FLabels(options, FState, *this),
      FEval(options, FState, FLabels, *this),
      FPreprocessor(FState, FEval, *this),
      FCode(options, FState),
      FListing(options, FState, FCode),
      FAdded(FState, FCode, FEval, *this),
      FEncoder(options, FState, FCode, FEval, *this),
      FDirectives(options, FState, {FLabels, FEval, FCode, FListing, FAdded, console, *this}) {}

// The main file is loaded with no base path. An index below zero means it could not be read.
bool TTasmAssembler::Assemble() {
  int main = FFiles.Load(FOpt.SourceName, std::string());
  if (main < 0) return false;
  if (!FListing.Streamed()) FListing.Reserve(FFiles[main].Text.size() * 3 + 4096);
  // StartPass resets the counters, so pass 2 reads the same lines from the same starting state and
  // arrives at the same addresses.
  for (FState.Pass = 1; FState.Pass <= 2; ++FState.Pass) {
    StartPass();
    FIncludeStack.assign(1, main);
    ProcessFile(main);
    if (FPreprocessor.HasOpenBlocks()) {
      // Reported against the last line of the source.
      FCurFile = main;
      FCurLine = FMainLines;
      // Error ignores pass 1, so this message is printed only once, in pass 2.
      Error("Imbalanced conditional.");
      FCurFile = -1;
      FCurLine = 0;
    }
    FConsole.Out(FState.Pass == 1 ? "tasm: pass 1 complete.\n" : "tasm: pass 2 complete.\n");
  }
  return true;
}

// FEarlyErrors is not cleared here. Pass 1 fills it, and pass 2 reads it through FEarlyErrorNext,
// which restarts at 0.
void TTasmAssembler::StartPass() {
  FState.PC = 0;
  FState.Seq = 0;
  FState.LocalChar = '_';
  FLineSeq = 0;
  FEarlyErrorNext = 0;
  FPreprocessor.StartPass(FOpt.Defines);
  FLabels.StartPass();
  FListing.StartPass();
  // Added rows are dropped, so the .ADDINSTR lines rebuild them in the same order during each
  // pass.
  FAdded.Clear();
  FDirectives.StartPass();
}

// The current file and line are saved and restored because Include calls this function recursively
// for nested files.
void TTasmAssembler::ProcessFile(int fileIndex) {
  int savedFile = FCurFile, savedLine = FCurLine;
  FCurFile = fileIndex;
  FCurLine = 0;
  const std::string& t = FFiles[fileIndex].Text;
  const char* s = t.data();
  // The DOS end-of-file mark ends the text wherever it stands (".END^Z" as the last line).
  const char* eof = static_cast<const char*>(std::memchr(s, 0x1A, t.size()));
  size_t n = eof ? static_cast<size_t>(eof - s) : t.size(), p = 0;
  // Reading stops once .END has been seen, and this check also ends every file that included the
  // current one.
  while (p < n && !FDirectives.Ended()) {
    // Lines end at LF, CR LF or a lone CR.
    const char* lf = static_cast<const char*>(std::memchr(s + p, '\n', n - p));
    size_t q = lf ? static_cast<size_t>(lf - s) : n;
    const char* cr = static_cast<const char*>(std::memchr(s + p, '\r', q - p));
    if (cr) q = static_cast<size_t>(cr - s);
    ++FCurLine;
    ProcessPhysicalLine(std::string_view(s + p, q - p));
    // Steps over the line end: "A\r\nB\rC" yields the lines A, B and C.
    if (q < n) q += (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') ? 2 : 1;
    p = q;
  }
  // Only the main file sets FMainLines, which locates the report of an imbalanced conditional.
  if (FIncludeStack.size() == 1) FMainLines = FCurLine;
  FCurFile = savedFile;
  FCurLine = savedLine;
}

void TTasmAssembler::ProcessPhysicalLine(std::string_view line) {
  // FLineSeq counts lines across included files as well. Both passes read the same lines, so a
  // sequence number stored in pass 1 names the same line in pass 2.
  ++FLineSeq;
  if (FState.Pass == 1) ++FLinesRead;
  // Errors pass 1 found on this line are listed before it.
  if (FState.Pass == 2) {
    // Entries for earlier lines are consumed even when the listing is off. Only the entries for
    // this line are printed.
    for (; FEarlyErrorNext < FEarlyErrors.size() && FEarlyErrors[FEarlyErrorNext].first <= FLineSeq;
         ++FEarlyErrorNext)
      if (FEarlyErrors[FEarlyErrorNext].first == FLineSeq && FListing.On())
        FListing.Raw(FEarlyErrors[FEarlyErrorNext].second);
  }
  FCode.StartLine();
  FListing.StartLine();

  size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  // Preprocessor lines are handled before the activity check, so #else and #endif are still seen
  // inside a skipped block.
  if (i < line.size() && line[i] == '#') {
    ProcessPreprocessorLine(line, i);
    return;
  }
  if (!FPreprocessor.Active()) {
    ListLine(line, static_cast<uint16_t>(FState.PC), true);
    return;
  }
  if (line.size() > kMaxLine) {
    Error("Line too long.", Paren(std::to_string(line.size())));
    ListLine(line, static_cast<uint16_t>(FState.PC), false);
    return;
  }
  ProcessStatements(line);
}

void TTasmAssembler::ProcessPreprocessorLine(std::string_view line, size_t hash) {
  bool wasActive = FPreprocessor.Active();
  std::string_view directive = line.substr(hash);
  if (line.size() > kMaxLine && wasActive) {
    // Read as far as the line buffer goes, so that #if/#endif still pair up.
    Error("Line too long.", Paren(std::to_string(line.size())));
    // The directive is cut at the buffer length counted from the start of the line. If the '#'
    // itself lies past that length, only the '#' is kept.
    directive = line.substr(hash, hash < kMaxLine ? kMaxLine - hash : 1);
  }
  std::string includeName;
  // A successful include has already listed its own line, so listing it again here is skipped.
  if (FPreprocessor.Directive(directive, includeName) && Include(includeName, line)) return;
  // The line is marked as skipped only if the block was inactive both before and after it. The
  // #else that turns a block on is therefore listed normally.
  ListLine(line, static_cast<uint16_t>(FState.PC), !wasActive && !FPreprocessor.Active());
}

// Reads an included file in place; false (with the error) when it is not read. The #include
// line is listed before the file's lines.
bool TTasmAssembler::Include(const std::string& name, std::string_view line) {
  // The name is resolved against the resolved path of the file that contains the #include.
  int fi = FFiles.Load(name, FFiles[FCurFile].Resolved);
  if (fi < 0) {
    Error("Source file open error", Paren(name));
    return false;
  }
  bool loop = false;
  for (int open : FIncludeStack)
    if (FFiles[open].Resolved == FFiles[fi].Resolved) loop = true;
  // A file that is already open on the stack is reported the same way as exceeding 16 nested
  // files, the main source included. This stops endless recursion.
  if (loop || FIncludeStack.size() >= kMaxIncludeDepth) {
    Error("Include nesting too deep.", Paren(name));
    return false;
  }
  ListLine(line, static_cast<uint16_t>(FState.PC), false);
  FIncludeStack.push_back(fi);
  ProcessFile(fi);
  FIncludeStack.pop_back();
  // The directives are told that an included file has ended once it has been fully read.
  FDirectives.LeaveIncludedFile();
  return true;
}

void TTasmAssembler::ProcessStatements(std::string_view line) {
  uint32_t startPC = FState.PC;
  std::string_view text = line;
  bool expanded = FPreprocessor.HasMacros() && FPreprocessor.Expand(line, FExpanded);
  if (expanded) text = FExpanded;
  // A backslash outside strings starts a new statement; a comment ends the line.
  size_t start = 0, k = 0;
  bool endedHere = false;  // .END before a backslash: the rest of the line is not read
  while (k < text.size()) {
    char c = text[k];
    if (!IsScanStop(c)) {
      ++k;
      continue;
    }
    if (c == '"' || c == '\'') {
      k = SkipQuoted(text, k);
      continue;
    }
    // Only ';' ends the line here. A comment character chosen by .COMMENTCHAR is checked per
    // statement in ProcessStatement.
    if (c == ';') break;
    if (c == '\\') {
      ProcessStatement(text.substr(start, k - start));
      start = k + 1;
      if (FDirectives.Ended()) {
        endedHere = true;
        break;
      }
    }
    ++k;
  }
  // When .END ends a segment that is followed by a backslash, the text after the backslash is not
  // processed.
  if (!endedHere) ProcessStatement(text.substr(start));
  std::string_view shown = (FOpt.ExpandMacros && expanded) ? std::string_view(FExpanded) : line;
  const std::string& bytes = FCode.LineBytes();
  // An .ORG line shows the new location counter. A line without bytes shows the counter at its
  // start, and other lines show the address of their first byte.
  uint16_t address = FListing.LineIsOrg() ? FState.PC : (bytes.empty() ? startPC : FCode.LineAddress());
  ListLine(shown, address, false);
}

void TTasmAssembler::ProcessStatement(std::string_view s) {
  // Seq and StmtPC are set even for empty statements. StmtPC is the value that $ and * read within
  // the statement.
  ++FState.Seq;
  FState.StmtPC = FState.PC;
  size_t n = s.size(), i = 0;
  if (n == 0) return;
  std::string_view label;
  char c0 = s[0];
  // When the comment character equals the local-label character, the statement is read as a local
  // label instead.
  if (c0 == ';' || (c0 == FDirectives.CommentChar() && c0 != FState.LocalChar)) return;
  // A label must begin at the first character of the statement. A statement that starts with a
  // blank has no label.
  if (IsAlpha(c0) || c0 == FState.LocalChar) {
    size_t j = 1;
    while (j < n && IsWordChar(s[j], FState.LocalChar)) ++j;
    label = s.substr(0, j);
    i = j;
    if (i < n && s[i] == ':') ++i;
  }
  while (i < n && IsSpace(s[i])) ++i;
  if (i >= n || s[i] == ';') {
    if (!label.empty()) FLabels.Define(label, static_cast<int32_t>(FState.PC), true);
    return;
  }
  auto operandOf = [](std::string_view rest) { return Trim(rest.substr(0, FindComment(rest))); };
  // "*=expr" and "$=expr" set the location counter; "label = expr" is an equate.
  if (s[i] == '*' || s[i] == '$') {
    size_t k = i + 1;
    while (k < n && IsSpace(s[k])) ++k;
    // "*==" and "$==" are not assignments, so "==" is excluded here and in the equate test below.
    if (k < n && s[k] == '=' && (k + 1 >= n || s[k + 1] != '=')) {
      FDirectives.Handle(".ORG", label, operandOf(s.substr(k + 1)));
      return;
    }
  }
  if (s[i] == '=' && (i + 1 >= n || s[i + 1] != '=')) {
    FDirectives.Handle(".EQU", label, operandOf(s.substr(i + 1)));
    return;
  }
  size_t j = i;
  while (j < n && !IsSpace(s[j]) && s[j] != ';') ++j;
  std::string_view word = s.substr(i, j - i);
  std::string_view operand = operandOf(s.substr(j));
  // A word that starts with '.' is a directive, and the directive decides how any label is
  // defined.
  if (word[0] == '.') {
    FDirectives.Handle(word, label, operand);
    return;
  }
  if (!label.empty()) FLabels.Define(label, static_cast<int32_t>(FState.PC), true);
  operand = DropBlanks(operand, FOperand);
  // The built-in encoder is tried first, and the .ADDINSTR rows are tried only when it does not
  // recognize the statement.
  if (!FEncoder.Assemble(word, operand) && !FAdded.Assemble(word, operand))
    ErrorUpper("unrecognized instruction.", word);
}

void TTasmAssembler::ListLine(std::string_view source, uint16_t address, bool skipped) {
  // The main file has depth 0, and each nested include adds 1.
  size_t depth = FIncludeStack.size() > 1 ? FIncludeStack.size() - 1 : 0;
  FListing.Line({source, address, skipped, FCurLine, depth});
}

std::string TTasmAssembler::ErrorText(std::string_view message, std::string_view data) const {
  std::string text;
  text.reserve(64 + message.size() + data.size());
  // Errors with no current file are reported under the source name from the options.
  text += FCurFile >= 0 ? FFiles[FCurFile].Name : FOpt.SourceName;
  text += " line ";
  AppendDec4(text, FCurLine);
  text += ": ";
  text += message;
  text += ' ';
  text += data;
  text += '\n';
  return text;
}

// Only pass 2 counts and prints errors. Each error is also written into the listing when the
// listing is on.
void TTasmAssembler::Error(std::string_view message, std::string_view data) {
  if (FState.Pass != 2) return;
  std::string text = ErrorText(message, data);
  FConsole.Out(text);
  ++FErrorCount;
  if (FListing.On()) FListing.Raw(text);
}

void TTasmAssembler::EarlyError(std::string_view message, std::string_view data) {
  if (FState.Pass != 1) return;
  std::string text = ErrorText(message, data);
  FConsole.Out(text);
  ++FErrorCount;
  // The text is stored with the current line's sequence number, so ProcessPhysicalLine can list it
  // ahead of that line in pass 2.
  FEarlyErrors.emplace_back(FLineSeq, std::move(text));
}

}  // namespace tasm
