#pragma once
// The player's sound mixer: at most one channel, an MP3 file decoded and played on the
// output device's audio thread. Everything the user-interface thread calls returns at once:
// the audio thread picks up requests at its next block and reports the end of a track or
// of a fade back through the event loop (OnChannelEnd, OnFadeEnd run on this object's
// thread).
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "ide/media/AudioOutput.h"

namespace korvane {

// A file opened for playing: decoded, and resampled to the device's rate when its own
// differs. Made by TDSMixer::CreateChannel.
class TDSMixerChannel;
struct TDSMixerChannelDeleter {
  void operator()(TDSMixerChannel* channel) const;
};
using TDSMixerChannelPtr = std::unique_ptr<TDSMixerChannel, TDSMixerChannelDeleter>;

class TDSMixer : public QObject, private TAudioOutput::ISource {
  Q_OBJECT
 public:
  // Volumes are hundredths of a decibel: 0 is full volume, -10000 silence.
  static constexpr int kSilence = -10000;

  // Plays through output, which it joins on the first track played.
  explicit TDSMixer(TAudioOutput& output, QObject* parent = nullptr);
  ~TDSMixer() override;

  // Opens and measures the file without touching what plays now; nullptr, with the reason
  // in error, when it cannot be played.
  static TDSMixerChannelPtr CreateChannel(const QString& path, QString* error);
  // Stops and frees the current channel and starts this one at full volume. False, with the
  // channel freed and the reason in error, when no sound device can be opened.
  bool Play(TDSMixerChannelPtr channel, QString* error);
  // Pausing keeps the position; unpausing goes on from there.
  void Pause(bool on);
  // Stops and frees the channel; no end event follows.
  void Stop();

  // A channel was started, and neither was stopped nor had its end handled (paused or not).
  bool Playing() const;
  int64_t PositionMs() const;
  int64_t LengthMs() const;

  int Volume() const;
  void SetVolume(int volume);
  // Moves the volume to volume over ms milliseconds of playing; OnFadeEnd follows. With
  // nothing audible playing the fade ends at once.
  void FadeTo(int volume, int ms);

  // The channel ran to its end by itself.
  std::function<void()> OnChannelEnd;
  std::function<void()> OnFadeEnd;

 private:
  struct TFade {
    bool Active = false;
    int From = 0, To = 0;
    int64_t Total = 0, Done = 0;  // frames at the device's rate
  };
  void Fill(int16_t* stereo, int frames) override;
  void ChannelEnded(int id);
  void FadeEnded(unsigned serial);

  // Guards only the fields below; held for copies, never while decoding.
  mutable std::mutex FLock;
  std::shared_ptr<TDSMixerChannel> FChannel;
  int FVolume = 0;
  TFade FFade;
  unsigned FSerial = 0;  // changes with every volume or fade request

  TAudioOutput& FOutput;
  bool FAttached = false;
};

}  // namespace korvane
