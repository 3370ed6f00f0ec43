#include "ide/search/FileSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QFile>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "ide/base/KVNTextFile.h"

namespace korvane {

// ---------------------------------------------------------------- result lines

QString ResultLine(const TSearchHit& hit) {
  return u'"' + hit.FileName + QStringLiteral("\" (") + QString::number(hit.Line) + QStringLiteral("): ") +
         hit.Text;
}

int RelocateHitLine(const QStringList& lines, int line, const QString& text) {
  const int at = line - 1;
  const int count = int(lines.size());
  for (int d = 0; d < count; ++d) {
    if (at - d < 0 && at + d >= count) break;
    if (at + d >= 0 && at + d < count && lines[at + d] == text) return at + d + 1;
    if (d > 0 && at - d >= 0 && at - d < count && lines[at - d] == text) return at - d + 1;
  }
  return line;
}

// ---------------------------------------------------------------- matching one line

QString UpperChars(QStringView text) {
  QString out(text.size(), Qt::Uninitialized);
  QChar* o = out.data();
  for (QChar c : text) *o++ = c.toUpper();
  return out;
}

namespace {

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}
bool IsBlankByte(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool IsHitLine(QStringView line, QStringView phrase, bool wholeWords) {
  const qsizetype at = line.indexOf(phrase);
  if (at < 0) return false;
  if (!wholeWords) return true;
  const qsizetype after = at + phrase.size();
  return (at == 0 || IsBlank(line[at - 1])) && (after == line.size() || IsBlank(line[after]));
}

// ---------------------------------------------------------------- bytes

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;
static_assert(std::endian::native == std::endian::little,
              "the byte counting below reads words little-endian");

uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

#ifndef __SSE2__
// 0x80 in every byte of v that is zero, nothing elsewhere.
uint64_t ZeroBytes(uint64_t v) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}
#endif

// Line breaks in [p, e): CR LF, LF and CR count one each. [p, e) never splits a CR LF.
size_t CountBreaks(const char* p, const char* e) {
  size_t n = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: every LF is a break, and every CR not followed by an LF.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (e - p >= 17) {
    __m128i counts = zero;  // per byte lane, at most one per round: 255 rounds fit
    for (int round = 0; round < 255 && e - p >= 17; ++round, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
      counts = _mm_sub_epi8(counts, _mm_or_si128(lone, _mm_cmpeq_epi8(v, lf)));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    n += size_t(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#else
  for (; e - p >= 9; p += 8) {
    const uint64_t v = Load64(p);
    const uint64_t cr = ZeroBytes(v ^ (kOnes * '\r')) >> 7;
    const uint64_t lf = ZeroBytes(v ^ (kOnes * '\n')) >> 7;
    if (!(cr | lf)) continue;
    // The byte after each byte, to take one of the two breaks of every CR LF back.
    const uint64_t next = (v >> 8) | (uint64_t(uint8_t(p[8])) << 56);
    const uint64_t lfNext = ZeroBytes(next ^ (kOnes * '\n')) >> 7;
    // Each byte holds 0, 1 or 2 breaks; the multiplication adds the eight bytes up.
    n += ((cr + lf - (cr & lfNext)) * kOnes) >> 56;
  }
#endif
  for (; p < e; ++p) {
    if (*p == '\n') {
      ++n;
    } else if (*p == '\r') {
      ++n;
      if (p + 1 < e && p[1] == '\n') ++p;
    }
  }
  return n;
}

bool HasHighByte(const char* p, const char* e) {
  uint64_t any = 0;
  for (; e - p >= 8; p += 8) any |= Load64(p);
  for (; p < e; ++p) any |= uint8_t(*p);
  return any & kHigh;
}

// ASCII lower case, the rest as it is.
char FoldByte(char c) {
  return char(uint8_t(c) + (unsigned(uint8_t(c) - 'A') < 26u ? 32 : 0));
}

bool IsBreak(char c) {
  return c == '\n' || c == '\r';
}

// The first CR or LF in [p, e), or e.
const char* FindBreak(const char* p, const char* e) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; e - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (mask) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  while (p < e && !IsBreak(*p)) ++p;
  return p;
}

const char* AfterBreak(const char* p, const char* e) {
  if (p >= e) return e;
  return *p == '\r' && p + 1 < e && p[1] == '\n' ? p + 2 : p + 1;
}

// The start of the line holding m, at or after p (a line start). Hits are seldom far
// into their lines: a plain walk back.
const char* LineStart(const char* p, const char* m) {
  while (m > p && !IsBreak(m[-1])) --m;
  return m;
}

// Where the complete lines of a partly read buffer end; 0 when there is none yet. A CR at
// the very end may be the first half of a CR LF and waits for the next read.
size_t CompleteLinesEnd(const char* buf, size_t have) {
  auto lastBreak = [buf](size_t n) -> const char* {
    const char* lf = static_cast<const char*>(memrchr(buf, '\n', n));
    const char* cr = static_cast<const char*>(memrchr(buf, '\r', n));
    return std::max(lf, cr, std::less<>());
  };
  const char* last = lastBreak(have);
  if (last && last == buf + have - 1 && *last == '\r') last = lastBreak(have - 1);
  return last ? size_t(last - buf + 1) : 0;
}

// A file read in runs of complete lines (the last run may end without a break), so that no
// line nor CR LF is split between two runs; the buffer grows for a line longer than it. The
// byte after each run may be read.
class TLineRuns {
 public:
  TLineRuns(int fd, std::vector<char>& buffer) : FFd(fd), FBuffer(buffer) {
    // One byte more than is ever read into it.
    if (FBuffer.size() < TFileScanner::kReadSize + 1) FBuffer.resize(TFileScanner::kReadSize + 1);
  }
  // The next run; false at the end, on a read error (Error() says which) or once cancel is set.
  bool Next(const std::atomic<bool>* cancel) {
    std::memmove(FBuffer.data(), FBuffer.data() + FRun, FHave - FRun);
    FHave -= FRun;
    FOffset += FRun;
    FRun = 0;
    while (!FEof) {
      if (cancel && cancel->load(std::memory_order_relaxed)) {
        FCancelled = true;
        return false;
      }
      // A line longer than the buffer makes it grow: memory follows the longest line.
      if (FHave == FBuffer.size() - 1) FBuffer.resize(FBuffer.size() * 2);
      const ssize_t n = ::read(FFd, FBuffer.data() + FHave, FBuffer.size() - 1 - FHave);
      if (n < 0) {
        if (errno == EINTR) continue;
        FError = errno;
        return false;
      }
      FEof = n == 0;
      FHave += size_t(n);
      FBuffer[FHave] = 0;  // the byte past the data, which a search may look at
      FRun = FEof ? FHave : CompleteLinesEnd(FBuffer.data(), FHave);
      if (FRun > 0) return true;
    }
    return false;
  }
  const char* Data() const { return FBuffer.data(); }
  size_t Size() const { return FRun; }
  uint64_t Offset() const { return FOffset; }  // of Data() in the file
  int Error() const { return FError; }
  bool Cancelled() const { return FCancelled; }

 private:
  int FFd;
  std::vector<char>& FBuffer;
  size_t FHave = 0, FRun = 0;
  uint64_t FOffset = 0;
  bool FEof = false, FCancelled = false;
  int FError = 0;
};

// The bytes of a line (from 1) of the file fd reads from its start; empty when there is no
// such line or it cannot be read.
QByteArray LineOfFile(int fd, int line) {
  std::vector<char> buffer;
  TLineRuns runs(fd, buffer);
  int current = 1;
  while (runs.Next(nullptr)) {
    const char* p = runs.Data();
    const char* e = p + runs.Size();
    const size_t breaks = CountBreaks(p, e);
    if (current + int64_t(breaks) < line) {
      current += int(breaks);
      continue;
    }
    for (; p < e; ++current) {
      const char* end = FindBreak(p, e);
      if (current == line) return QByteArray(p, end - p);
      p = AfterBreak(end, e);
    }
  }
  return {};
}

TFileStamp StampOf(const struct stat& st) {
  return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// UTF-8 validity of a byte stream fed in pieces (the same rules the editor decodes by:
// no overlong forms, no surrogates, nothing past U+10FFFF).
class TUtf8Check {
 public:
  void Feed(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n && FValid; ++i) {
      const unsigned char c = p[i];
      if (FNeed > 0) {
        if (c < FLow || c > FHigh) FValid = false;
        FLow = 0x80, FHigh = 0xBF;
        --FNeed;
      } else if (c >= 0x80) {
        Lead(c);
      }
    }
  }
  bool Valid() const { return FValid && FNeed == 0; }

 private:
  void Lead(unsigned char c) {
    FLow = 0x80, FHigh = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      FNeed = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      FNeed = 2;
      if (c == 0xE0) FLow = 0xA0;
      if (c == 0xED) FHigh = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      FNeed = 3;
      if (c == 0xF0) FLow = 0x90;
      if (c == 0xF4) FHigh = 0x8F;
    } else {
      FValid = false;
    }
  }
  int FNeed = 0;
  unsigned char FLow = 0x80, FHigh = 0xBF;
  bool FValid = true;
};

bool FileIsUtf8(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  TUtf8Check check;
  std::vector<char> buf(TFileScanner::kReadSize);
  for (;;) {
    const qint64 n = f.read(buf.data(), qint64(buf.size()));
    if (n <= 0) break;
    check.Feed(reinterpret_cast<const unsigned char*>(buf.data()), size_t(n));
  }
  return check.Valid();
}

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }

 private:
  int FFd;
};

QString ErrnoText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// ---------------------------------------------------------------- hits

// The file last read back, kept open while its rows are drawn one after the other.
struct TSearchHits::TReader {
  size_t File = SIZE_MAX;
  TFileStamp Stamp;  // of what Fd reads
  int Fd = -1;
  ~TReader() { Close(); }
  void Close() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    File = SIZE_MAX;
  }
};

TSearchHits::TSearchHits() = default;
TSearchHits::~TSearchHits() = default;
TSearchHits::TSearchHits(TSearchHits&&) noexcept = default;
TSearchHits& TSearchHits::operator=(TSearchHits&&) noexcept = default;

size_t TSearchHits::FileOf(size_t hit) const {
  const auto file = std::upper_bound(FFiles.begin(), FFiles.end(), hit,
                                     [](size_t i, const TFileStart& f) { return i < f.FirstHit; });
  return size_t(file - FFiles.begin()) - 1;
}

TSearchHit TSearchHits::operator[](size_t index) const {
  const THit& h = FHits[index];
  const size_t file = FileOf(index);
  TSearchHit hit{FFiles[file].FileName, h.Line, {}};
  const size_t length = h.Length & ~kUtf8;
  if (FFiles[file].Open) {
    hit.Text = QString::fromUtf8(FTexts.data() + h.Offset, qsizetype(length));
    return hit;
  }
  bool asSearched = false;
  const QByteArray bytes = ReadBack(file, h, &asSearched);
  if (asSearched)
    hit.Text = h.Length & kUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
  else
    hit.Text = DecodeText8(bytes);
  return hit;
}

QByteArray TSearchHits::ReadBack(size_t file, const THit& hit, bool* asSearched) const {
  const TFileStart& f = FFiles[file];
  if (!FReader) FReader = std::make_unique<TReader>();
  TReader& r = *FReader;
  const QByteArray native = QFile::encodeName(f.FileName);
  struct stat st;
  if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (r.File != file || !(r.Stamp == StampOf(st))) {
    r.Close();
    r.Fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (r.Fd < 0 || ::fstat(r.Fd, &st) != 0) return {};
    r.File = file;
    r.Stamp = StampOf(st);
  }
  const size_t length = hit.Length & ~kUtf8;
  if (r.Stamp == f.Stamp) {
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (::pread(r.Fd, bytes.data(), length, off_t(hit.Offset)) == ssize_t(length)) {
      *asSearched = true;
      return bytes;
    }
  }
  // Changed since: the line that has the hit's number now.
  if (::lseek(r.Fd, 0, SEEK_SET) != 0) return {};
  return LineOfFile(r.Fd, hit.Line);
}

void TSearchHits::BeginFile(const QString& fileName, const TFileStamp& stamp) {
  if (!FFiles.empty() && FFiles.back().FirstHit == FHits.size()) FFiles.pop_back();  // one without hits
  FFiles.push_back({FHits.size(), fileName, false, stamp});
}

void TSearchHits::BeginText(const QString& fileName) {
  BeginFile(fileName, {});
  FFiles.back().Open = true;
}

void TSearchHits::Add(int line, uint64_t offset, size_t length, bool utf8) {
  FHits.push_back({line, uint32_t(length) | (utf8 ? kUtf8 : 0u), offset});
}

void TSearchHits::AddText(int line, const char* bytes, size_t length) {
  FHits.push_back({line, uint32_t(length) | kUtf8, FTexts.size()});
  FTexts.append(bytes, length);
}

void TSearchHits::Truncate(size_t count) {
  if (count >= FHits.size()) return;
  // The kept lines of open windows' texts end where the first hit taken back in one began.
  for (size_t f = FileOf(count); f < FFiles.size(); ++f) {
    const size_t first = std::max(FFiles[f].FirstHit, count);
    const size_t next = f + 1 < FFiles.size() ? FFiles[f + 1].FirstHit : FHits.size();
    if (FFiles[f].Open && first < next) {
      FTexts.resize(FHits[first].Offset);
      break;
    }
  }
  FHits.resize(count);
}

// ---------------------------------------------------------------- scanner

struct TFileScanner::TFile {
  QString Name;
  TSearchHits& Hits;
  size_t FirstHit = 0;        // the file's hits start here: taken back if it is no text
  int Line = 1;               // of the next byte to scan
  const char* Run = nullptr;  // the bytes being scanned, which start in the file at RunOffset
  uint64_t RunOffset = 0;
  enum { Unknown, Latin1, Utf8 } Encoding = Unknown;

  bool IsUtf8() {
    if (Encoding == Unknown) Encoding = FileIsUtf8(Name) ? Utf8 : Latin1;
    return Encoding == Utf8;
  }
  QString Decode(const char* begin, const char* end) {
    return IsUtf8() ? QString::fromUtf8(begin, end - begin) : QString::fromLatin1(begin, end - begin);
  }
};

TFileScanner::TFileScanner(const TFindOptions& options) : FOptions(options) {
  FPhrase = options.CaseSensitive ? options.Phrase : UpperChars(options.Phrase);
  FNever = FPhrase.isEmpty() || FPhrase.contains(u'\r') || FPhrase.contains(u'\n');
  FAscii = true;
  for (QChar c : FPhrase) FAscii = FAscii && c.unicode() < 0x80;
  FDecodeHighLines = !options.CaseSensitive || !FAscii;
  if (FAscii) {
    FBytes = FPhrase.toLatin1().toStdString();
    if (!options.CaseSensitive)
      for (char& c : FBytes) c = FoldByte(c);
  }
}

void TFileScanner::SearchText(const QString& fileName, const QString& text, TSearchHits& hits) const {
  if (FNever) return;
  hits.BeginText(fileName);
  const QStringList lines = SplitTextLines(text);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (!IsHitLine(FOptions.CaseSensitive ? QStringView(line) : QStringView(UpperChars(line)), FPhrase,
                   FOptions.WholeWords))
      continue;
    const QByteArray bytes = line.toUtf8();
    hits.AddText(i + 1, bytes.constData(), size_t(bytes.size()));
    if (HitCounter) ++*HitCounter;
  }
}

void TFileScanner::AddHit(TFile& file, const char* begin, const char* end) {
  // ASCII is the same in both encodings: only other lines need the file's.
  file.Hits.Add(file.Line, file.RunOffset + uint64_t(begin - file.Run), size_t(end - begin),
                HasHighByte(begin, end) && file.IsUtf8());
  if (HitCounter) HitCounter->fetch_add(1, std::memory_order_relaxed);
}

bool TFileScanner::SlowLineHit(TFile& file, const char* begin, const char* end) {
  const QString line = file.Decode(begin, end);
  return IsHitLine(FOptions.CaseSensitive ? QStringView(line) : QStringView(UpperChars(line)), FPhrase,
                   FOptions.WholeWords);
}

bool TFileScanner::PhraseAt(const char* p) const {
  const size_t length = FBytes.size();
  if (FOptions.CaseSensitive) return std::memcmp(p, FBytes.data(), length) == 0;
  for (size_t i = 0; i < length; ++i)
    if (FoldByte(p[i]) != FBytes[i]) return false;
  return true;
}

// The first occurrence of the phrase's bytes in [p, e) (in any ASCII case unless case
// sensitive), without a folded copy of the text. With breaks, the line breaks before the
// occurrence (before e when there is none) are counted on the same pass. The byte at e
// may be read: the read buffer keeps one to spare.
const char* TFileScanner::FindPhrase(const char* p, const char* e, size_t* breaks) const {
  const size_t length = FBytes.size();
  // The last place an occurrence can start (none in a text shorter than the phrase).
  const char* last = length > 0 && size_t(e - p) >= length ? e - length : nullptr;
#ifdef __SSE2__
  // Sixteen places at a time, by the phrase's first and last byte (letters folded by
  // setting their 0x20 bit), the rest compared where both fit. Breaks are counted per byte
  // lane (every LF, and every CR not followed by an LF) and added up now and then.
  auto foldBit = [this](char c) -> char {
    return !FOptions.CaseSensitive && unsigned(uint8_t(c) - 'a') < 26u ? 0x20 : 0;
  };
  const __m128i first = _mm_set1_epi8(FBytes.front()), lastByte = _mm_set1_epi8(FBytes.back());
  const __m128i foldFirst = _mm_set1_epi8(foldBit(FBytes.front()));
  const __m128i foldLast = _mm_set1_epi8(foldBit(FBytes.back()));
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i counts = zero;
  int rounds = 0;
  auto addCounts = [&] {
    const __m128i sums = _mm_sad_epu8(counts, zero);
    *breaks += size_t(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    counts = zero;
    rounds = 0;
  };
  for (; last && last - p >= 15; p += 16) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a = _mm_or_si128(raw, foldFirst);
    const __m128i b =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length - 1)), foldLast);
    unsigned mask =
        unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastByte))));
    __m128i found = zero;
    if (breaks) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      found = _mm_or_si128(_mm_cmpeq_epi8(raw, lf),
                           _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(raw, cr)));
    }
    for (; mask; mask &= mask - 1) {
      const int i = __builtin_ctz(mask);
      if (!PhraseAt(p + i)) continue;
      if (breaks) {
        counts = _mm_sub_epi8(counts, _mm_and_si128(found, _mm_cmplt_epi8(lanes, _mm_set1_epi8(char(i)))));
        addCounts();
      }
      return p + i;
    }
    if (breaks) {
      counts = _mm_sub_epi8(counts, found);
      if (++rounds == 255) addCounts();
    }
  }
  if (breaks) addCounts();
#endif
  for (; p < e; ++p) {
    if (last && p <= last && PhraseAt(p)) return p;
    if (breaks && (*p == '\n' || (*p == '\r' && !(p + 1 < e && p[1] == '\n')))) ++*breaks;
  }
  return nullptr;
}

// Lines free of non-ASCII bytes (or a case-sensitive ASCII phrase): one pass over the whole
// region finds the occurrences and counts the lines before each.
void TFileScanner::ScanFast(TFile& file, const char* raw, size_t size) {
  const char* e = raw + size;
  const size_t length = FBytes.size();
  for (const char* p = raw; p < e;) {
    size_t breaks = 0;
    const char* m = FindPhrase(p, e, &breaks);
    file.Line += int(breaks);
    if (!m) break;
    const char* start = LineStart(p, m);
    const char* end = FindBreak(m + length, e);
    if (!FOptions.WholeWords ||
        ((m == start || IsBlankByte(m[-1])) && (m + length == end || IsBlankByte(m[length]))))
      AddHit(file, start, end);
    if (end < e) ++file.Line;
    p = AfterBreak(end, e);
  }
}

// Line by line, decoding the lines that hold non-ASCII bytes.
void TFileScanner::ScanLines(TFile& file, const char* raw, size_t size) {
  const char* e = raw + size;
  const size_t length = FBytes.size();
  for (const char* p = raw; p < e;) {
    const char* end = FindBreak(p, e);
    bool hit;
    if (HasHighByte(p, end)) {
      hit = SlowLineHit(file, p, end);
    } else if (!FAscii) {
      hit = false;  // a non-ASCII phrase is not in an ASCII line
    } else {
      const char* m = FindPhrase(p, end, nullptr);
      hit = m && (!FOptions.WholeWords ||
                  ((m == p || IsBlankByte(m[-1])) && (m + length == end || IsBlankByte(m[length]))));
    }
    if (hit) AddHit(file, p, end);
    if (end < e) ++file.Line;
    p = AfterBreak(end, e);
  }
}

void TFileScanner::ScanRegion(TFile& file, const char* raw, size_t size) {
  const bool decode = FDecodeHighLines && HasHighByte(raw, raw + size);
  if (FNever || (!decode && !FAscii)) {
    file.Line += int(CountBreaks(raw, raw + size));
    return;
  }
  if (decode)
    ScanLines(file, raw, size);
  else
    ScanFast(file, raw, size);
}

TFileScanner::TOutcome TFileScanner::SearchFile(const QString& path, TSearchHits& hits,
                                                const std::atomic<bool>* cancel, QString* reason) {
  TFile file{path, hits, hits.size()};
  // Whatever ends the file early takes its hits back.
  auto end = [&file, this](TOutcome outcome) {
    if (HitCounter) *HitCounter -= int(file.Hits.size() - file.FirstHit);
    file.Hits.Truncate(file.FirstHit);
    return outcome;
  };
  // Not waiting at the open for a pipe's writer; only regular files are read, so that a
  // read never waits and a cancel is answered at once.
  const QByteArray native = QFile::encodeName(path);
  TFd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) {
    if (reason) *reason = ErrnoText(errno);
    return TOutcome::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    if (reason) *reason = S_ISDIR(st.st_mode) ? ErrnoText(EISDIR) : QStringLiteral("not a regular file");
    return TOutcome::Unreadable;
  }
  hits.BeginFile(path, StampOf(st));
  TLineRuns runs(fd.Get(), FBuffer);
  while (runs.Next(cancel)) {
    if (std::memchr(runs.Data(), 0, runs.Size())) return end(TOutcome::Binary);
    file.Run = runs.Data();
    file.RunOffset = runs.Offset();
    ScanRegion(file, runs.Data(), runs.Size());
  }
  if (runs.Cancelled()) return end(TOutcome::Cancelled);
  if (runs.Error()) {
    if (reason) *reason = ErrnoText(runs.Error());
    return end(TOutcome::Unreadable);
  }
  return TOutcome::Searched;
}

}  // namespace korvane
