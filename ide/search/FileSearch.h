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
#include <cstdint>
#include <deque>
#include <memory>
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
  QString Text;  // the line as it is, tabs kept; empty when it could not be read (a hit's
                 // line holds the phrase, so it is never empty)
};

// '"' + file + "\" (" + line + "): " + text.
QString ResultLine(const TSearchHit& hit);

// When a file on disk was searched, to tell whether it has changed since.
struct TFileStamp {
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};

// The hits of one search. A hit in a file on disk is kept as where its line lies in the file
// (line number, byte offset and length), so memory follows the number of hits and not the
// files' size; its text is read back when asked for. Hits in open windows' texts keep their
// lines. Reading back happens on the caller's thread, one hit at a time.
class TSearchHits {
 public:
  TSearchHits();
  ~TSearchHits();
  TSearchHits(TSearchHits&&) noexcept;
  TSearchHits& operator=(TSearchHits&&) noexcept;

  size_t size() const { return FHits.size(); }
  bool empty() const { return FHits.empty(); }
  // The hit with its line's text: read from the file while it is as it was searched, else
  // the line of that number as the file has it now; empty when the file cannot be read.
  TSearchHit operator[](size_t index) const;

  // The file on disk (stamped as it was when searched) or the open window's text the hits
  // added next belong to.
  void BeginFile(const QString& fileName, const TFileStamp& stamp);
  void BeginText(const QString& fileName);
  // A hit of a file on disk: its line's number and place, the bytes UTF-8 or else Latin-1.
  void Add(int line, uint64_t offset, size_t length, bool utf8);
  // A hit of an open window's text: its line's number and its UTF-8 bytes.
  void AddText(int line, const char* bytes, size_t length);
  // Keeps the first count hits only.
  void Truncate(size_t count);

 private:
  struct THit {
    int32_t Line;
    uint32_t Length;  // the top bit marks UTF-8
    uint64_t Offset;  // in the file, or in FTexts for an open window's text
  };
  static constexpr uint32_t kUtf8 = 0x80000000u;
  struct TFileStart {
    size_t FirstHit;
    QString FileName;
    bool Open;  // an open window's text
    TFileStamp Stamp;
  };
  struct TReader;
  size_t FileOf(size_t hit) const;
  QByteArray ReadBack(size_t file, const THit& hit, bool* utf8) const;

  std::vector<TFileStart> FFiles;  // hits from FirstHit on belong to FileName
  // Filled in blocks that are never moved: growing costs no copies.
  std::deque<THit> FHits;
  std::string FTexts;                        // the lines of hits in open windows
  mutable std::unique_ptr<TReader> FReader;  // the file last read back, kept open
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
