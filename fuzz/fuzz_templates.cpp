// The template file reader and writer on arbitrary file contents: reading may report the
// file as corrupted but must keep every template it read, and what it writes must read back
// the same.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "ide/base/KVNException.h"
#include "ide/editor/SourceScanner.h"
#include "ide/editor/Templates.h"

using namespace korvane;

// A code's lines, each without trailing blanks, without the trailing empty ones.
static QStringList LinesOf(const QString& code) {
  QStringList lines = SplitTextLines(TrimRightControl(code));
  for (QString& l : lines) l = TrimRightControl(l);
  return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTemplates t;
  try {
    t.ReadTemplates(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const EKVNException&) {
  }
  // Names and descriptions must be single lines and a code line must not end the record
  // early, or the file cannot hold them; the reader guarantees both.
  const int count = t.Count();
  TTemplates back;
  back.ReadTemplates(t.TemplatesBytes());
  if (back.Count() != count) std::abort();
  for (int i = 0; i < count; ++i) {
    if (back.GetTemplate(i).Name != t.GetTemplate(i).Name) std::abort();
    if (LinesOf(back.GetTemplate(i).Code) != LinesOf(t.GetTemplate(i).Code)) std::abort();
  }
  return 0;
}
