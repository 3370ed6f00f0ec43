#pragma once
// The page settings of printing (one set for the IDE): margins, options, header and footer
// with their macros, and the file "Printer settings.dat" that keeps them. No widgets.
#include <QDateTime>
#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvane {

enum class TPrintUnits { Millimeters, Centimeters, Inches, ThousandthsOfInches };

// "mm", "cm", "Inches", "Thousandths Of Inches", in that order.
QString PrintUnitsName(TPrintUnits units);
// A length in millimetres shown in units, and back.
double FromMillimeters(double mm, TPrintUnits units);
double ToMillimeters(double value, TPrintUnits units);

// Every length in millimetres; units only says how the page setup shows them.
struct TPrintMargins {
  double Left = 20, Right = 15, Top = 25, Bottom = 25, Gutter = 0;
  double Header = 10, Footer = 10;  // distance of the header's top and the footer's bottom from the edge
  double HFInternalMargin = 1;      // between header or footer text and its frame
  double LeftHFTextIndent = 2, RightHFTextIndent = 2;
  bool Mirror = false;  // even pages swap left and right (and the gutter's side)
  bool operator==(const TPrintMargins&) const = default;
};

enum class TPrintAlignment { Left, Center, Right };

struct THeaderFooterItem {
  QString Text;
  int LineNumber = 1;  // 1-based line of the header or footer
  TPrintAlignment Alignment = TPrintAlignment::Left;
  QFont Font;
  uint32_t Color = 0;  // Windows 0x00BBGGRR
  bool operator==(const THeaderFooterItem& o) const {
    return Text == o.Text && LineNumber == o.LineNumber && Alignment == o.Alignment && Font == o.Font &&
           Color == o.Color;
  }
};

struct THeaderFooter {
  std::vector<THeaderFooterItem> Items;
  bool LineUnderOrAbove = true;  // the header's line under it, the footer's line above it
  bool Box = false;
  bool Shadow = false;
  uint32_t LineColor = 0x000000;    // Windows 0x00BBGGRR
  uint32_t ShadowColor = 0xC0C0C0;  // silver
  bool MirrorPosition = false;      // even pages swap the left and right items
  QFont DefaultFont;
  bool operator==(const THeaderFooter&) const = default;
  // The number of lines its items use.
  int LineCount() const;
};

struct TPrintSettings {
  TPrintUnits Units = TPrintUnits::Millimeters;
  TPrintMargins Margins;
  bool LineNumbers = false;
  bool LineNumbersInMargin = false;
  bool SyntaxPrint = true;
  bool UseColors = true;
  bool WrapLines = true;
  THeaderFooter Header;
  THeaderFooter Footer;
  QString Title;  // the document title, "$TITLE$"
  bool operator==(const TPrintSettings&) const = default;
};

// The settings a new main window starts with: "Brackwater" and "Korvane" (bold, navy) left and
// right, "$TITLE$" in the centre of the header; "Printed on $DATE$ at $TIME$" (6 point) left
// and "Page $PAGENUM$ of $PAGECOUNT$" right in the footer.
TPrintSettings DefaultPrintSettings();

// Replaces "$PAGENUM$", "$PAGECOUNT$", "$TIME$", "$DATE$" and "$TITLE$" (any letter case).
QString ExpandPrintMacros(const QString& text, int page, int pageCount, const QDateTime& when,
                          const QString& title);

// The file's text, and the settings read back from it. Reading fails (false, settings
// untouched, error saying why) on anything the writer would not have written.
QByteArray PrintSettingsBytes(const TPrintSettings& settings);
bool ParsePrintSettings(const QByteArray& bytes, TPrintSettings& settings, QString* error = nullptr);

// "Printer settings.dat" beside the program, or in the user's folder for lists when the
// program's folder cannot be written.
QString PrintSettingsPath(const QString& programFolder);
// Loads the file when it exists; a file that cannot be read or is broken is deleted and the
// settings stay as they were. True when settings were read.
bool LoadPrintSettingsFile(const QString& path, TPrintSettings& settings);
// Replaces the file (through a complete write); false when that failed.
bool SavePrintSettingsFile(const QString& path, const TPrintSettings& settings);

}  // namespace korvane
