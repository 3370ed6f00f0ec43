/*
 * Holds the launcher's state model and its Launcher.ini format. The fixed lists give the slot
 * names and option entries. TLauncherState operations keep each slot's Text, ItemIndex, History,
 * cartridge Types and Mapper consistent. The file is a version field, a settings string with one
 * character per option, one "//" section of entries per slot, and then the current text of each
 * slot. Cartridge lines keep a " (t)" mapper suffix in Types, while History holds the bare path at
 * the same index.
 */
#include "launcher/LauncherSettings.h"

#include <QFile>

#include "common/SaveFile.h"
#include "launcher/BasicInput.h"

namespace launcher {

const QString& SlotListName(int slot) {
  static const QString names[kSlotCount] = {"ROM1", "ROM2", "DRVA", "DRVB", "CAS"};
  return names[slot];
}

const QString& SlotLabel(int slot) {
  static const QString labels[kSlotCount] = {"Cart A", "Cart B", "Disk A", "Disk B", "Tape"};
  return labels[slot];
}

const QStringList& MapperTypes() {
  static const QStringList list = {"0 - Konami  8k",       "1 - MSX DOS2",   "2 - Konami5 8k SCC",
                                   "3 - Konami4 8k noSCC", "4 - ASCII   8k", "5 - ASCII  16k"};
  return list;
}

const QStringList& ModelNames() {
  static const QStringList list = {"MSX1",    "MSX1_JP", "MSX1_KR",  "MSX2",
                                   "MSX2_JP", "MSX2_KR", "MSX2_KR2", "MSX2+"};
  return list;
}

const QStringList& ColourModes() {
  static const QStringList list = {"  8BIT COLOR", "16BIT COLOR"};
  return list;
}

const QStringList& ScanModes() {
  static const QStringList list = {"NO     Scanline",  "HALF Scanline",    "FULL Scanline",
                                   "AVG. Scanline #1", "AVG. Scanline #2", "AVG. Scanline #3"};
  return list;
}

const QStringList& ClockNames() {
  static const QStringList list = {"CPU Clock   90%", "CPU Clock   95%", "CPU Clock 100%", "CPU Clock 110%",
                                   "CPU Clock 120%",  "CPU Clock 150%",  "CPU Clock 200%", "CPU Clock 400%",
                                   "CPU Clock 600%",  "CPU Clock 800%"};
  return list;
}

const QStringList& JoyButtons() {
  static const QStringList list = {"0", "1", "2", "3", "4", "5", "6", "7"};
  return list;
}

int ClockValue(int index) {
  static const int values[] = {90, 95, 100, 110, 120, 150, 200, 400, 600, 800};
  // An index outside the list gives 100, the same value as the third entry.
  return index >= 0 && index < 10 ? values[index] : 100;
}

int ScanNumber(int index) {
  // The list shows "none" first, but the emulator numbers it 2; half and full follow as 0 and 1.
  static const int numbers[] = {2, 0, 1, 3, 4, 5};
  return index >= 0 && index < 6 ? numbers[index] : 2;
}

bool TLauncherSlot::IsEmpty() const {
  // A blank text counts as empty too: passed on, it would shift every later argument.
  return Text.startsWith('*') || Text.trimmed().isEmpty();
}

int TypeOfEntry(const QString& typeEntry) {
  // The type digit sits second from the end, as in "game.rom (3)", where size 12 gives index 10,
  // the '3'. A shorter text or a non-digit there gives type 0.
  if (typeEntry.size() < 2) return 0;
  const QChar c = typeEntry[typeEntry.size() - 2];
  if (c < '0' || c > '9') return 0;
  const int type = c.unicode() - '0';
  // A digit past the list also gives 0; for example, 7 with six types.
  return type < MapperTypes().size() ? type : 0;
}

void TLauncherState::Browse(int slot, const QString& path) {
  TLauncherSlot& s = Slots[slot];
  // Each browse appends, even a path already listed, and selects the new last entry.
  s.History.append(path);
  s.ItemIndex = s.History.size() - 1;
  s.Text = path;
  if (IsCartridge(slot)) {
    // A new cartridge entry starts with mapper 0, and its Types line is kept at the same index as
    // its History entry.
    s.Types.append(path + " (0)");
    s.Mapper = 0;
  }
}

void TLauncherState::Eject(int slot) {
  SetText(slot, kEmptyText);
}

void TLauncherState::RemoveEntry(int slot) {
  TLauncherSlot& s = Slots[slot];
  // Index 0 is never removed, nor is an index outside the list, such as -1 after typing.
  if (s.ItemIndex <= 0 || s.ItemIndex >= s.History.size()) return;
  s.History.removeAt(s.ItemIndex);
  // Types can be shorter than History, so the matching type is removed only when it exists.
  if (s.ItemIndex < s.Types.size()) s.Types.removeAt(s.ItemIndex);
  s.ItemIndex = 0;
  s.Text = s.History.first();
}

void TLauncherState::ChooseEntry(int slot, int index) {
  TLauncherSlot& s = Slots[slot];
  if (index < 0 || index >= s.History.size()) return;
  s.ItemIndex = index;
  s.Text = s.History[index];
  // Types.value gives an empty text past its end, which reads as mapper 0.
  if (IsCartridge(slot)) s.Mapper = TypeOfEntry(s.Types.value(index));
}

void TLauncherState::ChooseMapper(int slot, int mapper) {
  if (!IsCartridge(slot) || mapper < 0 || mapper >= MapperTypes().size()) return;
  TLauncherSlot& s = Slots[slot];
  s.Mapper = mapper;
  // The current entry's type line gets the new digit: Text "a.rom" with mapper 4 gives "a.rom
  // (4)". With no current entry (-1), only Mapper changes.
  if (s.ItemIndex >= 0 && s.ItemIndex < s.Types.size())
    s.Types[s.ItemIndex] = s.Text + " (" + MapperTypes()[mapper][0] + ")";
}

void TLauncherState::SetText(int slot, const QString& text) {
  TLauncherSlot& s = Slots[slot];
  s.Text = text;
  // ItemIndex becomes the first entry equal to text, or -1 when none matches.
  s.ItemIndex = s.History.indexOf(text);
}

void TLauncherState::AddEmptyEntries() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The empty entry is appended after any entries already read from a partial file and becomes
    // the selected one.
    Slots[slot].History.append(kEmptyText);
    if (IsCartridge(slot)) Slots[slot].Types.append(kEmptyType);
    SetText(slot, kEmptyText);
  }
}

void TLauncherState::SyncMappers() {
  for (int slot : {slotCartA, slotCartB}) {
    TLauncherSlot& s = Slots[slot];
    s.Mapper = 0;
    // Mapper follows the current entry's type line; a typed text that matches no entry gets 0.
    if (s.ItemIndex >= 0 && s.ItemIndex < s.Types.size()) s.Mapper = TypeOfEntry(s.Types[s.ItemIndex]);
  }
}

QString TLauncherState::SettingsString() const {
  const TLauncherOptions& o = Options;
  const int digits[11] = {o.Ver,  o.Mode,     o.VDPT, o.Scan, o.SCC,   o.FM,
                          o.Skip, o.Joystick, o.JoyA, o.JoyB, o.Adjust};
  QString text;
  // One character per option, in the file's fixed order; bools give 0 or 1. For example, Ver 7,
  // Mode 1 and all the rest 0 give "71000000000".
  for (int d : digits) text += QChar('0' + d);
  return text;
}

void TLauncherState::ApplySettingsString(const QString& digits) {
  auto digitAt = [&](int pos) {
    // A missing position reads as '0' and a non-digit as 0, so a short string still applies.
    const QChar c = pos < digits.size() ? digits[pos] : QChar('0');
    return c >= '0' && c <= '9' ? c.unicode() - '0' : 0;
  };
  // A digit past the end of its list (or above 1 for a box) keeps the start value.
  const TLauncherOptions start;
  auto list = [&](int pos, int count, int startValue) {
    const int d = digitAt(pos);
    return d < count ? d : startValue;
  };
  auto box = [&](int pos, bool startValue) {
    const int d = digitAt(pos);
    // For example, digit 1 gives true, 0 gives false, and 5 keeps the start value.
    return d <= 1 ? d == 1 : startValue;
  };
  TLauncherOptions& o = Options;
  o.Ver = list(0, ModelNames().size(), start.Ver);
  o.Mode = list(1, ColourModes().size(), start.Mode);
  o.VDPT = box(2, start.VDPT);
  o.Scan = list(3, ScanModes().size(), start.Scan);
  o.SCC = box(4, start.SCC);
  o.FM = box(5, start.FM);
  o.Skip = box(6, start.Skip);
  o.Joystick = box(7, start.Joystick);
  o.JoyA = list(8, JoyButtons().size(), start.JoyA);
  o.JoyB = list(9, JoyButtons().size(), start.JoyB);
  o.Adjust = box(10, start.Adjust);
}

namespace {

// Section headers all begin with "//". Absolute paths here begin with a single "/", so one
// slash alone cannot mark a header without ending a section at every path.
bool IsHeader(const QString& value) {
  return value.startsWith(QLatin1String("//"));
}

void AddEntry(TLauncherState& state, int slot, const QString& value) {
  TLauncherSlot& s = state.Slots[slot];
  if (IsCartridge(slot)) {
    // Types keeps the whole line; History drops its last four characters, so "a.rom (2)" becomes
    // "a.rom".
    s.Types.append(value);
    // An entry too short to carry its " (t)" part goes in whole.
    s.History.append(value.size() >= 4 ? value.left(value.size() - 4) : value);
  } else {
    s.History.append(value);
  }
}

}  // namespace

TLoadResult ReadLauncherIni(const QByteArray& bytes, TLauncherState& state) {
  TLoadResult result;
  TBasicInput in(bytes);
  QString value;
  // Only a first field whose value is -30 or -19 is recognised. Anything else, including an empty
  // file, leaves the state with only the empty entries.
  if (in.Read(value)) {
    const double version = BasicVal(value);
    result.Recognised = version == -30 || version == -19;
  }
  if (result.Recognised) {
    QString texts[kSlotCount];
    // Fields are read in file order, stopping at the first field that is missing. Complete is then
    // false, and any entries already added stay in the state.
    result.Complete = [&] {
      if (!in.Read(value)) return false;
      state.ApplySettingsString(value);
      // Any fields between the settings string and the first header are skipped.
      do {
        if (!in.Read(value)) return false;
      } while (!IsHeader(value));
      for (int slot = 0; slot < kSlotCount; ++slot) {
        // Each slot reads up to the next header. The writer puts that header before the following
        // section, and the tape section ends at the closing line.
        for (;;) {
          if (!in.Read(value)) return false;
          if (IsHeader(value)) break;
          AddEntry(state, slot, value);
        }
      }
      // The current texts are held aside and applied only when all of them were read, so a
      // half-read file leaves no slot with a saved text.
      for (QString& text : texts)
        if (!in.Read(text)) return false;
      return true;
    }();
    if (result.Complete)
      for (int slot = 0; slot < kSlotCount; ++slot) state.SetText(slot, texts[slot]);
  }
  if (!result.Complete) state.AddEmptyEntries();
  // Runs on every path, so each cartridge Mapper matches its selected entry.
  state.SyncMappers();
  return result;
}

TLoadResult LoadLauncherIni(const QString& path, TLauncherState& state) {
  QFile file(path);
  QByteArray bytes;
  // A missing or unreadable file gives empty bytes, which read as unrecognised. At most
  // kMaxIniSize bytes are read.
  if (file.open(QIODevice::ReadOnly)) bytes = file.read(kMaxIniSize);
  return ReadLauncherIni(bytes, state);
}

QByteArray LauncherIniBytes(const TLauncherState& state) {
  QByteArray out;
  auto line = [&](const QString& text) {
    // Written as UTF-8; DecodeField reads a field back as UTF-8, or as Latin-1 when the bytes are
    // not valid UTF-8.
    QByteArray bytes = text.toUtf8();
    // A line break inside a value would split it into two fields and shift every later line.
    bytes.replace('\r', ' ').replace('\n', ' ');
    out += bytes;
    out += "\r\n";
  };
  line(kLayoutVersion);
  line(state.SettingsString());
  line("//-------CARTRIDGE A------------------");
  // Cartridge sections store the Types lines with their mapper suffix; the other sections store
  // History.
  for (const QString& e : state.Slots[slotCartA].Types) line(e);
  line("//-------CARTRIDGE B------------------");
  for (const QString& e : state.Slots[slotCartB].Types) line(e);
  line("//-------DISK A-----------------------");
  for (const QString& e : state.Slots[slotDiskA].History) line(e);
  line("//-------DISK B-----------------------");
  for (const QString& e : state.Slots[slotDiskB].History) line(e);
  line("//-------CASSETTE TAPE----------------");
  for (const QString& e : state.Slots[slotTape].History) line(e);
  line("//------------------------------------");
  // The closing section holds each slot's current text in slot order, which ReadLauncherIni reads
  // back into texts.
  for (const TLauncherSlot& s : state.Slots) line(s.Text);
  return out;
}

bool SaveLauncherIni(const QString& path, const TLauncherState& state, QString* error) {
  const QByteArray bytes = LauncherIniBytes(state);
  std::string reason;
  if (common::SaveWholeFile(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.data(), bytes.size()), &reason))
    return true;
  // The reason text is taken in the local 8-bit encoding.
  if (error) *error = QString::fromLocal8Bit(reason.c_str());
  return false;
}

}  // namespace launcher
