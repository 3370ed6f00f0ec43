#pragma once
// The emulated MSX as the windows drive it: the machine with its video chip and scanline loop,
// real-time pacing, the sound output and the keys. Everything runs on the thread that calls Step,
// between the window system's events, so the picture the window takes is always a whole frame.
#include <cstdint>
#include <string>

#include "emulator/disk/DiskDrives.h"
#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ArchiveTool.h"
#include "emulator/shell/KeyRepeat.h"
#include "emulator/shell/Pacer.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/shell/VelmoxOptions.h"
#include "emulator/video/VDP.h"

namespace velmox {

// The sound device: 8-bit mono samples queued for playback.
class IAudioOut {
 public:
  virtual ~IAudioOut() = default;
  // Opens the output at rate, halving it at most twice when refused; returns the rate opened, or 0
  // when there is no device (emulation then paces by the clock).
  virtual uint32_t Open(uint32_t rate) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void Queue(const uint8_t* samples, size_t count) = 0;
  virtual size_t QueuedSamples() const = 0;
};

class TEmulator {
 public:
  // Sound chunks queued beyond this are dropped (speeds above real time).
  static constexpr double kMaxQueuedChunks = 100;

  // audio may be null (no sound device at all).
  TEmulator(const IPaceClock& clock, IAudioOut* audio);
  TEmulator(const TEmulator&) = delete;
  TEmulator& operator=(const TEmulator&) = delete;

  TMSXMachine Machine;
  TVDP VDP;
  TScanlineLoop Loop;
  TPacer Pacer;
  TKeyRepeat Keys;
  // The disk drives as the user handles them, with the archivers they run.
  TProcessArchiveTool Archiver;
  TDiskDrives Drives{Machine.FDC, Archiver};

  // Takes the setup over: the machine's part (a different family, charset, key table or RAM size
  // reloads the system ROMs and resets), speed, monitor type, sound and key repeat. base brings
  // the folders. False with a message when the ROMs cannot be loaded.
  bool ApplyOptions(const TVelmoxOptions& options, const TMachineConfig& base, std::string* error);
  // Power-up state; the interrupt rate chosen in the setup takes effect here.
  void Reset();

  // Emulation mode (the sound output is open while it lasts) and debug mode.
  bool Running() const { return FRunning; }
  void Start();
  void Stop();
  // Runs whole frames until pacing asks for a wait, the CPU stops, or budgetMicros of host time
  // have passed. Returns the microseconds to wait before the next call (0: call again at once), or
  // -1 when emulation stopped (a stop request: breakpoint, HALT with interrupts off, ...).
  int64_t Step(int64_t budgetMicros);

  // Keys from the host (already turned into MSX keys).
  void KeyDown(TMSXKey key);
  void KeyUp(TMSXKey key);
  void ReleaseKeys();
  void SetWhoosh(bool on);

  // A disk controller command was issued: with "Disk Delays" at "Fast/None" the next frames run
  // without pacing.
  void DiskCommandIssued();

  // Whether the sound output is playing (false: no device, mode None, or stopped).
  bool SoundOpen() const { return FAudio && FAudio->IsOpen(); }
  uint32_t SoundRate() const { return FSoundRate; }
  // Frames drawn since the window last took the picture.
  bool TakeNewFrame();
  // Counters for the performance indicator.
  uint64_t Frames() const { return Loop.Frames(); }
  uint64_t DisplayedFrames() const { return Loop.DisplayedFrames(); }
  uint64_t EmulatedTStates() const { return Loop.LineTStates(); }

  // The pacing clock's time.
  int64_t NowMicros() const { return FClock.NowMicros(); }

  // The RTC storage changed and could not be written when emulation stopped (empty: fine).
  const std::string& RTCError() const { return FRTCError; }

 private:
  void OpenSound();
  void CloseSound();
  double QueuedChunks() const;

  const IPaceClock& FClock;
  IAudioOut* FAudio;
  bool FRunning = false;
  uint32_t FSoundRate = 0;
  bool FBootFast = true;
  bool FDiskFast = true;
  uint64_t FTakenFrames = 0;
  std::string FRTCError;
};

}  // namespace velmox
