// Feeds arbitrary bytes to the MP3 readers: the tag reader from memory, then the tag reader
// and the decoder on a file holding them.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "ide/media/MP3Decoder.h"
#include "ide/media/MP3Info.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  ReadMP3InfoFrom(bytes);

  const QString path = dir.filePath(QStringLiteral("input.mp3"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(bytes);
  file.close();
  ReadMP3Info(path);
  TMP3Decoder decoder;
  QString error;
  if (decoder.Open(path, &error)) {
    std::vector<int16_t> block(2 * 1152);
    // A bounded number of frames: garbage can claim to be very long.
    for (int i = 0; i < 64 && decoder.Read(block.data(), 1152) > 0; ++i) {
    }
  }
  return 0;
}
