/*
 * Reads the compiler output model without widgets. It finds where an error-list line points,
 * builds one output page per compiled source, and derives the listing and binary paths from a
 * record.
 */
#include "ide/build/BuildViews.h"

#include <QFileInfo>

#include "ide/build/CompileDriver.h"

namespace korvane {

TErrorLineTarget ErrorListLineTarget(const QString& line) {
  TErrorLineTarget target;
  if (!line.startsWith(u'"')) return target;
  const qsizetype close = line.indexOf(u'"', 1);
  if (close < 0) return target;
  // The separator is looked for after the path, which may hold " - " itself.
  static const QString separator = QStringLiteral(" - ");
  const qsizetype at = line.indexOf(separator, close);
  if (at < 0) return target;
  const QString rest = line.mid(at + separator.size());
  if (!rest.startsWith(QLatin1String("Line "))) return target;
  const QString afterWord = rest.mid(5);
  const qsizetype colon = afterWord.indexOf(u':');
  if (colon < 0) return target;
  bool ok = false;
  const int number = afterWord.left(colon).trimmed().toInt(&ok);
  if (!ok) return target;
  target.Valid = true;
  target.Path = line.mid(1, close - 1);
  target.Line = number;
  return target;
}

std::vector<TOutputPage> LastOutputPages(const TCompilerOutput& output) {
  std::vector<TOutputPage> pages;
  for (const TOutputFile& r : output.Files) {
    TOutputPage page{QFileInfo(r.Source).fileName(), r.OutputLines()};
    // A DestinationState of 0 adds an empty line, then the destination message when there is one.
    if (r.DestinationState == 0) {
      page.Lines << QString();
      if (!r.DestinationMessage.isEmpty()) page.Lines << DestinationErrorLine(r);
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

QString ListingPathOf(const TOutputFile& record) {
  if (record.ShortName.isEmpty()) return QString();
  return QFileInfo(record.Source).absolutePath() + u'/' +
         ChangeFileExt(record.ShortName, QStringLiteral(".lst"));
}

QString BinaryPathOf(const TOutputFile& record) {
  // The project destination wins; without one, the .obj file beside the source is used.
  if (!record.Destination.isEmpty()) return record.Destination;
  if (record.ShortName.isEmpty()) return QString();
  return QFileInfo(record.Source).absolutePath() + u'/' +
         ChangeFileExt(record.ShortName, QStringLiteral(".obj"));
}

}  // namespace korvane
