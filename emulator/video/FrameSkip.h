#pragma once
// Which frames are drawn. The "Unlimited" speed choices draw every 1st, 2nd or 10th frame; the
// paced choices draw a frame whenever emulation is not behind real time, and at least every 10th.
#include <cstdint>

namespace velmox {

class TFrameSkip {
 public:
  // Setup "Emulation Speed, Frameskip" choice, 0-7.
  void SetSpeedChoice(int choice) {
    FChoice = (choice >= 0 && choice <= 7) ? choice : 0;
    FSinceDrawn = 0;
  }
  int SpeedChoice() const { return FChoice; }

  // Called at each frame end: whether the next frame is drawn. behind: emulation is later than
  // real time (only the paced choices look at it).
  bool NextDisplayed(bool behind) {
    bool draw;
    switch (FChoice) {
      case 5:
        draw = true;
        break;
      case 6:
        draw = FSinceDrawn >= 1;
        break;
      case 7:
        draw = FSinceDrawn >= 9;
        break;
      default:
        draw = !behind || FSinceDrawn >= 9;
        break;
    }
    FSinceDrawn = draw ? 0 : FSinceDrawn + 1;
    return draw;
  }

 private:
  int FChoice = 0;
  int FSinceDrawn = 0;
};

}  // namespace velmox
