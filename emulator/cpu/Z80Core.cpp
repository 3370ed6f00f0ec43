// Z80 core: one handler per opcode, threaded through dispatch tables with GCC's labels-as-values.
//
// Working registers live in locals during a slice so the compiler can keep them in host registers.
// The program counter is a host pointer into the page the PC was last resolved in; a fetch that
// reaches the last three bytes of an 8 KB page (or the stop address) takes the slow path, which
// re-resolves the PC and, for an instruction that straddles two pages, decodes it from a small
// bounce buffer. So an operand fetch never needs a page check.
//
// Cost and R share one 64-bit budget word: bits 24 and up hold the T-states left, bits 0-23 count
// opcode fetches; one subtraction of (T << 24) - M1 charges both. The slice ends when the word
// goes negative.
#include "emulator/cpu/Z80Core.h"

#include <algorithm>
#include <cstring>

namespace velmox {

namespace {

struct TFlagTables {
  uint8_t SZ53[256]{};   // S, Z, Y, X of a result
  uint8_t SZ53P[256]{};  // ... plus parity
  uint8_t Inc[256]{};    // flags of INC r (C excluded) indexed by the result
  uint8_t Dec[256]{};    // flags of DEC r (C excluded) indexed by the result
};

constexpr TFlagTables MakeFlagTables() {
  TFlagTables t;
  for (int i = 0; i < 256; ++i) {
    uint8_t f = uint8_t(i & (kFlagS | kFlagY | kFlagX));
    if (i == 0) f |= kFlagZ;
    int bits = 0;
    for (int b = 0; b < 8; ++b) bits += (i >> b) & 1;
    t.SZ53[i] = f;
    t.SZ53P[i] = uint8_t(f | ((bits & 1) ? 0 : kFlagPV));
    t.Inc[i] = uint8_t(f | (i == 0x80 ? kFlagPV : 0) | ((i & 0x0F) == 0 ? kFlagH : 0));
    t.Dec[i] = uint8_t(f | kFlagN | (i == 0x7F ? kFlagPV : 0) | ((i & 0x0F) == 0x0F ? kFlagH : 0));
  }
  return t;
}

constexpr TFlagTables kFlags = MakeFlagTables();
constexpr const uint8_t* kSZ53 = kFlags.SZ53;
constexpr const uint8_t* kSZ53P = kFlags.SZ53P;
constexpr const uint8_t* kInc = kFlags.Inc;
constexpr const uint8_t* kDec = kFlags.Dec;

// Rotates and shifts of the CB group (RLC RRC RL RR SLA SRA SLL SRL); sets F completely.
template <int K>
[[gnu::always_inline]] inline uint32_t Rotate(uint32_t x, uint32_t& F) {
  uint32_t r, c;
  if constexpr (K == 0) {
    c = x >> 7;
    r = ((x << 1) | c) & 0xFF;
  } else if constexpr (K == 1) {
    c = x & 1;
    r = (x >> 1) | (c << 7);
  } else if constexpr (K == 2) {
    c = x >> 7;
    r = ((x << 1) | (F & kFlagC)) & 0xFF;
  } else if constexpr (K == 3) {
    c = x & 1;
    r = (x >> 1) | ((F & kFlagC) << 7);
  } else if constexpr (K == 4) {
    c = x >> 7;
    r = (x << 1) & 0xFF;
  } else if constexpr (K == 5) {
    c = x & 1;
    r = (x >> 1) | (x & 0x80);
  } else if constexpr (K == 6) {
    c = x >> 7;
    r = ((x << 1) | 1) & 0xFF;
  } else {
    c = x & 1;
    r = x >> 1;
  }
  F = kSZ53P[r] | c;
  return r;
}

// Where the program counter points: host pointer, fetch limit, and the bias that turns the host
// pointer back into the 16-bit PC (pc = pcp - base).
struct TPcState {
  const uint8_t* Pcp;
  const uint8_t* Limit;
  uintptr_t Base;
};

// Resolves a 16-bit PC through the page map. Fetches from offset 1FFDh of the page on go through
// the slow path (an instruction starting there may straddle into the next page), and so does the
// fetch at the stop address when one is set in this page at or after the PC.
[[gnu::always_inline]] inline TPcState ResolvePc(const PageMap* pm, uint32_t a, uint32_t stopAt) {
  uintptr_t base = reinterpret_cast<uintptr_t>(pm->Read[a >> 13]);
  TPcState s{reinterpret_cast<const uint8_t*>(base + a),
             reinterpret_cast<const uint8_t*>(base + (a | 0x1FFF) - 2), base};
  if (__builtin_expect(stopAt - a < 0x2000u - (a & 0x1FFFu), 0))
    s.Limit = std::min(s.Limit, reinterpret_cast<const uint8_t*>(base + stopAt));
  return s;
}

// Slow path of a fetch: the pointer reached the end zone of its page (or the stop address).
[[gnu::noinline]] TPcState EdgePc(const PageMap* pm, TPcState s, uint8_t* bounce, uint32_t stopAt) {
  uint32_t pc = uint32_t(reinterpret_cast<uintptr_t>(s.Pcp) - s.Base) & 0xFFFF;
  if ((pc & 0x1FFF) <= 0x1FFC) return ResolvePc(pm, pc, stopAt);
  // The instruction may straddle two pages whose host memory is not contiguous: decode it from a
  // copy of the next bytes. Every further fetch comes back here until the PC leaves the end zone.
  for (uint32_t i = 0; i < 8; ++i) bounce[i] = pm->Peek(uint16_t(pc + i));
  return {bounce, bounce + 1, reinterpret_cast<uintptr_t>(bounce) - pc};
}

[[gnu::always_inline]] inline uint32_t PortIn(const InPorts* t, uint32_t port) {
  const TInPortHandler& h = t->Handler[port & 0xFF];
  return h.Fn(h.Ctx, uint16_t(port));
}

[[gnu::always_inline]] inline void PortOut(const OutPorts* t, uint32_t port, uint32_t v) {
  const TOutPortHandler& h = t->Handler[port & 0xFF];
  h.Fn(h.Ctx, uint8_t(port), uint8_t(v));
}

// Out of line and cold: the stores that reach a mapper are few, and every store site shares this.
[[gnu::noinline, gnu::cold]] bool MapperStore(const TZ80DeviceHooks& hooks, uint32_t a, uint32_t v) {
  return hooks.MapperWrite(hooks.Ctx, uint16_t(a), uint8_t(v));
}

}  // namespace

Z80Core::Z80Core() = default;

// clang-format off
#define COST(t, m) ((int64_t(t) << 24) - int64_t(m))
#define PC16 (uint32_t(reinterpret_cast<uintptr_t>(pcp) - pcBase) & 0xFFFFu)
#define SET_PC_STATE(s) do { TPcState s__ = (s); pcp = s__.Pcp; limit = s__.Limit; pcBase = s__.Base; } while (0)
#define JUMP(a) SET_PC_STATE(ResolvePc(pm, (a), stopAt))
#define EDGE() SET_PC_STATE(EdgePc(pm, TPcState{pcp, limit, pcBase}, bounce, stopAt))
#define RD(a) (pm->Read[(a) >> 13][(a)])
// A store: straight into the page, or on a mapper page to the cartridge; a bank switch there may
// have moved the memory under the PC, so the next fetch goes through the slow path (limit).
#define WR(a, v) do { const uint32_t wa__ = (a), wv__ = (v);                                  \
    if (__builtin_expect(pm->Hooks[wa__ >> 13] & kHookMapperWrite, 0)) {                   \
      if (MapperStore(Hooks, wa__, wv__)) limit = pcp;                                     \
    } else {                                                                               \
      pm->Write[wa__ >> 13][wa__] = uint8_t(wv__);                                         \
    } } while (0)
#define IMM16(dst) do { uint16_t v__; std::memcpy(&v__, pcp, 2); pcp += 2; dst = v__; } while (0)

// Charge the instruction, end the slice when the budget is spent, else fetch and dispatch.
#define NEXT(t, m) do {                                    \
    bw -= COST(t, m);                                      \
    if (__builtin_expect(bw < 0, 0)) goto slice_end;       \
    if (__builtin_expect(pcp >= limit, 0)) goto edge_fetch; \
    op = *pcp++;                                           \
    goto* kMain[op];                                       \
  } while (0)
// After a port access or device hook: the handler may have asked for a stop or an interrupt after
// the next instruction, or switched the memory the PC runs in.
#define IO_NEXT(t, m) do {                                                  \
    bw -= COST(t, m);                                                       \
    if (__builtin_expect(StopRequest | FEventAfterNext, 0)) goto io_event;  \
    JUMP(PC16);                                                             \
    NEXT(0, 0);                                                             \
  } while (0)
#define FETCH_PREFIXED(dst) do { if (__builtin_expect(pcp >= limit, 0)) EDGE(); dst = *pcp++; } while (0)

#define GET_B (BC >> 8)
#define GET_C (BC & 0xFF)
#define GET_D (DE >> 8)
#define GET_E (DE & 0xFF)
#define GET_H (HL >> 8)
#define GET_L (HL & 0xFF)
#define GET_A (A)
#define GET_XH (uint32_t(*xyp) >> 8)
#define GET_XL (uint32_t(*xyp) & 0xFF)
#define SET_B(v) (BC = (BC & 0x00FF) | (uint32_t(v) << 8))
#define SET_C(v) (BC = (BC & 0xFF00) | uint32_t(v))
#define SET_D(v) (DE = (DE & 0x00FF) | (uint32_t(v) << 8))
#define SET_E(v) (DE = (DE & 0xFF00) | uint32_t(v))
#define SET_H(v) (HL = (HL & 0x00FF) | (uint32_t(v) << 8))
#define SET_L(v) (HL = (HL & 0xFF00) | uint32_t(v))
#define SET_A(v) (A = uint32_t(v))
#define SET_XH(v) (*xyp = uint16_t((*xyp & 0x00FF) | (uint32_t(v) << 8)))
#define SET_XL(v) (*xyp = uint16_t((*xyp & 0xFF00) | uint32_t(v)))

#define ADD8(val) do { uint32_t v_ = (val), r_ = A + v_; \
    F = kSZ53[r_ & 0xFF] | (r_ >> 8) | ((A ^ v_ ^ r_) & kFlagH) | (((A ^ r_) & (v_ ^ r_) & 0x80) >> 5); A = r_ & 0xFF; } while (0)
#define ADC8(val) do { uint32_t v_ = (val), r_ = A + v_ + (F & kFlagC); \
    F = kSZ53[r_ & 0xFF] | (r_ >> 8) | ((A ^ v_ ^ r_) & kFlagH) | (((A ^ r_) & (v_ ^ r_) & 0x80) >> 5); A = r_ & 0xFF; } while (0)
#define SUB8(val) do { uint32_t v_ = (val), r_ = A - v_; \
    F = kSZ53[r_ & 0xFF] | kFlagN | ((r_ >> 8) & 1) | ((A ^ v_ ^ r_) & kFlagH) | (((A ^ v_) & (A ^ r_) & 0x80) >> 5); A = r_ & 0xFF; } while (0)
#define SBC8(val) do { uint32_t v_ = (val), r_ = A - v_ - (F & kFlagC); \
    F = kSZ53[r_ & 0xFF] | kFlagN | ((r_ >> 8) & 1) | ((A ^ v_ ^ r_) & kFlagH) | (((A ^ v_) & (A ^ r_) & 0x80) >> 5); A = r_ & 0xFF; } while (0)
#define CP8(val) do { uint32_t v_ = (val), r_ = A - v_; \
    F = (kSZ53[r_ & 0xFF] & (kFlagS | kFlagZ)) | (v_ & (kFlagY | kFlagX)) | kFlagN | ((r_ >> 8) & 1) | \
        ((A ^ v_ ^ r_) & kFlagH) | (((A ^ v_) & (A ^ r_) & 0x80) >> 5); } while (0)
#define AND8(val) do { A &= (val); F = kSZ53P[A] | kFlagH; } while (0)
#define XOR8(val) do { A ^= (val); F = kSZ53P[A]; } while (0)
#define OR8(val) do { A |= (val); F = kSZ53P[A]; } while (0)
#define INC8(x) do { x = (x + 1) & 0xFF; F = (F & kFlagC) | kInc[x]; } while (0)
#define DEC8(x) do { x = (x - 1) & 0xFF; F = (F & kFlagC) | kDec[x]; } while (0)
#define BIT_FLAGS(b, val, xy) do { uint32_t t_ = (val) & (1u << (b)); \
    F = (F & kFlagC) | kFlagH | ((xy) & (kFlagY | kFlagX)) | (t_ ? (t_ & kFlagS) : (kFlagZ | kFlagPV)); } while (0)
#define ADD16(dst, val) do { uint32_t d_ = (dst), v_ = (val), r_ = d_ + v_; WZ = (d_ + 1) & 0xFFFF; \
    F = (F & (kFlagS | kFlagZ | kFlagPV)) | ((r_ >> 16) & 1) | ((r_ >> 8) & (kFlagY | kFlagX)) | (((d_ ^ v_ ^ r_) >> 8) & kFlagH); \
    dst = r_ & 0xFFFF; } while (0)
#define ADC16(val) do { uint32_t v_ = (val), r_ = HL + v_ + (F & kFlagC); WZ = (HL + 1) & 0xFFFF; \
    F = ((r_ >> 16) & 1) | ((r_ >> 8) & (kFlagS | kFlagY | kFlagX)) | ((r_ & 0xFFFF) ? 0 : kFlagZ) | \
        (((HL ^ v_ ^ r_) >> 8) & kFlagH) | (((HL ^ r_) & (v_ ^ r_) & 0x8000) >> 13); HL = r_ & 0xFFFF; } while (0)
#define SBC16(val) do { uint32_t v_ = (val), r_ = HL - v_ - (F & kFlagC); WZ = (HL + 1) & 0xFFFF; \
    F = kFlagN | ((r_ >> 16) & 1) | ((r_ >> 8) & (kFlagS | kFlagY | kFlagX)) | ((r_ & 0xFFFF) ? 0 : kFlagZ) | \
        (((HL ^ v_ ^ r_) >> 8) & kFlagH) | (((HL ^ v_) & (HL ^ r_) & 0x8000) >> 13); HL = r_ & 0xFFFF; } while (0)

#define PUSH(val) do { uint32_t v__ = (val); SP = (SP - 1) & 0xFFFF; WR(SP, v__ >> 8); SP = (SP - 1) & 0xFFFF; WR(SP, v__ & 0xFF); } while (0)
#define POP(dst) do { uint32_t lo__ = RD(SP); SP = (SP + 1) & 0xFFFF; uint32_t hi__ = RD(SP); SP = (SP + 1) & 0xFFFF; dst = lo__ | (hi__ << 8); } while (0)
#define RET_() do { uint32_t t__; POP(t__); WZ = t__; JUMP(t__); } while (0)
#define JR_TAKEN() do { int32_t d__ = int8_t(*pcp++); uint32_t t__ = (PC16 + uint32_t(d__)) & 0xFFFF; WZ = t__; JUMP(t__); } while (0)
#define INDEX_ADDR() (WZ = (uint32_t(*xyp) + uint32_t(int32_t(int8_t(*pcp++)))) & 0xFFFF)
#define PORT_IN(port) PortIn(In, (port))
#define PORT_OUT(port, v) PortOut(Out, (port), (v))
#define COPY_TO_REG(v) do { switch (op & 7) { case 0: SET_B(v); break; case 1: SET_C(v); break; case 2: SET_D(v); break; \
    case 3: SET_E(v); break; case 4: SET_H(v); break; case 5: SET_L(v); break; case 7: A = (v); break; default: break; } } while (0)
// Flags of INI/IND/OUTI/OUTD: S Z Y X from the new B, N from bit 7 of the byte, H and C from the carry of k,
// P/V from the parity of (k & 7) ^ B.
#define BLOCK_IO_FLAGS(v, k) do { uint32_t b__ = BC >> 8; \
    F = kSZ53[b__] | (((v) >> 6) & kFlagN) | ((k) > 0xFF ? (kFlagH | kFlagC) : 0) | (kSZ53P[((k) & 7) ^ b__] & kFlagPV); } while (0)
// EI (or an interrupt enable written by a port) with an interrupt waiting: keep the rest of the
// line aside and let exactly one more instruction run in this slice.
#define ARM_EI_PENDING() do { int32_t left__ = int32_t(bw >> 24); SavedBudget = left__; unspent += left__; \
    EIPending = 2; bw &= 0xFFFFFF; } while (0)
// clang-format on

// One function on purpose, however long: the handlers are labels reached through tables of label
// addresses, and the working registers live in this frame's locals (host registers); any split
// would cost a call and a register reload per instruction.
void Z80Core::RunSlice() {
  // clang-format off
#include "emulator/cpu/Z80Tables.inc"
  // clang-format on
  PageMap* const pm = Map;
  uint32_t A = Regs.AF >> 8, F = Regs.AF & 0xFF;
  uint32_t BC = Regs.BC, DE = Regs.DE, HL = Regs.HL, SP = Regs.SP, WZ = MEMPTR;
  const uint32_t stopAt = StopAddressSet ? StopAddress : 0xFFFFFFFFu;
  const int32_t startBudget = std::clamp(Budget, -kZ80MaxSliceTStates, kZ80MaxSliceTStates);
  int64_t bw = int64_t(startBudget) * (int64_t(1) << 24);
  int32_t unspent = 0;  // T-states set aside by EI-pending, not executed in this slice
  uint32_t op = 0;
  uint32_t ixa = 0;  // effective address of a DDCB/FDCB instruction
  uint16_t* xyp = &Regs.IX;
  uint8_t bounce[8];
  const uint8_t* pcp;
  const uint8_t* limit;
  uintptr_t pcBase;
  JUMP(Regs.PC);
  if (FEventAfterNext) {
    FEventAfterNext = 0;
    if (IFF) ARM_EI_PENDING();
  }
  if (__builtin_expect(pcp >= limit, 0)) goto edge_fetch;
  op = *pcp++;
  goto* kMain[op];

edge_fetch : {
  if (PC16 == stopAt) {
    StopRequest = 1;
    goto slice_end;
  }
  EDGE();
  op = *pcp++;
  goto* kMain[op];
}

io_event:
  if (FEventAfterNext) {
    FEventAfterNext = 0;
    if (IFF) ARM_EI_PENDING();
  }
  if (StopRequest) goto slice_end;
  JUMP(PC16);
  NEXT(0, 0);

slice_end:
  Regs.AF = uint16_t((A << 8) | F);
  Regs.BC = uint16_t(BC);
  Regs.DE = uint16_t(DE);
  Regs.HL = uint16_t(HL);
  Regs.SP = uint16_t(SP);
  Regs.PC = uint16_t(PC16);
  Regs.R = uint8_t((Regs.R & 0x80) | ((Regs.R + uint32_t(bw & 0xFFFFFF)) & 0x7F));
  MEMPTR = uint16_t(WZ);
  Budget = int32_t(bw >> 24);
  TStates += uint64_t(int64_t(startBudget) - Budget - unspent);
  if (__builtin_expect(StopRequest && EIPending, 0)) {
    // Stopped inside the instruction after EI: give the line its set-aside rest back, so the
    // debugger sees the whole remainder; a still pending interrupt is taken at the next line end.
    ResumeAfterEI();
  }
  return;

  // clang-format off
  // ---- unprefixed -------------------------------------------------------------------------
op_00: NEXT(5, 1);
op_01: IMM16(BC); NEXT(11, 1);
op_11: IMM16(DE); NEXT(11, 1);
op_21: IMM16(HL); NEXT(11, 1);
op_31: IMM16(SP); NEXT(11, 1);
op_03: BC = (BC + 1) & 0xFFFF; NEXT(7, 1);
op_13: DE = (DE + 1) & 0xFFFF; NEXT(7, 1);
op_23: HL = (HL + 1) & 0xFFFF; NEXT(7, 1);
op_33: SP = (SP + 1) & 0xFFFF; NEXT(7, 1);
op_0B: BC = (BC - 1) & 0xFFFF; NEXT(7, 1);
op_1B: DE = (DE - 1) & 0xFFFF; NEXT(7, 1);
op_2B: HL = (HL - 1) & 0xFFFF; NEXT(7, 1);
op_3B: SP = (SP - 1) & 0xFFFF; NEXT(7, 1);
op_09: ADD16(HL, BC); NEXT(12, 1);
op_19: ADD16(HL, DE); NEXT(12, 1);
op_29: ADD16(HL, HL); NEXT(12, 1);
op_39: ADD16(HL, SP); NEXT(12, 1);
op_02: { uint32_t a = BC; WZ = ((a + 1) & 0xFF) | (A << 8); ixa = a; goto store_a; }
op_12: { uint32_t a = DE; WZ = ((a + 1) & 0xFF) | (A << 8); ixa = a; goto store_a; }
op_32: { uint32_t a; IMM16(a); WZ = ((a + 1) & 0xFF) | (A << 8); ixa = a;
    const uint8_t hk = pm->Hooks[a >> 13];
    if (__builtin_expect(hk != 0, 0)) {
      bool took = false;
      if ((hk & kHookCartridge) && (a & 0x7FF) == 0 && Hooks.BankSwitch)
        took = Hooks.BankSwitch(Hooks.Ctx, uint16_t(a), uint8_t(A), uint16_t(PC16 - 3));
      if (!took && (hk & kHookDisk) && Hooks.DiskWrite) took = Hooks.DiskWrite(Hooks.Ctx, uint16_t(a), uint8_t(A));
      if (!took) WR(a, A);
      IO_NEXT(14, 1);
    }
    WR(a, A); NEXT(14, 1); }
op_0A: { uint32_t a = BC; WZ = (a + 1) & 0xFFFF; ixa = a; goto load_a; }
op_1A: { uint32_t a = DE; WZ = (a + 1) & 0xFFFF; ixa = a; goto load_a; }
op_3A: { uint32_t a; IMM16(a); WZ = (a + 1) & 0xFFFF;
    if (__builtin_expect(pm->Hooks[a >> 13] & kHookDisk, 0) && Hooks.DiskRead) {
      uint8_t v;
      if (Hooks.DiskRead(Hooks.Ctx, uint16_t(a), &v)) { A = v; IO_NEXT(14, 1); }
    }
    A = RD(a); NEXT(14, 1); }
  // LD (BC),A / LD (DE),A and LD A,(BC) / LD A,(DE): the only paths besides (nn) that reach the disk hooks
store_a: {
    const uint32_t a = ixa;
    if (__builtin_expect(pm->Hooks[a >> 13] & kHookDisk, 0) && Hooks.DiskWrite) {
      if (Hooks.DiskWrite(Hooks.Ctx, uint16_t(a), uint8_t(A))) IO_NEXT(8, 1);
    }
    WR(a, A); NEXT(8, 1); }
load_a: {
    const uint32_t a = ixa;
    if (__builtin_expect(pm->Hooks[a >> 13] & kHookDisk, 0) && Hooks.DiskRead) {
      uint8_t v;
      if (Hooks.DiskRead(Hooks.Ctx, uint16_t(a), &v)) { A = v; IO_NEXT(8, 1); }
    }
    A = RD(a); NEXT(8, 1); }
op_07: A = ((A << 1) | (A >> 7)) & 0xFF; F = (F & (kFlagS | kFlagZ | kFlagPV)) | (A & (kFlagY | kFlagX | kFlagC)); NEXT(5, 1);
op_0F: { uint32_t c = A & 1; A = (A >> 1) | (c << 7); F = (F & (kFlagS | kFlagZ | kFlagPV)) | (A & (kFlagY | kFlagX)) | c; NEXT(5, 1); }
op_17: { uint32_t c = A >> 7; A = ((A << 1) | (F & kFlagC)) & 0xFF; F = (F & (kFlagS | kFlagZ | kFlagPV)) | (A & (kFlagY | kFlagX)) | c; NEXT(5, 1); }
op_1F: { uint32_t c = A & 1; A = (A >> 1) | ((F & kFlagC) << 7); F = (F & (kFlagS | kFlagZ | kFlagPV)) | (A & (kFlagY | kFlagX)) | c; NEXT(5, 1); }
op_08: { uint32_t t = Regs.AF_; Regs.AF_ = uint16_t((A << 8) | F); A = t >> 8; F = t & 0xFF; NEXT(5, 1); }
op_10: BC = (BC - 0x100) & 0xFFFF; if (BC >> 8) { JR_TAKEN(); NEXT(14, 1); } pcp++; NEXT(9, 1);
op_18: JR_TAKEN(); NEXT(13, 1);
op_20: if (!(F & kFlagZ)) { JR_TAKEN(); NEXT(13, 1); } pcp++; NEXT(8, 1);
op_28: if (F & kFlagZ) { JR_TAKEN(); NEXT(13, 1); } pcp++; NEXT(8, 1);
op_30: if (!(F & kFlagC)) { JR_TAKEN(); NEXT(13, 1); } pcp++; NEXT(8, 1);
op_38: if (F & kFlagC) { JR_TAKEN(); NEXT(13, 1); } pcp++; NEXT(8, 1);
op_22: { uint32_t a; IMM16(a); WR(a, HL & 0xFF); WZ = (a + 1) & 0xFFFF; WR(WZ, HL >> 8); NEXT(17, 1); }
op_2A: { uint32_t a; IMM16(a); WZ = (a + 1) & 0xFFFF; HL = RD(a) | (RD(WZ) << 8); NEXT(17, 1); }
op_27: {
    uint32_t a = A, lo = a & 0x0F, corr = 0, c = F & kFlagC, hf;
    if ((F & kFlagH) || lo > 9) corr = 0x06;
    if (c || a > 0x99) { corr |= 0x60; c = kFlagC; }
    if (F & kFlagN) { A = (a - corr) & 0xFF; hf = ((F & kFlagH) && lo < 6) ? kFlagH : 0; }
    else { A = (a + corr) & 0xFF; hf = lo > 9 ? kFlagH : 0; }
    F = kSZ53P[A] | (F & kFlagN) | c | hf;
    NEXT(5, 1); }
op_2F: A ^= 0xFF; F = (F & (kFlagS | kFlagZ | kFlagPV | kFlagC)) | kFlagH | kFlagN | (A & (kFlagY | kFlagX)); NEXT(5, 1);
op_34: { uint32_t v = RD(HL); INC8(v); WR(HL, v); NEXT(12, 1); }
op_35: { uint32_t v = RD(HL); DEC8(v); WR(HL, v); NEXT(12, 1); }
op_36: WR(HL, *pcp++); NEXT(11, 1);
op_37: F = (F & (kFlagS | kFlagZ | kFlagPV)) | (A & (kFlagY | kFlagX)) | kFlagC; NEXT(5, 1);
op_3F: F = ((F & (kFlagS | kFlagZ | kFlagPV | kFlagC)) | ((F & kFlagC) << 4) | (A & (kFlagY | kFlagX))) ^ kFlagC; NEXT(5, 1);
op_6D:  // LD L,L, planted by the debugger as a breakpoint
  if (Breakpoints.IsListed && Breakpoints.IsListed(Breakpoints.Ctx, uint16_t(PC16 - 1))) {
    StopRequest = 1;
    pcp--;
    goto slice_end;
  }
  NEXT(5, 1);
op_76:  // HALT
  if (IFF) { Halted = 1; pcp--; bw &= 0xFFFFFF; NEXT(5, 1); }
  StopRequest = 1; bw -= COST(5, 1); goto slice_end;
op_C1: POP(BC); NEXT(11, 1);
op_D1: POP(DE); NEXT(11, 1);
op_E1: POP(HL); NEXT(11, 1);
op_F1: { uint32_t t; POP(t); A = t >> 8; F = t & 0xFF; NEXT(11, 1); }
op_C5: PUSH(BC); NEXT(12, 1);
op_D5: PUSH(DE); NEXT(12, 1);
op_E5: PUSH(HL); NEXT(12, 1);
op_F5: PUSH((A << 8) | F); NEXT(12, 1);
op_C3: { uint32_t a; IMM16(a); WZ = a; JUMP(a); NEXT(11, 1); }
op_CD: { uint32_t a; IMM16(a); WZ = a; PUSH(PC16); JUMP(a); NEXT(18, 1); }
op_C9: RET_(); NEXT(11, 1);
op_D3: { uint32_t n = *pcp++; WZ = ((n + 1) & 0xFF) | (A << 8); PORT_OUT(n, A); IO_NEXT(12, 1); }
op_DB: { uint32_t port = (A << 8) | *pcp++; WZ = (port + 1) & 0xFFFF; A = PORT_IN(port); IO_NEXT(12, 1); }
op_D9: { uint32_t t;
    t = Regs.BC_; Regs.BC_ = uint16_t(BC); BC = t;
    t = Regs.DE_; Regs.DE_ = uint16_t(DE); DE = t;
    t = Regs.HL_; Regs.HL_ = uint16_t(HL); HL = t;
    NEXT(5, 1); }
op_E3: { uint32_t s1 = (SP + 1) & 0xFFFF, t = RD(SP) | (RD(s1) << 8); WR(SP, HL & 0xFF); WR(s1, HL >> 8); HL = t; WZ = t; NEXT(20, 1); }
op_E9: JUMP(HL); NEXT(5, 1);
op_EB: { uint32_t t = DE; DE = HL; HL = t; NEXT(5, 1); }
op_F3: IFF = 0; NEXT(5, 1);
op_F9: SP = HL; NEXT(7, 1);
op_FB:
  if (IFF) NEXT(5, 1);
  IFF = 1;  // costs nothing, so the next instruction always runs in this slice
  bw -= COST(0, 1);
  if (Interrupt.Pending && Interrupt.Pending(Interrupt.Ctx)) ARM_EI_PENDING();
  NEXT(0, 0);
op_CB: FETCH_PREFIXED(op); goto* kCB[op];
op_ED: FETCH_PREFIXED(op); goto* kED[op];
op_DD: xyp = &Regs.IX; FETCH_PREFIXED(op); goto* kXY[op];
op_FD: xyp = &Regs.IY; FETCH_PREFIXED(op); goto* kXY[op];

  // ---- ED ---------------------------------------------------------------------------------
ed_nop: NEXT(10, 2);
ed_47: Regs.I = uint8_t(A); NEXT(11, 2);
ed_4F: bw -= COST(11, 2); Regs.R = uint8_t(A); bw &= ~int64_t(0xFFFFFF); NEXT(0, 0);
ed_57: A = Regs.I; F = (F & kFlagC) | kSZ53[A] | (IFF ? kFlagPV : 0); NEXT(11, 2);
ed_5F: bw -= COST(11, 2);
  A = (Regs.R & 0x80) | ((Regs.R + uint32_t(bw & 0xFFFFFF)) & 0x7F);
  F = (F & kFlagC) | kSZ53[A] | (IFF ? kFlagPV : 0);
  NEXT(0, 0);
ed_67: { uint32_t t = RD(HL); WR(HL, ((A << 4) | (t >> 4)) & 0xFF); A = (A & 0xF0) | (t & 0x0F);
    F = (F & kFlagC) | kSZ53P[A]; WZ = (HL + 1) & 0xFFFF; NEXT(20, 2); }
ed_6F: { uint32_t t = RD(HL); WR(HL, ((t << 4) | (A & 0x0F)) & 0xFF); A = (A & 0xF0) | (t >> 4);
    F = (F & kFlagC) | kSZ53P[A]; WZ = (HL + 1) & 0xFFFF; NEXT(20, 2); }
ed_A0: { uint32_t v = RD(HL); WR(DE, v); HL = (HL + 1) & 0xFFFF; DE = (DE + 1) & 0xFFFF; BC = (BC - 1) & 0xFFFF;
    uint32_t n = v + A; F = (F & (kFlagS | kFlagZ | kFlagC)) | (n & kFlagX) | ((n << 4) & kFlagY) | (BC ? kFlagPV : 0);
    NEXT(18, 2); }
ed_A8: { uint32_t v = RD(HL); WR(DE, v); HL = (HL - 1) & 0xFFFF; DE = (DE - 1) & 0xFFFF; BC = (BC - 1) & 0xFFFF;
    uint32_t n = v + A; F = (F & (kFlagS | kFlagZ | kFlagC)) | (n & kFlagX) | ((n << 4) & kFlagY) | (BC ? kFlagPV : 0);
    NEXT(18, 2); }
ed_A1: { uint32_t v = RD(HL), r = A - v, h = (A ^ v ^ r) & kFlagH, n = r - (h >> 4);
    HL = (HL + 1) & 0xFFFF; BC = (BC - 1) & 0xFFFF; WZ = (WZ + 1) & 0xFFFF;
    F = (F & kFlagC) | kFlagN | h | (kSZ53[r & 0xFF] & (kFlagS | kFlagZ)) | (n & kFlagX) | ((n << 4) & kFlagY) | (BC ? kFlagPV : 0);
    NEXT(18, 2); }
ed_A9: { uint32_t v = RD(HL), r = A - v, h = (A ^ v ^ r) & kFlagH, n = r - (h >> 4);
    HL = (HL - 1) & 0xFFFF; BC = (BC - 1) & 0xFFFF; WZ = (WZ - 1) & 0xFFFF;
    F = (F & kFlagC) | kFlagN | h | (kSZ53[r & 0xFF] & (kFlagS | kFlagZ)) | (n & kFlagX) | ((n << 4) & kFlagY) | (BC ? kFlagPV : 0);
    NEXT(18, 2); }
  // Block I/O: one iteration per execution; the repeating forms step back onto themselves while B != 0.
ed_A2: ed_B2: ed_AA: ed_BA: {
    const bool down = op & 0x08, repeat = op & 0x10;
    uint32_t v = PORT_IN(BC);
    WZ = (down ? BC - 1 : BC + 1) & 0xFFFF;
    WR(HL, v);
    HL = (down ? HL - 1 : HL + 1) & 0xFFFF;
    uint32_t k = v + ((down ? (BC & 0xFF) - 1 : (BC & 0xFF) + 1) & 0xFF);
    BC = (BC - 0x100) & 0xFFFF;
    BLOCK_IO_FLAGS(v, k);
    if (repeat && (BC >> 8)) { JUMP((PC16 - 2) & 0xFFFF); IO_NEXT(23, 2); }
    IO_NEXT(18, 2); }
ed_A3: ed_B3: ed_AB: ed_BB: {
    const bool down = op & 0x08, repeat = op & 0x10;
    BC = (BC - 0x100) & 0xFFFF;
    uint32_t v = RD(HL);
    PORT_OUT(BC, v);
    HL = (down ? HL - 1 : HL + 1) & 0xFFFF;
    WZ = (down ? BC - 1 : BC + 1) & 0xFFFF;
    uint32_t k = v + (HL & 0xFF);
    BLOCK_IO_FLAGS(v, k);
    if (repeat && (BC >> 8)) { JUMP((PC16 - 2) & 0xFFFF); IO_NEXT(23, 2); }
    IO_NEXT(18, 2); }
  // LDIR/LDDR: as many iterations as the rest of the slice allows, moved as one block within
  // one 8 KB page of source and destination.
ed_B0: ed_B8: {
    const bool down = op & 0x08;
    if (__builtin_expect(pm->Hooks[DE >> 13] & kHookMapperWrite, 0)) {
      // Into a mapper page: one iteration per execution, each store seen by the mapper.
      const uint32_t v = RD(HL);
      WR(DE, v);
      HL = (down ? HL - 1 : HL + 1) & 0xFFFF; DE = (down ? DE - 1 : DE + 1) & 0xFFFF; BC = (BC - 1) & 0xFFFF;
      const uint32_t s = v + A;
      F = (F & (kFlagS | kFlagZ | kFlagC)) | (s & kFlagX) | ((s << 4) & kFlagY) | (BC ? kFlagPV : 0);
      if (BC) { WZ = (PC16 - 1) & 0xFFFF; JUMP((PC16 - 2) & 0xFFFF); NEXT(23, 2); }
      NEXT(18, 2);
    }
    const int32_t left = std::max<int32_t>(int32_t(bw >> 24), 0);
    uint32_t n = uint32_t(left) / 23 + 1;
    n = std::min<uint32_t>(n, BC ? BC : 0x10000);
    if (!down) {
      n = std::min<uint32_t>(n, 0x2000 - (HL & 0x1FFF));
      n = std::min<uint32_t>(n, 0x2000 - (DE & 0x1FFF));
    } else {
      n = std::min<uint32_t>(n, (HL & 0x1FFF) + 1);
      n = std::min<uint32_t>(n, (DE & 0x1FFF) + 1);
    }
    const uint8_t* src = &RD(HL);
    uint8_t* dst = &pm->Write[DE >> 13][DE];
    const uintptr_t hs = reinterpret_cast<uintptr_t>(src), hd = reinterpret_cast<uintptr_t>(dst);
    uint32_t last;
    if (!down) {
      if (hd > hs && hd - hs < n) {  // destination inside the source run: byte-by-byte semantics
        if (dst == src + 1) std::memset(dst, *src, n);
        else for (uint32_t i = 0; i < n; ++i) dst[i] = src[i];
      } else {
        std::memmove(dst, src, n);
      }
      last = dst[n - 1];
      HL = (HL + n) & 0xFFFF; DE = (DE + n) & 0xFFFF;
    } else {
      if (hd < hs && hs - hd < n) {
        if (dst == src - 1) std::memset(dst - (n - 1), *src, n);
        else for (uint32_t i = 0; i < n; ++i) *(dst - i) = *(src - i);
      } else {
        std::memmove(dst - (n - 1), src - (n - 1), n);
      }
      last = *(dst - (n - 1));
      HL = (HL - n) & 0xFFFF; DE = (DE - n) & 0xFFFF;
    }
    BC = (BC - n) & 0xFFFF;
    uint32_t s = last + A;
    F = (F & (kFlagS | kFlagZ | kFlagC)) | (s & kFlagX) | ((s << 4) & kFlagY) | (BC ? kFlagPV : 0);
    if (BC) {
      WZ = (PC16 - 1) & 0xFFFF;
      JUMP((PC16 - 2) & 0xFFFF);
      NEXT(23 * n, 2 * n);
    }
    NEXT(23 * n - 5, 2 * n); }
  // CPIR/CPDR: the whole search in one go, charged as one iteration; R counts every iteration.
ed_B1: ed_B9: {
    const bool down = op & 0x08;
    uint32_t v, r, iters = 0;
    do {
      v = RD(HL);
      HL = (down ? HL - 1 : HL + 1) & 0xFFFF;
      BC = (BC - 1) & 0xFFFF;
      r = (A - v) & 0xFF;
      ++iters;
    } while (BC && r);
    uint32_t d = A - v, h = (A ^ v ^ d) & kFlagH, n = d - (h >> 4);
    F = (F & kFlagC) | kFlagN | h | (kSZ53[r] & (kFlagS | kFlagZ)) | (n & kFlagX) | ((n << 4) & kFlagY) | (BC ? kFlagPV : 0);
    WZ = (down ? WZ - iters : WZ + iters) & 0xFFFF;
    Regs.R = uint8_t((Regs.R & 0x80) | ((Regs.R + uint32_t(bw & 0xFFFFFF) + 2 * (iters - 1)) & 0x7F));
    bw &= ~int64_t(0xFFFFFF);
    NEXT(18, 2); }

  // ---- DD/FD (xyp points at IX or IY) -----------------------------------------------------
xy_nop:  // no index form: the prefix was a NOP and the byte runs as an ordinary opcode
  bw -= COST(5, 1);
  if (__builtin_expect(bw < 0, 0)) { pcp--; goto slice_end; }
  goto* kMain[op];
xy_09: ADD16(*xyp, BC); NEXT(17, 2);
xy_19: ADD16(*xyp, DE); NEXT(17, 2);
xy_29: ADD16(*xyp, *xyp); NEXT(17, 2);
xy_39: ADD16(*xyp, SP); NEXT(17, 2);
xy_21: { uint32_t t; IMM16(t); *xyp = uint16_t(t); NEXT(16, 2); }
xy_22: { uint32_t a; IMM16(a); WR(a, *xyp & 0xFF); WZ = (a + 1) & 0xFFFF; WR(WZ, *xyp >> 8); NEXT(22, 2); }
xy_2A: { uint32_t a; IMM16(a); WZ = (a + 1) & 0xFFFF; *xyp = uint16_t(RD(a) | (RD(WZ) << 8)); NEXT(22, 2); }
xy_23: *xyp = uint16_t(*xyp + 1); NEXT(12, 2);
xy_2B: *xyp = uint16_t(*xyp - 1); NEXT(12, 2);
xy_24: { uint32_t v = GET_XH; INC8(v); SET_XH(v); NEXT(10, 2); }
xy_25: { uint32_t v = GET_XH; DEC8(v); SET_XH(v); NEXT(10, 2); }
xy_26: SET_XH(*pcp++); NEXT(13, 2);
xy_2C: { uint32_t v = GET_XL; INC8(v); SET_XL(v); NEXT(10, 2); }
xy_2D: { uint32_t v = GET_XL; DEC8(v); SET_XL(v); NEXT(10, 2); }
xy_2E: SET_XL(*pcp++); NEXT(13, 2);
xy_34: { uint32_t a = INDEX_ADDR(), v = RD(a); INC8(v); WR(a, v); NEXT(25, 2); }
xy_35: { uint32_t a = INDEX_ADDR(), v = RD(a); DEC8(v); WR(a, v); NEXT(25, 2); }
xy_36: { uint32_t a = INDEX_ADDR(); WR(a, *pcp++); NEXT(21, 2); }
xy_E1: { uint32_t t; POP(t); *xyp = uint16_t(t); NEXT(16, 2); }
xy_E5: PUSH(*xyp); NEXT(17, 2);
xy_E3: { uint32_t s1 = (SP + 1) & 0xFFFF, t = RD(SP) | (RD(s1) << 8); WR(SP, *xyp & 0xFF); WR(s1, *xyp >> 8);
    *xyp = uint16_t(t); WZ = t; NEXT(25, 2); }
xy_E9: JUMP(*xyp); NEXT(10, 2);
xy_F9: SP = *xyp; NEXT(12, 2);
xy_CB: {
    int32_t d = int8_t(pcp[0]);
    op = pcp[1];
    pcp += 2;
    ixa = (uint32_t(*xyp) + uint32_t(d)) & 0xFFFF;
    WZ = ixa;
    goto* kXYCB[op >> 3]; }

  // ---- generated families -----------------------------------------------------------------
#include "emulator/cpu/Z80Families.inc"
  // clang-format on
}

// clang-format off
#undef COST
#undef PC16
#undef SET_PC_STATE
#undef JUMP
#undef EDGE
#undef RD
#undef WR
#undef IMM16
#undef NEXT
#undef IO_NEXT
#undef FETCH_PREFIXED
// clang-format on

int Z80Core::ExecuteOne() {
  const int32_t saved = Budget;
  const uint64_t before = TStates;
  Budget = 0;
  RunSlice();
  Budget = saved;
  return int(TStates - before);
}

void Z80Core::AcceptInterrupt() {
  if (Halted) {
    Regs.PC = uint16_t(Regs.PC + 1);
    Halted = 0;
  }
  IFF = 0;
  EIPending = 0;
  Regs.SP = uint16_t(Regs.SP - 1);
  Map->Poke(Regs.SP, uint8_t(Regs.PC >> 8));
  Regs.SP = uint16_t(Regs.SP - 1);
  Map->Poke(Regs.SP, uint8_t(Regs.PC));
  int cost;
  if (IM == 2) {
    const uint16_t vector = uint16_t((Regs.I << 8) | 0xFE);
    Regs.PC = uint16_t(Map->Peek(vector) | (Map->Peek(uint16_t(vector + 1)) << 8));
    cost = kZ80InterruptIM2TStates;
  } else {
    Regs.PC = 0x0038;
    cost = kZ80InterruptTStates;
  }
  MEMPTR = Regs.PC;
  Regs.R = uint8_t((Regs.R & 0x80) | ((Regs.R + 1) & 0x7F));
  Budget -= cost;
  TStates += uint64_t(cost);
}

void Z80Core::ResumeAfterEI() {
  Budget += SavedBudget;
  SavedBudget = 0;
  EIPending = 0;
}

void Z80Core::RequestInterruptAfterNext() {
  FEventAfterNext = 1;
}

void Z80Core::Reset(bool clearRegisters) {
  if (clearRegisters) {
    Regs = Z80Registers{};
    IM = 0;
    MEMPTR = 0;
  }
  Regs.PC = 0;
  IFF = 0;
  Halted = 0;
  EIPending = 0;
  FEventAfterNext = 0;
}

}  // namespace velmox
