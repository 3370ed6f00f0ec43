#pragma once
// What the launcher window shows and remembers: the five media slots with their histories, the
// option lists and boxes, the events that change them, and the Launcher.ini file. Plain data and
// functions, so every rule is testable without a window.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace launcher {

inline const QString kEmptyText = QStringLiteral("* Empty *");
inline const QString kEmptyType = QStringLiteral("* Empty * (0)");
inline const QString kIniName = QStringLiteral("Launcher.ini");
inline const QString kLayoutVersion = QStringLiteral("-030");

enum TSlotKind { slotCartA, slotCartB, slotDiskA, slotDiskB, slotTape, kSlotCount };

// Object names of the slot lists, their hidden type lists and mapper lists, and their labels.
const QString& SlotListName(int slot);
const QString& SlotLabel(int slot);
inline bool IsCartridge(int slot) {
  return slot == slotCartA || slot == slotCartB;
}

const QStringList& MapperTypes();  // "0 - Konami  8k" ...
const QStringList& ModelNames();   // VER
const QStringList& ColourModes();  // MODE
const QStringList& ScanModes();    // SCAN
const QStringList& ClockNames();   // CLK
const QStringList& JoyButtons();   // JOY_A, JOY_B
int ClockValue(int index);         // 90 ... 800
int ScanNumber(int index);         // -scan value of a SCAN position

struct TLauncherSlot {
  QStringList History;  // first entry "* Empty *"
  QStringList Types;    // cartridges only, parallel to History: path + " (t)"
  int ItemIndex = -1;   // position of the current history entry, -1 when Text is not in History
  QString Text;         // the current text: the slot's choice
  int Mapper = 0;       // cartridges: position in the mapper list

  bool IsEmpty() const;
};

struct TLauncherOptions {
  int Ver = 7, Mode = 1, Scan = 0, Clk = 2, JoyA = 0, JoyB = 1;
  bool Skip = false, SCC = true, FM = true, WavRec = false, Adjust = false, Joystick = false, VDPT = false;
};

// A history entry's mapper type: the digit second from the end of its hidden type entry; 0 when
// the entry has none or names a type past the end of the mapper list.
int TypeOfEntry(const QString& typeEntry);

class TLauncherState {
 public:
  std::array<TLauncherSlot, kSlotCount> Slots;
  TLauncherOptions Options;

  // "..." gave a file.
  void Browse(int slot, const QString& path);
  // "Eject".
  void Eject(int slot);
  // "X": drops the selected history entry unless it is the first.
  void RemoveEntry(int slot);
  // A history entry was chosen from the list.
  void ChooseEntry(int slot, int index);
  // A mapper type was chosen for a cartridge slot.
  void ChooseMapper(int slot, int mapper);
  // The current text was typed or set: selects the first equal history entry, if any.
  void SetText(int slot, const QString& text);
  // Adds "* Empty *" to every history (and type list) and empties every slot.
  void AddEmptyEntries();
  // Sets each cartridge's mapper list from the type stored for its current entry.
  void SyncMappers();

  QString SettingsString() const;
  void ApplySettingsString(const QString& digits);
};

// Reads Launcher.ini. A missing, foreign or broken file gives the empty slots (what was read
// before a break stays); the options keep whatever the file set before it broke.
struct TLoadResult {
  bool Recognised = false;  // first value was a known layout version
  bool Complete = false;    // read to the last of the five current texts
};
TLoadResult ReadLauncherIni(const QByteArray& bytes, TLauncherState& state);
// Longest Launcher.ini read; anything beyond counts as a file that ends early.
constexpr qint64 kMaxIniSize = 4 * 1024 * 1024;
TLoadResult LoadLauncherIni(const QString& path, TLauncherState& state);

// The exact file text, CR LF lines.
QByteArray LauncherIniBytes(const TLauncherState& state);
// Replaces the file as a whole; on failure the old file stays and error says why.
bool SaveLauncherIni(const QString& path, const TLauncherState& state, QString* error);

}  // namespace launcher
