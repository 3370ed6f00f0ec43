#include "ide/search/FileSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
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

bool ParseResultLine(const QString& resultLine, QString* fileName, int* line) {
  if (!resultLine.startsWith(u'"')) return false;
  const qsizetype close = resultLine.indexOf(u'"', 1);
  if (close < 0 || !resultLine.mid(close + 1).startsWith(QLatin1String(" ("))) return false;
  const qsizetype end = resultLine.indexOf(u')', close + 3);
  if (end < 0) return false;
  bool ok = false;
  const int n = resultLine.mid(close + 3, end - close - 3).toInt(&ok);
  if (!ok) return false;
  *fileName = resultLine.mid(1, close - 1);
  *line = n;
  return true;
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
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
static_assert(std::endian::native == std::endian::little,
              "the byte counting below reads words little-endian");

uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// 0x80 in every byte of v that is zero, nothing elsewhere.
uint64_t ZeroBytes(uint64_t v) {
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// Line breaks in [p, e): CR LF, LF and CR count one each. [p, e) never splits a CR LF.
size_t CountBreaks(const char* p, const char* e) {
  size_t n = 0;
  for (; e - p >= 9; p += 8) {
    const uint64_t v = Load64(p);
    const uint64_t cr = ZeroBytes(v ^ (kOnes * '\r'));
    const uint64_t lf = ZeroBytes(v ^ (kOnes * '\n'));
    if (!(cr | lf)) continue;
    // The byte after each byte, to take one of the two breaks of every CR LF back.
    const uint64_t next = (v >> 8) | (uint64_t(uint8_t(p[8])) << 56);
    const uint64_t lfNext = ZeroBytes(next ^ (kOnes * '\n'));
    n += std::popcount(cr) + std::popcount(lf) - std::popcount(cr & lfNext);
  }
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
void FoldAscii(const char* src, char* dst, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = src[i];
    dst[i] = char(c + (unsigned(c - 'A') < 26u ? 32 : 0));
  }
}

const char* FindBreak(const char* p, const char* e) {
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', e - p));
  const char* limit = lf ? lf : e;
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', limit - p));
  return cr ? cr : limit;
}

const char* AfterBreak(const char* p, const char* e) {
  if (p >= e) return e;
  return *p == '\r' && p + 1 < e && p[1] == '\n' ? p + 2 : p + 1;
}

// The start of the line holding m, at or after p (a line start).
const char* LineStart(const char* p, const char* m) {
  const char* lf = static_cast<const char*>(memrchr(p, '\n', m - p));
  const char* cr = static_cast<const char*>(memrchr(p, '\r', m - p));
  const char* last = std::max(lf, cr, std::less<>());
  return last ? last + 1 : p;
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

// ---------------------------------------------------------------- scanner

struct TFileScanner::TFile {
  QString Name;
  std::vector<TSearchHit> Hits;  // kept until the file is known to be text
  int Line = 1;                  // of the next byte to scan
  enum { Unknown, Latin1, Utf8 } Encoding = Unknown;

  QString Decode(const char* begin, const char* end) {
    if (Encoding == Unknown) Encoding = FileIsUtf8(Name) ? Utf8 : Latin1;
    return Encoding == Utf8 ? QString::fromUtf8(begin, end - begin) : QString::fromLatin1(begin, end - begin);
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
    if (!options.CaseSensitive) FoldAscii(FBytes.data(), FBytes.data(), FBytes.size());
  }
}

void TFileScanner::SearchText(const QString& fileName, const QString& text,
                              std::vector<TSearchHit>& hits) const {
  if (FNever) return;
  const QStringList lines = SplitTextLines(text);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (!IsHitLine(FOptions.CaseSensitive ? QStringView(line) : QStringView(UpperChars(line)), FPhrase,
                   FOptions.WholeWords))
      continue;
    hits.push_back({fileName, i + 1, line});
    if (OnHit) OnHit(hits.back());
  }
}

void TFileScanner::AddHit(TFile& file, const char* begin, const char* end) {
  QString text = HasHighByte(begin, end) ? file.Decode(begin, end) : QString::fromLatin1(begin, end - begin);
  file.Hits.push_back({file.Name, file.Line, std::move(text)});
  if (OnHit) OnHit(file.Hits.back());
}

bool TFileScanner::SlowLineHit(TFile& file, const char* begin, const char* end) {
  const QString line = file.Decode(begin, end);
  return IsHitLine(FOptions.CaseSensitive ? QStringView(line) : QStringView(UpperChars(line)), FPhrase,
                   FOptions.WholeWords);
}

// Lines free of non-ASCII bytes (or a case-sensitive ASCII phrase): one byte search over
// the whole region, lines counted only up to each hit.
void TFileScanner::ScanFast(TFile& file, const char* raw, const char* hay, size_t size) {
  const char* e = hay + size;
  const char* p = hay;
  const char* counted = hay;
  const size_t length = FBytes.size();
  while (p < e) {
    const char* m = static_cast<const char*>(memmem(p, e - p, FBytes.data(), length));
    if (!m) break;
    const char* start = LineStart(p, m);
    const char* end = FindBreak(m + length, e);
    file.Line += int(CountBreaks(counted, start));
    counted = start;
    if (!FOptions.WholeWords ||
        ((m == start || IsBlankByte(m[-1])) && (m + length == end || IsBlankByte(m[length]))))
      AddHit(file, raw + (start - hay), raw + (end - hay));
    p = AfterBreak(end, e);
  }
  file.Line += int(CountBreaks(counted, e));
}

// Line by line, decoding the lines that hold non-ASCII bytes.
void TFileScanner::ScanLines(TFile& file, const char* raw, const char* hay, size_t size) {
  const char* e = raw + size;
  for (const char* p = raw; p < e;) {
    const char* end = FindBreak(p, e);
    bool hit;
    if (HasHighByte(p, end)) {
      hit = SlowLineHit(file, p, end);
    } else if (!FAscii) {
      hit = false;  // a non-ASCII phrase is not in an ASCII line
    } else {
      const char* h = hay + (p - raw);
      const size_t n = end - p, length = FBytes.size();
      const char* m = static_cast<const char*>(memmem(h, n, FBytes.data(), length));
      hit = m && (!FOptions.WholeWords ||
                  ((m == h || IsBlankByte(m[-1])) && (m + length == h + n || IsBlankByte(m[length]))));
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
  const char* hay = raw;
  if (FAscii && !FOptions.CaseSensitive) {
    if (FFolded.size() < size) FFolded.resize(size);
    FoldAscii(raw, FFolded.data(), size);
    hay = FFolded.data();
  }
  if (decode)
    ScanLines(file, raw, hay, size);
  else
    ScanFast(file, raw, hay, size);
}

TFileScanner::TOutcome TFileScanner::SearchFile(const QString& path, std::vector<TSearchHit>& hits,
                                                const std::atomic<bool>* cancel, QString* reason) {
  const QByteArray native = QFile::encodeName(path);
  TFd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (reason) *reason = ErrnoText(errno);
    return TOutcome::Unreadable;
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (reason) *reason = ErrnoText(EISDIR);
    return TOutcome::Unreadable;
  }
  TFile file{path, {}, 1};
  if (FBuffer.size() < TFileScanner::kReadSize) FBuffer.resize(TFileScanner::kReadSize);
  size_t have = 0;
  for (bool eof = false; !eof;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return TOutcome::Cancelled;
    // A line longer than the buffer makes it grow: memory follows the longest line.
    if (have == FBuffer.size()) FBuffer.resize(FBuffer.size() * 2);
    const ssize_t n = ::read(fd.Get(), FBuffer.data() + have, FBuffer.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (reason) *reason = ErrnoText(errno);
      return TOutcome::Unreadable;
    }
    eof = n == 0;
    have += size_t(n);
    const size_t region = eof ? have : CompleteLinesEnd(FBuffer.data(), have);
    if (region == 0) continue;
    if (std::memchr(FBuffer.data(), 0, region)) return TOutcome::Binary;
    ScanRegion(file, FBuffer.data(), region);
    std::memmove(FBuffer.data(), FBuffer.data() + region, have - region);
    have -= region;
  }
  hits.insert(hits.end(), std::make_move_iterator(file.Hits.begin()),
              std::make_move_iterator(file.Hits.end()));
  return TOutcome::Searched;
}

}  // namespace korvane
