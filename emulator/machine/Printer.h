#pragma once
// The printer port: 91h latches the data byte, bit 0 of a write to 90h is the strobe. With
// SCRIPT.ASC redirection each strobe (its falling edge) appends the latched byte to the file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "emulator/machine/MachineConfig.h"

namespace velmox {

class TPrinterPort {
 public:
  static constexpr const char* kScriptFile = "SCRIPT.ASC";

  // folder: where SCRIPT.ASC is written (with a trailing '/').
  void Configure(TPrinterRedirection mode, const std::string& folder);

  void WriteData(uint8_t value) { FData = value; }  // port 91h
  void WriteStrobe(uint8_t value);                  // port 90h
  uint8_t ReadStatus() const { return 0; }          // port 90h: never busy

  uint8_t Data() const { return FData; }
  uint8_t Strobe() const { return FStrobe; }
  void Restore(uint8_t strobe, uint8_t data) {
    FStrobe = strobe & 1;
    FData = data;
  }
  // The effective mode: LPT1-3 have no port here and count as None.
  TPrinterRedirection Mode() const { return FMode; }
  // Bytes written to SCRIPT.ASC since start-up.
  uint64_t BytesPrinted() const { return FPrinted; }
  // The last failure to open or write SCRIPT.ASC (printing then stops until reconfigured).
  const std::string& ErrorText() const { return FError; }
  void Flush();

 private:
  void Print(uint8_t byte);

  TPrinterRedirection FMode = TPrinterRedirection::None;
  std::string FFolder;
  uint8_t FData = 0;
  uint8_t FStrobe = 1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> FFile{nullptr, &std::fclose};
  bool FOpenFailed = false;
  uint64_t FPrinted = 0;
  std::string FError;
};

}  // namespace velmox
