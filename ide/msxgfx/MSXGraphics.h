#pragma once
// MSX2 screen 5 / screen 7 pictures and palettes: the in-memory types, the file readers, the
// companion-palette rule and the conversion to a displayable bitmap. Shared by the image
// viewer and the sprite editor; nothing here needs a window.
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "ide/base/KVNException.h"

namespace korvane {

// Raised by the image viewer's readers.
class EImageException : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

// Raised by the sprite editor's readers (the same readers, another error class).
class ESpriteException : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

// Which tool runs a reader: decides the error class and the dialog labels.
enum class TMSXTool { ImageViewer, SpriteEditor };

[[noreturn]] void RaiseMSXError(TMSXTool tool, const QString& message);

// One palette entry; each component 0 to 7.
struct TMSXColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const TMSXColor&) const = default;
};

using TMSXPalette = std::array<TMSXColor, 16>;
using TMSXPaletteSet = std::array<TMSXPalette, 8>;

constexpr int kMSXPixelCapacity = 512 * 212;  // 108544
constexpr int kScreen5PageBytes = 128 * 212;  // 27136
constexpr int kScreen7PageBytes = 256 * 212;  // 54272
constexpr int kBsaveHeaderSize = 7;

// A decoded picture. Rows are Width pixels apart; pixel (x, y) is Pixels[y * Width + x].
struct TMSXImage {
  std::array<uint8_t, kMSXPixelCapacity> Pixels{};
  TMSXPalette Palette{};
  int32_t Width = 0;
  int32_t Height = 0;
};

extern const TMSXPalette DefaultMSXPalette;

// The two-byte palette word of the files: first = 0RRR0BBB, second = 00000GGG.
TMSXColor DecodePaletteWord(uint8_t first, uint8_t second);
void EncodePaletteWord(const TMSXColor& color, uint8_t& first, uint8_t& second);
// The same word read as one little-endian value: G * 256 + R * 16 + B (the `.dw` value).
uint16_t PaletteWordValue(const TMSXColor& color);
TMSXColor ColorFromPaletteWordValue(uint16_t value);
// 16 palette words (32 bytes), entry 0 first.
TMSXPalette DecodePalette(const uint8_t* bytes32);
// The displayed colour: each component times 36 (so 7 shows as 252).
QRgb MSXColorToRgb(const TMSXColor& color);
// Two "\t.dw $GRB, ..." lines (entries 0-7 and 8-15) joined by CR LF, for assembler sources.
QString PaletteToAsmText(const TMSXPalette& palette);

// Readers of files by path. A missing file raises "... file not found (" + path + ")" in the
// error class of `tool`; short files read as if padded with zero bytes.
TMSXPaletteSet LoadPaletteFile(const QString& path, TMSXTool tool = TMSXTool::ImageViewer);
void LoadScreen5Bload(const QString& path, TMSXImage& image, TMSXTool tool = TMSXTool::ImageViewer);
void LoadScreen7Bload(const QString& path, TMSXImage& image, TMSXTool tool = TMSXTool::ImageViewer);
void LoadScreen5Copy(const QString& path, TMSXImage& image, TMSXTool tool = TMSXTool::ImageViewer);
void LoadScreen7Copy(const QString& path, TMSXImage& image, TMSXTool tool = TMSXTool::ImageViewer);
void LoadGE5Image(const QString& path, TMSXImage& image, TMSXTool tool = TMSXTool::ImageViewer);
TMSXPalette LoadGE5Palette(const QString& path, TMSXTool tool = TMSXTool::ImageViewer);

// The same decoders on an open random-access device (a file or a buffer). `name` only
// appears in error messages.
TMSXPaletteSet ReadPaletteFile(QIODevice& device);
void ReadScreen5Bload(QIODevice& device, TMSXImage& image);
void ReadScreen7Bload(QIODevice& device, TMSXImage& image);
void ReadScreen5Copy(QIODevice& device, TMSXImage& image, TMSXTool tool, const QString& name);
void ReadScreen7Copy(QIODevice& device, TMSXImage& image, TMSXTool tool, const QString& name);
void ReadGE5Image(QIODevice& device, TMSXImage& image);
TMSXPalette ReadGE5Palette(QIODevice& device);

// An 8-bit indexed bitmap of Width x Height with exactly 16 colour table entries taken from
// the picture's palette. A picture without pixels (or with impossible sizes) gives a null
// image; pixel values above 15 are drawn as colour 0.
QImage RenderMSXImage(const TMSXImage& image);

// The format a picture path is read as, chosen by its extension alone (any letter case).
enum class TMSXImageFormat { None, Screen5Bload, Screen7Bload, Screen5Copy, Screen7Copy, GE5 };
TMSXImageFormat MSXImageFormatOf(const QString& path);
// Screen 7 pictures have 512 columns shown in the width of 256.
bool IsScreen7Format(TMSXImageFormat format);

// The companion palette of a picture: the same path with ".pl5" (screen 5) or ".pl7"
// (screen 7) as extension. Names differing only in letter case are found too (PIC.SR5 finds
// PIC.PL5 as well as PIC.pl5); when none exists the lower-case form is returned.
QString CompanionPalettePath(const QString& picturePath);

// The open-dialog filter lists. Each entry's Label is shown to the user; Patterns match both
// letter cases.
struct TMSXFileFilter {
  QString Label;
  QStringList Patterns;
};
extern const QString kOpenImageTitle;      // "Open Image..."
extern const QString kImportPaletteTitle;  // "Import palette"
QList<TMSXFileFilter> MSXImageFileFilters(TMSXTool tool);
QList<TMSXFileFilter> MSXPaletteFileFilters();
// Filters in QFileDialog's "Label (pattern pattern)" form; use them with
// QFileDialog::HideNameFilterDetails so that only the labels are shown.
QStringList MSXNameFilters(const QList<TMSXFileFilter>& filters);

// How the shared loaders tell the user something; the windows show an "Information" message
// box with an information icon.
class TMSXToolNotifier {
 public:
  virtual ~TMSXToolNotifier() = default;
  virtual void ShowInformation(const QString& text) = 0;
};

extern const QString kMsgNoPL5File;         // "Could not load PL5 file, ..."
extern const QString kMsgNoPL7File;         // "Could not load PL7 file, ..."
extern const QString kMsgPaletteNotLoaded;  // "Could not load palette file, ..."

// The palette state of one graphics tool window and the loads that change it. The
// palette-set-loaded flag is shared by all windows of a kind, so the window class owns it and
// hands it in.
class TMSXGraphicsTool {
 public:
  TMSXGraphicsTool(TMSXTool kind, bool& paletteSetLoaded, TMSXToolNotifier& notifier)
      : FKind(kind), FPaletteSetLoaded(paletteSetLoaded), FNotifier(notifier) {}

  TMSXTool Kind() const { return FKind; }
  bool PaletteSetLoaded() const { return FPaletteSetLoaded; }
  void SetPaletteSetLoaded(bool value) { FPaletteSetLoaded = value; }

  // The 8 palettes of the last palette file read; 0 to 7 select one of them.
  TMSXPaletteSet PaletteSet{};
  int SelectedPalette = 0;

  // Reads a palette file into PaletteSet, sets the loaded flag and selects palette 1.
  void LoadPaletteFile(const QString& path);
  // Reads a picture by its extension, first taking its companion palette into PaletteSet
  // (telling the user and using the default palette when it cannot be read). Returns the
  // format read, None for an extension that is not a picture.
  TMSXImageFormat LoadImageWithPalette(const QString& path, TMSXImage& image);
  // Replaces the palettes from a .PL5/.PL7 or .GE5 file; `target` is the palette the window
  // shows. Returns true when the window should redraw.
  bool ImportPalette(const QString& path, TMSXPalette& target);

 private:
  TMSXTool FKind;
  bool& FPaletteSetLoaded;
  TMSXToolNotifier& FNotifier;
};

}  // namespace korvane
