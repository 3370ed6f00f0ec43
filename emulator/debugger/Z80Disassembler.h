#pragma once
// Z80 disassembler of the debugger: lower-case mnemonics padded to the operand column
// ("ld   a,0FFh"), hexadecimal numbers with an h suffix, ixh/ixl/iyh/iyl and "sll" for the
// undocumented forms. A DD/FD prefix in front of an opcode without an index form is shown on its
// own ("db   0DDh", one byte) because the CPU runs it as a NOP; undefined ED opcodes are shown
// as two data bytes.
#include <cstdint>
#include <string>

namespace velmox {

struct TZ80DisassembledInstruction {
  std::string Text;
  int Length = 1;    // 1-4 bytes
  int Target = -1;   // destination of JP nn, JP cc,nn, JR, DJNZ, CALL and RST; -1 for none
  int Operand = -1;  // the 16-bit value nn of any other instruction that has one; -1 for none
};

class TZ80Disassembler {
 public:
  // Disassembles the instruction whose first byte is bytes[0] at the given address; bytes must
  // hold at least 4 bytes (those after the instruction are ignored).
  static TZ80DisassembledInstruction Disassemble(const uint8_t* bytes, uint16_t address);

  // The same with the bytes read through a function (e.g. the CPU's page map); addresses wrap at 64 KB.
  template <class ReadByte>
  static TZ80DisassembledInstruction Disassemble(uint16_t address, ReadByte&& read) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = read(uint16_t(address + i));
    return Disassemble(bytes, address);
  }

  // "0FFh", "12h", "0C000h": hexadecimal with a leading 0 when the first digit is a letter.
  static std::string Hex8(uint8_t v);
  static std::string Hex16(uint16_t v);
};

}  // namespace velmox
