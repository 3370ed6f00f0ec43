#pragma once
// What the windows that show the last compile's results read from the compiler output
// model, free of widgets: the error list's lines and where a line points, the pages of the
// last output window, and the listing and binary that a compiled source left behind.
#include <QString>
#include <QStringList>
#include <vector>

#include "ide/build/CompilerOutput.h"

namespace korvane {

// Where an error-list line points: the source and its 1-based line.
struct TErrorLineTarget {
  bool Valid = false;
  QString Path;
  int Line = 0;
};
// Reads "\"path\" - Line 0012: message"; lines of any other form (the total, a destination
// message, the empty line) point nowhere.
TErrorLineTarget ErrorListLineTarget(const QString& line);

// One page of the last output window: the source's file name and the lines shown.
struct TOutputPage {
  QString Caption;
  QStringList Lines;
};
std::vector<TOutputPage> LastOutputPages(const TCompilerOutput& output);

// The listing the assembler wrote beside the record's source (its short name with ".lst"),
// or empty when the record was never reached.
QString ListingPathOf(const TOutputFile& record);
// The assembled binary of a record: the project destination, or the object file left beside a
// source that is in no project; empty when the record was never reached.
QString BinaryPathOf(const TOutputFile& record);

}  // namespace korvane
