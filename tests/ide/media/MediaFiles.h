#pragma once
// A temporary folder of media files for the media tests: tone MP3s made with the encoder,
// with or without an ID3 tag, and files that only look like music.
#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ToneMP3.h"

class TMediaFiles {
 public:
  QString Path(const QString& name) const { return FDir.filePath(name); }

  // A tone MP3 (tagged when title, artist or year is given).
  QString Tone(const QString& name, const testsupport::TTone& tone = {}, const QString& title = {},
               const QString& artist = {}, const QString& year = {}) {
    QByteArray bytes = testsupport::ToneMP3(tone);
    if (!title.isEmpty() || !artist.isEmpty() || !year.isEmpty())
      bytes += testsupport::ID3v1Tag(title, artist, year);
    return Write(name, bytes);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    testsupport::writeFile(Path(name), bytes);
    return Path(name);
  }
  // Bytes that no decoder takes for MPEG audio.
  QString Garbage(const QString& name) {
    return Write(name, QByteArray("This is a text file, not music.\r\n").repeated(200));
  }

 private:
  QTemporaryDir FDir;
};
