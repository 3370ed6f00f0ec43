// Tokenizer and source scanner on arbitrary bytes: every byte of a line must belong to
// exactly one token, in order, and scanning must not fail.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ide/editor/SourceScanner.h"
#include "ide/editor/Z80ASM.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  TZ80ASMSyn syn;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(start, end - start);
    syn.SetLine(line);
    int expected = 0;
    while (!syn.GetEol()) {
      if (syn.GetTokenPos() != expected || syn.GetTokenLen() <= 0) std::abort();
      expected += syn.GetTokenLen();
      if (expected > int(line.size())) std::abort();
      syn.Next();
    }
    start = end + 1;
  }
  TEditInfoTable table;
  TSourceLists lists;
  ScanSourceBuffer(lists,
                   SplitTextLines(DecodeText8(QByteArray(all.data(), qsizetype(all.size()))).left(4096)),
                   QString(), table, {"/nonexistent"});
  return 0;
}
