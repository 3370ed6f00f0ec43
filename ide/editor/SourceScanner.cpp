/*
 * Scans Z80 source lines for labels, #define macros and #include names. ScanLine applies the
 * per-line rules through a TLineScan that points at the target lists. ScanEditInfo feeds it the
 * lines of an included file, filling a TEditInfoTable record. ScanSourceBuffer feeds it a window's
 * own text, resolves each include with ResolveIncludeName, refreshes that file's record and merges
 * the record lists into the window lists before sorting. Table records are found by
 * case-insensitive path and are rescanned only when the file's last-write time changes.
 */
#include "ide/editor/SourceScanner.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

#include "ide/base/KVNFolders.h"

namespace korvane {

namespace {

// Any code point up to 32, that is the space and the ASCII control characters, counts as blank.
inline bool IsBlankOrCtrl(QChar c) {
  return c.unicode() <= 32;
}

// What one line of source holds for the scanner.
struct TLineScan {
  // These are the lists the scan appends to; LabelNames and LabelLines stay null for included
  // files, which then record only formatted entries.
  QStringList* Macros = nullptr;
  QStringList* Labels = nullptr;
  QStringList* LabelNames = nullptr;
  QStringList* LabelLines = nullptr;
  QString FileName;     // empty: the window's own text
  bool OwnText = true;  // include lines are only followed in the window's own text
  bool TrimMacroName = true;
};

// Appends " [file] <Kind: n>" (the file part only for included files).
void AppendSuffix(QString& out, const TLineScan& s, QLatin1String kind, int n) {
  if (!s.OwnText) {
    out += QLatin1String(" [");
    out += s.FileName;
    out += ']';
  }
  out += QLatin1String(" <");
  out += kind;
  out += QLatin1String(": ");
  out += QString::number(n);
  out += '>';
}

// Applies the line rules to one line; true when it is an include line with a usable name.
bool ScanLine(const QString& line, int n, TLineScan& s, QString* include = nullptr) {
  const qsizetype len = line.size();
  if (len == 0) return false;
  const QChar* p = line.constData();
  qsizetype first = 0;
  while (first < len && IsBlankOrCtrl(p[first])) ++first;
  // Only a '#' that is the first non-blank character starts a directive, and the directive word is
  // compared on the trimmed line.
  if (first < len && p[first] == '#') {
    const QString t = TrimControl(line);
    // Include lines count only in the window's own text; in an included file they fall through to
    // the #DEFINE test and are never followed.
    if (s.OwnText && t.size() >= 8 &&
        t.left(8).compare(QLatin1String("#INCLUDE"), Qt::CaseInsensitive) == 0) {
      const QString arg = TrimControl(t.mid(8));
      // The name must be quoted: #include "macro's.asm" yields macro's.asm, while an unquoted or
      // unclosed name returns false and records nothing.
      if (arg.size() >= 2 && arg[0] == '"') {
        const qsizetype close = arg.indexOf('"', 1);
        if (close > 0) {
          *include = arg.mid(1, close - 1);
          return true;
        }
      }
      return false;
    }
    if (t.size() >= 7 && t.left(7).compare(QLatin1String("#DEFINE"), Qt::CaseInsensitive) == 0) {
      const QString d = TrimControl(t.mid(7));
      if (d.isEmpty()) return false;
      // The name ends after the first ')' unless that is the last character, otherwise before the
      // first blank, else before the first tab. Example: in "TestMacro(argument)\t\tcall Start"
      // the ')' at 18 gives pos 19 and the name "TestMacro(argument)". In "FOO 1" the blank at 3
      // gives pos 4, then 3, and the name "FOO".
      qsizetype pos = d.indexOf(')') + 1;  // 1-based, 0 = none
      if (pos == d.size()) pos = 0;
      if (pos == 0) {
        pos = d.indexOf(' ') + 1;
        if (pos == 0) pos = d.indexOf('\t') + 1;
        if (pos > 0) --pos;
      }
      QString entry;
      // A pos below 2 (nothing after the name, or a one-character name) records the "*Incomplete
      // macro*" placeholder instead.
      if (pos >= 2) {
        entry = d.left(pos);
        if (s.TrimMacroName) entry = TrimControl(entry);
        AppendSuffix(entry, s, QLatin1String("Macro"), n);
        entry.remove('\t');
      } else {
        entry = QStringLiteral("*Incomplete macro*");
        AppendSuffix(entry, s, QLatin1String("Macro"), n);
      }
      // entry is never empty here, so each #define with text after it adds exactly one macro
      // entry.
      if (!entry.isEmpty()) s.Macros->append(entry);
      return false;
    }
  }
  // Column 0 decides, not the first non-blank character, so lines starting with a blank, '.' or
  // '#' never become labels, while any unindented word, an instruction included, does.
  const QChar c0 = p[0];
  if ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z') || c0 == '_') {
    qsizetype end = 1;
    while (end < len && p[end] != ' ' && p[end] != '\t') ++end;
    if (p[end - 1] == ':') --end;
    const QString name = line.left(end);
    QString entry;
    entry.reserve(end + 24 + (s.OwnText ? 0 : s.FileName.size() + 3));
    entry += name;
    AppendSuffix(entry, s, QLatin1String("Label"), n);
    s.Labels->append(std::move(entry));
    // Only the window scan keeps bare names and line numbers, in two parallel lists of equal
    // length.
    if (s.LabelNames) {
      s.LabelNames->append(name);
      s.LabelLines->append(QString::number(n));
    }
  }
  return false;
}

// The replacement repeats until no double slash is left, so "a///b" becomes "a/b".
QString Collapse(QString s) {
  while (s.contains(QLatin1String("//"))) s.replace(QLatin1String("//"), QLatin1String("/"));
  return s;
}

bool FileExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

QString TrimControl(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && IsBlankOrCtrl(s[a])) ++a;
  while (b > a && IsBlankOrCtrl(s[b - 1])) --b;
  // s itself comes back when nothing is trimmed, which avoids a copy.
  return (a == 0 && b == s.size()) ? s : s.mid(a, b - a);
}

// This is a stable sort on case-folded copies, so entries equal but for case keep their input
// order; the strings are moved out of list.
void SortEntries(QStringList& list) {
  // Fold the case once per entry instead of in every comparison.
  const qsizetype n = list.size();
  std::vector<std::pair<QString, qsizetype>> keys;
  keys.reserve(size_t(n));
  for (qsizetype i = 0; i < n; ++i) keys.emplace_back(list[i].toCaseFolded(), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList sorted;
  sorted.reserve(n);
  for (const auto& k : keys) sorted.append(std::move(list[k.second]));
  list = std::move(sorted);
}

double FileDateTimeOf(const QString& path) {
  const QFileInfo fi(path);
  const QDateTime t = fi.lastModified();
  // An unreadable time gives 0, the same value a new record starts with.
  if (!t.isValid()) return 0;
  // Milliseconds since the Unix epoch divided by a day's 86400000 ms give days; 25569 shifts that
  // count to the day origin named in the header.
  return double(t.toMSecsSinceEpoch()) / 86400000.0 + 25569.0;
}

int TEditInfoTable::FindEditInfo(const QString& path) const {
  for (int i = 0; i < FCount; ++i)
    if (FItems[size_t(i)].Path.compare(path, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TEditInfoTable::AddEditInfo(const QString& path) {
  // RefreshEditInfo catches this, so a duplicate path there is dropped quietly.
  if (FindEditInfo(path) >= 0) throw TFileInfoException("Double include!\r(" + path + ")");
  FItems.resize(size_t(FCount));  // records released at close are gone for good
  TEditInfo info;
  info.Path = path;
  // The new record always sits at index FCount - 1, which RefreshEditInfo relies on.
  FItems.push_back(std::move(info));
  ++FCount;
}

void TEditInfoTable::RefreshEditInfo(const QString& path) {
  // Any exception, from a duplicate add or a failed read, ends the refresh quietly, and the record
  // keeps its new stamp and its older lists.
  try {
    int index = FindEditInfo(path);
    if (index < 0) {
      // A path that names no existing file gets no record.
      if (!FileExists(path)) return;
      AddEditInfo(path);
      index = FCount - 1;
    }
    const double stamp = FileDateTimeOf(path);
    TEditInfo& record = FItems[size_t(index)];
    // A new record holds LastModified 0, so it is scanned on its first refresh unless its stamp
    // also reads as 0.
    if (stamp != record.LastModified) {
      // Store the time first: a file that fails to load is only retried after it changes.
      record.LastModified = stamp;
      ScanEditInfo(path, record);
    }
  } catch (...) {
  }
}

void TEditInfoTable::ScanEditInfo(const QString& path, TEditInfo& record) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw TFileInfoException("Can't read the file " + path);
  // The read is counted before decoding, so the count also covers reads that then fail.
  ++FScanReads;
  const QStringList lines = SplitTextLines(DecodeText8(file.readAll()));
  if (file.error() != QFileDevice::NoError) throw TFileInfoException("Can't read the file " + path);
  // An empty file leaves the record's earlier line count and lists in place.
  if (lines.isEmpty()) return;
  // The line count is clamped to the qint32 range.
  record.LineCount = qint32(std::min<qsizetype>(lines.size(), INT32_MAX));
  record.Labels.clear();
  record.Macros.clear();
  TLineScan s;
  s.Macros = &record.Macros;
  s.Labels = &record.Labels;
  s.FileName = QFileInfo(path).fileName();
  s.OwnText = false;
  // Macro names from included files are not trimmed; tabs are still removed from the whole entry
  // after the suffix is added.
  s.TrimMacroName = false;
  for (qsizetype i = 0; i < lines.size(); ++i) ScanLine(lines[i], int(i + 1), s);
  SortEntries(record.Labels);
  SortEntries(record.Macros);
}

void TEditInfoTable::ReleaseEditInfo(int index) {
  // Out-of-range indexes and calls on an empty table do nothing; when the count reaches 0 the
  // whole vector is emptied.
  if (index < 0 || size_t(index) >= FItems.size() || FCount <= 0) return;
  FItems[size_t(index)].Labels.clear();
  FItems[size_t(index)].Macros.clear();
  if (--FCount == 0) FItems.clear();
}

QString ResolveIncludeName(const QString& name, const QString& dir, const QStringList& includeFolders) {
  // Beside the window's file first, then each include folder; in each place the name as
  // written, then in any letter case, as the assembler looks for it.
  auto firstOf = [](const QStringList& candidates) {
    for (const QString& c : candidates)
      if (FileExists(c)) return c;
    for (const QString& c : candidates)
      if (QString found = FindFileAnyCase(c); !found.isEmpty()) return found;
    return QString();
  };
  auto resolve = [&](const QString& n, bool* found) {
    // The candidates are dir plus name, the same with double slashes collapsed, and the name
    // alone, which covers names that are absolute or relative to the working directory.
    QString path = firstOf({dir + n, Collapse(dir + n), Collapse(n)});
    for (const QString& folder : includeFolders)
      if (path.isEmpty()) path = firstOf({Collapse(folder + "/" + n)});
    *found = !path.isEmpty();
    // Nothing found: the name in the first include folder (the default project folder).
    return *found ? path : Collapse(includeFolders.value(0) + "/" + n);
  };
  bool found = false;
  // Sources written on Windows use backslashes in include names; here a backslash may also be
  // part of a file name, so the name as written is tried first.
  if (name.contains('\\')) {
    const QString literal = resolve(name, &found);
    if (found) return literal;
  }
  // If this also finds nothing, the default-folder path comes back; RefreshEditInfo then skips it,
  // and FindEditInfo gives -1 unless an earlier record has that path.
  return resolve(QString(name).replace('\\', '/'), &found);
}

void ScanSourceBuffer(TSourceLists& window, const QStringList& lines, const QString& dir,
                      TEditInfoTable& table, const QStringList& includeFolders) {
  // An empty buffer leaves the previous lists and SourceChanged untouched.
  if (lines.isEmpty()) return;
  window.LabelList.clear();
  window.MacroList.clear();
  window.LabelNames.clear();
  window.LabelLines.clear();
  std::vector<int> includes;
  // Each include name is resolved and refreshed once per scan.
  QHash<QString, int> seen;
  TLineScan s;
  s.Macros = &window.MacroList;
  s.Labels = &window.LabelList;
  s.LabelNames = &window.LabelNames;
  s.LabelLines = &window.LabelLines;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString inc;
    if (!ScanLine(lines[i], int(i + 1), s, &inc)) continue;
    // The cache is keyed by the name exactly as written, so names differing in case or slashes are
    // resolved separately.
    auto known = seen.constFind(inc);
    int index;
    if (known != seen.cend()) {
      index = known.value();
    } else {
      const QString path = ResolveIncludeName(inc, dir, includeFolders);
      table.RefreshEditInfo(path);
      index = table.FindEditInfo(path);
      seen.insert(inc, index);
    }
    // Every include line adds its index, a repeated one too, so a file included twice contributes
    // its entries twice.
    if (index >= 0) includes.push_back(index);
  }
  // Included lists are appended only after the whole text is scanned, then everything is sorted
  // together, so own and included entries interleave by name.
  for (int index : includes) {
    window.LabelList += table[index].Labels;
    window.MacroList += table[index].Macros;
  }
  window.SourceChanged = false;
  SortEntries(window.LabelList);
  SortEntries(window.MacroList);
}

int FindLabelLine(const TSourceLists& window, const QString& name, QString* writtenName) {
  for (qsizetype i = 0; i < window.LabelNames.size(); ++i) {
    if (window.LabelNames[i].compare(name, Qt::CaseInsensitive) == 0) {
      if (writtenName) *writtenName = window.LabelNames[i];
      bool ok = false;
      // A missing or non-numeric line text gives -1 rather than 0.
      const int line = i < window.LabelLines.size() ? window.LabelLines[i].toInt(&ok) : 0;
      return ok ? line : -1;
    }
  }
  return -1;
}

}  // namespace korvane
