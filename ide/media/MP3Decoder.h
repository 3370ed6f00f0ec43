#pragma once
// Decodes an MP3 file to 16-bit stereo at the file's own sample rate (mono is doubled).
#include <QString>
#include <cstdint>

struct mpg123_handle_struct;

namespace korvane {

class TMP3Decoder {
 public:
  TMP3Decoder();
  ~TMP3Decoder();
  TMP3Decoder(const TMP3Decoder&) = delete;
  TMP3Decoder& operator=(const TMP3Decoder&) = delete;

  // Opens a file and measures it; false, with the reason in error, for a file that is
  // missing, no regular file, or holds no MPEG audio that decodes.
  bool Open(const QString& path, QString* error);
  int Rate() const { return FRate; }
  // Length in stereo frames at Rate().
  int64_t LengthFrames() const { return FLength; }
  int64_t LengthMs() const { return FRate ? FLength * 1000 / FRate : 0; }
  // Decodes up to frames stereo frames; fewer only at the end of the file (or where the
  // rest of it is damaged beyond decoding).
  int Read(int16_t* stereo, int frames);

 private:
  void Close();
  mpg123_handle_struct* FHandle = nullptr;
  int FRate = 0;
  int64_t FLength = 0;
  bool FEnded = false;
};

}  // namespace korvane
