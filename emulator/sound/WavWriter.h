#pragma once
// Writes unsigned 8-bit mono PCM as a RIFF/WAVE file. The samples are streamed to a temporary
// file that replaces the destination only when Close() succeeds, so an interrupted run never
// leaves a half-written file in place of an earlier one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/SaveFile.h"

namespace velmox {

class TWavWriter {
 public:
  TWavWriter() = default;
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  // Opens path for writing; returns false (with ErrorText(): the path and the reason) when it cannot.
  bool Open(const std::string& path, uint32_t sampleRate);
  bool IsOpen() const { return FFile != nullptr; }
  void Write(const uint8_t* samples, size_t count);
  void Write(const std::vector<uint8_t>& samples) { Write(samples.data(), samples.size()); }
  // Fills in the header's sizes and commits the file.
  bool Close();
  const std::string& ErrorText() const { return FError; }
  uint64_t SampleCount() const { return FCount; }

  // The whole file in one call.
  static bool Save(const std::string& path, uint32_t sampleRate, const std::vector<uint8_t>& samples,
                   std::string* error = nullptr);
  // The 44-byte header for count samples.
  static std::vector<uint8_t> Header(uint32_t sampleRate, uint32_t count);

 private:
  std::unique_ptr<common::TSaveFile> FFile;
  uint32_t FRate = 0;
  uint64_t FCount = 0;
  std::string FError;
};

}  // namespace velmox
