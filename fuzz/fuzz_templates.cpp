// The template file reader and writer on arbitrary file contents: loading may report the
// file as corrupted but must keep every template it read, and what it saves must load back
// the same.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
  static QTemporaryDir dir;
  static const QString file = TemplatesFileName(dir.path() + "/");
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TTemplates t;
  try {
    t.LoadTemplates(file);
  } catch (const EKVNException&) {
  }
  // Names and descriptions must be single lines and a code line must not end the record
  // early, or the file cannot hold them; the reader guarantees both.
  const int count = t.Count();
  try {
    t.SaveTemplates(file);
  } catch (const EKVNException&) {
    return 0;
  }
  TTemplates back;
  back.LoadTemplates(file);
  if (back.Count() != count) std::abort();
  for (int i = 0; i < count; ++i) {
    if (back.GetTemplate(i).Name != t.GetTemplate(i).Name) std::abort();
    if (LinesOf(back.GetTemplate(i).Code) != LinesOf(t.GetTemplate(i).Code)) std::abort();
  }
  return 0;
}
