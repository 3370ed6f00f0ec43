#include "emulator/sound/PSG.h"

#include <algorithm>
#include <cmath>

namespace velmox {

namespace {

// Output levels in 1/256 of an 8-bit step: a channel at full volume and full master level swings
// 36 steps, so three channels plus the key click stay inside the 127 steps above the midpoint.
constexpr int kChannelMax = 36 * 256;
constexpr int kClickLevel = 18 * 256;

// The data sheet's logarithmic DAC: every step down halves the power (3 dB), level 0 is silent.
const std::array<int, 16> kVolume = [] {
  std::array<int, 16> t{};
  for (int n = 1; n < 16; ++n) t[n] = int(std::lround(kChannelMax * std::pow(2.0, (n - 15) / 2.0)));
  return t;
}();

// Bits each register keeps.
constexpr std::array<uint8_t, 16> kRegMask = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                              0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

}  // namespace

TPSG::TPSG() {
  Reset();
}

void TPSG::Reset() {
  FRegs.fill(0);  // the chip's reset line clears every register
  FIndex = 0;
  FKeyClick = false;
  FSynth = FRegs;
  FSynthClick = false;
  FToneCount.fill(0);
  FToneOut.fill(0);
  FNoiseCount = 0;
  FNoiseShift = 1;
  FEnvCount = 0;
  RestartEnvelope();
  FEvents.clear();
  FTStateCarry = 0;
  FRateAcc = 0;
  FSampleSum = 0;
  FSampleTicks = 0;
}

uint32_t TPSG::NowTick() const {
  return ChunkClock ? (ChunkClock() + FTStateCarry) / kTStatesPerTick : 0;
}

void TPSG::Record(uint8_t reg, uint8_t value) {
  if (FMode == TSoundOutputMode::None) {
    // Nothing is synthesised: keep the synthesis state current so that switching modes later
    // starts from the right registers.
    if (reg == 16)
      FSynthClick = value != 0;
    else
      ApplyRegister(reg, value);
    return;
  }
  // Bounded: a program hammering the ports within one chunk cannot grow this without limit.
  if (FEvents.size() >= 65536) return;
  FEvents.push_back({NowTick(), reg, value});
}

void TPSG::WriteData(uint8_t value) {
  value &= kRegMask[FIndex];
  FRegs[FIndex] = value;
  Record(FIndex, value);
}

void TPSG::SetRegister(int reg, uint8_t value) {
  reg &= 15;
  value &= kRegMask[reg];
  FRegs[reg] = value;
  ApplyRegister(reg, value);
}

uint8_t TPSG::ReadData() const {
  if (FIndex == 14 && ReadJoystick) return ReadJoystick((FRegs[15] >> 6) & 1);
  return FRegs[FIndex];
}

void TPSG::SetKeyClick(bool on) {
  if (on == FKeyClick) return;
  FKeyClick = on;
  Record(16, on ? 1 : 0);
}

void TPSG::SetSampleRate(uint32_t rate) {
  FRate = std::clamp<uint32_t>(rate, 1000, 192000);
  FRateAcc = 0;
}

void TPSG::SetMasterVolume(int level) {
  FMaster = std::clamp(level, 0, 16);
}

uint32_t TPSG::RateOfChoice(int choice) {
  switch (choice) {
    case 0:
      return 11025;
    case 1:
      return 22050;
    default:
      return 44100;
  }
}

const char* TPSG::RegisterName(int reg) {
  static const char* const kNames[16] = {"0 Freq.A.lo", "1 Freq.A.hi", "2 Freq.B.lo", "3 Freq.B.hi",
                                         "4 Freq.C.lo", "5 Freq.C.hi", "6 Freq.dish", "7 Ctrl",
                                         "8 Vol.A",     "9 Vol.B",     "A Vol.C",     "B Freq.h.lo",
                                         "C Freq.h.hi", "D Huell",     "E Joy.data",  "F Joy.ctrl"};
  return kNames[reg & 15];
}

void TPSG::ApplyRegister(int reg, uint8_t value) {
  FSynth[reg] = value;
  if (reg == 13) RestartEnvelope();  // any write restarts the envelope, even the same shape
}

void TPSG::RestartEnvelope() {
  const uint8_t shape = FSynth[13];
  FEnvAttack = (shape & 0x04) ? 0x0F : 0x00;
  if (!(shape & 0x08)) {
    // Without "continue" the shape ends at level 0 after one cycle: the same as holding with
    // the attack alternated once for the rising forms.
    FEnvHold = true;
    FEnvAlternate = FEnvAttack != 0;
  } else {
    FEnvHold = shape & 0x01;
    FEnvAlternate = shape & 0x02;
  }
  FEnvStep = 15;
  FEnvHolding = false;
  FEnvCount = 0;
}

void TPSG::StepEnvelope() {
  if (FEnvHolding) return;
  if (--FEnvStep >= 0) return;
  if (FEnvHold) {
    if (FEnvAlternate) FEnvAttack ^= 0x0F;
    FEnvHolding = true;
    FEnvStep = 0;
  } else {
    if (FEnvAlternate) FEnvAttack ^= 0x0F;
    FEnvStep = 15;
  }
}

int TPSG::Level() const {
  const int envLevel = (FEnvStep ^ FEnvAttack) & 0x0F;
  const uint8_t mixer = FSynth[7];
  const int noise = FNoiseShift & 1;
  int out = 0;
  for (int ch = 0; ch < 3; ++ch) {
    // A disabled generator holds the channel's input high, so a channel with both disabled
    // outputs its volume as a constant level (the way programs play samples on this chip).
    const int tone = FToneOut[ch] | ((mixer >> ch) & 1);
    const int nz = noise | ((mixer >> (ch + 3)) & 1);
    if (tone & nz) {
      const uint8_t vol = FSynth[8 + ch];
      out += kVolume[(vol & 0x10) ? envLevel : (vol & 0x0F)];
    }
  }
  if (FSynthClick) out += kClickLevel;
  return out;
}

void TPSG::ApplyEvent(const TEvent& e) {
  if (e.Reg == 16)
    FSynthClick = e.Value != 0;
  else
    ApplyRegister(e.Reg, e.Value);
}

const std::vector<uint8_t>& TPSG::EndChunk(uint32_t tstates) {
  FSamples.clear();
  if (FMode == TSoundOutputMode::None) {
    FEvents.clear();
    return FSamples;
  }
  const uint32_t total = tstates + FTStateCarry;
  const uint32_t ticks = total / kTStatesPerTick;
  FTStateCarry = total % kTStatesPerTick;

  // Writes stamped past the chunk's end (a clock that overran) take effect at its end.
  std::stable_sort(FEvents.begin(), FEvents.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  size_t next = 0;
  const uint64_t threshold = uint64_t(kCpuClock);
  const uint64_t step = uint64_t(FRate) * kTStatesPerTick;
  FSamples.reserve(size_t(uint64_t(ticks) * step / threshold) + 2);
  const int master = FMaster > 15 ? 15 : FMaster;

  // The generators' outputs only change when a counter runs out, so the chunk is played in spans
  // of constant output between such moments (and register writes and sample boundaries). The
  // result is the same as stepping every tick.
  uint32_t t = 0;
  while (t < ticks) {
    while (next < FEvents.size() && FEvents[next].Tick <= t) ApplyEvent(FEvents[next++]);
    uint32_t span = ticks - t;
    if (next < FEvents.size()) span = std::min(span, FEvents[next].Tick - t);

    uint32_t tonePeriod[3];
    for (int ch = 0; ch < 3; ++ch) {
      const uint32_t period = std::max<uint32_t>(1, FSynth[ch * 2] | ((FSynth[ch * 2 + 1] & 0x0F) << 8));
      tonePeriod[ch] = period;
      span = std::min(span, FToneCount[ch] < period ? period - FToneCount[ch] : 1);
    }
    const uint32_t noisePeriod = 2 * std::max<uint32_t>(1, FSynth[6] & 0x1F);
    span = std::min(span, FNoiseCount < noisePeriod ? noisePeriod - FNoiseCount : 1);
    const uint32_t envPeriod = 2 * std::max<uint32_t>(1, FSynth[11] | (FSynth[12] << 8));
    if (!FEnvHolding) span = std::min(span, FEnvCount < envPeriod ? envPeriod - FEnvCount : 1);
    const uint32_t toSample = uint32_t((threshold - FRateAcc + step - 1) / step);
    span = std::max<uint32_t>(1, std::min(span, toSample));

    FSampleSum += int64_t(Level()) * span;
    FSampleTicks += span;
    // The counters that ran out change the outputs from the next span on.
    for (int ch = 0; ch < 3; ++ch) {
      FToneCount[ch] += span;
      if (FToneCount[ch] >= tonePeriod[ch]) {
        FToneCount[ch] = 0;
        FToneOut[ch] ^= 1;
      }
    }
    FNoiseCount += span;
    if (FNoiseCount >= noisePeriod) {
      // A 17-bit shift register (taps 0 and 3) clocked at half the tone rate.
      FNoiseCount = 0;
      const uint32_t bit = (FNoiseShift ^ (FNoiseShift >> 3)) & 1;
      FNoiseShift = (FNoiseShift >> 1) | (bit << 16);
    }
    if (!FEnvHolding) {
      FEnvCount += span;
      if (FEnvCount >= envPeriod) {
        FEnvCount = 0;
        StepEnvelope();
      }
    }
    FRateAcc += step * span;
    if (FRateAcc >= threshold) {
      FRateAcc -= threshold;
      const int64_t level = FSampleSum * master / (int64_t(FSampleTicks) * 15 * 256);
      FSamples.push_back(uint8_t(std::clamp<int64_t>(128 + level, 0, 255)));
      FSampleSum = 0;
      FSampleTicks = 0;
    }
    t += span;
  }
  for (; next < FEvents.size(); ++next) ApplyEvent(FEvents[next]);
  FEvents.clear();
  return FSamples;
}

}  // namespace velmox
