// VELMOX.INI reader: any bytes give valid options, and the file written from them reads back to
// the same options.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "emulator/shell/VelmoxIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmox;
  if (size > kVelmoxIniMaxSize) return 0;
  TVelmoxOptions options;
  ReadVelmoxIni(std::vector<uint8_t>(data, data + size), options);
  for (int i = 0; i < kOptionCount; ++i)
    if (options.Choice(TOptionId(i)) >= OptionChoiceCount(TOptionId(i))) std::abort();
  for (int stick = 0; stick < 2; ++stick)
    for (uint8_t code : options.StickKeys(stick))
      if (!ValidStickKeyCode(code)) std::abort();
  const std::string text = VelmoxIniText(options);
  TVelmoxOptions again;
  ReadVelmoxIni(std::vector<uint8_t>(text.begin(), text.end()), again);
  // Unknown window values are written as 0 and read back as known.
  for (int k = 0; k < kWindowKeyCount; ++k)
    if (!options.Window(TWindowKey(k)).Known) options.SetWindow(TWindowKey(k), 0);
  if (!(again == options)) std::abort();
  return 0;
}
