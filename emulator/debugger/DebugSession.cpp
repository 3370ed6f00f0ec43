/*
 * Backs the debugger's code pane and prompts with the machine, the breakpoint list, the symbol
 * table and the datazones. Line builds one display line: a datazone line comes from DataLine;
 * otherwise four bytes read through Read are disassembled, and labels, a port name and a follow
 * target are added. PreviousLine, Disassembly and SearchCode all step through memory by repeated
 * Line calls, so datazones shape every walk. The prompts evaluate expressions in which registers,
 * labels and bare hex numbers are symbols. Trace lifts a breakpoint around one instruction, and
 * PrepareRun steps off a breakpoint or the target before setting a stop address.
 */
#include "emulator/debugger/DebugSession.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "emulator/debugger/AsmExpression.h"
#include "emulator/debugger/PortNames.h"
#include "emulator/debugger/SourceAssembler.h"
#include "emulator/debugger/Z80Disassembler.h"

namespace velmox {

namespace {

constexpr int kLineBytes = 4;   // bytes shown on a code line
constexpr int kAsciiLine = 16;  // characters on an ASCII datazone line
constexpr int kSyncBytes = 16;  // how far back PreviousLine starts decoding

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::tolower(uint8_t(c)));
  return r;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(uint8_t(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(uint8_t(s.back()))) s.remove_suffix(1);
  return s;
}

// Items of a data line, comma separated ("db   " and the first item have none between them).
void AppendItem(std::string& list, const std::string& item) {
  if (!list.empty() && list.back() != ' ') list += ',';
  list += item;
}

// At most kLineBytes bytes are shown, so a 16-character ASCII line still fits the byte column;
// {0x3E,0x01} gives "3E 01".
std::string HexBytes(const uint8_t* b, int n) {
  std::string s;
  char buf[4];
  for (int i = 0; i < n && i < kLineBytes; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
    s += buf;
  }
  return s;
}

// Registers by name, as the prompts take them.
struct TRegisterRef {
  const char* Name;
  int Size;  // 1 or 2 bytes
  uint16_t Z80Registers::*Pair;
  bool High;  // 8-bit: the high byte of the pair
};

uint16_t Z80Registers::*const kNoPair = nullptr;

const TRegisterRef kRegisters[] = {
    {"af", 2, &Z80Registers::AF, false},
    {"bc", 2, &Z80Registers::BC, false},
    {"de", 2, &Z80Registers::DE, false},
    {"hl", 2, &Z80Registers::HL, false},
    {"ix", 2, &Z80Registers::IX, false},
    {"iy", 2, &Z80Registers::IY, false},
    {"sp", 2, &Z80Registers::SP, false},
    {"pc", 2, &Z80Registers::PC, false},
    {"af'", 2, &Z80Registers::AF_, false},
    {"bc'", 2, &Z80Registers::BC_, false},
    {"de'", 2, &Z80Registers::DE_, false},
    {"hl'", 2, &Z80Registers::HL_, false},
    {"a", 1, &Z80Registers::AF, true},
    {"f", 1, &Z80Registers::AF, false},
    {"b", 1, &Z80Registers::BC, true},
    {"c", 1, &Z80Registers::BC, false},
    {"d", 1, &Z80Registers::DE, true},
    {"e", 1, &Z80Registers::DE, false},
    {"h", 1, &Z80Registers::HL, true},
    {"l", 1, &Z80Registers::HL, false},
    {"ir", 2, kNoPair, false},
    {"i", 1, kNoPair, true},
    {"r", 1, kNoPair, false},
};

const TRegisterRef* FindRegister(std::string_view name) {
  // The name is trimmed and lowercased, then matched exactly, so "A " and "a" both find the
  // accumulator.
  const std::string n = Lower(Trim(name));
  for (const TRegisterRef& r : kRegisters)
    if (n == r.Name) return &r;
  return nullptr;
}

int32_t RegisterValue(const Z80Registers& regs, const TRegisterRef& r) {
  const uint16_t v = r.Pair ? regs.*r.Pair : regs.IR();
  if (r.Size == 2) return v;
  // With HL = 0x1234, "h" gives 0x12, "l" gives 0x34 and "hl" gives 0x1234.
  return r.High ? v >> 8 : v & 0xFF;
}

void SetRegisterValue(Z80Registers& regs, const TRegisterRef& r, uint16_t v) {
  if (!r.Pair) {
    if (r.Size == 2 || r.High) regs.I = uint8_t(r.Size == 2 ? v >> 8 : v);
    if (r.Size == 2 || !r.High) regs.R = uint8_t(v);
    return;
  }
  uint16_t& pair = regs.*r.Pair;
  // An 8-bit write keeps the other half of the pair: "b" = 0x56 with BC = 0x1234 gives 0x5634.
  if (r.Size == 2)
    pair = v;
  else if (r.High)
    pair = uint16_t((pair & 0x00FF) | (v << 8));
  else
    pair = uint16_t((pair & 0xFF00) | (v & 0xFF));
}

// Labels and registers for the prompts' expressions.
// regs null: no registers (an address typed before anything runs).
class TPromptSymbols : public IAsmSymbols {
 public:
  TPromptSymbols(const TSymbolTable& symbols, const Z80Registers* regs) : FSymbols(symbols), FRegs(regs) {}
  bool Resolve(std::string_view name, int32_t& value, int& symbol) override {
    // An unresolved name returns false with symbol 0; the evaluator carries it as an undefined
    // term, which Evaluate and EvaluateAddress reject through Known().
    symbol = 0;
    // A register wins over a label of the same name, and registers are looked up only when a
    // register set was given.
    if (const TRegisterRef* r = FRegs ? FindRegister(name) : nullptr) {
      value = RegisterValue(*FRegs, *r);
      return true;
    }
    if (const auto v = FSymbols.Value(name)) {
      value = *v;
      return true;
    }
    // Numbers are hexadecimal here, also when they begin with a letter ("C000").
    if (name.size() <= 4 &&
        std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(uint8_t(c)); })) {
      value = int32_t(std::stoul(std::string(name), nullptr, 16));
      return true;
    }
    return false;
  }

 private:
  const TSymbolTable& FSymbols;
  const Z80Registers* FRegs;
};

}  // namespace

TDebugSession::TDebugSession(TMSXMachine& machine) : Machine(machine), Breakpoints(machine) {}

uint16_t TDebugSession::ReadWord(uint16_t address) const {
  // Low byte first: bytes 0x34 then 0x12 give 0x1234; address 0xFFFF takes its high byte from
  // 0x0000.
  return uint16_t(Read(address) | (Read(uint16_t(address + 1)) << 8));
}

// ---------------------------------------------------------------------------------------------
// Code lines

TCodeLine TDebugSession::Line(uint16_t address) const {
  TCodeLine line;
  line.Address = address;
  line.Bank = Machine.BankName(address);
  line.Breakpoint = Breakpoints.IsListed(address);
  if (const std::string* label = Symbols.NameAt(address)) line.Label = *label;
  // A datazone line keeps the bank, breakpoint flag and label gathered above, and DataLine fills
  // in the rest.
  if (const TDatazone* zone = Datazones.At(address)) {
    TCodeLine data = DataLine(address, *zone);
    data.Bank = std::move(line.Bank);
    data.Breakpoint = line.Breakpoint;
    data.Label = std::move(line.Label);
    return data;
  }
  uint8_t bytes[4];
  // Four bytes cover the longest Z80 instruction.
  for (int i = 0; i < 4; ++i) bytes[i] = Read(uint16_t(address + i));
  const TZ80DisassembledInstruction d = TZ80Disassembler::Disassemble(bytes, address);
  line.Length = d.Length;
  // An instruction running into a datazone is shown as data up to the zone.
  for (int i = 1; i < d.Length; ++i) {
    if (Datazones.At(uint16_t(address + i))) {
      line.Length = i;
      std::string text = "db   ";
      for (int k = 0; k < i; ++k) AppendItem(text, TZ80Disassembler::Hex8(bytes[k]));
      line.Text = text;
      line.Bytes = HexBytes(bytes, i);
      return line;
    }
  }
  line.Bytes = HexBytes(bytes, d.Length);
  line.Text = d.Text;
  line.Target = d.Target;
  // The value's hex text is replaced by its label at its last occurrence in the text; the jump
  // target is used when there is one, else the operand.
  ApplyLabels(line, d.Target >= 0 ? d.Target : d.Operand);
  // D3h and DBh are OUT (n),A and IN A,(n), and their second byte is the port.
  if (bytes[0] == 0xD3 || bytes[0] == 0xDB)
    if (const char* port = PortName(bytes[1])) line.Comment = port;
  // FollowTarget replaces the disassembler's target when it has one, for example with HL for JP
  // (HL) or with the word at SP for a return.
  if (const auto follow = FollowTarget(address)) line.Target = *follow;
  return line;
}

void TDebugSession::ApplyLabels(TCodeLine& line, int value) const {
  if (value < 0) return;
  const std::string* name = Symbols.NameAt(uint16_t(value));
  if (!name) return;
  const std::string hex = TZ80Disassembler::Hex16(uint16_t(value));
  const size_t at = line.Text.rfind(hex);
  if (at != std::string::npos) line.Text.replace(at, hex.size(), *name);
}

TCodeLine TDebugSession::DataLine(uint16_t address, const TDatazone& zone) const {
  TCodeLine line;
  line.Address = address;
  line.Data = true;
  // Bytes left to the zone's end; every case below stays within it.
  const uint32_t left = zone.End - address;
  const auto hex8 = [this](uint16_t a) { return TZ80Disassembler::Hex8(Read(a)); };
  std::string items;
  int length = 0;
  switch (zone.Format) {
    case TZoneFormat::Word:
    case TZoneFormat::Dword: {
      const int size = zone.Format == TZoneFormat::Word ? 2 : 4;
      // A word line holds up to two words and a dword line holds one. A word zone with 3 bytes
      // left shows one word; with 1 byte left, control falls through to a db line.
      if (left >= uint32_t(size)) {
        const int count = zone.Format == TZoneFormat::Word ? int(std::min<uint32_t>(left / 2, 2)) : 1;
        for (int i = 0; i < count; ++i) {
          const uint16_t a = uint16_t(address + i * size);
          if (size == 2) {
            AppendItem(items, TZ80Disassembler::Hex16(ReadWord(a)));
          } else {
            char buf[16];
            // High word first, so the dword reads as one hex number; a leading letter gets a 0
            // prefix, so "FFFF0000" becomes "0FFFF0000h".
            std::snprintf(buf, sizeof buf, "%04X%04X", ReadWord(uint16_t(a + 2)), ReadWord(a));
            items = std::string(buf[0] >= 'A' ? "0" : "") + buf + "h";
          }
        }
        length = count * size;
        line.Text = (size == 2 ? "dw   " : "dd   ") + items;
        break;
      }
      [[fallthrough]];  // too little left for one: bytes
    }
    case TZoneFormat::Byte: {
      length = int(std::min<uint32_t>(left, kLineBytes));
      for (int i = 0; i < length; ++i) AppendItem(items, hex8(uint16_t(address + i)));
      line.Text = "db   " + items;
      break;
    }
    case TZoneFormat::Ascii: {
      // Up to 16 characters. A run of printable bytes (the quote mark excluded) sits inside one
      // pair of quotes, and each other byte is a hex item. For example, 'H', 'i', 0 give "Hi",
      // then a comma and the hex item for 0.
      length = int(std::min<uint32_t>(left, kAsciiLine));
      bool inText = false;
      for (int i = 0; i < length; ++i) {
        const uint8_t b = Read(uint16_t(address + i));
        const bool printable = b >= 0x20 && b < 0x7F && b != '"';
        if (printable != inText || !printable) {
          if (inText) items += '"';
          if (!items.empty()) items += ',';
          if (printable) items += '"';
        }
        if (printable)
          items += char(b);
        else
          items += hex8(uint16_t(address + i));
        inText = printable;
      }
      if (inText) items += '"';
      line.Text = "db   " + items;
      break;
    }
  }
  line.Length = length;
  uint8_t bytes[kLineBytes];
  for (int i = 0; i < kLineBytes; ++i) bytes[i] = Read(uint16_t(address + i));
  // The Bytes column shows only the first kLineBytes bytes, even when an ASCII line covers 16.
  line.Bytes = HexBytes(bytes, std::min(length, kLineBytes));
  return line;
}

uint16_t TDebugSession::PreviousLine(uint16_t address) const {
  const uint16_t before = uint16_t(address - 1);
  // Inside a datazone, the lines are rebuilt from the zone start, and the result is the line whose
  // successor reaches or passes the address.
  if (const TDatazone* zone = Datazones.At(before)) {
    uint16_t at = zone->Start;
    for (;;) {
      const uint16_t next = NextLine(at);
      if (next == address || uint16_t(next - zone->Start) >= uint16_t(address - zone->Start)) return at;
      at = next;
    }
  }
  // Decode forwards from a little earlier; the first start whose chain lands on address wins.
  for (int back = kSyncBytes; back >= 1; --back) {
    uint16_t at = uint16_t(address - back);
    int walked = 0;
    uint16_t last = at;
    while (walked < back) {
      last = at;
      const int length = Line(at).Length;
      at = uint16_t(at + length);
      walked += length;
    }
    if (walked == back) return last;
  }
  return before;
}

std::string TDebugSession::FormatLine(const TCodeLine& line) {
  char head[16];
  std::snprintf(head, sizeof head, ":%04X ", line.Address);
  std::string s = line.Bank + head + line.Bytes;
  // The text starts at column 23 however short the bytes are, and a comment starts after column
  // 44.
  s.resize(std::max<size_t>(s.size(), 22), ' ');
  s += ' ';
  s += line.Text;
  if (!line.Comment.empty()) {
    s.resize(std::max<size_t>(s.size(), 44), ' ');
    s += " ; " + line.Comment;
  }
  return s;
}

std::string TDebugSession::Disassembly(uint16_t start, uint32_t count) const {
  std::string text;
  uint32_t done = 0;
  uint16_t at = start;
  // count is in bytes, but lines are whole, so the text may run a few bytes past start + count;
  // each label gets a line of its own before its code.
  while (done < count) {
    const TCodeLine line = Line(at);
    if (!line.Label.empty()) text += line.Label + ":\r\n";
    text += FormatLine(line) + "\r\n";
    done += uint32_t(line.Length);
    at = uint16_t(at + line.Length);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Follow

std::optional<uint16_t> TDebugSession::FollowTarget(uint16_t address) const {
  // Data has no target to follow.
  if (Datazones.At(address)) return std::nullopt;
  const Z80Registers& r = Machine.CPU.Regs;
  const uint8_t op = Read(address), next = Read(uint16_t(address + 1));
  // JP (HL), JP (IX) and JP (IY) go where the current register points.
  if (op == 0xE9) return r.HL;
  if ((op == 0xDD || op == 0xFD) && next == 0xE9) return op == 0xDD ? r.IX : r.IY;
  // RET, RET cc, and RETN or RETI (ED 45h or 4Dh) go to the word on top of the stack, read with
  // the current SP.
  const bool ret = op == 0xC9 || (op & 0xC7) == 0xC0 || (op == 0xED && (next & 0xC7) == 0x45);
  if (ret) return ReadWord(r.SP);
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = Read(uint16_t(address + i));
  const int target = TZ80Disassembler::Disassemble(bytes, address).Target;
  if (target < 0) return std::nullopt;
  return uint16_t(target);
}

void TDebugSession::PushFollow(uint16_t from) {
  // When the stack holds kMaxFollow addresses, the oldest one is dropped to make room.
  if (int(FFollow.size()) == kMaxFollow) FFollow.erase(FFollow.begin());
  FFollow.push_back(from);
}

std::optional<uint16_t> TDebugSession::PopFollow() {
  if (FFollow.empty()) return std::nullopt;
  const uint16_t a = FFollow.back();
  FFollow.pop_back();
  return a;
}

// ---------------------------------------------------------------------------------------------
// Search

std::optional<uint16_t> TDebugSession::SearchCode(uint16_t from, std::string_view what) const {
  // The match ignores case.
  const std::string needle = Lower(what);
  if (needle.empty()) return std::nullopt;
  uint32_t walked = 0;
  uint16_t at = from;
  TCodeLine line = Line(at);
  for (;;) {
    // The search starts at the line after from and stops after a full 64 KB has been walked, so
    // the line at from itself is never a match.
    walked += uint32_t(line.Length);
    at = uint16_t(at + line.Length);
    if (walked >= 0x10000) return std::nullopt;
    line = Line(at);
    if (Lower(line.Text).find(needle) != std::string::npos) return at;
  }
}

std::optional<uint16_t> TDebugSession::SearchBytes(uint16_t from, const std::vector<uint8_t>& bytes) const {
  if (bytes.empty()) return std::nullopt;
  // The scan starts at from + 1 and wraps around, checking from itself last (k = 0x10000); a
  // pattern may also wrap past 0xFFFF.
  for (uint32_t k = 1; k <= 0x10000; ++k) {
    const uint16_t at = uint16_t(from + k);
    size_t i = 0;
    while (i < bytes.size() && Read(uint16_t(at + i)) == bytes[i]) ++i;
    if (i == bytes.size()) return at;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Prompts

std::optional<int32_t> TDebugSession::Evaluate(std::string_view text) const {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  TPromptSymbols symbols(Symbols, &Machine.CPU.Regs);
  TAsmValue value;
  // A number without suffix is hex and $ is PC; a name left unresolved makes the value unknown and
  // the result empty.
  if (EvaluateAsmExpression(text, symbols, Machine.CPU.Regs.PC, value, true) != TAsmExprError::None ||
      !value.Known())
    return std::nullopt;
  return value.Constant;
}

std::optional<uint16_t> EvaluateAddress(std::string_view text, const TSymbolTable& labels) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  TPromptSymbols symbols(labels, nullptr);
  TAsmValue value;
  // There are no registers here and $ is 0; the result must fit 0..0xFFFF.
  if (EvaluateAsmExpression(text, symbols, 0, value, true) != TAsmExprError::None || !value.Known() ||
      value.Constant < 0 || value.Constant > 0xFFFF)
    return std::nullopt;
  return uint16_t(value.Constant);
}

bool TDebugSession::SetRegister(std::string_view assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) return false;
  const TRegisterRef* r = FindRegister(assignment.substr(0, eq));
  const std::optional<int32_t> v = Evaluate(assignment.substr(eq + 1));
  if (!r || !v) return false;
  const int32_t limit = r->Size == 2 ? 0xFFFF : 0xFF;
  // Negatives down to half the range are accepted: -128..255 for a byte register and -32768..65535
  // for a pair. The cast then stores the two's complement.
  if (*v < -(limit + 1) / 2 || *v > limit) return false;
  SetRegisterValue(Machine.CPU.Regs, *r, uint16_t(*v));
  return true;
}

bool TDebugSession::ParseBytes(std::string_view text, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  size_t start = 0;
  bool quoted = false;
  // Items are separated by commas outside quotes, and the position past the end acts as the final
  // separator. "\"AB\",10" gives 'A', 'B', 0x10, because bare numbers are hex. An item that is not
  // quoted must evaluate to -128..255.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '"') quoted = !quoted;
    if (i < text.size() && (quoted || text[i] != ',')) continue;
    const std::string_view item = Trim(text.substr(start, i - start));
    start = i + 1;
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
      for (char c : item.substr(1, item.size() - 2)) bytes.push_back(uint8_t(c));
      continue;
    }
    const std::optional<int32_t> v = Evaluate(item);
    if (!v || *v < -128 || *v > 255) return false;
    bytes.push_back(uint8_t(*v));
  }
  // An unclosed quote or no bytes at all is a failure.
  return !quoted && !bytes.empty();
}

bool TDebugSession::AssembleAt(uint16_t address, std::string_view text, int& length, std::string& error) {
  std::vector<uint8_t> bytes;
  const auto lookup = [this](std::string_view name) -> std::optional<int32_t> {
    if (const auto v = Symbols.Value(name)) return int32_t(*v);
    return std::nullopt;
  };
  // Only labels are known to the assembler here, not registers; on failure nothing is written.
  if (!TSourceAssembler::AssembleLine(text, address, lookup, bytes, error)) return false;
  // The bytes are written one by one through Write, and length tells the caller how far to
  // advance.
  for (size_t i = 0; i < bytes.size(); ++i) Write(uint16_t(address + i), bytes[i]);
  length = int(bytes.size());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Running

bool TDebugSession::Trace() {
  Z80Core& cpu = Machine.CPU;
  // The breakpoint byte at PC is put back for this one instruction and planted again right after
  // it.
  Breakpoints.Lift(cpu.Regs.PC);
  const int cost = cpu.ExecuteOne();
  Breakpoints.Replant();
  // The budget is reduced by the instruction's cost and does not drop below 0.
  cpu.Budget = std::max(0, cpu.Budget - cost);
  const bool stopped = cpu.StopRequest != 0;
  // The stop request is read and cleared, so a stop raised during this step is reported once.
  cpu.StopRequest = 0;
  return stopped;
}

bool TDebugSession::PrepareRun(std::optional<uint16_t> target) {
  Z80Core& cpu = Machine.CPU;
  // Any previous stop address is cleared; it is set again only after the optional first step.
  cpu.StopAddressSet = false;
  const uint16_t pc = cpu.Regs.PC;
  // When the run starts on a breakpoint or on the target, the first instruction is traced here.
  // False means that step already stopped or reached the target, and the run should not start.
  if (Breakpoints.IsListed(pc) || (target && *target == pc)) {
    if (Trace() || (target && cpu.Regs.PC == *target)) return false;
  }
  if (target) {
    cpu.StopAddress = *target;
    cpu.StopAddressSet = true;
  }
  return true;
}

void TDebugSession::RunEnded() {
  Machine.CPU.StopAddressSet = false;
}

bool TDebugSession::ToggleWatch(uint16_t address) {
  const auto it = std::find(FWatches.begin(), FWatches.end(), address);
  if (it != FWatches.end()) {
    FWatches.erase(it);
    return true;
  }
  // False only when the list is full; removal and addition both return true.
  if (int(FWatches.size()) == kMaxWatches) return false;
  FWatches.push_back(address);
  return true;
}

}  // namespace velmox
