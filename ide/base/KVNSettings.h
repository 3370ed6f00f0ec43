#pragma once
// The one settings object of the IDE and the eight editor colour records.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class QSettings;
class QWidget;

namespace korvane {

// Windows colour value 0x00BBGGRR; this value means "use the editor's default colour".
constexpr uint32_t kColorNone = 0x1FFFFFFF;

struct TEditorColor {
  bool UseDefaultFG = false;
  bool UseDefaultBG = true;
  uint32_t Foreground = kColorNone;
  uint32_t Background = kColorNone;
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
  // The emulator "Run in VELMOX" starts; empty: velmox beside the IDE, else on the PATH.
  QString EmulatorLocation;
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
  // "Run in VELMOX"'s program per project: project file path -> the chosen source. A project never
  // saved ("Project N") keeps its entry for the run only.
  QHash<QString, QString> ProgramsToRun;
  QString DefaultHeader;
  // Run-time only: open the project manager / the media player at start. Never stored.
  bool OpenProjectManager = false;
  bool OpenMediaPlayer = false;
};

// The default editor colour records (before anything is loaded).
TEditorColors DefaultEditorColors();

// The settings store: QSettings of "Brackwater"/"Korvane" in the native format. The
// "General" section holds the keys at the top level (so the file shows [General]);
// every other section is a group of that name.
std::unique_ptr<QSettings> OpenKVNSettingsStore();
// Removes a whole section with everything below it ("Editor" also takes the colours).
void DeleteSettingsSection(const QString& section);

// Fills settings and colors from the store and the files beside the program (programFolder
// ends with '/'); marks the store as "not the first run" at once.
void LoadSettings(TKVNSettings& settings, TEditorColors& colors, const QString& programFolder);
// Writes everything back.
void SaveSettings(const TKVNSettings& settings, const TEditorColors& colors, const QString& programFolder);
// Takes the main window's state and normal bounds into the settings before they are saved.
void StoreMainWindowBounds(TKVNSettings& settings, const QWidget& mainWindow);
// Writes the programs to run alone, at once (a choice made in the menu).
void SaveProgramsToRun(const TKVNSettings& settings);
void LoadEditorColors(QSettings& store, TEditorColors& colors);
void SaveEditorColors(QSettings& store, const TEditorColors& colors);

// The assembler used when the settings name none: our tasm beside the IDE, if present.
QString DefaultTASMLocation(const QString& programFolder);
inline const QString kTasmNotSpecified = QStringLiteral("[Not specified!]");
// The built-in header for new source files, one entry per line.
QStringList BuiltinDefaultHeaderLines();

// What a new editor window starts with: the header without its first "|" and where the
// caret goes (offset into Text, and the same as a line and a column, all from 0). When
// Insert is false the window starts empty.
struct TDefaultHeaderText {
  bool Insert = false;
  QString Text;  // lines separated by CR LF
  int CaretPos = 0;
  int CaretLine = 0;
  int CaretColumn = 0;
};
TDefaultHeaderText DefaultHeaderForNewWindow(const TKVNSettings& settings);

}  // namespace korvane
