#pragma once
// A tracker music module played looping through the sound output, with the peak levels of
// what it plays for level meters.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ide/media/AudioOutput.h"

namespace openmpt {
class module;
}

namespace korvane {

struct TStereoLevel {
  int Left = 0;  // 0 to 128
  int Right = 0;
};

class TModulePlayer : private TAudioOutput::ISource {
 public:
  explicit TModulePlayer(TAudioOutput& output);
  ~TModulePlayer() override;
  TModulePlayer(const TModulePlayer&) = delete;
  TModulePlayer& operator=(const TModulePlayer&) = delete;

  // Loads a module file in place of the one loaded; false (and nothing loaded) for a file
  // that is missing, no regular file, too large or no module.
  bool Load(const QString& path);
  bool LoadFrom(const QByteArray& bytes);
  bool Loaded() const;
  // Amplification in percent of full scale.
  void SetAmplify(int percent);
  // Plays from the first order and row, looping for ever; false without a module or a
  // sound device.
  bool Play();
  // Leaves the output; the module stays loaded.
  void Stop();
  void Free();
  // Peaks of the block played last; 0 while nothing plays.
  TStereoLevel Level() const;
  // Renders the next frames at the output's rate and takes their peaks; the audio thread's
  // work, callable without a device. Returns the frames rendered (0 without a module).
  int Render(int16_t* stereo, int frames);

 private:
  void Fill(int16_t* stereo, int frames) override;
  // Guards the module: the audio thread holds it while rendering one block.
  mutable std::mutex FLock;
  std::unique_ptr<openmpt::module> FModule;
  std::atomic<bool> FPlaying{false};
  std::atomic<uint32_t> FLevel{0};  // left in the low 16 bits, right in the high ones
  TAudioOutput& FOutput;
};

}  // namespace korvane
