#pragma once
// The scanline loop: runs the CPU one video line at a time, counts lines, raises the video chip's
// line and frame interrupts, ends a sound chunk every 52 lines and ends the frame (render, frame
// skipping). Real-time pacing is a hook the windowed shell fills; headless runs leave it empty
// and run as fast as the host allows.
#include <cstdint>
#include <functional>
#include <vector>

#include "emulator/machine/MSXMachine.h"
#include "emulator/snapshot/Snapshot.h"
#include "emulator/video/FrameSkip.h"
#include "emulator/video/VDP.h"

namespace velmox {

class TScanlineLoop {
 public:
  static constexpr int kLineTStates = 228;
  static constexpr int kChunkLines = 52;
  static constexpr int kMaxChunksAhead = 100;

  // Why Run returned.
  enum class TExit { StopRequest, FrameLimit };

  // Binds the video chip to the machine: its ports, its reset, its interrupt line. The loop
  // registers a reset handler with the machine, so it must live as long as the machine is used.
  TScanlineLoop(TMSXMachine& machine, TVDP& vdp);
  TScanlineLoop(const TScanlineLoop&) = delete;
  TScanlineLoop& operator=(const TScanlineLoop&) = delete;

  // Runs until the CPU's stop request is set, or until maxFrames more frames have ended
  // (0: no limit). The state of the current line is kept between calls.
  TExit Run(uint64_t maxFrames = 0);

  // Called at every frame end after rendering (frame number counted from 1).
  std::function<void(uint64_t frame)> OnFrameEnd;
  // Real-time pacing at the frame end (the windowed shell); returns whether emulation is behind.
  std::function<bool()> Pace;
  // The samples of each finished 52-line chunk.
  std::function<void(const std::vector<uint8_t>&)> OnSoundChunk;

  TFrameSkip FrameSkip;

  int Line() const { return FLine; }
  uint64_t Frames() const { return FFrames; }
  uint64_t DisplayedFrames() const { return FDisplayed; }
  // Chunks of 52 lines emulated ahead of real time (the pacing timer lowers it).
  int ChunksAhead() const { return FChunksAhead; }
  void SetChunksAhead(int n) { FChunksAhead = n; }
  // Emulated T-states handed to the CPU as line budgets so far.
  uint64_t LineTStates() const { return FLineTStates; }
  // The CPU T-states at the most recent frame interrupt.
  uint64_t LastFrameTStates() const { return FLastFrameTStates; }
  // Length of the current line: 228 T-states, one less on every fourth line.
  int CurrentLineLength() const { return (FLineSerial & 3) == 3 ? kLineTStates - 1 : kLineTStates; }

  // Where the loop stands inside the frame (snapshots keep it).
  TSnapshotTiming Timing() const;
  void SetTiming(const TSnapshotTiming& timing);

 private:
  void EndLine();
  void FrameEnd();
  void StartLine();
  static void VideoInterruptEnabled(void* ctx);
  static bool InterruptLine(void* ctx);
  static void IllegalVideoAccess(void* ctx);
  static int32_t LineTStatesLeft(void* ctx);

  TMSXMachine& FMachine;
  TVDP& FVDP;
  int FLine = 0;
  int FChunkLine = 0;
  uint64_t FLineSerial = 0;
  uint64_t FFrames = 0;
  uint64_t FDisplayed = 0;
  uint64_t FLineTStates = 0;
  uint64_t FLastFrameTStates = 0;
  int FChunksAhead = 0;
  bool FDisplayNext = true;
  bool FFrameEnded = false;
  int FStatusPolls = 0;
};

}  // namespace velmox
