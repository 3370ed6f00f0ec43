#include "emulator/sound/WavWriter.h"

#include <algorithm>

namespace velmox {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// RIFF sizes are 32-bit: longer recordings are cut at the largest even size that fits.
constexpr uint64_t kMaxSamples = 0xFFFFFFFFull - 44 - 1;

}  // namespace

TWavWriter::~TWavWriter() = default;

std::vector<uint8_t> TWavWriter::Header(uint32_t sampleRate, uint32_t count) {
  std::vector<uint8_t> h;
  h.reserve(44);
  const uint32_t padded = count + (count & 1);
  PutTag(h, "RIFF");
  Put32(h, 36 + padded);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, 1);  // mono
  Put32(h, sampleRate);
  Put32(h, sampleRate);  // bytes per second
  Put16(h, 1);           // block align
  Put16(h, 8);           // bits per sample
  PutTag(h, "data");
  Put32(h, count);
  return h;
}

bool TWavWriter::Open(const std::string& path, uint32_t sampleRate) {
  FFile = std::make_unique<common::TSaveFile>(path);
  FRate = sampleRate;
  FCount = 0;
  FError.clear();
  if (!FFile->Open()) {
    FError = FFile->ErrorText();
    FFile.reset();
    return false;
  }
  const auto h = Header(sampleRate, 0);
  FFile->Write(h.data(), h.size());
  return true;
}

void TWavWriter::Write(const uint8_t* samples, size_t count) {
  if (!FFile) return;
  count = size_t(std::min<uint64_t>(count, kMaxSamples - FCount));
  if (count == 0) return;
  FFile->Write(samples, count);
  FCount += count;
}

bool TWavWriter::Close() {
  if (!FFile) return false;
  if (FCount & 1) FFile->Write("\x80", 1);  // chunks are padded to even length
  const auto h = Header(FRate, uint32_t(FCount));
  const bool ok = FFile->Seek(0) && FFile->Write(h.data(), h.size()) && FFile->Commit();
  if (!ok) FError = FFile->ErrorText();
  FFile.reset();  // an uncommitted file is dropped
  return ok;
}

bool TWavWriter::Save(const std::string& path, uint32_t sampleRate, const std::vector<uint8_t>& samples,
                      std::string* error) {
  TWavWriter w;
  bool ok = w.Open(path, sampleRate);
  if (ok) {
    w.Write(samples);
    ok = w.Close();
  }
  if (!ok && error) *error = w.ErrorText();
  return ok;
}

}  // namespace velmox
