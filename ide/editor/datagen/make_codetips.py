#!/usr/bin/env python3
"""Writes data/korvane/CodeToolTips.txt: one entry per typed prefix, listing the Z80
instruction forms that may follow, their flags and their T-states (plain Z80 and MSX,
where every M1 cycle carries one extra wait state)."""
import sys

R8 = ["A", "B", "C", "D", "E", "H", "L"]
FLAGS_NONE = "Flags: none affected"

def t(z80, m1, alt=None, alt_msx=None):
    """T-state text; alt is the time when a condition fails / a repeat ends."""
    msx = z80 + m1
    if alt is None:
        return f"{z80:>2} T (MSX {msx})"
    am = alt + m1
    return f"{z80:>2}/{alt} T (MSX {msx}/{am})"

entries = []  # (command text after "CMND ", [lines])

def add(cmd, lines):
    entries.append((cmd, lines))

def table(rows):
    w = max(len(r[0]) for r in rows)
    return [f"{r[0]:<{w}}  {r[1]}" for r in rows]

FL = "S Z H P/V N C"

# ---------------------------------------------------------------- LD
ld_rows = [
    ("LD r,r'", t(4, 1)), ("LD r,n", t(7, 1)), ("LD r,(HL)", t(7, 1)), ("LD r,(IX+d)", t(19, 2)),
    ("LD (HL),r", t(7, 1)), ("LD (HL),n", t(10, 1)), ("LD (IX+d),r", t(19, 2)), ("LD (IX+d),n", t(19, 2)),
    ("LD A,(BC)/(DE)", t(7, 1)), ("LD A,(nn)", t(13, 1)), ("LD (BC)/(DE),A", t(7, 1)), ("LD (nn),A", t(13, 1)),
    ("LD A,I / LD A,R", t(9, 2)), ("LD I,A / LD R,A", t(9, 2)), ("LD rr,nn", t(10, 1)), ("LD IX,nn", t(14, 2)),
    ("LD HL,(nn)", t(16, 1)), ("LD rr,(nn)", t(20, 2)), ("LD (nn),HL", t(16, 1)), ("LD (nn),rr", t(20, 2)),
    ("LD SP,HL", t(6, 1)), ("LD SP,IX", t(10, 2)),
]
add("LD", ["LD dst,src  Load: copies src into dst.", "r = A B C D E H L, rr = BC DE HL SP, IX/IY alike",
           *table(ld_rows), FLAGS_NONE + " (except LD A,I and LD A,R)"])

def ld8(reg):
    rows = [(f"LD {reg},{r}", t(4, 1)) for r in R8]
    rows += [(f"LD {reg},n", t(7, 1)), (f"LD {reg},(HL)", t(7, 1)), (f"LD {reg},(IX+d)", t(19, 2)),
             (f"LD {reg},(IY+d)", t(19, 2))]
    if reg == "A":
        rows += [("LD A,(BC)", t(7, 1)), ("LD A,(DE)", t(7, 1)), ("LD A,(nn)", t(13, 1)),
                 ("LD A,I", t(9, 2)), ("LD A,R", t(9, 2))]
    if reg in ("B", "C", "D", "E", "A"):
        rows += [(f"LD {reg},IXH/IXL/IYH/IYL", t(8, 2) + " undocumented")]
    lines = [f"LD {reg},src  loads {reg}. src may be:"] + table(rows)
    if reg == "A":
        lines.append("Flags: none; LD A,I and LD A,R: S Z * H=0 P/V=IFF2 N=0")
        lines.append("LD A,R gives the refresh counter (bits 0-6): a cheap random seed")
    else:
        lines.append(FLAGS_NONE)
    return lines

for r in R8:
    add(f"LD {r},", ld8(r))

add("LD (HL),", ["LD (HL),src  stores at the address in HL. src may be:",
                 *table([(f"LD (HL),{r}", t(7, 1)) for r in R8] + [("LD (HL),n", t(10, 1))]), FLAGS_NONE])
for ix in ("IX", "IY"):
    add(f"LD ({ix}+", [f"LD ({ix}+d),src  stores at {ix}+d, d = -128..127. src may be:",
                       *table([(f"LD ({ix}+d),{r}", t(19, 2)) for r in R8] + [(f"LD ({ix}+d),n", t(19, 2))]),
                       FLAGS_NONE])
    add(f"LD {ix},", [f"LD {ix},src  loads the index register {ix}. src may be:",
                      *table([(f"LD {ix},nn", t(14, 2)), (f"LD {ix},(nn)", t(20, 2))]), FLAGS_NONE])
add("LD (BC),", ["LD (BC),A  stores A at the address in BC", t(7, 1), FLAGS_NONE])
add("LD (DE),", ["LD (DE),A  stores A at the address in DE", t(7, 1), FLAGS_NONE])
add("LD (", ["LD (addr),src  store forms:",
             *table([("LD (HL),r / n", t(7, 1) + " / " + t(10, 1)), ("LD (BC),A / LD (DE),A", t(7, 1)),
                     ("LD (IX+d),r / n", t(19, 2)), ("LD (nn),A", t(13, 1)), ("LD (nn),HL", t(16, 1)),
                     ("LD (nn),BC/DE/SP", t(20, 2)), ("LD (nn),IX/IY", t(20, 2))]), FLAGS_NONE])
for rr in ("BC", "DE"):
    add(f"LD {rr},", [f"LD {rr},src  loads the pair {rr}. src may be:",
                      *table([(f"LD {rr},nn", t(10, 1)), (f"LD {rr},(nn)", t(20, 2))]), FLAGS_NONE])
add("LD HL,", ["LD HL,src  loads HL. src may be:",
               *table([("LD HL,nn", t(10, 1)), ("LD HL,(nn)", t(16, 1))]), FLAGS_NONE,
               "There is no LD HL,DE: use LD H,D / LD L,E (8 T, MSX 10)"])
add("LD SP,", ["LD SP,src  loads the stack pointer. src may be:",
               *table([("LD SP,nn", t(10, 1)), ("LD SP,(nn)", t(20, 2)), ("LD SP,HL", t(6, 1)),
                       ("LD SP,IX / LD SP,IY", t(10, 2))]), FLAGS_NONE])
add("LD I,", ["LD I,A  sets the interrupt vector base (IM 2)", t(9, 2), FLAGS_NONE])
add("LD R,", ["LD R,A  sets the memory refresh register", t(9, 2), FLAGS_NONE])

# ---------------------------------------------------------------- 8-bit arithmetic and logic
def alu(mn, desc, flags, with_a):
    pre = f"{mn} A," if with_a else f"{mn} "
    rows = [(f"{pre}r", t(4, 1)), (f"{pre}n", t(7, 1)), (f"{pre}(HL)", t(7, 1)), (f"{pre}(IX+d)", t(19, 2)),
            (f"{pre}(IY+d)", t(19, 2))]
    return [desc, "r = A B C D E H L", *table(rows), flags]

ADDF = "Flags: S Z H V C affected, N=0"
SUBF = "Flags: S Z H V C affected, N=1"
add("ADD", ["ADD A,src  8-bit add / ADD HL,rr  16-bit add", *table([("ADD A,r", t(4, 1)), ("ADD A,n", t(7, 1)),
            ("ADD A,(HL)", t(7, 1)), ("ADD A,(IX+d)", t(19, 2)), ("ADD HL,rr", t(11, 1)), ("ADD IX,rr", t(15, 2))])])
add("ADD A,", alu("ADD", "ADD A,src  A := A + src", ADDF, True))
add("ADD HL,", ["ADD HL,rr  HL := HL + rr, rr = BC DE HL SP", t(11, 1),
                "Flags: H C affected, N=0; S Z P/V unaffected"])
for ix in ("IX", "IY"):
    add(f"ADD {ix},", [f"ADD {ix},rr  {ix} := {ix} + rr, rr = BC DE {ix} SP", t(15, 2),
                       "Flags: H C affected, N=0; S Z P/V unaffected"])
add("ADC", ["ADC A,src  add with carry / ADC HL,rr", *table([("ADC A,r", t(4, 1)), ("ADC A,n", t(7, 1)),
            ("ADC A,(HL)", t(7, 1)), ("ADC A,(IX+d)", t(19, 2)), ("ADC HL,rr", t(15, 2))])])
add("ADC A,", alu("ADC", "ADC A,src  A := A + src + carry", ADDF, True))
add("ADC HL,", ["ADC HL,rr  HL := HL + rr + carry, rr = BC DE HL SP", t(15, 2),
                "Flags: S Z H V C affected, N=0"])
add("SUB", alu("SUB", "SUB src  A := A - src (one operand: SUB A,B is not accepted)", SUBF, False))
add("SBC", ["SBC A,src  subtract with borrow / SBC HL,rr", *table([("SBC A,r", t(4, 1)), ("SBC A,n", t(7, 1)),
            ("SBC A,(HL)", t(7, 1)), ("SBC A,(IX+d)", t(19, 2)), ("SBC HL,rr", t(15, 2))])])
add("SBC A,", alu("SBC", "SBC A,src  A := A - src - carry", SUBF, True))
add("SBC HL,", ["SBC HL,rr  HL := HL - rr - carry, rr = BC DE HL SP", t(15, 2),
                "Flags: S Z H V C affected, N=1",
                "Tip: OR A first clears the carry for a plain 16-bit subtract"])
add("AND", alu("AND", "AND src  A := A and src", "Flags: S Z P affected, H=1, N=0, C=0", False))
add("OR", alu("OR", "OR src  A := A or src  (OR A: clears carry, tests A for zero)",
              "Flags: S Z P affected, H=0, N=0, C=0", False))
add("XOR", alu("XOR", "XOR src  A := A xor src  (XOR A: A=0 in 4 T, 1 byte)",
               "Flags: S Z P affected, H=0, N=0, C=0", False))
add("CP", alu("CP", "CP src  compares A with src (A - src, result dropped)",
              "Flags: S Z H V C as SUB, N=1; Z: A=src, C: A<src (unsigned)", False))

def incdec(mn, sign):
    flags = f"Flags 8 bit: S Z H V affected, N={'0' if sign == '+' else '1'}, C unaffected; 16 bit: none"
    return [f"{mn} dst  dst := dst {sign} 1",
            *table([(f"{mn} r", t(4, 1)), (f"{mn} (HL)", t(11, 1)), (f"{mn} (IX+d)", t(23, 2)),
                    (f"{mn} rr (BC DE HL SP)", t(6, 1)), (f"{mn} IX / {mn} IY", t(10, 2))]), flags]
add("INC", incdec("INC", "+"))
add("DEC", incdec("DEC", "-"))

# ---------------------------------------------------------------- general purpose
add("DAA", ["DAA  decimal adjust A after a BCD add or subtract", t(4, 1),
            "Flags: S Z H P C affected, N unaffected"])
add("CPL", ["CPL  A := not A (one's complement)", t(4, 1), "Flags: H=1, N=1; others unaffected"])
add("NEG", ["NEG  A := 0 - A (two's complement)", t(8, 2), "Flags: S Z H V C affected, N=1"])
add("CCF", ["CCF  complement carry flag", t(4, 1), "Flags: H=old C, N=0, C=not C"])
add("SCF", ["SCF  set carry flag", t(4, 1), "Flags: H=0, N=0, C=1"])
add("NOP", ["NOP  no operation", t(4, 1), FLAGS_NONE])
add("HALT", ["HALT  waits for the next interrupt (NOPs meanwhile)", t(4, 1), FLAGS_NONE,
             "MSX: EI then HALT waits for the next VDP frame interrupt (50/60 Hz)",
             "Never HALT with interrupts off: the machine hangs"])
add("DI", ["DI  disables maskable interrupts (IFF1=IFF2=0)", t(4, 1), FLAGS_NONE,
           "MSX: needed around VDP register writes and slot switching"])
add("EI", ["EI  enables maskable interrupts after the next instruction", t(4, 1), FLAGS_NONE])
add("IM", ["IM mode  interrupt mode", *table([("IM 0", t(8, 2) + " bus instruction (8080 mode)"),
           ("IM 1", t(8, 2) + " RST 38h  (MSX standard)"), ("IM 2", t(8, 2) + " vector table at I*256+bus")]),
           FLAGS_NONE])

# ---------------------------------------------------------------- exchange, block
add("EX", ["EX  exchange", *table([("EX DE,HL", t(4, 1)), ("EX AF,AF'", t(4, 1)), ("EX (SP),HL", t(19, 1)),
           ("EX (SP),IX / (SP),IY", t(23, 2))]), FLAGS_NONE + " (EX AF,AF' swaps them)"])
add("EX DE,", ["EX DE,HL  swaps DE and HL", t(4, 1), FLAGS_NONE])
add("EX AF,", ["EX AF,AF'  swaps AF with the shadow AF'", t(4, 1), "Flags: swapped with F'"])
add("EX (SP),", ["EX (SP),src  swaps the top of the stack with src", *table([("EX (SP),HL", t(19, 1)),
                 ("EX (SP),IX", t(23, 2)), ("EX (SP),IY", t(23, 2))]), FLAGS_NONE])
add("EXX", ["EXX  swaps BC DE HL with BC' DE' HL'", t(4, 1), FLAGS_NONE,
            "MSX: the BIOS interrupt handler saves the shadow registers too"])
for mn, desc in (("LDI", "(DE) := (HL), DE+1, HL+1, BC-1"), ("LDD", "(DE) := (HL), DE-1, HL-1, BC-1")):
    add(mn, [f"{mn}  {desc}", t(16, 2), "Flags: H=0, N=0, P/V = (BC<>0); S Z C unaffected"])
for mn, desc in (("LDIR", "repeats LDI until BC=0 (copy upwards)"), ("LDDR", "repeats LDD until BC=0 (copy downwards)")):
    add(mn, [f"{mn}  {desc}", t(21, 2, 16) + "  per byte / last byte", "Flags: H=0, N=0, P/V=0; S Z C unaffected",
             "BC=0 at the start copies 65536 bytes"])
for mn, desc in (("CPI", "compare A with (HL), HL+1, BC-1"), ("CPD", "compare A with (HL), HL-1, BC-1")):
    add(mn, [f"{mn}  {desc}", t(16, 2), "Flags: S Z H affected, P/V = (BC<>0), N=1, C unaffected"])
for mn, desc in (("CPIR", "repeats CPI until A=(HL) or BC=0"), ("CPDR", "repeats CPD until A=(HL) or BC=0")):
    add(mn, [f"{mn}  {desc}", t(21, 2, 16) + "  per byte / last byte",
             "Flags: Z=1 when found; P/V = (BC<>0); N=1; C unaffected"])

# ---------------------------------------------------------------- rotate and shift
for mn, desc in (("RLCA", "rotate A left, bit 7 to carry and bit 0"), ("RRCA", "rotate A right, bit 0 to carry and bit 7"),
                 ("RLA", "rotate A left through carry"), ("RRA", "rotate A right through carry")):
    add(mn, [f"{mn}  {desc}", t(4, 1), "Flags: C affected, H=0, N=0; S Z P/V unaffected"])
shifts = {"RLC": "rotate left circular", "RRC": "rotate right circular", "RL": "rotate left through carry",
          "RR": "rotate right through carry", "SLA": "shift left arithmetic (bit 0 := 0)",
          "SRA": "shift right arithmetic (bit 7 kept)", "SRL": "shift right logical (bit 7 := 0)",
          "SLL": "shift left, bit 0 := 1 (undocumented)"}
for mn, desc in shifts.items():
    add(mn, [f"{mn} dst  {desc}", *table([(f"{mn} r", t(8, 2)), (f"{mn} (HL)", t(15, 2)),
                                          (f"{mn} (IX+d)", t(23, 2))]),
             "Flags: S Z P C affected, H=0, N=0"])
add("RLD", ["RLD  rotate BCD digit left between A (low nibble) and (HL)", t(18, 2),
            "Flags: S Z P affected, H=0, N=0, C unaffected"])
add("RRD", ["RRD  rotate BCD digit right between A (low nibble) and (HL)", t(18, 2),
            "Flags: S Z P affected, H=0, N=0, C unaffected"])

# ---------------------------------------------------------------- bits
for mn, desc, flags in (("BIT", "tests bit b (0-7) of dst", "Flags: Z = not bit, H=1, N=0, C unaffected"),
                        ("SET", "sets bit b (0-7) of dst", FLAGS_NONE),
                        ("RES", "resets bit b (0-7) of dst", FLAGS_NONE)):
    mem = t(12, 2) if mn == "BIT" else t(15, 2)
    idx = t(20, 2) if mn == "BIT" else t(23, 2)
    add(mn, [f"{mn} b,dst  {desc}", *table([(f"{mn} b,r", t(8, 2)), (f"{mn} b,(HL)", mem),
                                             (f"{mn} b,(IX+d)", idx)]), flags])

# ---------------------------------------------------------------- jumps, calls
CC = "cc = NZ Z NC C PO PE P M"
add("JP", ["JP addr  jump", *table([("JP nn", t(10, 1)), ("JP cc,nn", t(10, 1) + " taken or not"),
           ("JP (HL)", t(4, 1)), ("JP (IX) / JP (IY)", t(8, 2))]), CC, FLAGS_NONE])
add("JR", ["JR e  relative jump, -126..+129 from the instruction", *table([("JR e", t(12, 1)),
           ("JR cc,e", t(12, 1, 7) + " taken / not taken")]), "cc = NZ Z NC C only", FLAGS_NONE,
           "JP is faster when the condition is mostly true (10 T)"])
add("DJNZ", ["DJNZ e  B := B-1, jump relative while B<>0", t(13, 1, 8) + " jump / fall through", FLAGS_NONE,
             "Loops B times (B=0: 256 times)"])
add("CALL", ["CALL addr  push PC, jump", *table([("CALL nn", t(17, 1)), ("CALL cc,nn", t(17, 1, 10) + " taken / not")]),
             CC, FLAGS_NONE, "MSX: BIOS calls from DOS go through CALSLT (001Ch): IYH = slot, IX = address"])
add("RET", ["RET  pop PC", *table([("RET", t(10, 1)), ("RET cc", t(11, 1, 5) + " taken / not")]), CC, FLAGS_NONE])
add("RETI", ["RETI  return from interrupt (signals Z80 peripherals)", t(14, 2), FLAGS_NONE])
add("RETN", ["RETN  return from NMI (IFF1 := IFF2)", t(14, 2), FLAGS_NONE])
add("RST", ["RST p  call to a restart address", t(11, 1), FLAGS_NONE, "MSX BIOS restarts:",
            *table([("RST 00h", "CHKRAM  cold start"), ("RST 08h", "SYNCHR  BASIC: check character"),
                    ("RST 10h", "CHRGTR  BASIC: next character"), ("RST 18h", "OUTDO   print A"),
                    ("RST 20h", "DCOMPR  compare HL with DE"), ("RST 28h", "GETYPR  BASIC: type of DAC"),
                    ("RST 30h", "CALLF   inter-slot call (DB slot, DW addr)"),
                    ("RST 38h", "KEYINT  interrupt handler (IM 1)")])])

# ---------------------------------------------------------------- stack
add("PUSH", ["PUSH rr  SP := SP-2, (SP) := rr", *table([("PUSH AF/BC/DE/HL", t(11, 1)), ("PUSH IX / IY", t(15, 2))]),
             FLAGS_NONE])
add("POP", ["POP rr  rr := (SP), SP := SP+2", *table([("POP AF/BC/DE/HL", t(10, 1)), ("POP IX / IY", t(14, 2))]),
            "Flags: none (POP AF loads all flags)"])

# ---------------------------------------------------------------- input and output
ports = table([("98h", "VDP VRAM data"), ("99h", "VDP status (in) / register and address (out)"),
               ("9Ah", "VDP palette (MSX2)"), ("9Bh", "VDP indirect register (MSX2)"),
               ("A0h/A1h", "PSG register select / data write"), ("A2h", "PSG data read"),
               ("A8h", "PPI A: primary slot select"), ("A9h", "PPI B: keyboard matrix in"),
               ("AAh", "PPI C: keyboard row, CAPS, cassette, click"), ("ABh", "PPI control"),
               ("FCh-FFh", "memory mapper pages 0-3 (MSX2)")])
add("IN", ["IN dst,(port)  input", *table([("IN A,(n)", t(11, 1)), ("IN r,(C)", t(12, 2)),
           ("IN F,(C)", t(12, 2) + " flags only (undocumented)")]),
           "Flags: IN A,(n) none; IN r,(C): S Z P affected, H=0, N=0", "MSX ports:", *ports])
add("IN A,", ["IN A,(n)  A := port n (A on the high address lines)", t(11, 1), FLAGS_NONE,
              "IN A,(C)  A := port C", t(12, 2), "Flags (C form): S Z P affected, H=0, N=0", "MSX ports:", *ports])
add("OUT", ["OUT (port),src  output", *table([("OUT (n),A", t(11, 1)), ("OUT (C),r", t(12, 2)),
            ("OUT (C),0", t(12, 2) + " undocumented")]), FLAGS_NONE, "MSX ports:", *ports,
            "MSX1 VDP: leave at least 29 T-states between VRAM accesses while the screen is drawn"])
add("OUT (", ["OUT (n),A  or  OUT (C),r", *table([("OUT (n),A", t(11, 1)), ("OUT (C),r", t(12, 2))]), FLAGS_NONE,
              "MSX ports:", *ports])
for mn, desc in (("INI", "(HL) := port C, HL+1, B-1"), ("IND", "(HL) := port C, HL-1, B-1"),
                 ("OUTI", "port C := (HL), HL+1, B-1"), ("OUTD", "port C := (HL), HL-1, B-1")):
    add(mn, [f"{mn}  {desc}", t(16, 2), "Flags: Z = (B=0), N=1; others undefined",
             "MSX: OUTI to port 98h with JP NZ (29 T with waits) is safe for VRAM on MSX1"])
for mn, desc in (("INIR", "repeats INI until B=0"), ("INDR", "repeats IND until B=0"),
                 ("OTIR", "repeats OUTI until B=0"), ("OTDR", "repeats OUTD until B=0")):
    add(mn, [f"{mn}  {desc}", t(21, 2, 16) + "  per byte / last byte", "Flags: Z=1, N=1",
             "MSX1: too fast for VRAM while the screen is drawn (23 T); fine in VBLANK or with the screen off"])

# ---------------------------------------------------------------- TASM directives
add(".ORG", [".ORG expr  sets the assembly address", "e.g. .ORG 0C000h for a BLOAD binary"])
add(".DB", [".DB expr, \"text\", ...  defines bytes (also .BYTE)"])
add(".DW", [".DW expr, ...  defines words, low byte first (also .WORD)"])
add(".DS", [".DS n  reserves n bytes (also .BLOCK)"])
add(".EQU", ["label .EQU expr  gives label a value (also label = expr)"])
add(".END", [".END  ends the source; text after it is ignored"])
add(".FILL", [".FILL n[,value]  n bytes of value (default 0FFh)"])
add(".TEXT", [".TEXT \"string\"  stores the characters of the string"])

out = ["Z80 code tooltips for Korvane: press Ctrl+Shift+Space after an instruction.",
       "T-states: plain Z80 first, MSX (one wait state per M1 cycle) in brackets.",
       "Flags: S sign, Z zero, H half carry, P/V parity or overflow, N subtract, C carry.", ""]
for cmd, lines in entries:
    out.append("CMND " + cmd)
    out.extend(l.rstrip() for l in lines)
    out.append(".")
sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("latin-1"))
