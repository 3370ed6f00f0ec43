#include "ide/media/AudioOutput.h"

#include <SDL.h>

#include <cstring>

namespace korvane {

namespace {
// About 23 ms a block: short enough for the level meters and a prompt pause.
constexpr int kBlockFrames = 1024;
}  // namespace

TAudioOutput::TAudioOutput(TFill fill) : FFill(std::move(fill)) {}

TAudioOutput::~TAudioOutput() {
  Close();
}

bool TAudioOutput::Open(QString* error) {
  if (FDevice) return true;
  if (!FSubsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = QString::fromUtf8(SDL_GetError());
      return false;
    }
    FSubsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = &TAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!FDevice) {
    if (error) *error = QString::fromUtf8(SDL_GetError());
    return false;
  }
  return true;
}

void TAudioOutput::Resume() {
  if (FDevice) SDL_PauseAudioDevice(FDevice, 0);
}

void TAudioOutput::Pause() {
  if (FDevice) SDL_PauseAudioDevice(FDevice, 1);
}

void TAudioOutput::Close() {
  if (FDevice) {
    SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
  }
  if (FSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FSubsystem = false;
  }
}

void TAudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
  auto* output = static_cast<TAudioOutput*>(self);
  const int frames = bytes / int(2 * sizeof(int16_t));
  std::memset(stream, 0, size_t(bytes));
  if (output->FFill) output->FFill(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace korvane
