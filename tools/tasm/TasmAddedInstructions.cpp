/*
 * Keeps the instruction rows that .ADDINSTR defines and encodes statements that the built-in
 * encoder does not match. Add parses one row per operand into FRows. Assemble scans the rows in
 * the order they were added and compares the mnemonic and the upper-cased, blank-free operands
 * with each row's pattern. The first row that fits emits its opcode bytes and then its operand
 * bytes at the shared location counter.
 */
#include "tools/tasm/TasmAddedInstructions.h"

#include <cstdlib>

#include "tools/tasm/TasmOptions.h"
#include "tools/tasm/TasmText.h"

namespace tasm {

bool TAddedInstructions::Add(std::string_view operand) {
  std::vector<std::string> f = SplitWords(std::string(operand));
  // Six fields are required, although only the first five are read here.
  if (f.size() < 6) return false;
  TRow row;
  row.Mnemonic = UpperCopy(f[0]);
  row.Args = f[1] == "\"\"" ? std::string() : UpperCopy(f[1]);
  // The opcode is written most significant byte first and emitted from the other end.
  const std::string& hex = f[2];
  bool ok = hex.size() % 2 == 0 && !hex.empty();
  // Hex pairs are taken from the right, so "12AB" gives Opcode {0xAB, 0x12}. An odd length, an
  // empty field or a non-hex digit rejects the row.
  for (size_t k = hex.size(); ok && k >= 2; k -= 2) {
    if (!IsHexDigit(hex[k - 2]) || !IsHexDigit(hex[k - 1]))
      ok = false;
    else
      row.Opcode.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k - 2, 2), nullptr, 16)));
  }
  row.Bytes = std::atoi(f[3].c_str());
  row.Rule = UpperCopy(f[4]);
  // The total size must hold the whole opcode and may be at most 8 bytes. A non-numeric size reads
  // as 0 and is rejected whenever there is any opcode byte.
  if (!ok || row.Bytes < static_cast<int>(row.Opcode.size()) || row.Bytes > 8) return false;
  FRows.push_back(std::move(row));
  return true;
}

bool TAddedInstructions::Assemble(std::string_view mnemonic, std::string_view operands) {
  if (FRows.empty()) return false;
  std::string m = UpperCopy(mnemonic);
  std::string ops;
  for (char c : operands)
    if (!IsSpace(c)) ops += Upper(c);
  for (const TRow& row : FRows) {
    if (row.Mnemonic != m) continue;
    size_t star = row.Args.find('*');
    std::string expr;
    if (star == std::string::npos) {
      if (ops != row.Args) continue;
    } else {
      std::string pre = row.Args.substr(0, star), post = row.Args.substr(star + 1);
      // For the pattern "(IX+*)" and the operand "(IX+5)", pre is "(IX+", post is ")" and expr is
      // "5".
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
      // The stripped text is as long as ops, so the expression starts at index star there as well.
      original = stripped.substr(star, expr.size());
    }
    uint32_t start = FState.PC;
    for (uint8_t b : row.Opcode) FCode.Emit(b);
    int rest = row.Bytes - static_cast<int>(row.Opcode.size());
    int32_t v = 0;
    // In pass 1 v stays 0. Only the byte count matters then, so the location counter moves the
    // same way in both passes.
    if (!original.empty() && FState.Pass == 2) FEval.Eval(original, v);
    if (row.Rule == "R1" && rest >= 1) {
      // The offset is counted from the end of the instruction: start 256, Bytes 2 and target 272
      // give 14.
      int32_t off = v - static_cast<int32_t>(start + row.Bytes);
      if (FState.Pass == 2 && (off < -128 || off > 127)) FErrors.Error("Range of relative branch exceeded");
      FCode.Emit(static_cast<uint8_t>(off));
      --rest;
    }
    // The remaining bytes are v, low byte first: v 4660 with rest 2 emits 0x34 and then 0x12.
    for (int k = 0; k < rest; ++k) FCode.Emit(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return true;
  }
  return false;
}

}  // namespace tasm
