// Find in files' byte scanner on arbitrary file contents: it must find exactly the lines the
// plain line-by-line rule finds (same numbers, same text), and pass over files holding a NUL.
// The first byte chooses the options and the phrase's length, the phrase follows, the rest is
// the file.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "ide/base/KVNTextFile.h"
#include "ide/search/FileSearch.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t phraseLength = std::min<size_t>(1 + (data[0] >> 2), size - 1);
  TFindOptions options;
  options.CaseSensitive = data[0] & 1;
  options.WholeWords = data[0] & 2;
  const QByteArray phraseBytes(reinterpret_cast<const char*>(data + 1), qsizetype(phraseLength));
  options.Phrase = DecodeText8(phraseBytes);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1 + phraseLength),
                         qsizetype(size - 1 - phraseLength));

  static QTemporaryDir dir;
  static const QString file = dir.path() + "/fuzz.asm";
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
  }
  TFileScanner scanner(options);
  TSearchHits hits;
  const TFileScanner::TOutcome outcome = scanner.SearchFile(file, hits, nullptr, nullptr);
  if (bytes.contains('\0')) {
    if (outcome != TFileScanner::TOutcome::Binary || !hits.empty()) std::abort();
    return 0;
  }
  if (outcome != TFileScanner::TOutcome::Searched) std::abort();

  const QString phrase = options.CaseSensitive ? options.Phrase : UpperChars(options.Phrase);
  const QStringList lines = SplitTextLines(DecodeText8(bytes));
  size_t next = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const bool hit =
        !phrase.isEmpty() && !phrase.contains(u'\r') && !phrase.contains(u'\n') &&
        IsHitLine(options.CaseSensitive ? lines[i] : UpperChars(lines[i]), phrase, options.WholeWords);
    if (!hit) continue;
    if (next >= hits.size()) std::abort();
    const TSearchHit h = hits[next++];
    if (h.Line != i + 1 || h.Text != lines[i]) std::abort();
  }
  if (next != hits.size()) std::abort();
  return 0;
}
