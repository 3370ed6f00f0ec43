// Hover text extraction and the expression hint on arbitrary text.
#include <QString>
#include <cstdint>

#include "ide/editor/ExpressionHint.h"
#include "ide/editor/SourceScanner.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Latin-1 maps each byte to exactly one character, so every input becomes valid text of the same
  // length.
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
  TSourceLists lists;
  lists.LabelNames = {"loop1", "start"};
  lists.LabelLines = {"12", "x"};
  EvaluateHint(text, &lists);
  // The first byte, 0 to 255, picks the column, and empty input uses column 0.
  const int column = size ? data[0] : 0;
  EvaluateHint(ExpressionAtColumn(text, column), &lists);
  double v = 0;
  EvaluateExpression(text, v);
  return 0;
}
