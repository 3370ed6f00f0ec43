/*
 * Supplies the option texts and availability checks for the setup, and the printer port, which
 * writes each strobed byte to the script file in the state folder when a script mode is chosen.
 * The file is opened at the first printed byte. A failed open or write stops printing until
 * Configure gets another mode or folder.
 */
#include "emulator/machine/Printer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmox {

const char* RamSizeText(TRamSize size) {
  static const char* const kTexts[] = {"16 KBytes", "32 KBytes", "64 KBytes", "128 KBytes (mapped)",
                                       "256 KBytes (mapped)"};
  // Sizes past K256 clamp to the last text.
  return kTexts[std::min<int>(int(size), 4)];
}

bool PrinterRedirectionAvailable(TPrinterRedirection choice) {
  return choice != TPrinterRedirection::LPT1 && choice != TPrinterRedirection::LPT2 &&
         choice != TPrinterRedirection::LPT3;
}

void TPrinterPort::Configure(TPrinterRedirection mode, const std::string& folder) {
  Flush();
  const TPrinterRedirection effective = PrinterRedirectionAvailable(mode) ? mode : TPrinterRedirection::None;
  // The same mode and folder keep the open file and any earlier failure.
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
  // Prints on the falling edge of bit 0, when it goes from 1 to 0.
  if (FStrobe && !strobe) Print(FData);
  FStrobe = strobe;
}

void TPrinterPort::Print(uint8_t byte) {
  if (FMode != TPrinterRedirection::AppendScript && FMode != TPrinterRedirection::OverwriteScript) return;
  if (!FFile) {
    if (FOpenFailed) return;
    // Opened at the first strobe after start-up; "Overwrite" empties the file then.
    const std::string path = FFolder + kScriptFile;
    FFile.reset(std::fopen(path.c_str(), FMode == TPrinterRedirection::OverwriteScript ? "wb" : "ab"));
    if (!FFile) {
      FError = "Cannot open " + path + ": " + std::strerror(errno);
      FOpenFailed = true;
      return;
    }
  }
  // A write error drops the file, and printing stays off until the mode or folder changes.
  if (std::fputc(byte, FFile.get()) == EOF) {
    FError = "Cannot write " + FFolder + kScriptFile + ": " + std::strerror(errno);
    FFile.reset();
    FOpenFailed = true;
    return;
  }
  ++FPrinted;
}

void TPrinterPort::Flush() {
  if (FFile) std::fflush(FFile.get());
}

}  // namespace velmox
