#include "ide/media/DSMixer.h"

#include <SDL.h>

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "ide/media/MP3Decoder.h"

namespace korvane {

class TDSMixerChannel {
 public:
  ~TDSMixerChannel() {
    if (Stream) SDL_FreeAudioStream(Stream);
  }

  // Fills up to frames frames at the device's rate; fewer only at the end.
  int Fill(int16_t* out, int frames) {
    if (!Stream) {
      const int n = Decoder.Read(out, frames);
      Frames += n;
      return n;
    }
    const int bytes = frames * 4;
    while (SDL_AudioStreamAvailable(Stream) < bytes && !DecoderDone) {
      int16_t buffer[2 * 2048];
      const int n = Decoder.Read(buffer, 2048);
      if (n > 0) SDL_AudioStreamPut(Stream, buffer, n * 4);
      Frames += n;
      if (n < 2048) {
        SDL_AudioStreamFlush(Stream);
        DecoderDone = true;
      }
    }
    return std::max(0, SDL_AudioStreamGet(Stream, out, bytes)) / 4;
  }

  TMP3Decoder Decoder;
  SDL_AudioStream* Stream = nullptr;
  bool DecoderDone = false;  // audio thread only
  int Id = 0;
  std::atomic<int64_t> Frames{0};  // decoded so far, at the file's rate
  std::atomic<bool> Paused{false};
  std::atomic<bool> Ended{false};
};

void TDSMixerChannelDeleter::operator()(TDSMixerChannel* channel) const {
  delete channel;
}

namespace {

std::atomic<int> NextChannelId{1};

double Gain(int volume) {
  return volume <= TDSMixer::kSilence ? 0.0 : std::pow(10.0, volume / 2000.0);
}

void Scale(int16_t* samples, int count, double gain) {
  if (gain >= 1.0) return;
  for (int i = 0; i < count; ++i) samples[i] = int16_t(std::lround(samples[i] * gain));
}

}  // namespace

TDSMixer::TDSMixer(TAudioOutput& output, QObject* parent) : QObject(parent), FOutput(output) {}

TDSMixer::~TDSMixer() {
  // The audio thread lets go of the mixer here, before anything it reads goes away.
  FOutput.Detach(this);
}

TDSMixerChannelPtr TDSMixer::CreateChannel(const QString& path, QString* error) {
  TDSMixerChannelPtr channel(new TDSMixerChannel);
  if (!channel->Decoder.Open(path, error)) return nullptr;
  const int rate = channel->Decoder.Rate();
  if (rate != TAudioOutput::kRate) {
    channel->Stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, 2, TAudioOutput::kRate);
    if (!channel->Stream) {
      if (error) *error = QString::fromUtf8(SDL_GetError());
      return nullptr;
    }
  }
  channel->Id = NextChannelId++;
  return channel;
}

bool TDSMixer::Play(TDSMixerChannelPtr channel, QString* error) {
  Stop();
  if (!channel) return false;
  if (!FAttached && !FOutput.Attach(this, error)) return false;
  FAttached = true;
  {
    std::lock_guard lock(FLock);
    FChannel = std::move(channel);
    FVolume = 0;
    FFade = TFade();
    ++FSerial;
  }
  return true;
}

void TDSMixer::Pause(bool on) {
  std::lock_guard lock(FLock);
  if (FChannel) FChannel->Paused = on;
}

void TDSMixer::Stop() {
  std::shared_ptr<TDSMixerChannel> old;
  {
    std::lock_guard lock(FLock);
    old.swap(FChannel);
  }
  // The audio thread may still hold it for the block it is mixing; the last owner frees it.
}

bool TDSMixer::Playing() const {
  std::lock_guard lock(FLock);
  // A channel that ran out plays until its end is handled here, on this thread: what the
  // user-interface thread sees changes only with the events it handles.
  return FChannel != nullptr;
}

int64_t TDSMixer::PositionMs() const {
  std::lock_guard lock(FLock);
  if (!FChannel) return 0;
  const int rate = FChannel->Decoder.Rate();
  return rate ? FChannel->Frames * 1000 / rate : 0;
}

int64_t TDSMixer::LengthMs() const {
  std::lock_guard lock(FLock);
  return FChannel ? FChannel->Decoder.LengthMs() : 0;
}

int TDSMixer::Volume() const {
  std::lock_guard lock(FLock);
  return FVolume;
}

void TDSMixer::SetVolume(int volume) {
  std::lock_guard lock(FLock);
  FVolume = std::clamp(volume, kSilence, 0);
  FFade = TFade();
  ++FSerial;
}

void TDSMixer::FadeTo(int volume, int ms) {
  volume = std::clamp(volume, kSilence, 0);
  unsigned serial = 0;
  bool audible = false;
  {
    std::lock_guard lock(FLock);
    audible = FChannel && !FChannel->Ended && !FChannel->Paused && FOutput.IsOpen();
    serial = ++FSerial;
    if (audible && ms > 0) {
      FFade = {true, FVolume, volume, int64_t(ms) * TAudioOutput::kRate / 1000, 0};
      return;
    }
    FVolume = volume;
    FFade = TFade();
  }
  // Nothing moves the fade along: it is over now, reported as if the audio thread ended it.
  QMetaObject::invokeMethod(
      this, [this, serial] { FadeEnded(serial); }, Qt::QueuedConnection);
}

void TDSMixer::Fill(int16_t* stereo, int frames) {
  std::shared_ptr<TDSMixerChannel> channel;
  TFade fade;
  int volume = 0;
  unsigned serial = 0;
  {
    std::lock_guard lock(FLock);
    channel = FChannel;
    fade = FFade;
    volume = FVolume;
    serial = FSerial;
  }
  if (!channel || channel->Paused || channel->Ended) return;
  const int got = channel->Fill(stereo, frames);
  if (got < frames) {
    channel->Ended = true;
    const int id = channel->Id;
    QMetaObject::invokeMethod(
        this, [this, id] { ChannelEnded(id); }, Qt::QueuedConnection);
  }
  bool fadeEnded = false;
  if (fade.Active) {
    // Steps of 64 frames: smooth to the ear, cheap to compute.
    for (int start = 0; start < got; start += 64) {
      const int n = std::min(64, got - start);
      fade.Done = std::min(fade.Total, fade.Done + n);
      volume = int(fade.From + (fade.To - fade.From) * fade.Done / std::max<int64_t>(1, fade.Total));
      Scale(stereo + 2 * start, 2 * n, Gain(volume));
    }
    if (fade.Done >= fade.Total) {
      fade.Active = false;
      volume = fade.To;
      fadeEnded = true;
    }
  } else {
    Scale(stereo, 2 * got, Gain(volume));
  }
  {
    std::lock_guard lock(FLock);
    if (FSerial != serial) return;  // a newer request wins over this block's progress
    FFade = fade;
    FVolume = volume;
  }
  if (fadeEnded)
    QMetaObject::invokeMethod(
        this, [this, serial] { FadeEnded(serial); }, Qt::QueuedConnection);
}

void TDSMixer::ChannelEnded(int id) {
  {
    std::lock_guard lock(FLock);
    // Stopped or replaced since the audio thread saw the end: not this channel's news.
    if (!FChannel || FChannel->Id != id) return;
  }
  Stop();
  if (OnChannelEnd) OnChannelEnd();
}

void TDSMixer::FadeEnded(unsigned serial) {
  {
    std::lock_guard lock(FLock);
    if (FSerial != serial) return;
  }
  if (OnFadeEnd) OnFadeEnd();
}

}  // namespace korvane
