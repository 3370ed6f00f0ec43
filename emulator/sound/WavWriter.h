#pragma once
// Writes unsigned 8-bit mono PCM as a RIFF/WAVE file. The samples are streamed to a temporary
// file that replaces the destination only when Close() succeeds, so an interrupted run never
// leaves a half-written file in place of an earlier one.
#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmox {

class TWavWriter {
 public:
  TWavWriter() = default;
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  // Opens path for writing; returns false (with ErrorText()) when it cannot.
  bool Open(const QString& path, uint32_t sampleRate);
  bool IsOpen() const { return FFile != nullptr; }
  void Write(const uint8_t* samples, size_t count);
  void Write(const std::vector<uint8_t>& samples) { Write(samples.data(), samples.size()); }
  // Fills in the header's sizes and commits the file.
  bool Close();
  QString ErrorText() const { return FError; }
  uint64_t SampleCount() const { return FCount; }

  // The whole file in one call.
  static bool Save(const QString& path, uint32_t sampleRate, const std::vector<uint8_t>& samples,
                   QString* error = nullptr);
  // The 44-byte header for count samples.
  static std::vector<uint8_t> Header(uint32_t sampleRate, uint32_t count);

 private:
  std::unique_ptr<QSaveFile> FFile;
  uint32_t FRate = 0;
  uint64_t FCount = 0;
  QString FError;
};

}  // namespace velmox
