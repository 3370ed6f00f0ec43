/*
 * Builds a table of listing lines, each holding an absolute source path, a 1-based line number, an
 * address and a byte count, and answers lookups in both directions over it. Load reads the file
 * and hands its text to Read, which keeps a stack of files by include depth: a '+' count one
 * deeper than the stack pushes the file named by the last #include line seen, and a shallower
 * count pops back. AddressOf and LineAt scan that table from the start, so Read or Load must run
 * first; on an empty table both find nothing.
 */
#include "ide/run/ListingMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ide/editor/SourceScanner.h"

namespace korvane {

namespace {

// Listings larger than this (256 MiB) are refused before their whole text is read into memory.
constexpr qint64 kMaxListing = 256 << 20;
constexpr int kBytesColumn = 12;  // width of the bytes field after the address

// Paths are compared as plain strings, so every path stored or looked up goes through this form;
// relative to /home/p, "src/../a.asm" becomes /home/p/a.asm.
QString Absolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool TListingMap::Load(const QString& listingPath, const QString& mainSource,
                       const QStringList& includeFolders, QString* error) {
  QFile file(listingPath);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = listingPath + ": " + file.errorString();
    return false;
  }
  // On this failure, as on a failed open, FLines and FListing keep what an earlier load left.
  if (file.size() > kMaxListing) {
    if (error) *error = listingPath + ": too large for a listing";
    return false;
  }
  Read(QString::fromLocal8Bit(file.readAll()), mainSource, includeFolders);
  FListing = listingPath;
  return true;
}

void TListingMap::Read(const QString& text, const QString& mainSource, const QStringList& includeFolders) {
  // Line number (four digits or more), three include marks, address, '~' on a skipped line, then
  // the bytes field and the source as read.
  static const QRegularExpression kLine(QStringLiteral("^(\\d{4,})([+ ]{3})([0-9A-F]{4})([ ~])(.*)$"));
  static const QRegularExpression kInclude(QStringLiteral("^\\s*#include\\s*[\"<]([^\">]+)[\">]"),
                                           QRegularExpression::CaseInsensitiveOption);
  // A second Read replaces the table rather than adding to it.
  FLines.clear();
  QStringList files{Absolute(mainSource)};  // by include depth
  QString included;                         // the file the last #include line brings in
  for (const QString& raw : text.split(u'\n')) {
    // A listing with CRLF endings keeps a '\r' after the split; dropping it lets the '$' anchor
    // and the source column match as for LF text.
    const QRegularExpressionMatch m = kLine.match(raw.endsWith(u'\r') ? raw.chopped(1) : raw);
    if (!m.hasMatch()) continue;
    // The three marks hold one '+' per include level: "00012++ 9004 ..." has depth 2, so the line
    // belongs to files[2].
    const int depth = int(m.capturedView(2).count(u'+'));
    if (depth >= files.size()) {
      // A line one level deeper needs the file from a preceding #include; a jump of two levels, or
      // a deeper line before any include was seen, is dropped instead of being given a wrong file.
      if (depth > files.size() || included.isEmpty()) continue;  // the include line was not seen
      files << included;
    }
    while (files.size() > depth + 1) files.removeLast();
    const QString rest = m.captured(5);
    const QString bytes = rest.left(kBytesColumn);
    const QString source = rest.mid(kBytesColumn);
    TListingLine line;
    line.File = files[depth];
    line.Line = m.capturedView(1).toInt();
    line.Address = uint16_t(m.capturedView(3).toUInt(nullptr, 16));
    // Skipped lines count zero bytes; otherwise the hex digits of the 12-column field are halved,
    // so "C3 00 90" gives 6 digits and Length 3.
    line.Length = m.capturedView(4) == u"~" ? 0 : int(QString(bytes).remove(u' ').size() / 2);
    FLines.push_back(line);
    // Each #include seen overwrites included, so only the last one before a step deeper decides
    // that deeper file.
    const QRegularExpressionMatch inc = kInclude.match(source);
    if (inc.hasMatch()) {
      const QString dir = QFileInfo(line.File).absolutePath() + u'/';
      const QString name = inc.captured(1).trimmed();
      // A file that is not there (any more) stays named beside the including one.
      const QString found = ResolveIncludeName(name, dir, includeFolders);
      // Stored in absolute form so it compares equal to the paths AddressOf is asked about.
      included = Absolute(QFileInfo::exists(found) ? found : dir + name);
    }
  }
}

std::optional<uint16_t> TListingMap::AddressOf(const QString& file, int line) const {
  const QString path = Absolute(file);
  const TListingLine* best = nullptr;
  for (const TListingLine& l : FLines) {
    if (l.Length == 0 || l.Line < line || l.File != path) continue;
    if (!best || l.Line < best->Line) best = &l;
    // An exact hit cannot be beaten, so the scan stops there; otherwise it runs to the end, since
    // a file's lines can be interleaved with those of its includes.
    if (best->Line == line) break;
  }
  return best ? std::optional<uint16_t>(best->Address) : std::nullopt;
}

const TListingLine* TListingMap::LineAt(uint16_t address) const {
  for (const TListingLine& l : FLines)
    if (l.Length > 0 && address >= l.Address && address < l.Address + l.Length) return &l;
  return nullptr;
}

}  // namespace korvane
