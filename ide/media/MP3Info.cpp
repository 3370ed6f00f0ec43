/*
 * Reads the artist, title and year of an MP3 through TagLib, either from a file path or from bytes
 * in memory; both routes hand a stream to one reader, which takes the ID3v1 tag when present and
 * the ID3v2 tag otherwise.
 */
#include "ide/media/MP3Info.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

QString Text(const TagLib::String& s) {
  // Converted as UTF-8, with surrounding whitespace removed.
  return QString::fromStdString(s.to8Bit(true)).trimmed();
}

TMP3Tags TagsOf(const TagLib::Tag* tag) {
  TMP3Tags tags;
  if (!tag) return tags;
  tags.Artist = Text(tag->artist());
  tags.Title = Text(tag->title());
  // A year of 0 counts as none and leaves Year empty.
  if (tag->year() > 0) tags.Year = QString::number(tag->year());
  return tags;
}

TMP3Tags TagsOf(TagLib::IOStream& stream) {
  // Only the tags are wanted: the audio is not measured.
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  if (!file.isValid()) return {};
  // ID3v1 wins whenever present, even when its fields are empty and ID3v2 holds text.
  if (file.hasID3v1Tag()) return TagsOf(file.ID3v1Tag());
  if (file.hasID3v2Tag()) return TagsOf(file.ID3v2Tag());
  return {};
}

}  // namespace

TMP3Tags ReadMP3Info(const QString& path) {
  // A pipe or device would block the reader; a folder is no file.
  if (!QFileInfo(path).isFile()) return {};
  // Opened read-only.
  TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
  if (!stream.isOpen()) return {};
  return TagsOf(stream);
}

TMP3Tags ReadMP3InfoFrom(const QByteArray& bytes) {
  TagLib::ByteVector data(bytes.constData(), unsigned(bytes.size()));
  TagLib::ByteVectorStream stream(data);
  return TagsOf(stream);
}

}  // namespace korvane
