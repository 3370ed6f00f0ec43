#pragma once
// Disk images for the tests: files filled with a pattern that tells every byte's offset apart.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

#include "tests/support/TestSupport.h"

namespace disktest {

inline uint8_t Pattern(int64_t offset) {
  return uint8_t((offset >> 9) * 31 + offset);
}

inline QByteArray PatternBytes(int64_t size) {
  QByteArray bytes(int(size), 0);
  for (int64_t i = 0; i < size; ++i) bytes[int(i)] = char(Pattern(i));
  return bytes;
}

inline QString MakePatternImage(const QString& path, int64_t size) {
  testsupport::writeFile(path, PatternBytes(size));
  return path;
}

}  // namespace disktest
