// The scanline loop with the real CPU, machine and video chip: small programs in RAM (all four
// pages switched to slot 3) show line lengths, frame and line interrupts, EI-pending acceptance,
// sound chunks, the reset request and frame skipping.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/video/VDP.h"

using namespace velmox;

namespace {

struct TRig {
  explicit TRig(bool rate50 = false, TSoundOutputMode sound = TSoundOutputMode::None) {
    TMachineConfig config;
    config.ProgramFolder = "/nonexistent/";
    config.SoundMode = sound;
    config.JoystickA = config.JoystickB = TJoystickMode::Off;
    machine.SetConfig(config);
    machine.PSG.SetOutputMode(sound);
    vdp.SetRate50(rate50);
    loop = std::make_unique<TScanlineLoop>(machine, vdp);
    machine.ResetMachine();
    machine.WriteSlotRegister(0xFF);  // RAM everywhere
  }
  void Load(uint16_t address, const std::vector<uint8_t>& code) {
    for (size_t i = 0; i < code.size(); ++i) machine.Poke(uint16_t(address + i), code[i]);
  }
  uint8_t Peek(uint16_t a) const { return machine.Peek(a); }
  TMSXMachine machine;
  TVDP vdp;
  std::unique_ptr<TScanlineLoop> loop;
};

// Interrupt handler for IM 1 that counts into C000h and acknowledges the flag of status register
// S#n (R#15 = n, read, R#15 = 0).
std::vector<uint8_t> CountingHandler(uint8_t status) {
  return {0xF5, 0xE5,                 // PUSH AF, PUSH HL
          0x3E, status, 0xD3, 0x99,   // LD A,n : OUT (99h),A
          0x3E, 0x8F,   0xD3, 0x99,   // R#15 = n
          0xDB, 0x99,                 // IN A,(99h)
          0xAF, 0xD3,   0x99,         // XOR A : OUT (99h),A
          0x3E, 0x8F,   0xD3, 0x99,   // R#15 = 0
          0x21, 0x00,   0xC0, 0x34,   // LD HL,C000h : INC (HL)
          0xE1, 0xF1,   0xFB, 0xC9};  // POP HL, POP AF, EI, RET
}

}  // namespace

TEST(ScanlineLoop, FrameInterruptEvery262LinesOf228LessOneEveryFourthLine) {
  TRig rig;
  rig.Load(0, {0xF3, 0x18, 0xFE});  // DI : JR $
  std::vector<uint64_t> at;
  rig.loop->OnFrameEnd = [&](uint64_t) { at.push_back(rig.loop->LastFrameTStates()); };
  ASSERT_EQ(rig.loop->Run(9), TScanlineLoop::TExit::FrameLimit);
  ASSERT_EQ(at.size(), 9u);
  // One frame: 262 lines, 65 or 66 of them a T-state shorter; a JR may overrun by up to 12.
  const int64_t one = int64_t(at[2] - at[1]);
  EXPECT_GE(one, 262 * 228 - 66 - 12);
  EXPECT_LE(one, 262 * 228 - 65 + 12);
  // Four frames hold exactly 262 shortened lines.
  const int64_t four = int64_t(at[8] - at[4]);
  EXPECT_NEAR(double(four), double(4 * 262 * 228 - 262), 12.0);
  EXPECT_EQ(rig.loop->Frames(), 9u);
}

TEST(ScanlineLoop, FiftyHertzFramesHave313Lines) {
  TRig rig(true);
  rig.Load(0, {0xF3, 0x18, 0xFE});
  std::vector<uint64_t> at;
  rig.loop->OnFrameEnd = [&](uint64_t) { at.push_back(rig.loop->LastFrameTStates()); };
  rig.loop->Run(6);
  EXPECT_NEAR(double(at[5] - at[1]), double(4 * 313 * 228 - 313), 12.0);
}

TEST(ScanlineLoop, OneFrameInterruptPerFrameWithHalt) {
  TRig rig;
  rig.Load(0, {0x31, 0x00, 0xF0, 0xED, 0x56, 0xFB, 0x76, 0x18, 0xFD});  // LD SP : IM 1 : EI : HALT : JR
  rig.Load(0x38, CountingHandler(0));
  rig.loop->Run(10);
  // The run ends at the tenth frame interrupt: accepted, its handler not yet run.
  EXPECT_EQ(rig.Peek(0xC000), 9);
  EXPECT_EQ(rig.machine.CPU.Regs.PC, 0x38);
  rig.loop->Run(1);
  EXPECT_EQ(rig.Peek(0xC000), 10);
}

TEST(ScanlineLoop, LineInterruptOncePerFrameAndNotPastTheLastLine) {
  for (const auto& [line, expected] : {std::pair{100, 10}, std::pair{250, 0}}) {
    TRig rig;
    rig.Load(0, {0xF3, 0x31, 0x00, 0xF0, 0xED, 0x56,                    // DI, LD SP,F000h, IM 1
                 0x21, 0x60, 0x00, 0x0E, 0x99, 0x06, 0x06, 0xED, 0xB3,  // OTIR the table
                 0xFB, 0x76, 0x18, 0xFD});                              // EI : HALT : JR
    rig.Load(0x38, CountingHandler(1));
    // R#1 = 00h (no frame interrupt), R#0 = 10h (line interrupt), R#19 = line.
    rig.Load(0x60, {0x00, 0x81, 0x10, 0x80, uint8_t(line), 0x93});
    rig.loop->Run(10);
    EXPECT_EQ(rig.Peek(0xC000), expected) << "R#19 = " << line;
  }
}

TEST(ScanlineLoop, InterruptPendingAtEiIsTakenAfterTheNextInstructionUnlessItIsDi) {
  for (const bool di : {false, true}) {
    TRig rig;
    rig.Load(0, {0xF3, 0x31, 0x00, 0xF0, 0xED, 0x56,  // DI, LD SP,F000h, IM 1
                 0x3A, 0x01, 0xC0, 0xB7, 0x28, 0xFA,  // wait until C001h is set
                 0xFB, uint8_t(di ? 0xF3 : 0x00),     // EI, then NOP or DI
                 0x00, 0x18, 0xFE});                  // NOP, JR $
    rig.Load(0x38, {0xE1, 0x22, 0x02, 0xC0, 0x76});   // POP HL, LD (C002h),HL, HALT (stops)
    rig.loop->OnFrameEnd = [&](uint64_t frame) {
      if (frame == 1) rig.machine.Poke(0xC001, 1);  // the frame flag is set and never read
    };
    const TScanlineLoop::TExit exit = rig.loop->Run(5);
    if (di) {
      EXPECT_EQ(exit, TScanlineLoop::TExit::FrameLimit);
      EXPECT_EQ(rig.Peek(0xC002), 0);
    } else {
      EXPECT_EQ(exit, TScanlineLoop::TExit::StopRequest);  // the handler's HALT with DI
      EXPECT_EQ(rig.Peek(0xC002), 0x0E);                   // pushed: the address after the NOP
    }
  }
}

TEST(ScanlineLoop, SoundChunkEvery52Lines) {
  TRig rig(false, TSoundOutputMode::Digital);
  rig.Load(0, {0xF3, 0x18, 0xFE});
  int chunks = 0;
  size_t samples = 0;
  rig.loop->OnSoundChunk = [&](const std::vector<uint8_t>& s) {
    ++chunks;
    samples += s.size();
  };
  rig.loop->Run(10);  // 2620 lines from the reset: 50 whole chunks (plus the lines before frame 1)
  const int lines = 9 * 262 + 193;
  EXPECT_EQ(chunks, lines / 52);
  EXPECT_NEAR(double(samples), chunks * 52.0 * 228 * 44100 / 3579545, 2.0);
}

TEST(ScanlineLoop, ResetRequestRestartsWithoutLeaving) {
  TRig rig;
  rig.Load(0, {0xF3, 0x18, 0xFE});
  rig.vdp.WriteControl(0x1F);
  rig.vdp.WriteControl(0x82);
  rig.loop->OnFrameEnd = [&](uint64_t frame) {
    if (frame == 2) {
      rig.machine.CPU.ResetRequest = 1;
      rig.machine.CPU.StopRequest = 1;
    }
  };
  EXPECT_EQ(rig.loop->Run(4), TScanlineLoop::TExit::FrameLimit);
  EXPECT_EQ(rig.machine.SlotRegister(), 0xF0);  // slots as after power-up
  EXPECT_EQ(rig.vdp.Register(2), 0x06);         // the video chip was reset too
  EXPECT_EQ(rig.machine.CPU.ResetRequest, 0);
}

TEST(FrameSkip, DrawsByChoice) {
  struct TCase {
    int Choice;
    bool Behind;
    const char* Pattern;  // over 12 frames: 1 = drawn
  };
  const TCase cases[] = {
      {5, false, "111111111111"}, {6, false, "010101010101"}, {7, false, "000000000100"},
      {0, false, "111111111111"}, {0, true, "000000000100"},  {3, true, "000000000100"},
  };
  for (const TCase& c : cases) {
    TFrameSkip skip;
    skip.SetSpeedChoice(c.Choice);
    std::string got;
    for (int i = 0; i < 12; ++i) got += skip.NextDisplayed(c.Behind) ? '1' : '0';
    EXPECT_EQ(got, c.Pattern) << "choice " << c.Choice << (c.Behind ? " behind" : "");
  }
}

TEST(ScanlineLoop, SkippedFramesAreNotRendered) {
  TRig rig;
  rig.Load(0, {0xF3, 0x18, 0xFE});
  rig.loop->FrameSkip.SetSpeedChoice(7);  // every 10th frame
  rig.loop->Run(30);
  EXPECT_EQ(rig.loop->DisplayedFrames(), 3u);
}
