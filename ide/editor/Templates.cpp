/*
 * Keeps the code template list in memory and moves it to and from a CR LF text file that holds,
 * for each template, a name line, a description line, the code lines and an end marker. Edits go
 * through Add, Change and Delete, which set a modified flag that Save and Clear reset. Loading
 * replaces the whole list. Free helpers build and parse a template's menu caption, strip its caret
 * mark and find the word before the caret that names a template.
 */
#include "ide/editor/Templates.h"

#include <QFile>
#include <QFileInfo>

#include "ide/base/KVNException.h"
#include "ide/base/KVNTextFile.h"
#include "ide/editor/SourceScanner.h"

namespace korvane {

namespace {
constexpr int kMaxTemplates = 65535;  // the count is 16 bits wide
const QString kEndLine = QStringLiteral(".TEMPLATE END");
}  // namespace

QString TrimRightControl(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && s[end - 1].unicode() <= 32) --end;
  return s.left(end);
}

QString TemplatesFileName(const QString& programFolder) {
  return programFolder + "Code Templates.dat";
}

int TTemplates::FindTemplate(const QString& name) const {
  const QString upper = name.toUpper();
  // The first match of the upper-cased name wins, so names that differ only in case count as one.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.toUpper() == upper) return int(i);
  return -1;
}

TTemplate TTemplates::GetTemplate(int index) const {
  // An out-of-range index, including the -1 from FindTemplate, gives an empty template.
  if (index < 0 || index >= Count()) return {};
  return FItems[size_t(index)];
}

TTemplate TTemplates::GetTemplateByName(const QString& name) const {
  return GetTemplate(FindTemplate(name));
}

void TTemplates::AddTemplate(const QString& name, const QString& description, const QString& code) {
  if (FindTemplate(name) >= 0) throw EKVNException("The entry '" + name + "' already exists!");
  if (Count() >= kMaxTemplates)
    throw EKVNException("The entry '" + name + "' can't be added: too many templates!");
  FItems.push_back({name, description, code});
  FModified = true;
}

void TTemplates::ChangeTemplate(const QString& oldName, const QString& newName, const QString& newCode,
                                const QString& newDescription) {
  const int index = FindTemplate(oldName);
  if (index < 0)
    throw EKVNException("The entry '" + oldName +
                        "' can't be changed... It seems that it doesn't exist! This is quite ODD!");
  TTemplate& t = FItems[size_t(index)];
  // The ".NC." marker keeps the stored code unchanged.
  const bool keepCode = newCode == ".NC.";
  const QString code = keepCode ? t.Code : TrimRightControl(newCode);
  // Trailing blanks are ignored in the code comparison: stored "ld a,0\r\n" against a new "ld a,0"
  // leaves the flag as it is, though the trimmed code is stored.
  if (t.Name != newName || t.Description != newDescription || (!keepCode && TrimRightControl(t.Code) != code))
    FModified = true;
  t.Name = newName;
  t.Description = newDescription;
  t.Code = code;
}

void TTemplates::DeleteTemplate(const QString& name) {
  const int index = FindTemplate(name);
  // An unknown name is ignored and the flag is not set.
  if (index < 0) return;
  FItems.erase(FItems.begin() + index);
  FModified = true;
}

void TTemplates::Clear() {
  FItems.clear();
  FModified = false;
}

void TTemplates::LoadTemplates(const QString& fileName) {
  Clear();
  // A missing file means an empty list and no error.
  if (!QFileInfo(fileName).isFile()) return;
  QFile file(fileName);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError)
    throw EKVNException("The code template file couldn't be loaded from disk! ( Location: " + fileName +
                        " )");
  ReadTemplates(bytes);
}

void TTemplates::ReadTemplates(const QByteArray& bytes) {
  Clear();
  const QStringList lines = SplitTextLines(DecodeText8(bytes));
  qsizetype i = 0;
  // A template needs at least three remaining lines (name, description and one more); fewer
  // trailing lines are ignored.
  while (lines.size() - i > 2) {
    if (Count() >= kMaxTemplates) break;
    TTemplate t;
    t.Name = lines[i++];
    t.Description = lines[i++];
    bool ended = false;
    while (i < lines.size()) {
      const QString& line = lines[i++];
      // Example: the lines "NOP", "Does nothing", "nop", ".TEMPLATE END" give the code "nop\r\n",
      // since each code line gets CR LF appended.
      if (line == kEndLine) {
        ended = true;
        break;
      }
      t.Code += line + "\r\n";
    }
    // A template without the end marker is kept before the exception, so the list holds everything
    // read so far.
    FItems.push_back(std::move(t));
    if (!ended) throw EKVNException("The code template file is corrupted... Only partially loaded...");
  }
}

void TTemplates::SaveTemplates(const QString& fileName) {
  if (FItems.empty()) {
    // An empty list means no file; a failed delete leaves the flag set for the next try.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
      throw EKVNException("The code template file couldn't be written to disk! ( Location: " + fileName +
                          " )");
    FModified = false;
    return;
  }
  if (!SaveFileBytes(fileName, TemplatesBytes()))
    throw EKVNException("The code template file couldn't be written to disk! ( Location: " + fileName + " )");
  FModified = false;
}

QByteArray TTemplates::TemplatesBytes() const {
  // A name or description holds one line; a code line that would read exactly as the end
  // marker gets a trailing blank, so that saving never cuts a template short.
  auto oneLine = [](QString s) {
    s.replace('\r', ' ');
    s.replace('\n', ' ');
    return s;
  };
  QByteArray out;
  for (const TTemplate& t : FItems) {
    out += oneLine(t.Name).toUtf8() + "\r\n";
    out += oneLine(t.Description).toUtf8() + "\r\n";
    QStringList code = SplitTextLines(TrimRightControl(t.Code));
    // Empty code is written as one empty line, which reads back as "\r\n".
    if (code.isEmpty()) code.append(QString());
    for (QString& line : code)
      if (line == kEndLine) line += ' ';
    out += code.join("\r\n").toUtf8() + "\r\n";
    // The marker is ASCII, so Latin-1 and UTF-8 give the same bytes.
    out += kEndLine.toLatin1() + "\r\n";
  }
  return out;
}

QString TemplateMenuCaption(const TTemplate& t) {
  // Names under six characters get a second tab so the descriptions line up, as in "(NOP)\t\tDoes
  // nothing".
  return "(" + t.Name + ")\t" + (t.Name.size() < 6 ? "\t" : "") + t.Description;
}

QString TemplateNameFromCaption(const QString& caption) {
  const qsizetype close = caption.indexOf(')');
  // Without ')' everything after the first character is returned; "(NOP)\t\tDoes nothing" gives
  // "NOP", and a ')' at index 0 gives an empty name.
  if (close < 0) return caption.mid(1);
  return caption.mid(1, std::max<qsizetype>(0, close - 1));
}

QString TemplateCodeWithoutCaret(const QString& code, int* caretOffset) {
  const qsizetype bar = code.indexOf('|');
  // Example: "ld a,|\r\n" gives offset 5 and the code "ld a,\r\n".
  if (caretOffset) *caretOffset = bar < 0 ? 0 : int(bar);
  if (bar < 0) return code;
  QString out = code;
  out.remove(bar, 1);
  return out;
}

bool TemplateWordAtCaret(const QString& line, int caret, QString& word, int& wordStart) {
  word.clear();
  wordStart = 0;
  if (caret < 0) return false;
  const qsizetype trimmedLength = TrimControl(line).size();
  const bool blankRight = caret < line.size() && (line[caret] == ' ' || line[caret] == '\t');
  // Example: for "  nop" with caret 5 the trimmed length is 3 and 6 >= 2 holds, so the run back to
  // column 2 gives the word "nop" and wordStart 2.
  if (!(caret + 1 >= trimmedLength - 1 || blankRight)) return false;
  // A caret past the line end is clamped to the end.
  const qsizetype end = std::min<qsizetype>(caret, line.size());
  qsizetype start = end;
  while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t') --start;
  word = line.mid(start, end - start);
  wordStart = int(start);
  return true;
}

}  // namespace korvane
