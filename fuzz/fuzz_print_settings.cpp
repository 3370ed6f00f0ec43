// The page settings reader on arbitrary file contents: it either refuses the bytes and leaves
// the settings untouched, or what it read writes back to bytes that read the same.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "ide/printing/PrintSettings.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TPrintSettings defaults = DefaultPrintSettings();
  TPrintSettings s = defaults;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!ParsePrintSettings(bytes, s)) {
    if (!(s == defaults)) std::abort();
    return 0;
  }
  TPrintSettings again = defaults;
  if (!ParsePrintSettings(PrintSettingsBytes(s), again) || !(again == s)) std::abort();
  return 0;
}
