#include "emulator/shell/ScanlineLoop.h"

#include <algorithm>

namespace velmox {

TScanlineLoop::TScanlineLoop(TMSXMachine& machine, TVDP& vdp) : FMachine(machine), FVDP(vdp) {
  FVDP.HookCtx = this;
  FVDP.InterruptEnabled = VideoInterruptEnabled;
  FVDP.LineTStatesLeft = LineTStatesLeft;
  FVDP.IllegalAccess = IllegalVideoAccess;
  FMachine.CPU.Interrupt = {InterruptLine, this};
  FMachine.PSG.ChunkClock = [this] { return uint32_t(FChunkLine * kLineTStates); };
  FMachine.AddResetHandler([this] {
    const TMachineConfig& config = FMachine.Config();
    FVDP.SetMSX2(config.Family != TMSXFamily::MSX1);
    FVDP.Reset();
    FVDP.InstallPorts(FMachine.In, FMachine.Out);
    if (!FVDP.IsMSX2()) {
      FMachine.SetDefaultPort(0x9A);
      FMachine.SetDefaultPort(0x9B);
    }
    FLine = 0;
    FChunkLine = 0;
    FStatusPolls = 0;
    FDisplayNext = true;
  });
  // The machine may have been reset before we were bound.
  FVDP.SetMSX2(FMachine.Config().Family != TMSXFamily::MSX1);
  FVDP.Reset();
  FVDP.InstallPorts(FMachine.In, FMachine.Out);
  if (!FVDP.IsMSX2()) {
    FMachine.SetDefaultPort(0x9A);
    FMachine.SetDefaultPort(0x9B);
  }
  FMachine.CPU.Budget = CurrentLineLength();
}

void TScanlineLoop::VideoInterruptEnabled(void* ctx) {
  auto* self = static_cast<TScanlineLoop*>(ctx);
  if (self->FMachine.CPU.IFF) self->FMachine.CPU.RequestInterruptAfterNext();
}

// Undefined commands and status registers follow the machine's illegal-port rule.
void TScanlineLoop::IllegalVideoAccess(void* ctx) {
  auto* self = static_cast<TScanlineLoop*>(ctx);
  if (self->FMachine.Config().IllegalIO == TIllegalIO::Halt) self->FMachine.CPU.StopRequest = 1;
}

bool TScanlineLoop::InterruptLine(void* ctx) {
  return static_cast<TScanlineLoop*>(ctx)->FVDP.InterruptPending();
}

// The CPU keeps its budget in registers during a slice, so the position inside the line is not
// known while a port is read. Programs that poll the horizontal retrace flag see it come on after
// a few reads in the same line, which lets their wait loops move on as on the real machine.
int32_t TScanlineLoop::LineTStatesLeft(void* ctx) {
  auto* self = static_cast<TScanlineLoop*>(ctx);
  ++self->FStatusPolls;
  return self->CurrentLineLength() - self->FStatusPolls * 32;
}

TScanlineLoop::TExit TScanlineLoop::Run(uint64_t maxFrames) {
  Z80Core& cpu = FMachine.CPU;
  const uint64_t stopAt = maxFrames ? FFrames + maxFrames : 0;
  for (;;) {
    cpu.RunSlice();
    if (cpu.StopRequest) {
      if (cpu.ResetRequest) {
        // Reset and restart at PC 0 without leaving.
        cpu.ResetRequest = 0;
        cpu.StopRequest = 0;
        FMachine.ResetMachine();
        cpu.Budget = CurrentLineLength();
        continue;
      }
      return TExit::StopRequest;
    }
    if (cpu.EIPending) {
      // The instruction after EI has run: take the interrupt if it is still enabled and pending.
      cpu.ResumeAfterEI();
      if (cpu.IFF && FVDP.InterruptPending()) cpu.AcceptInterrupt();
      continue;
    }
    EndLine();
    if (FFrameEnded) {
      FFrameEnded = false;
      if (stopAt && FFrames >= stopAt) return TExit::FrameLimit;
    }
  }
}

void TScanlineLoop::EndLine() {
  if (++FChunkLine == kChunkLines) {
    FChunkLine = 0;
    FChunksAhead = std::min(FChunksAhead + 1, kMaxChunksAhead);
    const std::vector<uint8_t>& samples = FMachine.PSG.EndChunk(kChunkLines * kLineTStates);
    if (OnSoundChunk && !samples.empty()) OnSoundChunk(samples);
  }
  if (++FLine >= FVDP.LinesPerFrame()) FLine = 0;
  FStatusPolls = 0;
  FVDP.SetLine(FLine);
  if (FLine == FVDP.FrameInterruptLine()) {
    FVDP.FrameInterrupt();
    FLastFrameTStates = FMachine.CPU.TStates;
    FrameEnd();
  }
  StartLine();
}

void TScanlineLoop::StartLine() {
  Z80Core& cpu = FMachine.CPU;
  ++FLineSerial;
  const int length = CurrentLineLength();
  FLineTStates += uint64_t(length);
  cpu.Budget += length;
  if (cpu.IFF && FVDP.InterruptPending()) cpu.AcceptInterrupt();
}

void TScanlineLoop::FrameEnd() {
  ++FFrames;
  FFrameEnded = true;
  if (!(FFrames & 1)) FMachine.Joysticks.Poll();
  if (FDisplayNext) {
    FVDP.RenderFrame();
    ++FDisplayed;
  }
  const bool behind = Pace ? Pace() : false;
  FDisplayNext = FrameSkip.NextDisplayed(behind);
  if (OnFrameEnd) OnFrameEnd(FFrames);
}

TSnapshotTiming TScanlineLoop::Timing() const {
  return {FLine, FChunkLine, int(FLineSerial & 3), FDisplayNext};
}

void TScanlineLoop::SetTiming(const TSnapshotTiming& t) {
  FLine = std::clamp(t.Line, 0, FVDP.LinesPerFrame() - 1);
  FChunkLine = std::clamp(t.ChunkLine, 0, kChunkLines - 1);
  FLineSerial = (FLineSerial & ~uint64_t(3)) | uint64_t(t.LinePhase & 3);
  FDisplayNext = t.DisplayNext;
  FStatusPolls = 0;
}

}  // namespace velmox
