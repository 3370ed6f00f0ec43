// Page settings, their file, macros, units, page layout and the progress texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ide/printing/FormPrintProgress.h"
#include "ide/printing/PrintPages.h"
#include "ide/printing/PrintSettings.h"

using namespace korvane;

namespace {

// Every setting away from its default.
TPrintSettings Changed() {
  // Starts from the defaults and changes every field, so a round trip that drops any one of them
  // is caught.
  TPrintSettings s = DefaultPrintSettings();
  s.Units = TPrintUnits::ThousandthsOfInches;
  // The last value is Mirror, the field the layout test sets by name.
  s.Margins = {11.5, 12.25, 13, 14, 3.5, 6, 7, 0.75, 1.5, 2.5, true};
  s.LineNumbers = s.LineNumbersInMargin = true;
  s.SyntaxPrint = s.UseColors = s.WrapLines = false;
  // The title and the header line both hold '|', the character that separates item fields in the
  // file, so the round trip checks such texts survive.
  s.Title = "KVN print job (/src/a|b.asm)";
  QFont font("Liberation Serif", 9);
  font.setItalic(true);
  s.Header.Items.push_back({"Line 2 | with $PAGENUM$", 2, TPrintAlignment::Right, font, 0x123456});
  s.Header.LineUnderOrAbove = false;
  s.Header.Box = s.Header.Shadow = s.Header.MirrorPosition = true;
  s.Header.LineColor = 0xFF0000;
  s.Header.ShadowColor = 0x00FF00;
  // Removing the first footer item also changes the footer's item count.
  s.Footer.Items.erase(s.Footer.Items.begin());
  s.Footer.DefaultFont = font;
  return s;
}

TEST(PrintSettings, EverySettingSurvivesTheFile) {
  const TPrintSettings written = Changed();
  // If Changed() equalled the defaults, the round trip below would prove nothing.
  ASSERT_FALSE(written == DefaultPrintSettings());
  TPrintSettings read = DefaultPrintSettings();
  QString error;
  // read starts as the defaults, so it only matches when parsing set every changed field.
  ASSERT_TRUE(ParsePrintSettings(PrintSettingsBytes(written), read, &error)) << error.toStdString();
  EXPECT_TRUE(read == written);
  // And through the file beside the program.
  QTemporaryDir dir;
  const QString path = PrintSettingsPath(dir.path() + "/");
  EXPECT_TRUE(path.endsWith("/Printer settings.dat"));
  ASSERT_TRUE(SavePrintSettingsFile(path, written));
  TPrintSettings loaded = DefaultPrintSettings();
  EXPECT_TRUE(LoadPrintSettingsFile(path, loaded));
  EXPECT_TRUE(loaded == written);
}

TEST(PrintSettings, BrokenContentIsRefusedAndTheFileDropped) {
  const QByteArray good = PrintSettingsBytes(DefaultPrintSettings());
  // Each case copies the good bytes and swaps one piece, so every other line stays valid and only
  // that change can cause the refusal.
  auto replaced = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", ""},
      {"another file", "[General]\r\nLeft=20\r\n"},
      {"unknown key", replaced("Gutter=0", "Gutter=0\r\nColour=1")},
      {"repeated key", replaced("Gutter=0", "Gutter=0\r\nGutter=1")},
      {"missing key", replaced("Gutter=0\r\n", "")},
      {"no number", replaced("Left=20", "Left=twenty")},
      {"negative", replaced("Left=20", "Left=-1")},
      {"too large", replaced("Left=20", "Left=1e9")},
      {"unknown unit", replaced("Units=mm", "Units=furlong")},
      {"bad flag", replaced("WrapLines=1", "WrapLines=yes")},
      {"bad colour", replaced("ShadowColor=12632256", "ShadowColor=99999999")},
      {"line 0", replaced("Item=1|L", "Item=0|L")},
      {"bad alignment", replaced("Item=1|L", "Item=1|X")},
      {"bad font", replaced("Item=1|L|8388608|", "Item=1|L|8388608|,,|")},
      {"short item", good + "Item=1|L\r\n"},
      {"sections out of order", replaced("[Header]", "[Footer]")},
      {"no setting", replaced("Gutter=0", "Gutter")},
      {"huge", good + QByteArray(2 * 1024 * 1024, ' ')},
  };
  QTemporaryDir dir;
  const QString path = PrintSettingsPath(dir.path() + "/");
  for (const auto& [name, bytes] : cases) {
    // Guards against a "from" text missing from the good bytes, which would leave the case
    // identical to the good content.
    ASSERT_NE(bytes, good) << name;
    TPrintSettings s = Changed();
    // A refused parse must leave the target exactly as it was: all of the content is taken or
    // none.
    EXPECT_FALSE(ParsePrintSettings(bytes, s)) << name;
    EXPECT_TRUE(s == Changed()) << name;
    testsupport::writeFile(path, bytes);
    // Loading the same bytes from a file must fail, delete the file and leave the settings
    // untouched.
    EXPECT_FALSE(LoadPrintSettingsFile(path, s)) << name;
    EXPECT_FALSE(QFile::exists(path)) << name;
    EXPECT_TRUE(s == Changed()) << name;
  }
  // No file: nothing read, nothing changed.
  TPrintSettings s = Changed();
  // With the last broken file already deleted, this load finds no file at all.
  EXPECT_FALSE(LoadPrintSettingsFile(path, s));
  EXPECT_TRUE(s == Changed());
}

TEST(PrintSettings, DefaultHeaderAndFooter) {
  const TPrintSettings s = DefaultPrintSettings();
  ASSERT_EQ(s.Header.Items.size(), 3u);
  // The first header item is bold, and the third, the title macro, is not.
  EXPECT_EQ(s.Header.Items[0].Text, "Brackwater");
  EXPECT_EQ(s.Header.Items[0].Alignment, TPrintAlignment::Left);
  EXPECT_TRUE(s.Header.Items[0].Font.bold());
  EXPECT_EQ(s.Header.Items[0].Color, 0x800000u);  // navy
  EXPECT_EQ(s.Header.Items[1].Text, "Korvane");
  EXPECT_EQ(s.Header.Items[1].Alignment, TPrintAlignment::Right);
  EXPECT_EQ(s.Header.Items[2].Text, "$TITLE$");
  EXPECT_FALSE(s.Header.Items[2].Font.bold());
  ASSERT_EQ(s.Footer.Items.size(), 2u);
  EXPECT_EQ(s.Footer.Items[0].Text, "Page $PAGENUM$ of $PAGECOUNT$");
  EXPECT_EQ(s.Footer.Items[1].Text, "Printed on $DATE$ at $TIME$");
  // The footer's date line is set smaller, at 6 points.
  EXPECT_EQ(s.Footer.Items[1].Font.pointSize(), 6);
  EXPECT_EQ(s.Footer.Items[1].Color, 0u);
}

TEST(PrintSettings, MacrosExpand) {
  const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 2));
  const std::pair<const char*, const char*> cases[] = {
      {"Page $PAGENUM$ of $PAGECOUNT$", "Page 3 of 12"},
      {"Printed on $DATE$ at $TIME$", "Printed on 07-03-2024 at 09:05:02"},
      {"$title$ / $PageNum$", "game.cap / main.asm / 3"},
      {"$TITLE$$TITLE$", "game.cap / main.asmgame.cap / main.asm"},
      {"$PAGE$ and $ alone", "$PAGE$ and $ alone"},
      {"no macros", "no macros"},
  };
  // Macro names match in any case, a macro may follow another directly, and an unknown name such
  // as $PAGE$ or a lone "$" stays as written.
  for (const auto& [text, expanded] : cases)
    EXPECT_EQ(ExpandPrintMacros(text, 3, 12, when, "game.cap / main.asm"), expanded) << text;
  // A title holding a macro's name stays as it is.
  EXPECT_EQ(ExpandPrintMacros("$TITLE$", 1, 2, when, "$PAGENUM$"), "$PAGENUM$");
}

// Every unit is checked at 25.4 mm, which must equal one inch in that unit.
TEST(PrintSettings, UnitsConvert) {
  const std::tuple<TPrintUnits, const char*, double> cases[] = {
      {TPrintUnits::Millimeters, "mm", 25.4},
      {TPrintUnits::Centimeters, "cm", 2.54},
      {TPrintUnits::Inches, "Inches", 1},
      {TPrintUnits::ThousandthsOfInches, "Thousandths Of Inches", 1000},
  };
  for (const auto& [units, name, inch] : cases) {
    EXPECT_EQ(PrintUnitsName(units), name);
    // 25.4 mm gives 1000 thousandths of an inch, 2.54 cm and 1 inch.
    EXPECT_NEAR(FromMillimeters(25.4, units), inch, 1e-9) << name;
    EXPECT_NEAR(ToMillimeters(inch, units), 25.4, 1e-9) << name;
  }
}

TEST(PageLayout, MarginsGutterMirrorAndHeaderRoom) {
  TPrintSettings s = DefaultPrintSettings();
  s.Margins = {20, 10, 15, 15, 5, 5, 5, 1, 2, 2, true};
  const QSize page(2100, 2970);  // A4 at ten pixels a millimetre
  // Page 1 is odd; the two zero heights leave the header and footer empty.
  const TPageLayout odd = LayOutPage(s, page, 10, 1, 0, 0);
  EXPECT_EQ(odd.BodyLeft, 250);  // left + gutter
  // The right edge is 2100 px less 10 mm at ten pixels a millimetre.
  EXPECT_EQ(odd.BodyRight, 2000);
  EXPECT_FALSE(odd.SwapSides);
  EXPECT_TRUE(odd.Header.isEmpty());
  // Without a header the text starts 15 mm down, at 150 px.
  EXPECT_EQ(odd.Text.top(), 150);
  const TPageLayout even = LayOutPage(s, page, 10, 2, 0, 0);
  EXPECT_TRUE(even.SwapSides);
  // With Mirror on, an even page swaps the sides: the 100 px margin moves left and the 250 px left
  // plus gutter goes to the right edge.
  EXPECT_EQ(even.BodyLeft, 100);
  EXPECT_EQ(even.BodyRight, 2100 - 250);
  // A header taller than the top margin allows pushes the text down, never over it.
  const TPageLayout tall = LayOutPage(s, page, 10, 1, 200, 80);
  EXPECT_EQ(tall.Header.top(), 50);
  EXPECT_EQ(tall.Header.height(), 220);  // its lines and the inner margin above and below
  EXPECT_GT(tall.Text.top(), tall.Header.bottom());
  EXPECT_LT(tall.Text.bottom(), tall.Footer.top());
  // The footer ends 5 mm, 50 px, above the page bottom; the extra 1 leaves the last row inside the
  // page.
  EXPECT_EQ(tall.Footer.bottom(), 2970 - 50 - 1);
  s.Margins.Mirror = false;
  // Without Mirror an even page keeps the odd page's left edge.
  EXPECT_EQ(LayOutPage(s, page, 10, 2, 0, 0).BodyLeft, 250);
}

TEST(PrintProgress, TimesAndPages) {
  struct TCase {
    int Page, Count;
    qint64 Ms;
    const char *PageText, *Elapsed, *Estimated, *Remaining;
  };
  const TCase cases[] = {
      {0, 0, 5000, "Initializing print job...", "00:00", "??:??", "??:??"},
      {1, 4, 125000, "Printing page 1 of 4...", "02:05", "08:20", "06:15"},
      {2, 10, 30000, "Printing page 2 of 10...", "00:30", "02:30", "02:00"},
      {0, 3, 1000, "Printing page 0 of 3...", "00:01", "??:??", "Can't detirmine"},
      {3, 3, 59999, "Printing page 3 of 3...", "00:59", "00:59", "00:00"},
  };
  // Traced with page 1 of 4 after 125 s: elapsed 02:05, estimated 4 × 125 s = 500 s = 08:20,
  // remaining 06:15; page 0 gives no estimate.
  for (const TCase& c : cases) {
    const TPrintProgressTexts t = PrintProgressTexts(c.Page, c.Count, c.Ms);
    EXPECT_EQ(t.Page, c.PageText);
    EXPECT_EQ(t.Elapsed, c.Elapsed) << c.PageText;
    EXPECT_EQ(t.Estimated, c.Estimated) << c.PageText;
    EXPECT_EQ(t.Remaining, c.Remaining) << c.PageText;
    // Only the case with no page count yet asks to restart the clock.
    EXPECT_EQ(t.RestartClock, c.Count == 0);
  }
  // Minutes do not roll into hours: 3601.5 s shows as "60:01", the half second dropped.
  EXPECT_EQ(ProgressClock(3600 * 1000 + 1500), "60:01");
}

TEST(PrintTitles, JobNameAndTitle) {
  TPrintDocument untitled{{"\tnop"}, "Untitled1", true, true};
  // An untitled source uses its bare name in the job name.
  EXPECT_EQ(PrintJobName(untitled), "KVN print job (Untitled1)");
  EXPECT_EQ(PrintTitle(QString(), untitled), "");
  // An untitled source adds no file name after the project, so the title ends with the separator.
  EXPECT_EQ(PrintTitle("/p/game.cap", untitled), "game.cap / ");
  TPrintDocument saved{{"\tnop"}, "/src/main.asm", true, false};
  EXPECT_EQ(PrintTitle("/p/game.cap", saved), "game.cap / main.asm");
  // Without a project, a saved source's title is just its file name.
  EXPECT_EQ(PrintTitle(QString(), saved), "main.asm");
  // A listing is no source of the active editor.
  TPrintDocument listing{{"0000 00 nop"}, "/src/main.lst", false, false};
  EXPECT_EQ(PrintJobName(listing), "KVN print job (/src/main.lst)");
  // For a listing the job name holds the full path, and the title stays empty even with a saved
  // name.
  EXPECT_EQ(PrintTitle(QString(), listing), "");
}

}  // namespace
