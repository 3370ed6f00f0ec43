/*
 * Runs TAudioOutput on SDL's audio device API. Open brings up the audio subsystem once and opens
 * the default device with Callback as its fill routine. Attach and Detach change the source list
 * under the device lock. Close shuts the device and then the subsystem. On every block, Callback
 * clears the device buffer and adds each source's output to it through a scratch buffer,
 * saturating at the 16-bit limits.
 */
#include "ide/media/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {
// About 23 ms a block: short enough for the level meters and a prompt pause.
constexpr int kBlockFrames = 1024;
}  // namespace

TAudioOutput::~TAudioOutput() {
  Close();
}

// Calling Open again is harmless. FSubsystem makes SDL's audio subsystem start only once, so a
// failed device open leaves it running for the next try, and Close balances it with a single quit.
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
  // have.samples counts frames. With two channels that is two int16 values a frame: 1024 frames
  // give 2048 scratch samples.
  FScratch.assign(size_t(2 * have.samples), 0);
  // A device opens paused; unpausing it starts the callback.
  SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

bool TAudioOutput::Attach(ISource* source, QString* error) {
  if (!Open(error)) return false;
  // The device lock keeps Callback from running while the list changes. A source that is already
  // attached is not added twice.
  SDL_LockAudioDevice(FDevice);
  if (std::find(FSources.begin(), FSources.end(), source) == FSources.end()) FSources.push_back(source);
  SDL_UnlockAudioDevice(FDevice);
  return true;
}

void TAudioOutput::Detach(ISource* source) {
  if (!FDevice) return;
  // Locking waits for any block being mixed, so once the lock is released the removed source is
  // never called again.
  SDL_LockAudioDevice(FDevice);
  FSources.erase(std::remove(FSources.begin(), FSources.end(), source), FSources.end());
  SDL_UnlockAudioDevice(FDevice);
}

void TAudioOutput::Close() {
  // The device is closed before the list is cleared, which stops the callback from reading sources
  // that are going away.
  if (FDevice) {
    SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
  }
  FSources.clear();
  if (FSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FSubsystem = false;
  }
}

void TAudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
  auto* output = static_cast<TAudioOutput*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int samples = bytes / int(sizeof(int16_t));
  // The device buffer starts silent, so with no sources the block plays silence. Each source gets
  // a cleared scratch buffer and adds to the mix, saturating: 30000 + 10000 = 40000 becomes 32767.
  std::memset(stream, 0, size_t(bytes));
  // The scratch buffer grows if the device asks for a larger block than the one given at open.
  if (output->FScratch.size() < size_t(samples)) output->FScratch.resize(size_t(samples));
  int16_t* scratch = output->FScratch.data();
  for (ISource* source : output->FSources) {
    std::memset(scratch, 0, size_t(samples) * sizeof(int16_t));
    source->Fill(scratch, samples / 2);
    for (int i = 0; i < samples; ++i)
      out[i] = int16_t(std::clamp(int(out[i]) + int(scratch[i]), -32768, 32767));
  }
}

}  // namespace korvane
