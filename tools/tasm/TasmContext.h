#pragma once
// What the units of one assembly run share: the pass and location counter, where messages go,
// and where errors go.
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/tasm/TasmText.h"

namespace tasm {

// Where printed messages go. The program writes to stdout/stderr; tests and the fuzzer collect.
class TTasmConsole {
 public:
  virtual ~TTasmConsole() = default;
  virtual void Out(std::string_view text) = 0;  // banner, pass lines, error lines, summary
  virtual void Err(std::string_view text) = 0;  // .ECHO output
};

class TStringConsole : public TTasmConsole {
 public:
  void Out(std::string_view text) override { OutText.append(text); }
  void Err(std::string_view text) override { ErrText.append(text); }
  std::string OutText, ErrText;
};

// Takes the errors of the units; the assembler adds the file and line.
class IErrorSink {
 public:
  virtual ~IErrorSink() = default;
  // An error found in pass 2 ("name line NNNN: message data"); pass 1 ignores it, as every
  // error is found again then.
  virtual void Error(std::string_view message, std::string_view data = {}) = 0;
  // An error only pass 1 can see (a duplicate label): printed at once, and listed before its
  // line in pass 2.
  virtual void EarlyError(std::string_view message, std::string_view data) = 0;
  virtual int ErrorCount() const = 0;

  void ErrorUpper(std::string_view message, std::string_view data) { Error(message, Paren(UpperCopy(data))); }
};

// The counters of the pass being run, read by every unit and moved by the statements.
struct TAsmState {
  int Pass = 1;
  uint32_t PC = 0;       // location counter
  uint32_t StmtPC = 0;   // location counter at the start of the statement ($ and *)
  int64_t Seq = 0;       // statements processed in this pass
  char LocalChar = '_';  // first character of local labels (.LOCALLABELCHAR)
};

}  // namespace tasm
