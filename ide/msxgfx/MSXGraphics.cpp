/*
 * Decodes MSX2 screen 5 and screen 7 pictures and palettes, from a path or from an open device,
 * into TMSXImage: a fixed pixel buffer with one byte per pixel, plus a 16-entry palette. It also
 * turns such a picture into an indexed QImage. Each path loader first checks the file through
 * OpenForReading and then passes the open QFile to a device reader. Every device reader goes
 * through ReadAt, so a short file reads as if padded with zeros. TMSXGraphicsTool ties these
 * together: it picks a format from the extension, loads the companion palette set into PaletteSet
 * and then the picture, and errors are thrown in the exception class of the calling tool.
 */
#include "ide/msxgfx/MSXGraphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace korvane {

// Both classes derive from EKVNException, so a single catch of the base class, as in
// LoadImageWithPalette, handles either one; the tool value alone decides which class is thrown.
void RaiseMSXError(TMSXTool tool, const QString& message) {
  if (tool == TMSXTool::SpriteEditor) throw ESpriteException(message);
  throw EImageException(message);
}

// R, G, B of each entry (see the file bytes in the comment column).
const TMSXPalette DefaultMSXPalette = {{
    {0, 0, 0},  // 00 00
    {0, 0, 0},  // 00 00
    {1, 6, 1},  // 11 06
    {3, 7, 3},  // 33 07
    {1, 1, 7},  // 17 01
    {2, 3, 7},  // 27 03
    {5, 1, 1},  // 51 01
    {2, 6, 7},  // 27 06
    {7, 1, 1},  // 71 01
    {7, 3, 3},  // 73 03
    {6, 6, 1},  // 61 06
    {6, 6, 4},  // 64 06
    {1, 4, 1},  // 11 04
    {6, 2, 5},  // 65 02
    {5, 5, 5},  // 55 05
    {7, 7, 7},  // 77 07
}};

const QString kOpenImageTitle = QStringLiteral("Open Image...");
const QString kImportPaletteTitle = QStringLiteral("Import palette");
const QString kMsgNoPL5File = QStringLiteral("Could not load PL5 file, will use 'default' MSX Palette...");
const QString kMsgNoPL7File = QStringLiteral("Could not load PL7 file, will use 'default' MSX Palette...");
const QString kMsgPaletteNotLoaded =
    QStringLiteral("Could not load palette file, Palette will not be affected...");

// ---- palette words -------------------------------------------------------------------------

TMSXColor DecodePaletteWord(uint8_t first, uint8_t second) {
  // Bits 4-6 of the first byte give red, bits 0-2 give blue, and bits 0-2 of the second byte give
  // green; all other bits are dropped. Example: first 0x53, second 0x04 gives R 5, G 4, B 3.
  return TMSXColor{uint8_t((first >> 4) & 7), uint8_t(second & 7), uint8_t(first & 7)};
}

void EncodePaletteWord(const TMSXColor& color, uint8_t& first, uint8_t& second) {
  // This is the inverse of DecodePaletteWord, and each component is masked to 0-7 first. R 5, G 4,
  // B 3 gives first 0x53 and second 0x04.
  first = uint8_t(((color.R & 7) << 4) | (color.B & 7));
  second = uint8_t(color.G & 7);
}

uint16_t PaletteWordValue(const TMSXColor& color) {
  // Example: R 5, G 4, B 3 gives 4*256 + 5*16 + 3 = 1107, hex 0453, which is the same as the bytes
  // 0x53, 0x04 read little-endian.
  return uint16_t((color.G & 7) * 256 + (color.R & 7) * 16 + (color.B & 7));
}

TMSXColor ColorFromPaletteWordValue(uint16_t value) {
  // The low byte plays the first file byte and the high byte the second, so 0x0453 decodes back to
  // R 5, G 4, B 3.
  return DecodePaletteWord(uint8_t(value & 0xFF), uint8_t(value >> 8));
}

TMSXPalette DecodePalette(const uint8_t* bytes32) {
  TMSXPalette palette;
  // Reads exactly 32 bytes, so the caller must pass at least that many; entry j comes from bytes
  // 2j and 2j+1.
  for (int j = 0; j < 16; ++j) palette[j] = DecodePaletteWord(bytes32[2 * j], bytes32[2 * j + 1]);
  return palette;
}

QRgb MSXColorToRgb(const TMSXColor& color) {
  // The scale is 36 per level, so level 7 shows as 252 and level 3 as 108.
  return qRgb((color.R & 7) * 36, (color.G & 7) * 36, (color.B & 7) * 36);
}

QString PaletteToAsmText(const TMSXPalette& palette) {
  auto line = [&](int from) {
    QStringList words;
    for (int i = from; i < from + 8; ++i)
      words << QStringLiteral("$%1").arg(PaletteWordValue(palette[i]), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\t.dw ") + words.join(QStringLiteral(", "));
  };
  // There is no line break after the second line.
  return line(0) + QStringLiteral("\r\n") + line(8);
}

// ---- device helpers ------------------------------------------------------------------------

namespace {

// Reads up to `count` bytes from `offset`; what the device lacks stays as it is in `buffer`.
qint64 ReadAt(QIODevice& device, qint64 offset, uint8_t* buffer, qint64 count) {
  // The offset must lie inside the device and the seek must succeed; otherwise nothing is read and
  // the caller's buffer keeps the zeros it was filled with.
  if (offset < 0 || count <= 0 || offset >= device.size() || !device.seek(offset)) return 0;
  qint64 done = 0;
  while (done < count) {
    // The loop is needed because read can return fewer bytes than asked for. It stops at the end
    // of the data or on an error and returns the count actually read.
    qint64 n = device.read(reinterpret_cast<char*>(buffer) + done, count - done);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Two pixels a byte, left pixel in the high nibble; `rowBytes` bytes per row of the data,
// `width` pixels apart in the picture.
void UnpackRows(const uint8_t* data, int rowBytes, int width, int height, TMSXImage& image) {
  for (int y = 0; y < height; ++y) {
    // Source rows are rowBytes apart and destination rows are width apart, so each row writes
    // 2*rowBytes pixels. Callers keep that within width, and width*height within Pixels.
    const uint8_t* src = data + size_t(y) * rowBytes;
    uint8_t* dst = image.Pixels.data() + size_t(y) * width;
    for (int k = 0; k < rowBytes; ++k) {
      dst[2 * k] = src[k] >> 4;
      dst[2 * k + 1] = src[k] & 0x0F;
    }
  }
}

void ReadBsavePage(QIODevice& device, TMSXImage& image, int rowBytes) {
  // The buffer starts as zeros, so missing rows of a truncated file show as colour 0. With 128
  // bytes a row it holds 27136 bytes for a 256 by 212 picture; with 256 bytes a row, 54272 bytes
  // for 512 by 212.
  std::vector<uint8_t> data(size_t(rowBytes) * 212, 0);
  // Pixel data starts right after the 7-byte header, and the header's contents are not checked.
  ReadAt(device, kBsaveHeaderSize, data.data(), qint64(data.size()));
  UnpackRows(data.data(), rowBytes, rowBytes * 2, 212, image);
  image.Width = rowBytes * 2;
  image.Height = 212;
}

void ReadCopy(QIODevice& device, TMSXImage& image, int pageBytes, int screen, TMSXTool tool,
              const QString& name) {
  uint8_t header[4] = {0, 0, 0, 0};
  ReadAt(device, 0, header, 4);
  // The first four bytes hold width and height as little-endian 16-bit values, so bytes 05 00 03
  // 00 give a 5 by 3 rectangle.
  const int w = header[0] | (header[1] << 8);
  const int h = header[2] | (header[3] << 8);
  // Two pixels a byte, rounded down: a 5 by 3 rectangle gives 7 bytes.
  const qint64 dataBytes = qint64(w) * h / 2;
  // A rectangle bigger than the page it was copied from cannot be real, and would not fit
  // the buffers: refuse it rather than clip it.
  if (dataBytes > pageBytes || qint64(w) * h > kMSXPixelCapacity)
    RaiseMSXError(tool, QStringLiteral("Image file does not fit a screen %1 page: %2 x %3 pixels (%4)")
                            .arg(screen)
                            .arg(w)
                            .arg(h)
                            .arg(name));
  // The buffer is sized to the whole page rather than dataBytes, so any row reaching past the
  // bytes read lands in zeros.
  std::vector<uint8_t> data(size_t(pageBytes), 0);
  ReadAt(device, 4, data.data(), dataBytes);
  // For width 5 this is 2 bytes a row, so UnpackRows fills columns 0 to 3 and column 4 is set just
  // below.
  const int rowBytes = w / 2;
  UnpackRows(data.data(), rowBytes, w, h, image);
  // The data gives no last column for an odd width: show it as colour 0.
  if (w % 2 == 1)
    for (int y = 0; y < h; ++y) image.Pixels[size_t(y) * w + w - 1] = 0;
  image.Width = w;
  image.Height = h;
}

// Opens a picture or palette file for reading, or raises "<kind> file not found (path)".
// Only regular files count: a folder or a device is no picture.
void OpenForReading(QFile& file, const QString& path, const QString& kind, TMSXTool tool) {
  // isFile is false for a missing path as well as for a folder or a device, so each of these gets
  // the "not found" message before open is tried.
  if (!QFileInfo(path).isFile()) RaiseMSXError(tool, kind + QStringLiteral(" file not found (") + path + ")");
  if (!file.open(QIODevice::ReadOnly))
    RaiseMSXError(tool, kind + QStringLiteral(" file could not be read (") + path + ")");
}

}  // namespace

// ---- decoders on devices -------------------------------------------------------------------

TMSXPaletteSet ReadPaletteFile(QIODevice& device) {
  uint8_t buffer[256] = {};
  ReadAt(device, 0, buffer, 256);
  TMSXPaletteSet set;
  // A 39-byte file starting with 0xFE is read as the 7-byte header plus one 32-byte palette. That
  // palette becomes palette 0, and palettes 1 to 7 get the default.
  if (buffer[0] == 0xFE && device.size() == 39) {
    // Clears what the first read left, so that only the 32 bytes after the header can reach
    // palette 0.
    std::fill(std::begin(buffer), std::end(buffer), 0);
    ReadAt(device, kBsaveHeaderSize, buffer, 32);
    set[0] = DecodePalette(buffer);
    for (int k = 1; k < 8; ++k) set[k] = DefaultMSXPalette;
  } else {
    // Any other file is read as eight 32-byte palettes from offset 0. A file shorter than 256
    // bytes leaves the later palettes as zeros, which is all black.
    for (int k = 0; k < 8; ++k) set[k] = DecodePalette(buffer + 32 * k);
  }
  return set;
}

void ReadScreen5Bload(QIODevice& device, TMSXImage& image) {
  // 128 bytes a row gives a 256 by 212 picture.
  ReadBsavePage(device, image, 128);
}

void ReadScreen7Bload(QIODevice& device, TMSXImage& image) {
  // 256 bytes a row gives a 512 by 212 picture.
  ReadBsavePage(device, image, 256);
}

void ReadScreen5Copy(QIODevice& device, TMSXImage& image, TMSXTool tool, const QString& name) {
  ReadCopy(device, image, kScreen5PageBytes, 5, tool, name);
}

void ReadScreen7Copy(QIODevice& device, TMSXImage& image, TMSXTool tool, const QString& name) {
  ReadCopy(device, image, kScreen7PageBytes, 7, tool, name);
}

TMSXPalette ReadGE5Palette(QIODevice& device) {
  // The last 32 bytes wherever the file ends; a file shorter than that gives what it has,
  // followed by zero bytes.
  uint8_t buffer[32] = {};
  const qint64 size = device.size();
  // Example: for a 20-byte file the read starts at 0, and the last 12 bytes of the buffer stay
  // zero.
  ReadAt(device, std::max<qint64>(0, size - 32), buffer, 32);
  return DecodePalette(buffer);
}

void ReadGE5Image(QIODevice& device, TMSXImage& image) {
  // ReadAt seeks before each read, so the palette read from the end does not depend on where the
  // picture read stopped.
  ReadBsavePage(device, image, 128);
  image.Palette = ReadGE5Palette(device);
}

// ---- readers by path -----------------------------------------------------------------------

TMSXPaletteSet LoadPaletteFile(const QString& path, TMSXTool tool) {
  QFile file(path);
  // Makes the same two checks as OpenForReading, with "Palette" as the kind.
  if (!QFileInfo(path).isFile()) RaiseMSXError(tool, QStringLiteral("Palette file not found (") + path + ")");
  if (!file.open(QIODevice::ReadOnly))
    RaiseMSXError(tool, QStringLiteral("Palette file could not be read (") + path + ")");
  return ReadPaletteFile(file);
}

void LoadScreen5Bload(const QString& path, TMSXImage& image, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("SR5"), tool);
  ReadScreen5Bload(file, image);
}

void LoadScreen7Bload(const QString& path, TMSXImage& image, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("SR7"), tool);
  ReadScreen7Bload(file, image);
}

void LoadScreen5Copy(const QString& path, TMSXImage& image, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("Image"), tool);
  ReadScreen5Copy(file, image, tool, path);
}

void LoadScreen7Copy(const QString& path, TMSXImage& image, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("Image"), tool);
  ReadScreen7Copy(file, image, tool, path);
}

void LoadGE5Image(const QString& path, TMSXImage& image, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("GE5"), tool);
  ReadGE5Image(file, image);
}

TMSXPalette LoadGE5Palette(const QString& path, TMSXTool tool) {
  QFile file(path);
  OpenForReading(file, path, QStringLiteral("GE5"), tool);
  return ReadGE5Palette(file);
}

// ---- rendering -----------------------------------------------------------------------------

QImage RenderMSXImage(const TMSXImage& image) {
  const qint64 w = image.Width, h = image.Height;
  // Keeping w*h within the capacity keeps every row read inside Pixels. The product is formed in
  // 64 bits, so large sizes cannot overflow.
  if (w <= 0 || h <= 0 || w * h > kMSXPixelCapacity) return QImage();
  QImage bitmap(int(w), int(h), QImage::Format_Indexed8);
  QList<QRgb> table;
  table.reserve(16);
  for (const TMSXColor& c : image.Palette) table << MSXColorToRgb(c);
  bitmap.setColorTable(table);
  for (int y = 0; y < h; ++y) {
    // The row offset is computed as qint64, because w is qint64.
    const uint8_t* src = image.Pixels.data() + y * w;
    uchar* dst = bitmap.scanLine(y);
    // An index beyond the 16-entry table would make the bitmap read outside its colours.
    for (int x = 0; x < w; ++x) dst[x] = src[x] < 16 ? src[x] : 0;
  }
  return bitmap;
}

// ---- formats, companion palette, dialog filters --------------------------------------------

TMSXImageFormat MSXImageFormatOf(const QString& path) {
  // suffix is the text after the last dot, upper-cased, so "pic.Sr5" and "PIC.SR5" both match; a
  // name with no dot gives None.
  const QString ext = QFileInfo(path).suffix().toUpper();
  if (ext == QLatin1String("SR5")) return TMSXImageFormat::Screen5Bload;
  if (ext == QLatin1String("SR7")) return TMSXImageFormat::Screen7Bload;
  if (ext == QLatin1String("GL5") || ext == QLatin1String("CC5")) return TMSXImageFormat::Screen5Copy;
  if (ext == QLatin1String("GL7") || ext == QLatin1String("CC7")) return TMSXImageFormat::Screen7Copy;
  if (ext == QLatin1String("GE5")) return TMSXImageFormat::GE5;
  return TMSXImageFormat::None;
}

bool IsScreen7Format(TMSXImageFormat format) {
  return format == TMSXImageFormat::Screen7Bload || format == TMSXImageFormat::Screen7Copy;
}

QString CompanionPalettePath(const QString& picturePath) {
  const QFileInfo info(picturePath);
  // Every format that is not screen 7, including None and GE5, gets .pl5.
  const QString ext =
      IsScreen7Format(MSXImageFormatOf(picturePath)) ? QStringLiteral(".pl7") : QStringLiteral(".pl5");
  // completeBaseName keeps everything before the last dot, so "a.b.sr7" gives "a.b.pl7".
  const QString name = info.completeBaseName() + ext;
  const QString formed = info.path() + QLatin1Char('/') + name;
  if (QFileInfo(formed).isFile()) return formed;
  // Names on this file system are case-sensitive: look for the same name in any case.
  // Sorted so that the choice among several candidates does not depend on the directory order.
  const QStringList entries = QDir(info.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return info.path() + QLatin1Char('/') + entry;
  // When nothing matches, the formed path is returned even though it does not exist, and the
  // palette load then reports it as not found.
  return formed;
}

QList<TMSXFileFilter> MSXImageFileFilters(TMSXTool tool) {
  // Only this label depends on the tool; the patterns are the same for both tools.
  const QString cc5 = tool == TMSXTool::SpriteEditor ? QStringLiteral("Notepad Screen 5 files (*.CC5)")
                                                     : QStringLiteral("Screen 5 'Copy copy' (*.CC5)");
  return {
      {QStringLiteral("All Supported (*.SR5, *.GL5, *.CC5, *.GE5, *.SR7, *.GL7, *.CC7)"),
       {"*.SR5", "*.GL5", "*.CC5", "*.GE5", "*.SR7", "*.GL7", "*.CC7"}},
      {QStringLiteral("Graph Saurus Screen 5 BLOAD files (*.SR5)"), {"*.SR5"}},
      {QStringLiteral("Graph Saurus Screen 5 COPY files (*.GL5)"), {"*.GL5"}},
      {cc5, {"*.CC5"}},
      {QStringLiteral("AGE (DD-GRAPH) files (*.GE5)"), {"*.GE5"}},
      {QStringLiteral("Graph Saurus Screen 7 BLOAD files (*.SR7)"), {"*.SR7"}},
      {QStringLiteral("Graph Saurus Screen7 COPY files (*.GL7)"), {"*.GL7"}},
      {QStringLiteral("Screen 7 'Copy copy' (*.CC7)"), {"*.CC7"}},
  };
}

QList<TMSXFileFilter> MSXPaletteFileFilters() {
  return {
      {QStringLiteral("All Supported (*.PL5, *.PL7, *.GE5)"), {"*.PL5", "*.PL7", "*.GE5"}},
      {QStringLiteral("Graph Saurus Screen 5 palette files (*.PL5)"), {"*.PL5"}},
      {QStringLiteral("Graph Saurus Screen 7 palette files (*.PL7)"), {"*.PL7"}},
      {QStringLiteral("AGE (DD-GRAPH) files (*.GE5)"), {"*.GE5"}},
  };
}

QStringList MSXNameFilters(const QList<TMSXFileFilter>& filters) {
  QStringList result;
  for (const TMSXFileFilter& f : filters) {
    // Both letter cases, so that pic.sr5 shows up whatever the dialog's case rule is.
    QStringList patterns;
    // Example: {"Label", {"*.SR5"}} gives "Label (*.SR5 *.sr5)".
    for (const QString& p : f.Patterns) patterns << p << p.toLower();
    result << f.Label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

// ---- the tool's loads ----------------------------------------------------------------------

void TMSXGraphicsTool::LoadPaletteFile(const QString& path) {
  // The assignment runs only after the reader returns, so a throw leaves PaletteSet, the shared
  // flag and the selection as they were.
  PaletteSet = korvane::LoadPaletteFile(path, FKind);
  // Writes through the reference that the window class hands in, so every window of this kind sees
  // the change.
  FPaletteSetLoaded = true;
  SelectedPalette = 0;
}

TMSXImageFormat TMSXGraphicsTool::LoadImageWithPalette(const QString& path, TMSXImage& image) {
  // Cleared first; it becomes true again only if the companion palette loads.
  FPaletteSetLoaded = false;
  const TMSXImageFormat format = MSXImageFormatOf(path);
  switch (format) {
    case TMSXImageFormat::None:
      return format;
    case TMSXImageFormat::GE5:
      // GE5 carries its own palette in the file, so there is no companion lookup and PaletteSet is
      // left as it was.
      LoadGE5Image(path, image, FKind);
      return format;
    default:
      break;
  }
  const bool screen7 = IsScreen7Format(format);
  try {
    // The palette is loaded before the picture, so if the picture load then throws, PaletteSet has
    // already been replaced.
    LoadPaletteFile(CompanionPalettePath(path));
  } catch (const EKVNException&) {
    FNotifier.ShowInformation(screen7 ? kMsgNoPL7File : kMsgNoPL5File);
    // Only palette 0 is reset here; palettes 1 to 7 keep whatever an earlier load left in them.
    PaletteSet[0] = DefaultMSXPalette;
  }
  switch (format) {
    case TMSXImageFormat::Screen5Bload:
      LoadScreen5Bload(path, image, FKind);
      break;
    case TMSXImageFormat::Screen7Bload:
      LoadScreen7Bload(path, image, FKind);
      break;
    case TMSXImageFormat::Screen5Copy:
      LoadScreen5Copy(path, image, FKind);
      break;
    default:
      // Only Screen7Copy reaches this case, because None and GE5 returned above.
      LoadScreen7Copy(path, image, FKind);
      break;
  }
  // Palette 0 of the set, whether loaded or default, becomes the picture's palette.
  image.Palette = PaletteSet[0];
  return format;
}

bool TMSXGraphicsTool::ImportPalette(const QString& path, TMSXPalette& target) {
  const QString ext = QFileInfo(path).suffix().toUpper();
  if (ext == QLatin1String("PL5") || ext == QLatin1String("PL7")) {
    try {
      LoadPaletteFile(path);
    } catch (const EKVNException&) {
      FNotifier.ShowInformation(kMsgPaletteNotLoaded);
    }
    // A failed load leaves PaletteSet unchanged, so target receives the previous palette 0 and the
    // call still asks for a redraw.
    target = PaletteSet[0];
    return true;
  }
  if (ext == QLatin1String("GE5")) {
    FPaletteSetLoaded = false;
    // The flag is already cleared when this read runs. A throw here reaches the caller with target
    // untouched.
    target = LoadGE5Palette(path, FKind);
    return true;
  }
  // Any other extension changes nothing.
  return false;
}

}  // namespace korvane
