// The IDE core's readers of outside input: the message a later instance hands over, the
// line files beside the program (recent lists, search list, default header) and the
// command-line walk that the handed-over text goes through.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "ide/base/KVNTextFile.h"
#include "ide/base/TellTail.h"
#include "ide/core/KVNCommandLine.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString text, folder;
  if (TTellTail::ParseMessage(bytes, text, folder) == 1) {
    if (text.size() > TTellTail::kMaxFieldLength || folder.size() > TTellTail::kMaxFieldLength) std::abort();
    SplitCommandLine(text);
  }
  const QStringList lines = SplitTextLines(DecodeText8(bytes));
  for (const QString& l : lines)
    if (l.contains(u'\r') || l.contains(u'\n')) std::abort();
  SplitCommandLine(DecodeText8(bytes));
  return 0;
}
