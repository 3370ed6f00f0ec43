#include "emulator/machine/Printer.h"

#include <algorithm>

namespace velmox {

const char* RamSizeText(TRamSize size) {
  static const char* const kTexts[] = {"16 KBytes", "32 KBytes", "64 KBytes", "128 KBytes (mapped)",
                                       "256 KBytes (mapped)"};
  return kTexts[std::min<int>(int(size), 4)];
}

bool PrinterRedirectionAvailable(TPrinterRedirection choice) {
  return choice != TPrinterRedirection::LPT1 && choice != TPrinterRedirection::LPT2 &&
         choice != TPrinterRedirection::LPT3;
}

void TPrinterPort::Configure(TPrinterRedirection mode, const std::string& folder) {
  Flush();
  const TPrinterRedirection effective = PrinterRedirectionAvailable(mode) ? mode : TPrinterRedirection::None;
  if (effective != FMode || folder != FFolder) {
    FFile.reset();
    FOpenFailed = false;
    FError.clear();
  }
  FMode = effective;
  FFolder = folder;
}

void TPrinterPort::WriteStrobe(uint8_t value) {
  const uint8_t strobe = value & 1;
  if (FStrobe && !strobe) Print(FData);
  FStrobe = strobe;
}

void TPrinterPort::Print(uint8_t byte) {
  if (FMode != TPrinterRedirection::AppendScript && FMode != TPrinterRedirection::OverwriteScript) return;
  if (!FFile) {
    if (FOpenFailed) return;
    // Opened at the first strobe after start-up; "Overwrite" empties the file then.
    FFile = std::make_unique<QFile>(QString::fromStdString(FFolder + kScriptFile));
    const auto mode = FMode == TPrinterRedirection::OverwriteScript
                          ? QIODevice::WriteOnly | QIODevice::Truncate
                          : QIODevice::WriteOnly | QIODevice::Append;
    if (!FFile->open(mode)) {
      FError = "Cannot open " + FFolder + kScriptFile + ": " + FFile->errorString().toStdString();
      FFile.reset();
      FOpenFailed = true;
      return;
    }
  }
  const char c = char(byte);
  if (FFile->write(&c, 1) != 1) {
    FError = "Cannot write " + FFolder + kScriptFile + ": " + FFile->errorString().toStdString();
    FFile.reset();
    FOpenFailed = true;
    return;
  }
  ++FPrinted;
}

void TPrinterPort::Flush() {
  if (FFile) FFile->flush();
}

}  // namespace velmox
