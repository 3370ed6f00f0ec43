#pragma once
// The programmable sound generator: three square-wave tone channels, one noise generator and one
// envelope generator, plus the key click of the peripheral interface. Register writes are only
// stored (with their time inside the current chunk); the samples of a whole chunk of 52 scanlines
// are synthesised at once when the scanline loop ends the chunk.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmox {

enum class TSoundOutputMode : uint8_t { None = 0, Adlib = 1, Digital = 2 };

class TPSG {
 public:
  // One chunk of emulated time: 52 scanlines of 228 T-states.
  static constexpr uint32_t kChunkTStates = 52 * 228;
  static constexpr uint32_t kCpuClock = 3579545;  // T-states per second
  // The generators advance once every 16 T-states (PSG clock / 8, 223 721.56 Hz): the tone
  // output toggles after "period" such ticks, which gives the data sheet's f = clock / (16 TP).
  static constexpr uint32_t kTStatesPerTick = 16;

  TPSG();

  void Reset();

  // Port A0h: the index keeps its low 4 bits.
  void WriteIndex(uint8_t value) { FIndex = value & 0x0F; }
  uint8_t Index() const { return FIndex; }
  // Port A1h: writes the indexed register.
  void WriteData(uint8_t value);
  // Port A2h: reads the indexed register; register 14 reads the joystick port chosen by
  // register 15 bit 6 through ReadJoystick.
  uint8_t ReadData() const;

  uint8_t Register(int reg) const { return FRegs[reg & 15]; }
  // Stores a register without timing (snapshot restore, debugger edits).
  void SetRegister(int reg, uint8_t value);

  // Port AAh bit 7.
  void SetKeyClick(bool on);
  bool KeyClick() const { return FKeyClick; }

  void SetOutputMode(TSoundOutputMode mode) { FMode = mode; }
  TSoundOutputMode OutputMode() const { return FMode; }
  // 11025, 22050 or 44100 (any rate from 1000 to 192000 is accepted).
  void SetSampleRate(uint32_t rate);
  uint32_t SampleRate() const { return FRate; }
  // "Sound Mixer Volume": 0-15; 16 ("Don't change") plays at full level.
  void SetMasterVolume(int level);
  int MasterVolume() const { return FMaster; }

  // T-states elapsed since the current chunk began; set by the scanline loop. Without it every
  // write takes effect at the start of the chunk it falls in.
  std::function<uint32_t()> ChunkClock;
  // Register 14's source: the state of joystick port 0 (A) or 1 (B).
  std::function<uint8_t(int port)> ReadJoystick;

  // Synthesises the chunk that has just ended (tstates of emulated time) into unsigned 8-bit mono
  // samples and returns them. The number of samples follows the rate; fractions carry over so the
  // long-run rate is exact. Mode None produces no samples.
  const std::vector<uint8_t>& EndChunk(uint32_t tstates = kChunkTStates);
  const std::vector<uint8_t>& LastChunk() const { return FSamples; }

  // The I/O map's register names ("0 Freq.A.lo" ... "F Joy.ctrl").
  static const char* RegisterName(int reg);
  // Rate of a "Sound Desired Sample Rate" choice (0 low, 1 medium, 2 high).
  static uint32_t RateOfChoice(int choice);

 private:
  struct TEvent {
    uint32_t Tick;
    uint8_t Reg;  // 0-15, or 16 for the key click
    uint8_t Value;
  };

  void ApplyRegister(int reg, uint8_t value);
  void ApplyEvent(const TEvent& e);
  int Level() const;
  void RestartEnvelope();
  void StepEnvelope();
  void Record(uint8_t reg, uint8_t value);
  uint32_t NowTick() const;

  std::array<uint8_t, 16> FRegs{};
  uint8_t FIndex = 0;
  bool FKeyClick = false;
  TSoundOutputMode FMode = TSoundOutputMode::Digital;
  uint32_t FRate = 44100;
  int FMaster = 12;

  // Synthesis state (follows the registers as the chunk is played back).
  std::array<uint8_t, 16> FSynth{};
  bool FSynthClick = false;
  std::array<uint32_t, 3> FToneCount{};
  std::array<uint8_t, 3> FToneOut{};
  uint32_t FNoiseCount = 0;
  uint32_t FNoiseShift = 1;
  uint32_t FEnvCount = 0;
  int FEnvStep = 15;
  uint8_t FEnvAttack = 0;
  bool FEnvHold = false, FEnvAlternate = false, FEnvHolding = false;

  uint32_t FTStateCarry = 0;  // T-states of the last chunk not yet turned into ticks
  uint64_t FRateAcc = 0;      // sample clock position in units of 1 / (16 * kCpuClock) s
  int64_t FSampleSum = 0;
  uint32_t FSampleTicks = 0;

  std::vector<TEvent> FEvents;
  std::vector<uint8_t> FSamples;
};

}  // namespace velmox
