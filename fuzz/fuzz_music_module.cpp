// Feeds arbitrary bytes to the About box's module player: loading, then rendering a few
// blocks with their levels.
#include <cstdint>
#include <vector>

#include "ide/media/AudioOutput.h"
#include "ide/media/ModulePlayer.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TAudioOutput output;  // never opened: nothing is played
  TModulePlayer player(output);
  if (!player.LoadFrom(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) return 0;
  player.SetAmplify(75);
  std::vector<int16_t> block(2 * 1024);
  for (int i = 0; i < 8; ++i) player.Render(block.data(), 1024);
  player.Level();
  return 0;
}
