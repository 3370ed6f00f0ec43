#pragma once
// Field reader for Launcher.ini. The file was always read field by field the way BASIC's
// INPUT # statement reads, so a value ends at a comma as well as at a line end; keeping those
// rules keeps old files (and their quirks) reading the same.
#include <QByteArray>
#include <QString>

namespace launcher {

class TBasicInput {
 public:
  // Longest value kept; the rest of a longer field is skipped. Paths never come near it.
  static constexpr int kMaxField = 4096;

  explicit TBasicInput(QByteArray bytes) : FBytes(std::move(bytes)) {}

  // Reads the next field into value. Returns false when the data is exhausted before a field
  // starts ("input past end of file"); value is then left empty.
  bool Read(QString& value);
  bool AtEnd() const { return FPos >= FBytes.size(); }

 private:
  void SkipLineEnd();
  QByteArray FBytes;
  qsizetype FPos = 0;
};

// BASIC's Val: the leading number of a text (blanks ignored, optional sign, digits, optional
// fraction); 0 when there is none.
double BasicVal(const QString& text);

// Turns the 8-bit bytes of a field into text: UTF-8 when they are valid UTF-8, else Latin-1.
QString DecodeField(const QByteArray& bytes);

}  // namespace launcher
