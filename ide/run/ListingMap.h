#pragma once
// Source lines and addresses through tasm's listing: which address a line of a source (or of a
// file it includes) was assembled at, and which line made the bytes at an address. Listing lines
// carry the line number in the file, a '+' per include level, the address and the bytes; the
// file of an included line follows from the #include line before it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

struct TListingLine {
  QString File;  // absolute path of the source
  int Line = 0;  // 1-based line in that file
  uint16_t Address = 0;
  int Length = 0;  // bytes it made (0: none, or skipped by a false condition)
};

class TListingMap {
 public:
  // Reads the listing of mainSource; includes are found as the assembler finds them (beside the
  // including file, then in includeFolders). False with the reason when the listing cannot be read.
  bool Load(const QString& listingPath, const QString& mainSource, const QStringList& includeFolders,
            QString* error);
  // The same from the listing's text.
  void Read(const QString& text, const QString& mainSource, const QStringList& includeFolders);

  // Where a breakpoint on a line goes: the first line from there on in the same file that made
  // bytes (a label or comment line breaks at the code after it); nullopt when none did.
  std::optional<uint16_t> AddressOf(const QString& file, int line) const;
  // The line whose bytes hold the address; nullptr when none.
  const TListingLine* LineAt(uint16_t address) const;

  const std::vector<TListingLine>& Lines() const { return FLines; }
  const QString& Listing() const { return FListing; }

 private:
  QString FListing;
  std::vector<TListingLine> FLines;
};

}  // namespace korvane
