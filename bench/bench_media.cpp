// Speed of the media player's parts: opening a five-minute MP3 for playing (the part of Play
// that runs on the user-interface thread), decoding it (as many times real time), reading its
// tag, and rendering the About box's music with its levels.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "BenchSupport.h"
#include "ToneMP3.h"
#include "ide/media/AudioOutput.h"
#include "ide/media/DSMixer.h"
#include "ide/media/MP3Decoder.h"
#include "ide/media/MP3Info.h"
#include "ide/media/ModulePlayer.h"

using namespace korvane;

namespace {

constexpr double kSeconds = 300;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// A five-minute tagged MP3 at rate, encoded once.
QString Song(int rate) {
  const QString path = Folder().filePath(QStringLiteral("song%1.mp3").arg(rate));
  if (!QFile::exists(path)) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(testsupport::ToneMP3({kSeconds, 440, 0.5, rate, 2}) + testsupport::ID3v1Tag("T", "A", "1999"));
  }
  return path;
}

void BM_OpenForPlaying(benchmark::State& state) {
  const QString path = Song(44100);
  for (auto _ : state) {
    QString error;
    auto channel = TDSMixer::CreateChannel(path, &error);
    if (!channel) state.SkipWithError("not opened");
  }
}
BENCHMARK(BM_OpenForPlaying)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  const QString path = Song(int(state.range(0)));
  std::vector<int16_t> block(2 * 4096);
  int64_t frames = 0;
  for (auto _ : state) {
    TMP3Decoder decoder;
    QString error;
    if (!decoder.Open(path, &error)) state.SkipWithError("not opened");
    while (int n = decoder.Read(block.data(), 4096)) frames += n;
  }
  // Seconds of music decoded per second of work.
  state.counters["x_realtime"] =
      benchmark::Counter(double(frames) / double(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Decode)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_ReadTag(benchmark::State& state) {
  const QString path = Song(44100);
  for (auto _ : state)
    if (ReadMP3Info(path).Title != "T") state.SkipWithError("tag not read");
}
BENCHMARK(BM_ReadTag)->Unit(benchmark::kMicrosecond);

void BM_RenderAboutMusic(benchmark::State& state) {
  TAudioOutput output;  // never opened: rendering only
  TModulePlayer player(output);
  if (!player.Load(QStringLiteral(KORVANE_BIN_DIR "/data/korvane_00.dat"))) state.SkipWithError("no music");
  player.SetAmplify(75);
  std::vector<int16_t> block(2 * 1024);
  int64_t frames = 0;
  for (auto _ : state) frames += player.Render(block.data(), 1024);
  state.counters["x_realtime"] = benchmark::Counter(double(frames) / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAboutMusic);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv);
}
