/*
 * Writes and reads the page settings as UTF-8 text: a signature line, the main "key=value" lines,
 * then a [Header] and a [Footer] section, each with its own keys and any number of Item lines.
 * TSettingsReader maps every key to a closure that checks the value and stores it into a copy of
 * the settings. ParsePrintSettings copies that back only when every key came exactly once, so a
 * failed read leaves the caller's settings as they were. The file also converts lengths between
 * millimetres and display units, builds the default header and footer, and expands page macros in
 * one left-to-right pass.
 */
#include "ide/printing/PrintSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <functional>

#include "ide/base/KVNFolders.h"
#include "ide/base/KVNFormat.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

namespace {

// The first line of every file; ParsePrintSettings rejects a file whose first line differs, and
// the reader skips it.
constexpr char kSignature[] = "Korvane page settings 1";
// Nothing we write comes near these.
constexpr qint64 kMaxFileSize = 1024 * 1024;
// Caps on items per header or footer, on an item's line number, and on every margin value.
constexpr int kMaxItems = 200;
constexpr int kMaxLine = 99;
constexpr double kMaxMillimeters = 1000;

// Indexed by int(TPrintUnits) and int(TPrintAlignment), so the order must follow the enums;
// ReadUnits and ReadItem turn the index back into the enum.
const char* const kUnitNames[] = {"mm", "cm", "Inches", "Thousandths Of Inches"};
const char kAlignLetters[] = {'L', 'C', 'R'};

QFont HeaderFooterFont() {
  QFont font(QStringLiteral("Arial"), 10);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

THeaderFooterItem Item(const QString& text, TPrintAlignment alignment, const QFont& font,
                       uint32_t color = 0) {
  return {text, 1, alignment, font, color};
}

constexpr uint32_t kNavy = 0x800000;

// The shortest text that reads back to the same double, so a saved margin such as 25.4 is written
// "25.4" and compares equal after loading.
QString Number(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Flag(bool on) {
  return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A texts's line breaks would end its line in the file.
QString OneLine(QString text) {
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  return text;
}

// Writes the section line, then the same seven keys PartKeys reads, then one line per item as
// line|letter|colour|font|text; the text goes last because it may hold '|'.
void WritePart(QStringList& lines, const char* section, const THeaderFooter& part) {
  lines << QStringLiteral("[%1]").arg(QLatin1String(section));
  lines << QStringLiteral("Line=") + Flag(part.LineUnderOrAbove) << QStringLiteral("Box=") + Flag(part.Box)
        << QStringLiteral("Shadow=") + Flag(part.Shadow)
        << QStringLiteral("LineColor=") + QString::number(part.LineColor)
        << QStringLiteral("ShadowColor=") + QString::number(part.ShadowColor)
        << QStringLiteral("MirrorPosition=") + Flag(part.MirrorPosition)
        << QStringLiteral("DefaultFont=") + part.DefaultFont.toString();
  for (const THeaderFooterItem& item : part.Items)
    lines << QStringLiteral("Item=%1|%2|%3|%4|%5")
                 .arg(item.LineNumber)
                 .arg(QLatin1Char(kAlignLetters[int(item.Alignment)]))
                 .arg(item.Color)
                 .arg(item.Font.toString(), OneLine(item.Text));
}

// Reads "key=value" lines into a settings copy; every key must come exactly once.
class TSettingsReader {
 public:
  // The closures hold references into the settings given here, so the reader must not outlive
  // them. Every key listed in FMain must also be written by PrintSettingsBytes, since Read fails
  // when any is missing.
  explicit TSettingsReader(TPrintSettings& s) : FS(s) {
    auto margin = [this](double& field) {
      return [this, &field](const QString& v) { return ReadMillimeters(v, field); };
    };
    TPrintMargins& m = FS.Margins;
    FMain = {{"Units", [this](const QString& v) { return ReadUnits(v); }},
             {"Left", margin(m.Left)},
             {"Right", margin(m.Right)},
             {"Top", margin(m.Top)},
             {"Bottom", margin(m.Bottom)},
             {"Gutter", margin(m.Gutter)},
             {"Header", margin(m.Header)},
             {"Footer", margin(m.Footer)},
             {"HFInternalMargin", margin(m.HFInternalMargin)},
             {"LeftHFTextIndent", margin(m.LeftHFTextIndent)},
             {"RightHFTextIndent", margin(m.RightHFTextIndent)},
             {"MirrorMargins", FlagReader(m.Mirror)},
             {"LineNumbers", FlagReader(FS.LineNumbers)},
             {"LineNumbersInMargin", FlagReader(FS.LineNumbersInMargin)},
             {"SyntaxPrint", FlagReader(FS.SyntaxPrint)},
             {"UseColors", FlagReader(FS.UseColors)},
             {"WrapLines", FlagReader(FS.WrapLines)},
             {"Title", [this](const QString& v) {
                FS.Title = v;
                return true;
              }}};
    FParts[0] = PartKeys(FS.Header);
    FParts[1] = PartKeys(FS.Footer);
  }

  bool Read(const QStringList& lines, QString& error) {
    FS.Header.Items.clear();
    FS.Footer.Items.clear();
    int section = -1;  // -1 the main part, 0 the header, 1 the footer
    QSet<QString> seen[3];
    for (int i = 1; i < lines.size(); ++i) {
      const QString& line = lines[i];
      if (line.isEmpty()) continue;
      const QString where = QStringLiteral("line ") + QString::number(i + 1) + QStringLiteral(": ");
      // Sections may only come in the order header then footer, each once: "next <= section"
      // rejects a footer before a header and a repeated section.
      if (line == QLatin1String("[Header]") || line == QLatin1String("[Footer]")) {
        const int next = line == QLatin1String("[Header]") ? 0 : 1;
        if (next <= section) return Fail(error, where + QStringLiteral("section out of order"));
        section = next;
        continue;
      }
      const int eq = line.indexOf(u'=');
      // Also rejects a line starting with '=', which would give an empty key.
      if (eq <= 0) return Fail(error, where + QStringLiteral("no setting"));
      const QString key = line.left(eq);
      const QString value = line.mid(eq + 1);
      THeaderFooter* part = section == 0 ? &FS.Header : section == 1 ? &FS.Footer : nullptr;
      // Item is the only key that may repeat, and only inside a section; in the main part "Item"
      // falls through to the unknown-setting error.
      if (part && key == QLatin1String("Item")) {
        if (!ReadItem(value, *part)) return Fail(error, where + QStringLiteral("bad item"));
        continue;
      }
      const auto& keys = section < 0 ? FMain : FParts[section];
      const auto it = keys.find(key);
      if (it == keys.end()) return Fail(error, where + QStringLiteral("unknown setting ") + key);
      // seen is indexed by section + 1: 0 the main part, 1 the header, 2 the footer.
      if (seen[section + 1].contains(key))
        return Fail(error, where + QStringLiteral("repeated setting ") + key);
      seen[section + 1].insert(key);
      if (!it.value()(value)) return Fail(error, where + QStringLiteral("bad value of ") + key);
    }
    // seen holds only known keys, each once, so equal sizes mean every key appeared; a missing
    // [Footer] section leaves its set empty and fails here.
    const int needed[3] = {int(FMain.size()), int(FParts[0].size()), int(FParts[1].size())};
    for (int k = 0; k < 3; ++k)
      if (seen[k].size() != needed[k]) return Fail(error, QStringLiteral("settings missing"));
    return true;
  }

 private:
  using TKeys = QHash<QString, std::function<bool(const QString&)>>;

  static std::function<bool(const QString&)> FlagReader(bool& field) {
    return [&field](const QString& v) {
      // Only exactly "0" or "1"; "true" or "01" fail.
      if (v != u'0' && v != u'1') return false;
      field = v == u'1';
      return true;
    };
  }

  static bool Fail(QString& error, const QString& why) {
    error = why;
    return false;
  }

  TKeys PartKeys(THeaderFooter& part) {
    auto color = [](uint32_t& field) { return [&field](const QString& v) { return ReadColor(v, field); }; };
    return {{"Line", FlagReader(part.LineUnderOrAbove)},
            {"Box", FlagReader(part.Box)},
            {"Shadow", FlagReader(part.Shadow)},
            {"LineColor", color(part.LineColor)},
            {"ShadowColor", color(part.ShadowColor)},
            {"MirrorPosition", FlagReader(part.MirrorPosition)},
            {"DefaultFont", [&part](const QString& v) { return ReadFont(v, part.DefaultFont); }}};
  }

  static bool ReadColor(const QString& v, uint32_t& field) {
    bool ok = false;
    const uint value = v.toUInt(&ok);
    // 0xFFFFFF is the largest 0x00BBGGRR colour; anything above fails.
    if (!ok || value > 0xFFFFFF) return false;
    field = value;
    return true;
  }

  static bool ReadFont(const QString& text, QFont& font) {
    QFont f;
    // The point size must lie in (0, 500]; a font sized in pixels reports a point size of -1 and
    // fails.
    if (text.isEmpty() || !f.fromString(text) || f.pointSizeF() <= 0 || f.pointSizeF() > 500) return false;
    font = f;
    return true;
  }

  bool ReadUnits(const QString& v) {
    for (int k = 0; k < 4; ++k) {
      if (v == QLatin1String(kUnitNames[k])) {
        FS.Units = TPrintUnits(k);
        return true;
      }
    }
    return false;
  }

  static bool ReadMillimeters(const QString& v, double& field) {
    bool ok = false;
    const double value = v.toDouble(&ok);
    // Written as a negated range so that NaN, for which both comparisons are false, fails too.
    if (!ok || !(value >= 0 && value <= kMaxMillimeters)) return false;
    field = value;
    return true;
  }

  static bool ReadItem(const QString& v, THeaderFooter& part) {
    // Checked before parsing, so the 201st item fails the whole read.
    if (int(part.Items.size()) >= kMaxItems) return false;
    const QStringList fields = v.split(u'|');
    // Exactly five fields or more; the fifth and later are rejoined as the text below.
    if (fields.size() < 5) return false;
    THeaderFooterItem item;
    bool ok = false;
    item.LineNumber = fields[0].toInt(&ok);
    if (!ok || item.LineNumber < 1 || item.LineNumber > kMaxLine) return false;
    const int align = QByteArray(kAlignLetters, 3).indexOf(fields[1].toLatin1());
    // The size check is needed because a longer or empty field could still be found inside "LCR";
    // "C" gives index 1, Center.
    if (fields[1].size() != 1 || align < 0) return false;
    item.Alignment = TPrintAlignment(align);
    if (!ReadColor(fields[2], item.Color) || !ReadFont(fields[3], item.Font)) return false;
    // The text is the rest of the line, '|' and all.
    item.Text = v.section(u'|', 4);
    part.Items.push_back(item);
    return true;
  }

  TPrintSettings& FS;
  TKeys FMain;
  TKeys FParts[2];
};

}  // namespace

QString PrintUnitsName(TPrintUnits units) {
  // No range check: units must be one of the four enum values.
  return QString::fromLatin1(kUnitNames[int(units)]);
}

// 25.4 mm gives 2.54 cm, 1 inch, or 1000 thousandths of an inch.
double FromMillimeters(double mm, TPrintUnits units) {
  switch (units) {
    case TPrintUnits::Millimeters:
      return mm;
    case TPrintUnits::Centimeters:
      return mm / 10;
    case TPrintUnits::Inches:
      return mm / 25.4;
    case TPrintUnits::ThousandthsOfInches:
      return mm / 0.0254;
  }
  // Reached only by a value outside the enum, which is then shown as millimetres.
  return mm;
}

double ToMillimeters(double value, TPrintUnits units) {
  // Divides by the size of 1 mm in those units: 2 cm is 2 / 0.1 = 20 mm.
  return value / FromMillimeters(1, units);
}

int THeaderFooter::LineCount() const {
  int lines = 0;
  for (const THeaderFooterItem& item : Items) lines = std::max(lines, item.LineNumber);
  return lines;
}

TPrintSettings DefaultPrintSettings() {
  TPrintSettings s;
  s.Header.DefaultFont = HeaderFooterFont();
  s.Footer.DefaultFont = HeaderFooterFont();
  QFont brand = s.Header.DefaultFont;
  brand.setBold(true);
  s.Header.Items = {Item(QStringLiteral("Brackwater"), TPrintAlignment::Left, brand, kNavy),
                    Item(QStringLiteral("Korvane"), TPrintAlignment::Right, brand, kNavy),
                    Item(QStringLiteral("$TITLE$"), TPrintAlignment::Center, s.Header.DefaultFont)};
  QFont small = s.Footer.DefaultFont;
  // Only the date line of the footer uses the smaller size.
  small.setPointSize(6);
  s.Footer.Items = {
      Item(QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$"), TPrintAlignment::Right, s.Footer.DefaultFont),
      Item(QStringLiteral("Printed on $DATE$ at $TIME$"), TPrintAlignment::Left, small)};
  return s;
}

QString ExpandPrintMacros(const QString& text, int page, int pageCount, const QDateTime& when,
                          const QString& title) {
  // Text with no '$' holds no macro and is returned unchanged.
  if (!text.contains(u'$')) return text;
  const std::pair<QString, QString> macros[] = {
      {QStringLiteral("$PAGENUM$"), QString::number(page)},
      {QStringLiteral("$PAGECOUNT$"), QString::number(pageCount)},
      {QStringLiteral("$TIME$"), KVNFormatDateTime(QStringLiteral("hh:nn:ss"), when)},
      {QStringLiteral("$DATE$"), KVNFormatDateTime(QStringLiteral("dd-mm-yyyy"), when)},
      {QStringLiteral("$TITLE$"), title},
  };
  // One pass from left to right, so that a title holding a macro's name stays as it is.
  QString out;
  int i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == u'$') {
      for (const auto& [name, value] : macros) {
        // mid clamps at the text's end, so a tail shorter than the name just fails to match. For
        // "$pagenum$ of 3" on page 2 the result is "2 of 3"; a '$' that starts no macro is copied
        // as it is.
        if (QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
          out += value;
          i += int(name.size());
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

QByteArray PrintSettingsBytes(const TPrintSettings& s) {
  const TPrintMargins& m = s.Margins;
  QStringList lines = {QString::fromLatin1(kSignature),
                       QStringLiteral("Units=") + PrintUnitsName(s.Units),
                       QStringLiteral("Left=") + Number(m.Left),
                       QStringLiteral("Right=") + Number(m.Right),
                       QStringLiteral("Top=") + Number(m.Top),
                       QStringLiteral("Bottom=") + Number(m.Bottom),
                       QStringLiteral("Gutter=") + Number(m.Gutter),
                       QStringLiteral("Header=") + Number(m.Header),
                       QStringLiteral("Footer=") + Number(m.Footer),
                       QStringLiteral("HFInternalMargin=") + Number(m.HFInternalMargin),
                       QStringLiteral("LeftHFTextIndent=") + Number(m.LeftHFTextIndent),
                       QStringLiteral("RightHFTextIndent=") + Number(m.RightHFTextIndent),
                       QStringLiteral("MirrorMargins=") + Flag(m.Mirror),
                       QStringLiteral("LineNumbers=") + Flag(s.LineNumbers),
                       QStringLiteral("LineNumbersInMargin=") + Flag(s.LineNumbersInMargin),
                       QStringLiteral("SyntaxPrint=") + Flag(s.SyntaxPrint),
                       QStringLiteral("UseColors=") + Flag(s.UseColors),
                       QStringLiteral("WrapLines=") + Flag(s.WrapLines),
                       QStringLiteral("Title=") + OneLine(s.Title)};
  WritePart(lines, "Header", s.Header);
  WritePart(lines, "Footer", s.Footer);
  // CRLF after every line, the last included.
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool ParsePrintSettings(const QByteArray& bytes, TPrintSettings& settings, QString* error) {
  QString why;
  // The size is checked before any decoding, and a too large input is never split into lines.
  if (bytes.size() > kMaxFileSize) why = QStringLiteral("file too large");
  const QStringList lines = why.isEmpty() ? SplitTextLines(QString::fromUtf8(bytes)) : QStringList();
  if (why.isEmpty() && (lines.isEmpty() || lines.first() != QLatin1String(kSignature)))
    why = QStringLiteral("not a page settings file");
  // Parsing fills a copy, so the caller's settings change only when the whole read succeeded.
  TPrintSettings read = settings;
  // Read's return value is not used: its failures set why, which the next check tests.
  if (why.isEmpty()) TSettingsReader(read).Read(lines, why);
  if (!why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  settings = read;
  return true;
}

QString PrintSettingsPath(const QString& programFolder) {
  return StateFolder(programFolder, TStateKind::Lists) + QStringLiteral("Printer settings.dat");
}

bool LoadPrintSettingsFile(const QString& path, TPrintSettings& settings) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  QFile file(path);
  QByteArray bytes;
  // A folder, an oversized file or one that cannot be opened is not read; bytes then stays empty.
  bool read = info.isFile() && info.size() <= kMaxFileSize && file.open(QIODevice::ReadOnly);
  if (read) bytes = file.readAll();
  file.close();
  // A file that cannot be opened or fails to parse goes on to the removal below.
  if (read && ParsePrintSettings(bytes, settings)) return true;
  // A broken file is dropped, so the next save starts clean; a folder of that name is no file of ours.
  if (info.isFile()) QFile::remove(path);
  return false;
}

bool SavePrintSettingsFile(const QString& path, const TPrintSettings& settings) {
  return SaveFileBytes(path, PrintSettingsBytes(settings));
}

}  // namespace korvane
