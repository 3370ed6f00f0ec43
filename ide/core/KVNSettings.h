#pragma once
// The one settings object of the IDE and the eight editor colour records.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Windows colour value 0x00BBGGRR; this value means "use the editor's default colour".
constexpr uint32_t clNone = 0x1FFFFFFF;

struct TEditorColor {
  bool UseDefaultFG = false;
  bool UseDefaultBG = true;
  uint32_t Foreground = clNone;
  uint32_t Background = clNone;
  uint8_t Style = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
};
using TEditorColors = std::array<TEditorColor, 8>;

// Index of each colour record, in the order they are stored and applied.
enum TEditorColorIndex {
  ecBinaryNumber = 0,
  ecComment = 1,
  ecDecimalNumber = 2,
  ecDefaultText = 3,
  ecDefinitions = 4,
  ecHexNumber = 5,
  ecKeywords = 6,
  ecString = 7
};

class TKVNSettings {
 public:
  // General
  bool FirstRun = true;
  QString DefaultProjectLocation;
  QString TASMLocation;
  int MaxReopenFiles = 8;
  bool AutoSaveFilesOnCompile = true;
  bool AutoInsertDefaultHeader = true;
  int SpritePatternNumberSystem = 0;
  int SpriteColorNumberSystem = 1;
  int ChildTabStyle = 1;
  int TabButtonStyle = 0;
  // Startup
  int MainLeft = 0;
  int MainTop = 0;
  int MainWidth = 475;
  int MainHeight = 380;
  int MainState = 2;
  bool ShowTipsOnStartup = true;
  bool StartMaximized = true;
  // Syntax Checking
  bool IgnoreCaseInLabels = true;
  bool Inderection = true;
  bool UnusedArgumentData = false;
  bool DuplicateLabels = true;
  bool NonUnaryOperators = true;
  // Listing File
  bool OutputListFile = true;
  bool IncludeLabelTable = false;
  bool ExpandSourceMacros = true;
  bool PageBreak = false;
  bool OpenAfterCompile = false;
  // Editor
  QString FontName = "Courier New";
  QString FontStyle = "Regular";
  int FontSize = 10;
  uint32_t FontFC = 0;
  uint32_t FontBC = 0xFFFFFF;
  bool AutoIndent = true;
  bool ShowSpaces = false;
  bool ShowTabs = false;
  bool ShowEOL = false;
  // Find In Files
  bool FindCaseSensitive = false;
  bool FindWholeWords = false;

  QStringList RecentSearches;
  QString DefaultHeader;
  // Run-time only: open the project manager / the media player at start. Never stored.
  bool OpenProjectManager = false;
  bool OpenMediaPlayer = false;
};

// The default editor colour records (before anything is loaded).
TEditorColors DefaultEditorColors();
