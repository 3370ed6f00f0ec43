// Readers of MSX picture and palette files, on fixture files built byte by byte here.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "ide/msxgfx/MSXGraphics.h"
#include "tests/support/TestSupport.h"

using namespace korvane;

using testsupport::writeFile;

// Readable failure output for colours.
void PrintTo(const TMSXColor& c, std::ostream* os) {
  *os << "(" << int(c.R) << "," << int(c.G) << "," << int(c.B) << ")";
}

namespace {

// Each int is cut to one byte, so callers may pass values up to 0xFF.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

// A seven-byte header that starts with 0xFE, the first byte the palette reader tests (see the fe40
// case).
QByteArray BsaveHeader() {
  return Bytes({0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00});
}

// 32 bytes: entry j gets R = j & 7, G = (j >> 1) & 7, B = 7 - (j & 7), with unused bits set
// in odd entries to show that they are dropped.
QByteArray TestPaletteBytes() {
  QByteArray b;
  for (int j = 0; j < 16; ++j) {
    const int r = j & 7, g = (j >> 1) & 7, bl = 7 - (j & 7);
    const int noise = (j & 1) ? 0x88 : 0;
    // For j = 3: r = 3, g = 1, b = 4 and noise is 0x88, which gives the bytes 0xBC and 0xF9. These
    // still decode to (3, 1, 4).
    b.append(char((r << 4) | bl | noise));
    b.append(char(g | ((j & 1) ? 0xF8 : 0)));
  }
  return b;
}

// The clean colours TestPaletteBytes encodes, which is what decoding must return.
TMSXPalette TestPalette() {
  TMSXPalette p;
  for (int j = 0; j < 16; ++j) p[j] = {uint8_t(j & 7), uint8_t((j >> 1) & 7), uint8_t(7 - (j & 7))};
  return p;
}

// A palette whose every entry is (r, g, b).
QByteArray FlatPaletteBytes(int r, int g, int b) {
  QByteArray bytes;
  // Each entry is two bytes: R in the high nibble with B in the low one, then G.
  for (int j = 0; j < 16; ++j) bytes += Bytes({(r << 4) | b, g});
  return bytes;
}

TMSXPalette FlatPalette(uint8_t r, uint8_t g, uint8_t b) {
  TMSXPalette p;
  p.fill({r, g, b});
  return p;
}

// Pixel data whose byte i is (i * 7 + seed) & 0xFF.
QByteArray PixelData(int count, int seed = 0) {
  QByteArray b(count, 0);
  for (int i = 0; i < count; ++i) b[i] = char((i * 7 + seed) & 0xFF);
  return b;
}

// Little-endian 16-bit width and height. For example, 16 by 8 gives 10 00 08 00.
QByteArray CopyHeader(int w, int h) {
  return Bytes({w & 0xFF, w >> 8, h & 0xFF, h >> 8});
}

// Collects each notice text so tests can check for messages and count them.
class TRecordingNotifier : public TMSXToolNotifier {
 public:
  void ShowInformation(const QString& text) override { Messages << text; }
  QStringList Messages;
};

// Files live in a temporary directory that is removed with the fixture. Tool writes its
// palette-loaded state into Loaded and sends notices to Notifier, and tests read both.
class MSXGraphicsTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) {
    writeFile(Path(name), bytes);
    return Path(name);
  }
  // The image is big; keep it off the stack.
  std::unique_ptr<TMSXImage> Image = std::make_unique<TMSXImage>();
  QTemporaryDir Dir;
  TRecordingNotifier Notifier;
  bool Loaded = false;
  TMSXGraphicsTool Tool{TMSXTool::ImageViewer, Loaded, Notifier};
};

}  // namespace

TEST(MSXPaletteWord, DecodesDropsUnusedBitsAndRoundTrips) {
  struct Case {
    uint8_t First, Second;
    TMSXColor Color;
    uint16_t Value;
  };
  // Each case gives two file bytes, the colour and the word value G << 8 | R << 4 | B. For
  // example, 0xFF 0xFF decodes to (7, 7, 7) with the unused bits dropped.
  const Case cases[] = {
      {0x77, 0x07, {7, 7, 7}, 0x0777}, {0xFF, 0xFF, {7, 7, 7}, 0x0777}, {0x11, 0x06, {1, 6, 1}, 0x0611},
      {0x27, 0x03, {2, 3, 7}, 0x0327}, {0x88, 0xF8, {0, 0, 0}, 0x0000}, {0x65, 0x02, {6, 2, 5}, 0x0265},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.First) << " " << int(c.Second));
    const TMSXColor color = DecodePaletteWord(c.First, c.Second);
    EXPECT_EQ(color, c.Color);
    EXPECT_EQ(PaletteWordValue(color), c.Value);
    EXPECT_EQ(ColorFromPaletteWordValue(c.Value), c.Color);
    uint8_t first = 0, second = 0;
    EncodePaletteWord(color, first, second);
    EXPECT_EQ(DecodePaletteWord(first, second), c.Color);
    // Encoding writes only the used bits, so the two bytes read as a little-endian word give
    // exactly the value.
    EXPECT_EQ(uint16_t(first | (second << 8)), c.Value);
  }
  // Each component step is 36, so 7 gives 252 and 1 gives 36.
  EXPECT_EQ(MSXColorToRgb({7, 7, 7}), qRgb(252, 252, 252));
  EXPECT_EQ(MSXColorToRgb({1, 6, 1}), qRgb(36, 216, 36));
}

TEST(MSXPaletteWord, DefaultPaletteFileBytesAndAsmText) {
  const QByteArray fileBytes =
      Bytes({0x00, 0x00, 0x00, 0x00, 0x11, 0x06, 0x33, 0x07, 0x17, 0x01, 0x27, 0x03, 0x51, 0x01, 0x27, 0x06,
             0x71, 0x01, 0x73, 0x03, 0x61, 0x06, 0x64, 0x06, 0x11, 0x04, 0x65, 0x02, 0x55, 0x05, 0x77, 0x07});
  // The 32 file bytes, as pairs, decode to the default palette.
  EXPECT_EQ(DecodePalette(reinterpret_cast<const uint8_t*>(fileBytes.constData())), DefaultMSXPalette);
  // Eight words per .dw line in $ hex. Lines are separated by CRLF, with none after the last line.
  EXPECT_EQ(PaletteToAsmText(DefaultMSXPalette),
            "\t.dw $0000, $0000, $0611, $0733, $0117, $0327, $0151, $0627\r\n"
            "\t.dw $0171, $0373, $0661, $0664, $0411, $0265, $0555, $0777");
}

TEST_F(MSXGraphicsTest, PaletteFileLayouts) {
  const QByteArray pal = TestPaletteBytes();
  struct Case {
    const char* Name;
    QByteArray Bytes;
    TMSXPaletteSet Expected;
  };
  // The header plus 32 palette bytes: palette 1 is read after the header and the rest of the set
  // stays the default.
  TMSXPaletteSet bsave;
  bsave.fill(DefaultMSXPalette);
  bsave[0] = TestPalette();

  // 39 bytes not starting with 0xFE: palette 1 from bytes 0-31, palette 2 from bytes 32-38
  // and zeros, the rest black.
  TMSXPaletteSet plain39{};
  plain39[0] = DecodePalette(reinterpret_cast<const uint8_t*>(pal.constData()));
  // Bytes 32 to 38 padded with zeros to a full 32-byte palette.
  const QByteArray tail = Bytes({0x12, 0x03, 0x45, 0x06, 0x70, 0x07, 0x33}) + QByteArray(25, 0);
  plain39[1] = DecodePalette(reinterpret_cast<const uint8_t*>(tail.constData()));

  // 40 bytes starting with 0xFE: the set layout, header bytes become palette words.
  const QByteArray fe40 = BsaveHeader() + pal + Bytes({0x77});
  TMSXPaletteSet set40{};
  set40[0] = DecodePalette(reinterpret_cast<const uint8_t*>(fe40.constData()));
  // Bytes 32 to 39 of the file, padded with 24 zeros.
  const QByteArray rest40 = fe40.mid(32) + QByteArray(24, 0);
  set40[1] = DecodePalette(reinterpret_cast<const uint8_t*>(rest40.constData()));

  // 8 full palettes plus trailing bytes that are ignored.
  QByteArray full;
  TMSXPaletteSet fullSet;
  for (int k = 0; k < 8; ++k) {
    full += FlatPaletteBytes(k, 7 - k, (k * 3) & 7);
    fullSet[k] = FlatPalette(uint8_t(k), uint8_t(7 - k), uint8_t((k * 3) & 7));
  }

  // A lone 0xFE is the first half of a palette word (R 7, B 6), the rest zeros.
  TMSXPaletteSet oneByte{};
  oneByte[0][0] = {7, 0, 6};

  const Case cases[] = {
      {"bsave39.pl5", BsaveHeader() + pal, bsave},
      {"plain39.PL5", pal + Bytes({0x12, 0x03, 0x45, 0x06, 0x70, 0x07, 0x33}), plain39},
      {"fe40.pl7", fe40, set40},
      {"full.pl7", full + QByteArray(100, char(0x77)), fullSet},
      {"empty.pl5", QByteArray(), TMSXPaletteSet{}},
      {"fe1.pl5", Bytes({0xFE}), oneByte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LoadPaletteFile(Write(c.Name, c.Bytes)), c.Expected);
  }
}

// Loading a palette file sets the shared flag and resets the selection from 5 to index 0.
TEST_F(MSXGraphicsTest, ToolPaletteLoadSetsFlagAndSelectsPaletteOne) {
  Tool.SelectedPalette = 5;
  Tool.LoadPaletteFile(Write("a.pl5", BsaveHeader() + TestPaletteBytes()));
  EXPECT_TRUE(Loaded);
  EXPECT_EQ(Tool.SelectedPalette, 0);
  EXPECT_EQ(Tool.PaletteSet[0], TestPalette());
}

TEST_F(MSXGraphicsTest, MissingFilesRaiseTheToolsErrorClassWithExactMessage) {
  const QString missing = Path("nothing.xyz");
  struct Case {
    const char* Prefix;
    // Each reader takes the tool, and the tool decides which exception class is raised.
    std::function<void(TMSXTool)> read;
  };
  TMSXImage& image = *Image;
  const Case cases[] = {
      {"Palette file not found (", [&](TMSXTool t) { LoadPaletteFile(missing, t); }},
      {"SR5 file not found (", [&](TMSXTool t) { LoadScreen5Bload(missing, image, t); }},
      {"SR7 file not found (", [&](TMSXTool t) { LoadScreen7Bload(missing, image, t); }},
      {"Image file not found (", [&](TMSXTool t) { LoadScreen5Copy(missing, image, t); }},
      {"Image file not found (", [&](TMSXTool t) { LoadScreen7Copy(missing, image, t); }},
      {"GE5 file not found (", [&](TMSXTool t) { LoadGE5Image(missing, image, t); }},
      {"GE5 file not found (", [&](TMSXTool t) { LoadGE5Palette(missing, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Prefix);
    const QString expected = QString(c.Prefix) + missing + ")";
    // ImageViewer raises EImageException and SpriteEditor raises ESpriteException, both with the
    // same message.
    try {
      c.read(TMSXTool::ImageViewer);
      ADD_FAILURE() << "no error";
    } catch (const EImageException& e) {
      EXPECT_EQ(e.Message(), expected);
    }
    try {
      c.read(TMSXTool::SpriteEditor);
      ADD_FAILURE() << "no error";
    } catch (const ESpriteException& e) {
      EXPECT_EQ(e.Message(), expected);
    }
  }
  // A folder is not a picture either.
  QDir(Dir.path()).mkdir("folder.sr5");
  EXPECT_THROW(LoadScreen5Bload(Path("folder.sr5"), image), EImageException);
}

TEST_F(MSXGraphicsTest, Screen5BloadFullAndShort) {
  const QByteArray data = PixelData(kScreen5PageBytes);
  LoadScreen5Bload(Write("full.sr5", BsaveHeader() + data + QByteArray(500, char(0x11))), *Image);
  ASSERT_EQ(Image->Width, 256);
  ASSERT_EQ(Image->Height, 212);
  for (int y : {0, 1, 100, 211})
    for (int x : {0, 1, 2, 77, 254, 255}) {
      // Screen 5 packs two pixels per byte with 128 bytes per row, and the high nibble is the left
      // pixel. For example, x = 77 is the low nibble of byte 38.
      const uint8_t byte = uint8_t(data[y * 128 + x / 2]);
      EXPECT_EQ(Image->Pixels[y * 256 + x], (x % 2) ? (byte & 0x0F) : (byte >> 4)) << x << "," << y;
    }

  // One row only: the rest is colour 0, also where the previous picture had colours.
  LoadScreen5Bload(Write("row.sr5", BsaveHeader() + QByteArray(128, char(0xAB))), *Image);
  EXPECT_EQ(Image->Pixels[0], 0xA);
  EXPECT_EQ(Image->Pixels[255], 0xB);
  // The pixels left over from the full picture must all be cleared to 0.
  for (int i = 256; i < 256 * 212; ++i) ASSERT_EQ(Image->Pixels[i], 0) << i;
}

TEST_F(MSXGraphicsTest, Screen7BloadLeavesPixelsBeyondItsAreaAlone) {
  Image->Pixels.fill(9);
  // A short screen 5 file writes only its 256 x 212 pixels.
  LoadScreen5Bload(Write("short.sr5", Bytes({0xFE, 0, 0})), *Image);
  // The last pixel of the 256 by 212 area is cleared, but the pixel just past it keeps the 9.
  EXPECT_EQ(Image->Pixels[256 * 212 - 1], 0);
  EXPECT_EQ(Image->Pixels[256 * 212], 9);

  // Screen 7 rows are 256 bytes for 512 pixels, with the same nibble order.
  const QByteArray data = PixelData(kScreen7PageBytes, 3);
  LoadScreen7Bload(Write("full.SR7", BsaveHeader() + data), *Image);
  EXPECT_EQ(Image->Width, 512);
  EXPECT_EQ(Image->Height, 212);
  const int x = 511, y = 211;
  EXPECT_EQ(Image->Pixels[y * 512 + x], uint8_t(data[y * 256 + 255]) & 0x0F);
  // x = 300 is the high nibble of byte 150 in row 5.
  EXPECT_EQ(Image->Pixels[5 * 512 + 300], uint8_t(data[5 * 256 + 150]) >> 4);
}

TEST_F(MSXGraphicsTest, CopyRectangle16x8) {
  const QByteArray data = PixelData(64, 5);
  for (const char* name : {"a.gl5", "a.CC5", "a.gl7", "a.cc7"}) {
    SCOPED_TRACE(name);
    Image->Pixels.fill(9);
    const QString path = Write(name, CopyHeader(16, 8) + data + QByteArray(40, char(0xFF)));
    // The reader is chosen by extension, whatever its case.
    if (IsScreen7Format(MSXImageFormatOf(path)))
      LoadScreen7Copy(path, *Image);
    else
      LoadScreen5Copy(path, *Image);
    EXPECT_EQ(Image->Width, 16);
    EXPECT_EQ(Image->Height, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        // A row 16 pixels wide takes 8 bytes.
        const uint8_t byte = uint8_t(data[y * 8 + x / 2]);
        ASSERT_EQ(Image->Pixels[y * 16 + x], (x % 2) ? (byte & 0x0F) : (byte >> 4)) << x << "," << y;
      }
    EXPECT_EQ(Image->Pixels[128], 9);  // the bytes after the data were not read
  }
}

TEST_F(MSXGraphicsTest, ShortCopyFilesReadAsZeros) {
  Image->Pixels.fill(9);
  LoadScreen5Copy(Write("short.gl5", CopyHeader(16, 8) + Bytes({0xAB, 0xCD})), *Image);
  EXPECT_EQ(Image->Width, 16);
  EXPECT_EQ(Image->Height, 8);
  // Pixel 3 is the low nibble of 0xCD, the second data byte.
  EXPECT_EQ(Image->Pixels[3], 0xD);
  for (int i = 4; i < 128; ++i) ASSERT_EQ(Image->Pixels[i], 0) << i;

  // A header cut after three bytes: the height's high byte counts as zero.
  LoadScreen7Copy(Write("cut.gl7", Bytes({0x04, 0x00, 0x03})), *Image);
  EXPECT_EQ(Image->Width, 4);
  EXPECT_EQ(Image->Height, 3);
  // An empty file gives width and height 0.
  LoadScreen7Copy(Write("empty.cc7", QByteArray()), *Image);
  EXPECT_EQ(Image->Width, 0);
  EXPECT_EQ(Image->Height, 0);
}

TEST_F(MSXGraphicsTest, CopyOddWidthShowsColourZeroInLastColumn) {
  Image->Pixels.fill(9);
  // W = 5, H = 3: 7 data bytes (5 * 3 / 2), rows of 2 bytes.
  LoadScreen5Copy(Write("odd.gl5", CopyHeader(5, 3) + Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE})),
                  *Image);
  // Each 2-byte row gives four pixels, and column 4 has no nibble, so it is 0. The byte 0xDE is
  // never read.
  const uint8_t expected[15] = {1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 0xA, 0xB, 0xC, 0};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Image->Pixels[i], expected[i]) << i;
  EXPECT_EQ(Image->Pixels[15], 9);
}

TEST_F(MSXGraphicsTest, CopyLargerThanItsPageIsRejected) {
  struct Case {
    int W, H;
    bool Screen7;
    bool Fits;
  };
  // Each case gives width, height, screen 7 or not, and whether the header is accepted.
  const Case cases[] =
      {
          {256, 212, false, true}, {256, 213, false, false}, {512, 107, false, false},
          {512, 212, true, true},  {512, 213, true, false},  {65535, 65535, true, false},
          {5, 21709, true, false},  // 54272 data bytes, but 108545 pixels
          {1, 54273, false, true},  // a one-pixel column: no data bytes, all colour 0
          {65535, 0, false, true}, {0, 0, true, true},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << (c.Screen7 ? " sc7" : " sc5"));
    const QString path = Write(c.Screen7 ? "big.gl7" : "big.gl5", CopyHeader(c.W, c.H) + PixelData(4000));
    // The width is set to 77 to detect any write on refusal.
    Image->Width = 77;
    auto read = [&] { c.Screen7 ? LoadScreen7Copy(path, *Image) : LoadScreen5Copy(path, *Image); };
    if (c.Fits) {
      EXPECT_NO_THROW(read());
      EXPECT_EQ(Image->Width, c.W);
      EXPECT_EQ(Image->Height, c.H);
    } else {
      try {
        read();
        ADD_FAILURE() << "accepted";
      } catch (const EImageException& e) {
        // The message starts with fixed text and ends with the path in parentheses.
        EXPECT_TRUE(e.Message().startsWith("Image file does not fit a screen")) << e.what();
        EXPECT_TRUE(e.Message().endsWith("(" + path + ")")) << e.what();
      }
      EXPECT_EQ(Image->Width, 77);  // nothing changed
    }
  }
}

TEST_F(MSXGraphicsTest, GE5PictureAndPaletteFromTheLastBytes) {
  const QByteArray data = PixelData(kScreen5PageBytes, 1);
  // Longer than header + page + palette: the palette is still the last 32 bytes.
  const QByteArray file = BsaveHeader() + data + QByteArray(1000, char(0x77)) + TestPaletteBytes();
  const QString path = Write("pic.ge5", file);
  LoadGE5Image(path, *Image);
  EXPECT_EQ(Image->Width, 256);
  EXPECT_EQ(Image->Height, 212);
  // The last pixel is the low nibble of the last page byte.
  EXPECT_EQ(Image->Pixels[256 * 211 + 255], uint8_t(data[kScreen5PageBytes - 1]) & 0x0F);
  EXPECT_EQ(Image->Palette, TestPalette());
  // The palette alone is read from the same trailing 32 bytes.
  EXPECT_EQ(LoadGE5Palette(path), TestPalette());

  // Shorter than 32 bytes: what there is, then zeros.
  const QByteArray tiny = Bytes({0x77, 0x07, 0x11, 0x06});
  TMSXPalette expected{};
  expected[0] = {7, 7, 7};
  expected[1] = {1, 6, 1};
  EXPECT_EQ(LoadGE5Palette(Write("tiny.GE5", tiny)), expected);
  // An empty file gives an all-zero palette.
  EXPECT_EQ(LoadGE5Palette(Write("empty.ge5", QByteArray())), TMSXPalette{});
}

TEST(MSXFormats, ExtensionDecidesTheFormatInAnyCase) {
  EXPECT_EQ(MSXImageFormatOf("/x/PIC.sr5"), TMSXImageFormat::Screen5Bload);
  EXPECT_EQ(MSXImageFormatOf("/x/pic.Sr7"), TMSXImageFormat::Screen7Bload);
  EXPECT_EQ(MSXImageFormatOf("a.gl5"), TMSXImageFormat::Screen5Copy);
  EXPECT_EQ(MSXImageFormatOf("a.CC5"), TMSXImageFormat::Screen5Copy);
  EXPECT_EQ(MSXImageFormatOf("a.gl7"), TMSXImageFormat::Screen7Copy);
  EXPECT_EQ(MSXImageFormatOf("a.cc7"), TMSXImageFormat::Screen7Copy);
  EXPECT_EQ(MSXImageFormatOf("a.ge5"), TMSXImageFormat::GE5);
  // Only the last extension counts, and a name without a dot has none.
  EXPECT_EQ(MSXImageFormatOf("a.sr5.bak"), TMSXImageFormat::None);
  EXPECT_EQ(MSXImageFormatOf("sr5"), TMSXImageFormat::None);
}

TEST_F(MSXGraphicsTest, CompanionPaletteIsFoundRegardlessOfCase) {
  // The lower-case form when nothing exists.
  EXPECT_EQ(CompanionPalettePath(Path("PIC.SR5")), Path("PIC.pl5"));
  // Only the final extension is replaced, and the screen digit is kept.
  EXPECT_EQ(CompanionPalettePath(Path("shot.v2.CC7")), Path("shot.v2.pl7"));
  Write("PIC.PL5", QByteArray());
  EXPECT_EQ(CompanionPalettePath(Path("PIC.SR5")), Path("PIC.PL5"));
  // Matching ignores case across the whole base name, so pic.gl5 finds PIC.PL5.
  EXPECT_EQ(CompanionPalettePath(Path("pic.gl5")), Path("PIC.PL5"));
  Write("PIC.pl5", QByteArray());
  EXPECT_EQ(CompanionPalettePath(Path("PIC.SR5")), Path("PIC.pl5"));  // the formed name first
  // A screen 7 picture never takes a .pl5.
  EXPECT_EQ(CompanionPalettePath(Path("PIC.SR7")), Path("PIC.pl7"));
}

TEST_F(MSXGraphicsTest, LoadImageWithCompanionPalette) {
  // PIC.sr5 is read as .SR5 and takes PIC.pl5; palette 1 goes with the picture.
  QByteArray set = TestPaletteBytes();
  for (int k = 1; k < 8; ++k) set += FlatPaletteBytes(k, k, k);
  Write("PIC.pl5", set);
  const QString pic = Write("PIC.sr5", BsaveHeader() + QByteArray(128, char(0x3C)));
  // The selection resets from 4 to 0 after a set is read.
  Tool.SelectedPalette = 4;
  EXPECT_EQ(Tool.LoadImageWithPalette(pic, *Image), TMSXImageFormat::Screen5Bload);
  EXPECT_TRUE(Notifier.Messages.isEmpty());
  EXPECT_TRUE(Loaded);
  EXPECT_EQ(Tool.SelectedPalette, 0);
  // All eight palettes of the set are read, so entry 3 is flat (3, 3, 3).
  EXPECT_EQ(Tool.PaletteSet[3], FlatPalette(3, 3, 3));
  EXPECT_EQ(Image->Palette, TestPalette());
  EXPECT_EQ(Image->Width, 256);
  // 0x3C gives pixel 0 the value 3 and pixel 1 the value 0xC.
  EXPECT_EQ(Image->Pixels[1], 0xC);

  // Upper-case companion of an upper-case picture on this case-sensitive file system.
  Write("UP.PL5", FlatPaletteBytes(1, 2, 3));
  const QString up = Write("UP.GL5", CopyHeader(2, 1) + Bytes({0x21}));
  Tool.LoadImageWithPalette(up, *Image);
  EXPECT_TRUE(Notifier.Messages.isEmpty());
  EXPECT_EQ(Image->Palette, FlatPalette(1, 2, 3));
}

TEST_F(MSXGraphicsTest, MissingCompanionPaletteUsesDefaultAndTellsOnce) {
  Tool.PaletteSet.fill(FlatPalette(1, 1, 1));
  Loaded = true;
  const QString pic = Write("scr.SR7", BsaveHeader() + QByteArray(256, char(0x12)));
  EXPECT_EQ(Tool.LoadImageWithPalette(pic, *Image), TMSXImageFormat::Screen7Bload);
  ASSERT_EQ(Notifier.Messages, QStringList{"Could not load PL7 file, will use 'default' MSX Palette..."});
  // A missing companion clears Loaded and replaces only set entry 0 with the default.
  EXPECT_FALSE(Loaded);
  EXPECT_EQ(Tool.PaletteSet[0], DefaultMSXPalette);
  EXPECT_EQ(Tool.PaletteSet[1], FlatPalette(1, 1, 1));  // the others keep what they held
  EXPECT_EQ(Image->Palette, DefaultMSXPalette);
  EXPECT_EQ(Image->Width, 512);

  Notifier.Messages.clear();
  Tool.LoadImageWithPalette(Write("b.cc5", CopyHeader(4, 2) + PixelData(4)), *Image);
  // A .cc5 picture looks for a PL5 file, and the message names PL5.
  EXPECT_EQ(Notifier.Messages, QStringList{"Could not load PL5 file, will use 'default' MSX Palette..."});
}

TEST_F(MSXGraphicsTest, LoadImageGE5KeepsSetAndOtherExtensionsLoadNothing) {
  Tool.PaletteSet.fill(FlatPalette(2, 2, 2));
  Loaded = true;
  const QString ge5 = Write("a.Ge5", BsaveHeader() + PixelData(kScreen5PageBytes) + TestPaletteBytes());
  EXPECT_EQ(Tool.LoadImageWithPalette(ge5, *Image), TMSXImageFormat::GE5);
  EXPECT_TRUE(Notifier.Messages.isEmpty());
  // GE5 takes the palette from its own trailing bytes, leaves the set as it was and clears Loaded.
  EXPECT_FALSE(Loaded);
  EXPECT_EQ(Tool.PaletteSet[0], FlatPalette(2, 2, 2));
  EXPECT_EQ(Image->Palette, TestPalette());

  Image->Width = 33;
  // An unknown extension returns None and leaves the image untouched.
  EXPECT_EQ(Tool.LoadImageWithPalette(Write("a.bmp", PixelData(100)), *Image), TMSXImageFormat::None);
  EXPECT_EQ(Image->Width, 33);
  EXPECT_TRUE(Notifier.Messages.isEmpty());
}

TEST_F(MSXGraphicsTest, PictureErrorAfterPaletteReadLeavesNewPaletteSet) {
  Write("gone.pl5", FlatPaletteBytes(4, 4, 4));
  Image->Width = 12;
  // The palette is read before the picture, so the missing picture raises the sprite class only
  // after the set has changed.
  TMSXGraphicsTool sprite(TMSXTool::SpriteEditor, Loaded, Notifier);
  EXPECT_THROW(sprite.LoadImageWithPalette(Path("gone.sr5"), *Image), ESpriteException);
  EXPECT_EQ(sprite.PaletteSet[0], FlatPalette(4, 4, 4));
  EXPECT_EQ(Image->Width, 12);
}

TEST_F(MSXGraphicsTest, ImportPalette) {
  TMSXPalette shown = FlatPalette(5, 5, 5);
  Tool.PaletteSet.fill(FlatPalette(3, 0, 3));

  // A palette file that cannot be read: tell, keep the set, still show its palette 1.
  EXPECT_TRUE(Tool.ImportPalette(Path("none.pl5"), shown));
  EXPECT_EQ(Notifier.Messages, QStringList{"Could not load palette file, Palette will not be affected..."});
  EXPECT_EQ(shown, FlatPalette(3, 0, 3));
  EXPECT_FALSE(Loaded);

  Tool.SelectedPalette = 2;
  // A PL7 import sets Loaded and resets the selection to 0.
  EXPECT_TRUE(Tool.ImportPalette(Write("x.PL7", BsaveHeader() + TestPaletteBytes()), shown));
  EXPECT_EQ(shown, TestPalette());
  EXPECT_TRUE(Loaded);
  EXPECT_EQ(Tool.SelectedPalette, 0);

  // GE5: only the shown palette changes; the set stays, the loaded flag clears.
  const TMSXPaletteSet before = Tool.PaletteSet;
  // The GE5 palette comes from the last 32 bytes.
  EXPECT_TRUE(Tool.ImportPalette(Write("p.ge5", PixelData(100) + FlatPaletteBytes(6, 1, 2)), shown));
  EXPECT_EQ(shown, FlatPalette(6, 1, 2));
  EXPECT_EQ(Tool.PaletteSet, before);
  EXPECT_FALSE(Loaded);
  // A missing GE5 file raises an error, unlike a missing PL file.
  EXPECT_THROW(Tool.ImportPalette(Path("none.ge5"), shown), EImageException);

  // Other extensions return false without a notice, so the count stays 1.
  EXPECT_FALSE(Tool.ImportPalette(Write("p.sr5", PixelData(100)), shown));
  EXPECT_EQ(shown, FlatPalette(6, 1, 2));
  EXPECT_EQ(Notifier.Messages.size(), 1);
}

TEST_F(MSXGraphicsTest, RenderToIndexedBitmapWithSixteenColours) {
  QByteArray pal;
  // Entry j is R = j & 7, G = j >> 1, B = 7 - (j & 7).
  for (int j = 0; j < 16; ++j) pal += Bytes({((j & 7) << 4) | (7 - (j & 7)), j >> 1});
  Write("r.pl7", pal);
  QByteArray data;
  // Byte i has i mod 16 in the high nibble and 15 - i mod 16 in the low nibble.
  for (int i = 0; i < kScreen7PageBytes; ++i) data.append(char(((i % 16) << 4) | (15 - i % 16)));
  Tool.LoadImageWithPalette(Write("r.sr7", BsaveHeader() + data), *Image);

  const QImage bitmap = RenderMSXImage(*Image);
  ASSERT_EQ(bitmap.format(), QImage::Format_Indexed8);
  ASSERT_EQ(bitmap.width(), 512);
  ASSERT_EQ(bitmap.height(), 212);
  ASSERT_EQ(bitmap.colorCount(), 16);
  for (int j = 0; j < 16; ++j)
    EXPECT_EQ(bitmap.color(j), qRgb((j & 7) * 36, (j >> 1) * 36, (7 - (j & 7)) * 36)) << j;
  // Byte 3 of row 2 is 0x3C: pixels (6, 2) and (7, 2).
  EXPECT_EQ(bitmap.pixelIndex(6, 2), 3);
  EXPECT_EQ(bitmap.pixelIndex(7, 2), 12);
  // Index 12 is (4, 6, 3), scaled by 36.
  EXPECT_EQ(bitmap.pixel(7, 2), qRgb(4 * 36, 6 * 36, 3 * 36));
  EXPECT_EQ(bitmap.pixel(511, 211), qRgb(0, 0, 7 * 36));  // byte 0xF0 ... low nibble 0

  // A small picture keeps its own row distance.
  TMSXImage& small = *Image;
  // Pixels is reused, and width 3 makes each row three entries long.
  small.Width = 3;
  small.Height = 2;
  small.Palette = DefaultMSXPalette;
  const uint8_t px[6] = {15, 2, 0, 4, 17, 8};
  std::copy(px, px + 6, small.Pixels.begin());
  const QImage b2 = RenderMSXImage(small);
  EXPECT_EQ(b2.pixel(0, 0), qRgb(252, 252, 252));
  EXPECT_EQ(b2.pixel(1, 0), qRgb(36, 216, 36));
  EXPECT_EQ(b2.pixel(0, 1), qRgb(36, 36, 252));
  EXPECT_EQ(b2.pixelIndex(1, 1), 0);  // out of range value drawn as colour 0
  EXPECT_EQ(b2.pixel(2, 1), qRgb(252, 36, 36));

  small.Width = 0;
  // A zero width, or a size beyond the pixel capacity, gives a null image.
  EXPECT_TRUE(RenderMSXImage(small).isNull());
  small.Width = 1000;
  small.Height = 1000;
  EXPECT_TRUE(RenderMSXImage(small).isNull());
}

TEST(MSXFileFilters, DialogListsInOrder) {
  const QList<TMSXFileFilter> viewer = MSXImageFileFilters(TMSXTool::ImageViewer);
  // "All Supported" comes first with all seven patterns, then one entry per format.
  ASSERT_EQ(viewer.size(), 8);
  EXPECT_EQ(viewer[0].Label, "All Supported (*.SR5, *.GL5, *.CC5, *.GE5, *.SR7, *.GL7, *.CC7)");
  EXPECT_EQ(viewer[0].Patterns.size(), 7);
  EXPECT_EQ(viewer[3].Label, "Screen 5 'Copy copy' (*.CC5)");
  EXPECT_EQ(viewer[6].Label, "Graph Saurus Screen7 COPY files (*.GL7)");
  // The sprite editor uses its own labels for the same formats.
  EXPECT_EQ(MSXImageFileFilters(TMSXTool::SpriteEditor)[3].Label, "Notepad Screen 5 files (*.CC5)");
  const QStringList qt = MSXNameFilters(MSXPaletteFileFilters());
  ASSERT_EQ(qt.size(), 4);
  // Each pattern is listed in upper and lower case for Qt.
  EXPECT_EQ(qt[0], "All Supported (*.PL5, *.PL7, *.GE5) (*.PL5 *.pl5 *.PL7 *.pl7 *.GE5 *.ge5)");
  EXPECT_EQ(qt[3], "AGE (DD-GRAPH) files (*.GE5) (*.GE5 *.ge5)");
  EXPECT_EQ(kOpenImageTitle, "Open Image...");
  EXPECT_EQ(kImportPaletteTitle, "Import palette");
}

// Empty, truncated, oversized and garbage files of every extension: read or a clear error.
TEST_F(MSXGraphicsTest, BadInputOfEveryExtension) {
  const QByteArray garbage = PixelData(3000, 11);
  const QList<QPair<const char*, QByteArray>> contents = {
      {"empty", QByteArray()},
      {"one", Bytes({0xFE})},
      {"truncated", BsaveHeader() + PixelData(9)},
      {"garbage", garbage},
      {"ffff", QByteArray(5000, char(0xFF))},
      {"oversized", BsaveHeader() + PixelData(kScreen7PageBytes * 2 + 13)},
  };
  // pl5, PL7 and txt give None from LoadImageWithPalette, but still go through ImportPalette.
  const char* exts[] = {"sr5", "SR7", "gl5", "GL7", "cc5", "CC7", "ge5", "pl5", "PL7", "txt"};
  for (const auto& [label, bytes] : contents)
    for (const char* ext : exts) {
      SCOPED_TRACE(testing::Message() << label << "." << ext);
      const QString base = QString("bad_%1").arg(label);
      const QString path = Write(base + "." + ext, bytes);
      // The same bytes as companion palette for the picture extensions.
      Write(base + ".pl5", bytes);
      Write(base + ".pl7", bytes);
      TMSXPalette shown{};
      try {
        // Any accepted picture must stay within the pixel capacity and must render.
        const TMSXImageFormat format = Tool.LoadImageWithPalette(path, *Image);
        if (format != TMSXImageFormat::None) {
          EXPECT_GE(Image->Width, 0);
          EXPECT_LE(qint64(Image->Width) * Image->Height, kMSXPixelCapacity);
          RenderMSXImage(*Image);
        }
        Tool.ImportPalette(path, shown);
      } catch (const EKVNException& e) {
        // Only a COPY header asking for more than its page may be refused.
        EXPECT_TRUE(e.Message().startsWith("Image file does not fit")) << e.what();
      }
    }
  // Companion palettes always exist, so no missing-palette notice is expected for any case.
  EXPECT_TRUE(Notifier.Messages.isEmpty());
}

TEST(MSXDeviceReaders, WorkOnBuffersToo) {
  QByteArray bytes = CopyHeader(4, 2) + Bytes({0x12, 0x34, 0x56, 0x78});
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  auto image = std::make_unique<TMSXImage>();
  ReadScreen5Copy(buffer, *image, TMSXTool::ImageViewer, "buffer");
  EXPECT_EQ(image->Width, 4);
  // Pixel 7 is the low nibble of 0x78.
  EXPECT_EQ(image->Pixels[7], 8);
  // Shorter than a palette: its bytes from the start, then zeros.
  EXPECT_EQ(ReadGE5Palette(buffer)[0], DecodePaletteWord(0x04, 0x00));
  // The header bytes count, so entry 3 is the last data pair, 0x56 0x78.
  EXPECT_EQ(ReadGE5Palette(buffer)[3], DecodePaletteWord(0x56, 0x78));
  EXPECT_EQ(ReadGE5Palette(buffer)[4], TMSXColor{});
}
