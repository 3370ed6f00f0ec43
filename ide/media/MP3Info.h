#pragma once
// The artist, title and year of an MP3 file, from its ID3 tag.
#include <QByteArray>
#include <QString>

namespace korvane {

struct TMP3Tags {
  QString Artist;
  QString Title;
  QString Year;  // empty when the tag has none

  bool operator==(const TMP3Tags&) const = default;
};

// Reads the ID3 version 1 tag; a file without one gives the fields of its ID3 version 2 tag.
// All three are empty for a file that has neither tag, is missing, no regular file, or
// cannot be read.
TMP3Tags ReadMP3Info(const QString& path);
// The same for the bytes of a whole file.
TMP3Tags ReadMP3InfoFrom(const QByteArray& bytes);

}  // namespace korvane
