#pragma once
// The code tooltip table: "CodeToolTips.txt" read once at start-up, looked up by the text
// left of the caret.
#include <QString>
#include <QStringList>

namespace korvane {

class TCodeTips {
 public:
  // Reads the file ("CodeToolTips.txt" in the program folder). False when it can't be
  // read; the table is then empty.
  bool LoadCodeTips(const QString& fileName);
  // Looks the caret line's text left of the caret up; also stored as LastTip.
  QString LookupCodeTip(const QString& query);
  // "ld   a, (hl)" -> "CMND LD A,(HL)".
  static QString NormaliseQuery(const QString& query);

  QStringList Lines;
  QString LastTip;
};

}  // namespace korvane
