#pragma once
// One sound output device: 16-bit stereo at 44100 Hz, filled by a callback on the device's
// own audio thread. The player and the About box's music each own one; the device opens on
// first use, so an IDE that never plays anything never touches the sound system.
#include <QString>
#include <cstdint>
#include <functional>

namespace korvane {

class TAudioOutput {
 public:
  static constexpr int kRate = 44100;
  // Called on the audio thread for every block: fill frames stereo frames (left, right).
  using TFill = std::function<void(int16_t* stereo, int frames)>;

  explicit TAudioOutput(TFill fill);
  // Closes the device, waiting for a running callback to return.
  ~TAudioOutput();
  TAudioOutput(const TAudioOutput&) = delete;
  TAudioOutput& operator=(const TAudioOutput&) = delete;

  // Opens the device paused; true when it is open (also when it already was). On failure
  // error tells why (no sound system, no device).
  bool Open(QString* error = nullptr);
  bool IsOpen() const { return FDevice != 0; }
  // Starts or halts the callbacks; nothing happens while the device is closed.
  void Resume();
  void Pause();
  void Close();

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  TFill FFill;
  uint32_t FDevice = 0;
  bool FSubsystem = false;
};

}  // namespace korvane
