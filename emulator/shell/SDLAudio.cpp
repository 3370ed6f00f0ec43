/*
 * Opens one SDL queued-audio device and feeds it unsigned 8-bit mono samples, keeping a first
 * problem text and a flag that reports it once.
 */
#include "emulator/shell/SDLAudio.h"

#include <cstring>

namespace velmox {

TSDLAudioOut::~TSDLAudioOut() {
  Close();
  // The audio subsystem is quit only if this object started it.
  if (FInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t TSDLAudioOut::Open(uint32_t rate) {
  Close();
  // Once the host is found to have no device, later opens return 0 without trying again.
  if (FNoDevice) return 0;
  if (!FInitialised) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      FNoDevice = true;
      FProblem = std::string("No sound: ") + SDL_GetError();
      FProblemNew = true;
      return 0;
    }
    FInitialised = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && !std::strcmp(driver, "dummy")) {
      // It plays nothing and keeps no time worth pacing by.
      FNoDevice = true;
      FProblem = "No sound: the audio driver is \"dummy\"";
      FProblemNew = true;
      return 0;
    }
  }
  // Each refused rate is halved: 44100, then 22050, then 11025. After that, 0 means no sound.
  for (int attempt = 0; attempt < 3; ++attempt, rate /= 2) {
    SDL_AudioSpec want{}, have{};
    want.freq = int(rate);
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = rate >= 44100 ? 1024 : 512;
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice) {
      SDL_PauseAudioDevice(FDevice, 0);
      FProblem.clear();
      return rate;
    }
  }
  FProblem = std::string("No sound: ") + SDL_GetError();
  FProblemNew = true;
  return 0;
}

void TSDLAudioOut::Close() {
  if (!FDevice) return;
  SDL_ClearQueuedAudio(FDevice);
  SDL_CloseAudioDevice(FDevice);
  FDevice = 0;
}

void TSDLAudioOut::Queue(const uint8_t* samples, size_t count) {
  if (FDevice) SDL_QueueAudio(FDevice, samples, Uint32(count));
}

// SDL reports the queue in bytes; with 8-bit mono, one byte is one sample.
size_t TSDLAudioOut::QueuedSamples() const {
  return FDevice ? SDL_GetQueuedAudioSize(FDevice) : 0;
}

bool TSDLAudioOut::TakeNewProblem() {
  const bool fresh = FProblemNew;
  FProblemNew = false;
  return fresh;
}

}  // namespace velmox
