#pragma once
// 8-bit text files as the IDE's own formats and the assembler's output use them.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Bytes to text: UTF-8 when the bytes are valid UTF-8, else Latin-1 (every byte kept).
QString DecodeText8(const QByteArray& bytes);
// Splits at CR LF, a lone CR or a lone LF; a break at the very end adds no empty line.
QStringList SplitTextLines(const QString& text);
// Reads a decimal integer with an optional sign and leading blanks; false when the text is
// anything else or does not fit in 32 bits.
bool ParseDecimal(const QString& text, int* value);
