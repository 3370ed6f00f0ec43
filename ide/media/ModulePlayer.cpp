/*
 * Plays a tracker module through libopenmpt as a source of the shared audio output: Load and
 * LoadFrom build the module, Play rewinds it and attaches, and the audio thread calls Fill, which
 * renders and stores packed peaks that Level reads from another thread. FLock guards the module
 * between the UI and audio threads; FPlaying and FLevel are atomics.
 */
#include "ide/media/ModulePlayer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

namespace korvane {

namespace {
// Far above any module the About box would carry; keeps a wrong file from filling memory.
constexpr qint64 kMaxModuleSize = 64 * 1024 * 1024;
}  // namespace

TModulePlayer::TModulePlayer(TAudioOutput& output) : FOutput(output) {}

TModulePlayer::~TModulePlayer() {
  // Detached here so the output stops calling Fill on a destroyed object.
  FOutput.Detach(this);
}

void TModulePlayer::Fill(int16_t* stereo, int frames) {
  if (FPlaying) Render(stereo, frames);
}

bool TModulePlayer::Load(const QString& path) {
  Free();
  const QFileInfo info(path);
  // The size is checked before reading, and read is capped at the same limit.
  if (!info.isFile() || info.size() > kMaxModuleSize) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadFrom(file.read(kMaxModuleSize));
}

bool TModulePlayer::LoadFrom(const QByteArray& bytes) {
  Free();
  // Built and configured in a local, then moved in under the lock, so FModule is either null or
  // fully set up.
  std::unique_ptr<openmpt::module> module;
  try {
    // The library's own remarks about the file are of no use to the user.
    std::ostringstream log;
    module = std::make_unique<openmpt::module>(bytes.constData(), size_t(bytes.size()), log);
    // -1 repeats without end.
    module->set_repeat_count(-1);
    // Four-channel modules pan their channels hard apart; softened, they suit headphones.
    module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 60);
  } catch (const std::exception&) {
    // Free has already run, so a file that fails leaves nothing loaded.
    return false;
  }
  std::lock_guard lock(FLock);
  FModule = std::move(module);
  return true;
}

bool TModulePlayer::Loaded() const {
  std::lock_guard lock(FLock);
  return FModule != nullptr;
}

void TModulePlayer::SetAmplify(int percent) {
  percent = std::clamp(percent, 1, 100);
  std::lock_guard lock(FLock);
  if (FModule)
    FModule->set_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL,
                              int(std::lround(2000.0 * std::log10(percent / 100.0))));
}

bool TModulePlayer::Play() {
  {
    std::lock_guard lock(FLock);
    if (!FModule) return false;
    FModule->set_position_order_row(0, 0);
  }
  // Set before attaching so the first Fill renders; reset when no device takes the source.
  FPlaying = true;
  if (FOutput.Attach(this)) return true;
  FPlaying = false;
  return false;
}

void TModulePlayer::Stop() {
  FPlaying = false;
  FOutput.Detach(this);
  // Zeroed after detaching, so Level reports silence once stopped.
  FLevel = 0;
}

void TModulePlayer::Free() {
  Stop();
  std::lock_guard lock(FLock);
  FModule.reset();
}

TStereoLevel TModulePlayer::Level() const {
  const uint32_t level = FLevel;
  return {int(level & 0xFFFF), int(level >> 16)};
}

int TModulePlayer::Render(int16_t* stereo, int frames) {
  size_t rendered = 0;
  {
    std::lock_guard lock(FLock);
    // Without a module the buffer is untouched and the last level stays.
    if (!FModule) return 0;
    try {
      rendered = FModule->read_interleaved_stereo(TAudioOutput::kRate, size_t(frames), stereo);
    } catch (const std::exception&) {
      // A render that throws counts as 0 frames.
      rendered = 0;
    }
  }
  int left = 0, right = 0;
  for (size_t i = 0; i < rendered; ++i) {
    left = std::max(left, std::abs(int(stereo[2 * i])));
    right = std::max(right, std::abs(int(stereo[2 * i + 1])));
  }
  // Peaks scale to 0 .. 128: 32767 gives 128, 16384 gives 64, and -32768 (abs 32768) is capped at
  // 128.
  auto scaled = [](int peak) { return uint32_t(std::min(128, peak * 128 / 32767)); };
  FLevel = scaled(left) | (scaled(right) << 16);
  return int(rendered);
}

}  // namespace korvane
