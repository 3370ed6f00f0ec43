#pragma once
// Reading and writing the IDE's small line-based data files (recent lists, the default
// header, search history). They are 8-bit text with CR LF line ends, as the suite has
// always written them; readers also take lone LF or CR so files edited elsewhere work.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvane {

// Files larger than this are refused: these are lists of paths, not documents.
constexpr qint64 kMaxListFileSize = 16 * 1024 * 1024;

// Splits text into lines at CR LF, CR or LF. A final line break does not add an empty line.
QStringList SplitTextLines(const QString& text);
// Decodes 8-bit text: UTF-8 when it is valid UTF-8, else Latin-1 (every byte is a char).
QString DecodeText8(const QByteArray& bytes);
// Encodes text for our files as UTF-8: ASCII stays byte for byte, and no character of
// a path is lost.
QByteArray EncodeText8(const QString& text);

// Replaces path's content by bytes through the suite's safe writer (common/SaveFile.h): on
// any failure (a full disk included) the old file stays whole and error, when given, gets
// "<path>: <reason>".
bool SaveFileBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads the lines of a file; false (and lines untouched) when it is no regular file (a pipe
// would block), cannot be read or is larger than maxSize.
bool ReadTextFileLines(const QString& path, QStringList& lines, qint64 maxSize = kMaxListFileSize);
// Writes each line followed by CR LF with SaveFileBytes.
bool WriteTextFileLines(const QString& path, const QStringList& lines);

}  // namespace korvane
