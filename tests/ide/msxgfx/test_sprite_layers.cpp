// The sprite editor's logic: the split into hardware sprites, the number systems, the clipboard
// text (also assembled by our tasm), and the resize and import steps.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ide/msxgfx/SpriteLayers.h"
#include "tests/support/TestSupport.h"

using namespace korvane;

namespace {

// A sprite of side `side` whose rows are given as strings: '.' transparent, '0'-'9' and 'A'-'F'
// colours.
std::unique_ptr<TMSXImage> SpriteFrom(int side, const std::vector<const char*>& rows) {
  auto sprite = std::make_unique<TMSXImage>();
  sprite->Width = sprite->Height = side;
  // Every pixel starts transparent, so '.' characters, the columns past a short row and any rows
  // not listed stay transparent; an empty string leaves its whole row untouched.
  FillSprite(*sprite, kSpriteTransparent);
  for (size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; rows[y][x]; ++x) {
      const char c = rows[y][x];
      // '0'-'9' give 0-9 and upper-case 'A'-'F' give 10-15 ('C' gives 12), so rows should hold
      // only those characters and '.'.
      if (c != '.') sprite->Pixels[y * side + x] = uint8_t(c <= '9' ? c - '0' : c - 'A' + 10);
    }
  return sprite;
}

// The bytes the text should assemble to, worked out from the pixels alone: for every colour
// present in a row, in rising order, the k-th colour goes to layer k.
struct TExpectedTables {
  QByteArray Patterns, Colors;
};
// Derives the tables without calling the split functions, so the assembled bytes are checked
// against a second derivation; Patterns holds every layer's pattern bytes and Colors every layer's
// colour bytes, each in layer order.
TExpectedTables ExpectedTables(const TMSXImage& s) {
  const int side = s.Width;
  std::vector<std::vector<uint16_t>> pattern;  // [layer][row]
  std::vector<std::vector<uint8_t>> color;
  for (int y = 0; y < side; ++y) {
    size_t layer = 0;
    for (int c = 0; c < 16; ++c) {
      uint16_t mask = 0;
      for (int x = 0; x < side; ++x)
        if (s.Pixels[size_t(y) * side + x] == c) mask |= uint16_t(1u << (side - 1 - x));
      if (!mask) continue;
      // A layer is added only when a row has more colours than every row before it; the earlier
      // rows of that layer stay pattern 0 with colour 0.
      if (pattern.size() <= layer) {
        pattern.emplace_back(size_t(side), 0);
        // Each layer has 16 colour rows whatever the side, so an 8 x 8 sprite still gets 16 colour
        // bytes per layer, the last eight being 0.
        color.emplace_back(16, 0);
      }
      pattern[layer][size_t(y)] = mask;
      color[layer][size_t(y)] = uint8_t(c);
      ++layer;
    }
  }
  TExpectedTables t;
  for (size_t n = 0; n < pattern.size(); ++n) {
    if (side == 8) {
      for (int y = 0; y < 8; ++y) t.Patterns.append(char(pattern[n][size_t(y)]));
    } else {
      // Shifting by 8 and then by 0, and keeping the low byte, emits the left halves of rows 0-15
      // first and the right halves after: 32 bytes per layer.
      for (int half : {8, 0})  // left bytes, then right bytes; top rows before bottom rows
        for (int y = 0; y < 16; ++y) t.Patterns.append(char(pattern[n][size_t(y)] >> half));
    }
    for (uint8_t c : color[n]) t.Colors.append(char(c));
  }
  return t;
}

// Wraps the text in an origin-0 line and an end directive, runs tasm on it in a temporary
// directory and returns the binary, or an empty array when tasm exits non-zero; tasm's output goes
// to log either way.
QByteArray Assemble(const QString& source, QString* log) {
  QTemporaryDir dir;
  const QString asmPath = dir.filePath("data.asm"), binPath = dir.filePath("data.bin");
  testsupport::writeFile(asmPath, ("\t.org 0\r\n" + source + "\t.end\r\n").toLatin1());
  const testsupport::TRun run = testsupport::RunProgram("tasm", {"-80", "-b", asmPath, binPath});
  *log = run.Out + run.Err;
  return run.ExitCode == 0 ? testsupport::readFile(binPath) : QByteArray();
}

}  // namespace

TEST(SpriteLayers, SplitPutsEachRowsColoursInRisingLayers) {
  // Colours 3 and 5 in row 0, only 5 in row 1.
  const auto sprite = SpriteFrom(16, {"3355............", ".55............."});
  const TSprite16Info info = SplitSprite16(*sprite);
  ASSERT_EQ(info.Count, 2);
  // Row 0 "3355": colour 3 is the lower colour, so it takes layer 0 with bits 15 and 14; row 1 has
  // only colour 5, which therefore lands in layer 0 (0x6000) and leaves layer 1 empty, with colour
  // 0, in that row.
  EXPECT_EQ(info.Layers[0].Pattern[0], 0xC000);
  EXPECT_EQ(info.Layers[0].Colors[0], 3);
  EXPECT_EQ(info.Layers[0].Pattern[1], 0x6000);
  EXPECT_EQ(info.Layers[0].Colors[1], 5);
  EXPECT_EQ(info.Layers[1].Pattern[0], 0x3000);
  EXPECT_EQ(info.Layers[1].Colors[0], 5);
  EXPECT_EQ(info.Layers[1].Pattern[1], 0);
  EXPECT_EQ(info.Layers[1].Colors[1], 0);

  struct Case {
    const char* Name;
    int Side;
    std::vector<const char*> Rows;
    int Count;
  };
  // The count is the largest number of distinct colours in any single row: the busiest case has
  // eight colours in all, but its row "1234567" gives 7.
  const Case cases[] = {
      {"transparent only", 8, {"........", "........"}, 0},
      {"one colour everywhere", 8, {"11111111", "11111111"}, 1},
      {"four colours in one row", 8, {"0123....", "0......."}, 4},
      {"busiest row decides", 16, {"12..............", "1234567.........", "9"}, 7},
      {"colour 0 counts, transparency does not", 8, {"0.0.0.0."}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto s = SpriteFrom(c.Side, c.Rows);
    EXPECT_EQ(SpriteLayerCount(*s), c.Count);
  }

  // A transparent pixel sets no bit, also in a row that other colours share.
  const TSprite8Info mixed = SplitSprite8(*SpriteFrom(8, {"2.2.7..."}));
  ASSERT_EQ(mixed.Count, 2);
  // Colour 2 at columns 0 and 2 gives 0xA0; colour 7 at column 4 gives 0x08.
  EXPECT_EQ(mixed.Layers[0].Pattern[0], 0xA0);
  EXPECT_EQ(mixed.Layers[1].Pattern[0], 0x08);
}

TEST(SpriteLayers, NumberSystems) {
  struct Case {
    int Value, System;
    const char* Text;
  };
  // System 0 is binary with eight digits, widening to sixteen for a value above 255; 1 is decimal
  // without padding; 2 is two-digit hex after '$'; the out-of-range systems 7 and -1 give the hex
  // form.
  const Case cases[] = {
      {0x3C, 0, "%00111100"}, {0, 0, "%00000000"}, {15, 0, "%00001111"}, {0x1FF, 0, "%0000000111111111"},
      {0x3C, 1, "60"},        {15, 1, "15"},       {0x3C, 2, "$3C"},     {15, 2, "$0F"},
      {0, 7, "$00"},          {255, -1, "$FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatSpriteNumber(c.Value, c.System), c.Text) << c.Value << " " << c.System;
}

TEST(SpriteLayers, ClipboardTextLayout) {
  const auto sprite = SpriteFrom(8, {"0123....", "..FF...."});
  // Hex patterns and decimal colours; row 0 holds four colours, so four layers are written.
  const QStringList lines = SpriteClipboardText(*sprite, 2, 1).split("\r\n");
  // Four pattern blocks (title, 8 rows, empty line), four colour blocks (title, 16, empty),
  // and the final line end.
  ASSERT_EQ(lines.size(), 4 * 10 + 4 * 18 + 1);
  EXPECT_EQ(lines.last(), "");
  EXPECT_EQ(lines[0], "; Sprite patterndata for sprite 1");
  // Layer 0, row 0: colour 0 at column 0 gives $80; row 1: colour 15 at columns 2 and 3 gives $30.
  EXPECT_EQ(lines[1], "\t.db $80");
  EXPECT_EQ(lines[2], "\t.db $30");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[30], "; Sprite patterndata for sprite 4");
  EXPECT_EQ(lines[40], "; Sprite colordata for sprite 1");
  EXPECT_EQ(lines[41], "\t.db 0");
  EXPECT_EQ(lines[42], "\t.db 15");
  // The first colour block starts at 40, after four 10-line pattern blocks, so index 49 is colour
  // row 8.
  EXPECT_EQ(lines[49], "\t.db 0");  // the eight rows an 8 x 8 sprite has not
  // 94 is 40 plus three 18-line colour blocks.
  EXPECT_EQ(lines[94], "; Sprite colordata for sprite 4");

  // An empty sprite gives one empty layer.
  const auto empty = SpriteFrom(16, {});
  const QString text = SpriteClipboardText(*empty, 0, 0);
  EXPECT_EQ(text.count("patterndata"), 1);
  // With no pixels set, the default binary system writes 32 pattern bytes for the 16 x 16 side and
  // 16 colour bytes, all zero.
  EXPECT_EQ(text.count("\t.db %00000000"), 32 + 16);
}

TEST(SpriteLayers, ClipboardTextAssemblesToThePatternAndColourTables) {
  const auto sprite = SpriteFrom(16, {
                                         "..1111....2222..",
                                         ".1FFFF1..2EEEE2.",
                                         "1F3333F12E4444E2",
                                         "1F3..3F12E4..4E2",
                                         "1F3..3F12E4..4E2",
                                         "1F3333F12E4444E2",
                                         ".1FFFF1..2EEEE2.",
                                         "..1111....2222..",
                                         "8888888877777777",
                                         "8..............7",
                                         "8.AAAA....BBBB.7",
                                         "8.A99A....BCCB.7",
                                         "8.AAAA....BBBB.7",
                                         "8..............7",
                                         "8888888877777777",
                                         "D.D.D.D.D.D.D.D.",
                                     });
  const TExpectedTables expected = ExpectedTables(*sprite);
  // Ties the expected tables to the editor's own layer count: 16 colour bytes for every layer.
  ASSERT_EQ(expected.Colors.size(), 16 * SpriteLayerCount(*sprite));
  // Each pair gives the pattern and colour number systems, so binary, decimal and hex are each
  // tried on both tables, and every pair must assemble to all patterns followed by all colours.
  for (const auto& [pattern, color] : {std::pair{0, 1}, {1, 2}, {2, 0}}) {
    SCOPED_TRACE(testing::Message() << pattern << " " << color);
    QString log;
    const QByteArray bytes = Assemble(SpriteClipboardText(*sprite, pattern, color), &log);
    ASSERT_FALSE(bytes.isEmpty()) << log.toStdString();
    EXPECT_EQ(bytes, expected.Patterns + expected.Colors);
  }
}

TEST(SpriteLayers, PaletteLinesAssembleToWhatThePaletteReaderReads) {
  TMSXPalette palette;
  // Components are masked to 0-7 and differ per channel, so a swapped or misplaced channel would
  // change the palette read back.
  for (int i = 0; i < 16; ++i)
    palette[size_t(i)] = {uint8_t(i & 7), uint8_t((i * 3) & 7), uint8_t(7 - (i & 7))};
  for (const TMSXPalette& p : {palette, DefaultMSXPalette}) {
    QString log;
    // The added line end keeps the last palette line apart from the end directive that Assemble
    // appends; 32 bytes means two per colour.
    const QByteArray bytes = Assemble(PaletteToAsmText(p) + "\r\n", &log);
    ASSERT_EQ(bytes.size(), 32) << log.toStdString();
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("p.pl5"), bytes);
    // The first palette the file reader returns must equal the one that was written.
    EXPECT_EQ(LoadPaletteFile(dir.filePath("p.pl5"))[0], p);
  }
}

TEST(SpriteLayers, ResizeKeepsTheTopLeftBlockAndImportTakesTheCorner) {
  // Rows 2-6 are empty strings and stay transparent; row 7 holds "9ABCDEF0".
  auto sprite = SpriteFrom(8, {"12345678", "........", "", "", "", "", "", "9ABCDEF0"});
  ResizeSprite(*sprite, 16);
  EXPECT_EQ(sprite->Width, 16);
  EXPECT_EQ(sprite->Pixels[7], 8);
  EXPECT_EQ(sprite->Pixels[8], kSpriteTransparent);
  // Index 7 x 16 holds row 7's first pixel, so the rows were moved to the new width, not copied as
  // a flat array.
  EXPECT_EQ(sprite->Pixels[7 * 16], 9);
  EXPECT_EQ(sprite->Pixels[15 * 16 + 15], kSpriteTransparent);
  sprite->Pixels[9] = 3;
  ResizeSprite(*sprite, 16);  // again: only the top-left 8 x 8 block stays
  EXPECT_EQ(sprite->Pixels[9], kSpriteTransparent);
  ResizeSprite(*sprite, 8);
  EXPECT_EQ(sprite->Width, 8);
  // Shrinking keeps the top-left block: row 7, column 1 is still 'A'.
  EXPECT_EQ(sprite->Pixels[7 * 8 + 1], 0xA);

  auto picture = std::make_unique<TMSXImage>();
  picture->Width = 4;
  picture->Height = 4;
  // A 4 x 4 picture is refused for the 8 x 8 sprite.
  EXPECT_FALSE(TakeSpriteFromPicture(*picture, *sprite));
  picture->Width = 256;
  picture->Height = 212;
  // Pixel (x, y) gets colour (x + y) mod 16.
  for (int i = 0; i < 256 * 212; ++i) picture->Pixels[size_t(i)] = uint8_t((i % 256 + i / 256) % 16);
  ASSERT_TRUE(TakeSpriteFromPicture(*picture, *sprite));
  // Row 7, column 5 holds 5 + 7 = 12, so the sprite came from the picture's top-left corner.
  EXPECT_EQ(sprite->Pixels[7 * 8 + 5], 12);
  // Each row spans eight consecutive sums, giving eight distinct colours per row and so eight
  // layers.
  EXPECT_EQ(SpriteLayerCount(*sprite), 8);
}

TEST(SpriteLayers, RenderedSpriteShowsTransparencyTeal) {
  auto sprite = SpriteFrom(8, {"F......."});
  sprite->Palette = DefaultMSXPalette;
  const QImage bitmap = RenderSprite(*sprite);
  EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
  EXPECT_EQ(bitmap.colorCount(), 256);
  // Colour 15 of the default palette shows as (252, 252, 252); the transparent pixel at (1, 0)
  // becomes teal (0, 128, 128).
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(252, 252, 252));
  EXPECT_EQ(bitmap.pixel(1, 0), qRgb(0, 128, 128));
}
