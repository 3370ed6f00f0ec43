/*
 * Decodes one Z80 instruction by splitting the opcode into fields x (bits 7-6), y (bits 5-3) and z
 * (bits 2-0), with p and q as the halves of y, and indexing small name tables with them. TDecoder
 * walks the bytes with a position counter. Run steps over a DD/FD prefix, recording ix or iy, then
 * passes control to the CB, indexed CB, ED or unprefixed decoder. The register and pair helpers
 * consult that index name, so one decoder serves both the HL and the IX/IY forms. Operand helpers
 * consume bytes as they are called, so the order of calls must follow the byte order of the
 * instruction. Done packages the text with the bytes consumed and any jump target or 16-bit
 * operand noted along the way.
 */
#include "emulator/debugger/Z80Disassembler.h"

#include <cstdio>

namespace velmox {

namespace {

// Mnemonic tables, operand column included.
const char* const kAlu[8] = {"add  a,", "adc  a,", "sub  ", "sbc  a,", "and  ", "xor  ", "or   ", "cp   "};
// Index 6, "sll", is the undocumented shift.
const char* const kRot[8] = {"rlc  ", "rrc  ", "rl   ", "rr   ", "sla  ", "sra  ", "sll  ", "srl  "};
const char* const kBitOp[4] = {"", "bit  ", "res  ", "set  "};
// The '-' at index 6 is never printed: Reg handles 6 before indexing, and IndexCb only indexes
// when z is not 6.
const char kRegNames[] = "bcdehl-a";          // index 6 is (hl)
// The last condition, m, is a single character at the end, so Cond(7) reads only one character and
// never the terminating NUL.
const char kCondNames[] = "nzz-ncc-popep-m";  // two letters each, '-' is padding
const char* const kPairs[4] = {"bc", "de", "hl", "sp"};
const char* const kPairs2[4] = {"bc", "de", "hl", "af"};
const char* const kBlock[4][4] = {{"ldi", "cpi", "ini", "outi"},
                                  {"ldd", "cpd", "ind", "outd"},
                                  {"ldir", "cpir", "inir", "otir"},
                                  {"lddr", "cpdr", "indr", "otdr"}};
// Indexed by y of the ED x=1, z=6 opcodes, where 4-7 repeat 0-3.
const char* const kIm[8] = {"0", "0/1", "1", "2", "0", "0/1", "1", "2"};
const char* const kAccOps[8] = {"rlca", "rrca", "rla", "rra", "daa", "cpl", "scf", "ccf"};

// Example: Cond(1) takes "z-" and drops the dash, giving "z". Cond(7) takes just "m".
std::string Cond(int c) {
  std::string s(kCondNames + 2 * c, c == 7 ? 1 : 2);
  if (!s.empty() && s.back() == '-') s.pop_back();
  return s;
}

// Whether a DD/FD prefix changes the instruction (H, L, HL or (HL) is one of its operands).
bool HasIndexForm(uint8_t op) {
  // The listed opcodes use HL, H, L or (HL) outside the 40h-BFh blocks. CB is included because DD
  // CB goes to IndexCb.
  switch (op) {
    case 0x09:
    case 0x19:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x39:
    case 0xCB:
    case 0xE1:
    case 0xE3:
    case 0xE5:
    case 0xE9:
    case 0xF9:
      return true;
    default:
      break;
  }
  // In the ld r,r' block, a destination or source of 4, 5 or 6 is H, L or (HL). 76h (halt) has no
  // index form.
  if (op >= 0x40 && op < 0x80 && op != 0x76) {
    const int d = (op >> 3) & 7, s = op & 7;
    return d == 4 || d == 5 || d == 6 || s == 4 || s == 5 || s == 6;
  }
  // In the ALU block only the source field names a register.
  if (op >= 0x80 && op < 0xC0) return (op & 7) >= 4 && (op & 7) <= 6;
  return false;
}

class TDecoder {
 public:
  TDecoder(const uint8_t* b, uint16_t address) : FB(b), FAddr(address) {}

  TZ80DisassembledInstruction Run() {
    uint8_t op = FB[0];
    if (op == 0xDD || op == 0xFD) {
      // A prefix without an index form becomes one data byte. This also covers DD/FD followed by
      // another prefix or by ED, so Ed never sees an index prefix.
      if (!HasIndexForm(FB[1])) return Data(1);
      FIndex = op == 0xDD ? "ix" : "iy";
      FPos = 1;
      op = FB[FPos];
    }
    // FPos now points just past the opcode (and the prefix, if any), where operands begin.
    ++FPos;
    // Indexed CB needs its own decoder because the displacement comes before the final opcode
    // byte.
    if (op == 0xCB) return FIndex ? IndexCb() : Cb();
    if (op == 0xED) return Ed();
    return Main(op);
  }

 private:
  uint8_t Byte() { return FB[FPos++]; }
  uint16_t Word() {
    const uint16_t v = uint16_t(FB[FPos] | (FB[FPos + 1] << 8));
    FPos += 2;
    return v;
  }
  // (ix+05h) / (iy-80h); reads the displacement the first time it is needed.
  std::string Indexed() {
    // The displacement is read only on the first call, so a second call reuses it instead of
    // consuming another byte. Example: byte 80h gives -128, magnitude 128, text "(ix-80h)".
    if (!FDispRead) {
      FDisp = int8_t(Byte());
      FDispRead = true;
    }
    char buf[16];
    const int mag = FDisp < 0 ? -FDisp : FDisp;
    std::snprintf(buf, sizeof buf, "(%s%c%s)", FIndex, FDisp < 0 ? '-' : '+',
                  TZ80Disassembler::Hex8(uint8_t(mag)).c_str());
    return buf;
  }
  std::string HL() { return FIndex ? FIndex : "hl"; }
  // 8-bit register operand; with an index prefix H and L become ixh/ixl unless (hl) is involved.
  std::string Reg(int r, bool allowIndexHalf = true) {
    // When allowIndexHalf is false, H and L stay h and l. This is needed because DD 66 d is "ld
    // h,(ix+d)", not ixh.
    if (r == 6) return FIndex ? Indexed() : "(hl)";
    if (FIndex && allowIndexHalf && (r == 4 || r == 5)) return std::string(FIndex) + (r == 4 ? "h" : "l");
    return std::string(1, kRegNames[r]);
  }
  std::string Pair(int p) { return p == 2 ? HL() : kPairs[p]; }
  std::string Pair2(int p) { return p == 2 ? HL() : kPairs2[p]; }
  std::string N() { return TZ80Disassembler::Hex8(Byte()); }
  std::string NN() {
    FOperand = Word();
    return TZ80Disassembler::Hex16(uint16_t(FOperand));
  }
  std::string Rel() {
    const int8_t d = int8_t(Byte());
    // Counts from the address after the displacement byte. Example: 18h FEh at 8000h gives FPos 2
    // and target 8000h+2-2 = 8000h. The sum wraps at 64 KB.
    FTarget = uint16_t(FAddr + FPos + d);
    return TZ80Disassembler::Hex16(uint16_t(FTarget));
  }
  std::string Abs() {
    const uint16_t a = Word();
    FTarget = a;
    return TZ80Disassembler::Hex16(a);
  }

  // Length is FPos, so prefix and displacement bytes are counted.
  TZ80DisassembledInstruction Done(std::string text) { return {std::move(text), FPos, FTarget, FOperand}; }
  TZ80DisassembledInstruction Data(int n) {
    std::string t = "db   " + TZ80Disassembler::Hex8(FB[0]);
    for (int i = 1; i < n; ++i) {
      t += ',';
      t += TZ80Disassembler::Hex8(FB[i]);
    }
    return {t, n, -1, -1};
  }

  TZ80DisassembledInstruction Main(uint8_t op) {
    // Example: 3Eh gives x=0, y=7, z=6, which decodes as "ld   a,n".
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    switch (x) {
      case 0:
        switch (z) {
          case 0:
            if (y == 0) return Done("nop");
            if (y == 1) return Done("ex   af,af'");
            if (y == 2) return Done("djnz " + Rel());
            if (y == 3) return Done("jr   " + Rel());
            // For jr, y 4-7 selects nz, z, nc, c through Cond(0-3).
            return Done("jr   " + Cond(y - 4) + "," + Rel());
          case 1:
            if (q == 0) return Done("ld   " + Pair(p) + "," + NN());
            return Done("add  " + HL() + "," + Pair(p));
          case 2: {
            static const char* const kInd[2] = {"(bc)", "(de)"};
            if (p < 2)
              return Done(q == 0 ? std::string("ld   ") + kInd[p] + ",a" : std::string("ld   a,") + kInd[p]);
            if (p == 2)
              return Done(q == 0 ? "ld   (" + NN() + ")," + HL() : "ld   " + HL() + ",(" + NN() + ")");
            return Done(q == 0 ? "ld   (" + NN() + "),a" : "ld   a,(" + NN() + ")");
          }
          case 3:
            return Done((q == 0 ? "inc  " : "dec  ") + Pair(p));
          case 4:
            return Done("inc  " + Reg(y));
          case 5:
            return Done("dec  " + Reg(y));
          case 6: {
            // In DD 36 d n the displacement precedes the immediate. The operands of + are not
            // sequenced, so reading dst in its own statement fixes the order.
            std::string dst = Reg(y);  // the displacement comes before the immediate
            return Done("ld   " + dst + "," + N());
          }
          default:
            return Done(kAccOps[y]);
        }
      case 1:
        // 76h would otherwise decode as ld (hl),(hl).
        if (op == 0x76) return Done("halt");
        if (y == 6 || z == 6) {
          // With (ix+d) the other operand is the real H or L.
          const std::string dst = Reg(y, false), src = Reg(z, false);
          return Done("ld   " + dst + "," + src);
        }
        return Done("ld   " + Reg(y) + "," + Reg(z));
      case 2:
        return Done(kAlu[y] + Reg(z));
      default:
        break;
    }
    // Only x=3 reaches here.
    switch (z) {
      case 0:
        return Done("ret  " + Cond(y));
      case 1:
        if (q == 0) return Done("pop  " + Pair2(p));
        if (p == 0) return Done("ret");
        if (p == 1) return Done("exx");
        if (p == 2) return Done("jp   (" + HL() + ")");
        return Done("ld   sp," + HL());
      case 2:
        return Done("jp   " + Cond(y) + "," + Abs());
      case 3:
        // y=1 (CBh) never reaches here because Run sends it to Cb first. The default is y=7, ei.
        switch (y) {
          case 0:
            return Done("jp   " + Abs());
          case 2:
            return Done("out  (" + N() + "),a");
          case 3:
            return Done("in   a,(" + N() + ")");
          case 4:
            return Done("ex   (sp)," + HL());
          case 5:
            return Done("ex   de,hl");
          case 6:
            return Done("di");
          default:
            return Done("ei");
        }
      case 4:
        return Done("call " + Cond(y) + "," + Abs());
      case 5:
        if (q == 0) return Done("push " + Pair2(p));
        return Done("call " + Abs());  // the prefixes are handled before
      case 6:
        return Done(kAlu[y] + N());
      default:
        // Example: FFh has y=7, giving target 38h.
        FTarget = y * 8;
        return Done("rst  " + TZ80Disassembler::Hex8(uint8_t(y * 8)));
    }
  }

  TZ80DisassembledInstruction Cb() {
    const uint8_t op = Byte();
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    // x 1-3 indexes kBitOp for bit, res and set.
    if (x == 0) return Done(kRot[y] + Reg(z));
    return Done(kBitOp[x] + std::to_string(y) + "," + Reg(z));
  }

  // DD CB d op: the operation on (ix+d); forms with a register also copy the result into it.
  TZ80DisassembledInstruction IndexCb() {
    // The displacement must be read before the opcode byte that follows it.
    const std::string mem = Indexed();
    const uint8_t op = Byte();
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    std::string copy;
    // bit only tests, so only the rotates, res and set show the register copy. Example: DD CB 05
    // 00 gives "rlc  (ix+05h),b".
    if (z != 6 && x != 1) {
      copy += ',';
      copy += kRegNames[z];
    }
    if (x == 0) return Done(kRot[y] + mem + copy);
    return Done(kBitOp[x] + std::to_string(y) + "," + mem + copy);
  }

  TZ80DisassembledInstruction Ed() {
    const uint8_t op = Byte();
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (x == 1) {
      switch (z) {
        case 0:
          // With y=6 the input only sets flags, so no register is named.
          return Done(y == 6 ? "in   (c)" : "in   " + Reg(y) + ",(c)");
        case 1:
          return Done(y == 6 ? "out  (c),0" : "out  (c)," + Reg(y));
        case 2:
          // kPairs is used directly because an index prefix never reaches Ed.
          return Done((q == 0 ? "sbc  hl," : "adc  hl,") + std::string(kPairs[p]));
        case 3:
          return Done(q == 0 ? "ld   (" + NN() + ")," + kPairs[p]
                             : "ld   " + std::string(kPairs[p]) + ",(" + NN() + ")");
        case 4:
          return Done("neg");
        case 5:
          return Done(q ? "reti" : "retn");
        case 6:
          return Done(std::string("im   ") + kIm[y]);
        default: {
          static const char* const k7[8] = {"ld   i,a", "ld   r,a", "ld   a,i", "ld   a,r",
                                            "rrd",      "rld",      nullptr,    nullptr};
          if (k7[y]) return Done(k7[y]);
          break;
        }
      }
    } else if (x == 2 && z <= 3 && y >= 4) {
      return Done(kBlock[y - 4][z]);
    }
    // Any other ED opcode is shown as two data bytes.
    return Data(2);
  }

  const uint8_t* FB;
  uint16_t FAddr;
  // Null means no prefix, and the helpers test it to choose between the HL and index forms.
  const char* FIndex = nullptr;
  int FPos = 0;
  // These stay -1 unless Rel, Abs, NN or rst sets them.
  int FTarget = -1;
  int FOperand = -1;
  bool FDispRead = false;
  int FDisp = 0;
};

// Example: 0C000h prints as "C000", gains a leading '0' because C is a letter, and becomes
// "0C000h". 12h stays "12h".
std::string HexDigits(unsigned v, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  std::string s = buf;
  if (s[0] >= 'A') s.insert(s.begin(), '0');
  return s + "h";
}

}  // namespace

std::string TZ80Disassembler::Hex8(uint8_t v) {
  return HexDigits(v, 2);
}
std::string TZ80Disassembler::Hex16(uint16_t v) {
  return HexDigits(v, 4);
}

TZ80DisassembledInstruction TZ80Disassembler::Disassemble(const uint8_t* bytes, uint16_t address) {
  return TDecoder(bytes, address).Run();
}

}  // namespace velmox
