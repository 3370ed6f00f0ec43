#pragma once
// 8-bit text files as the IDE's own formats and the assembler's output use them.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ide/base/KVNTextFile.h"

namespace korvane {

// Reads a decimal integer with an optional sign and leading blanks; false when the text is
// anything else or does not fit in 32 bits.
bool ParseDecimal(const QString& text, int* value);

}  // namespace korvane
