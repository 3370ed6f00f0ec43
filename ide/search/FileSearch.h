#pragma once
// Find in files' matching: a phrase looked for in every line of a text, plain substring,
// optionally case-sensitive (otherwise phrase and lines are compared upper-cased) and
// optionally for whole words only (the line's first occurrence must stand at the line's
// start or after a blank or tab, and end the line or be followed by a blank or tab).
// Files on disk are read in chunks as bytes, so memory stays bounded by the chunk and the
// longest line whatever the files' size, and only lines that may hold a hit are decoded.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

namespace korvane {

struct TFindOptions {
  QString Phrase;
  bool CaseSensitive = false;
  bool WholeWords = false;
};

// One matching line.
struct TSearchHit {
  QString FileName;
  int Line = 0;  // from 1
  QString Text;  // the line as it is, tabs kept
};

// '"' + file + "\" (" + line + "): " + text.
QString ResultLine(const TSearchHit& hit);

// The hits of one search, kept compactly (each line's bytes once, each file name once), so
// that memory follows the number of hits and little else; a hit is made whole on demand.
class TSearchHits {
 public:
  size_t size() const { return FHits.size(); }
  bool empty() const { return FHits.empty(); }
  TSearchHit operator[](size_t index) const;

  // The file the hits added next belong to.
  void BeginFile(const QString& fileName);
  // A hit of that file: the line number and the line's bytes, UTF-8 or else Latin-1.
  void Add(int line, const char* bytes, size_t length, bool utf8);
  // Keeps the first count hits only.
  void Truncate(size_t count);

 private:
  struct THit {
    int32_t Line;
    uint32_t Block;  // the line's bytes: FBlocks[Block] from Offset on
    uint32_t Offset;
    uint32_t Length;  // the top bit marks UTF-8
  };
  static constexpr uint32_t kUtf8 = 0x80000000u;
  struct TFileStart {
    size_t FirstHit;
    QString FileName;
  };
  std::vector<TFileStart> FFiles;  // hits from FirstHit on belong to FileName
  // Blocks of bytes and of hits that are never moved once filled: growing costs no copies.
  std::deque<THit> FHits;
  std::vector<std::string> FBlocks;
};
// Where a hit's line is now: the line itself when its text is unchanged, else the nearest
// line with that text (edits above or below moved it), else the line as it was.
int RelocateHitLine(const QStringList& lines, int line, const QString& text);

// Whether one line (already upper-cased when not case sensitive) is a hit for phrase.
bool IsHitLine(QStringView line, QStringView phrase, bool wholeWords);
// Every character upper-cased on its own (lengths stay).
QString UpperChars(QStringView text);

class TFileScanner {
 public:
  explicit TFileScanner(const TFindOptions& options);

  // Counts the hits as they are found (and takes back those of a file that is no text).
  std::atomic<int>* HitCounter = nullptr;

  // Searches the lines of a text (an open editor's, unsaved changes included).
  void SearchText(const QString& fileName, const QString& text, TSearchHits& hits) const;

  // Bytes read at a time (the buffer grows for a longer line).
  static constexpr size_t kReadSize = 256 * 1024;

  enum class TOutcome { Searched, Binary, Unreadable, Cancelled };
  // Searches a file on disk. A file holding a NUL byte is no text: Binary, and its hits are
  // taken back. Unreadable gives the reason.
  TOutcome SearchFile(const QString& path, TSearchHits& hits, const std::atomic<bool>* cancel,
                      QString* reason);

 private:
  struct TFile;
  void ScanRegion(TFile& file, const char* raw, size_t size);
  void ScanFast(TFile& file, const char* raw, size_t size);
  void ScanLines(TFile& file, const char* raw, size_t size);
  const char* FindPhrase(const char* p, const char* e, size_t* breaks) const;
  bool PhraseAt(const char* p) const;
  bool SlowLineHit(TFile& file, const char* begin, const char* end);
  void AddHit(TFile& file, const char* begin, const char* end);

  TFindOptions FOptions;
  QString FPhrase;      // upper-cased unless case sensitive
  bool FNever = false;  // the phrase holds a line break: no line can match
  bool FAscii = false;  // FPhrase is plain ASCII: bytes are compared directly
  // Lines with non-ASCII bytes are decoded and compared as text (case folding, non-ASCII
  // phrases); the others need only bytes.
  bool FDecodeHighLines = false;
  std::string FBytes;  // the ASCII phrase, lower-cased when not case sensitive
  std::vector<char> FBuffer;
};

}  // namespace korvane
