#pragma once
// The IDE's sound output: one device, 16-bit stereo at 44100 Hz, opened on first use, that
// mixes every source attached to it on the device's own audio thread. The player's mixer and
// the About box's music are such sources; one device serves both, also where the sound
// system offers only one.
#include <QString>
#include <cstdint>
#include <vector>

namespace korvane {

class TAudioOutput {
 public:
  static constexpr int kRate = 44100;

  // Something that plays: called on the audio thread for every block.
  class ISource {
   public:
    virtual ~ISource() = default;
    // Writes frames stereo frames (left, right) into stereo, which holds silence on entry.
    virtual void Fill(int16_t* stereo, int frames) = 0;
  };

  TAudioOutput() = default;
  // Closes the device, waiting for a running block to finish.
  ~TAudioOutput();
  TAudioOutput(const TAudioOutput&) = delete;
  TAudioOutput& operator=(const TAudioOutput&) = delete;

  // Adds a source, opening the device first when needed; false, with the reason in error
  // (no sound system, no device), when it cannot be opened.
  bool Attach(ISource* source, QString* error = nullptr);
  // Removes a source; once this returns the audio thread no longer calls it. Waits for a
  // block being mixed, so it is for the end of a source's life, not for every pause.
  void Detach(ISource* source);
  bool IsOpen() const { return FDevice != 0; }
  void Close();

 private:
  bool Open(QString* error);
  static void Callback(void* self, uint8_t* stream, int bytes);
  std::vector<ISource*> FSources;  // the audio thread reads it under the device's lock
  std::vector<int16_t> FScratch;   // audio thread only
  uint32_t FDevice = 0;
  bool FSubsystem = false;
};

}  // namespace korvane
