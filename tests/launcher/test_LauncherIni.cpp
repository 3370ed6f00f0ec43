// Reading Launcher.ini field by field, the BASIC way, and the reader's fallbacks for bad files.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "LauncherTestPrint.h"
#include "TestSupport.h"
#include "launcher/BasicInput.h"
#include "launcher/LauncherSettings.h"

using namespace launcher;

namespace {
// Calls Read until it returns false, so the list holds every field the reader yields, in order;
// empty input gives an empty list.
QStringList ReadAll(const QByteArray& bytes) {
  TBasicInput in(bytes);
  QStringList fields;
  QString v;
  while (in.Read(v)) fields << v;
  return fields;
}
}  // namespace

// The cases show that CR LF, a lone LF and a lone CR each end a field, and that a blank line gives
// an empty field. Surrounding spaces are trimmed, and text after a closing quote is dropped up to
// the comma. An unclosed quote ends at the line end, and a trailing comma yields one more empty
// field. A line of valid UTF-8 decodes as UTF-8, while the next line, which is not valid UTF-8,
// falls back to Latin-1.
TEST(BasicInput, FieldsEndAtCommasAndAnyLineEnd) {
  struct Case {
    QByteArray bytes;
    QStringList fields;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"   lead and trail  \r\n", {"lead and trail"}},
      {"C:\\Games,Vol 2\\x.rom (1)\r\n", {"C:\\Games", "Vol 2\\x.rom (1)"}},
      {"\"quoted, with comma\" dropped,next\r\n", {"quoted, with comma", "next"}},
      {"\"unclosed\r\nnext\r\n", {"unclosed", "next"}},
      {"x,\r\n", {"x", ""}},
      {"\xC3\xA9t\xC3\xA9\r\n\xE9t\xE9\r\n",
       {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromLatin1("\xE9t\xE9")}},
      {"", {}},
  };
  // The raw bytes go into the failure message so a failing case can be told apart from the others.
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.fields) << c.bytes.toStdString();
}

// A 100000-byte line comes back as one field cut to kMaxField characters, and "next" is still its
// own field, so the rest of the long line is skipped rather than spilling into the following
// field.
TEST(BasicInput, OverlongFieldIsCutAndTheNextFieldStillReads) {
  const QStringList fields = ReadAll(QByteArray(100000, 'x') + "\r\nnext\r\n");
  ASSERT_EQ(fields.size(), 2);
  EXPECT_EQ(fields[0].size(), TBasicInput::kMaxField);
  EXPECT_EQ(fields[1], "next");
}

// Spaces are skipped even between the sign and the digits ("- 3 0" gives -30), and reading stops
// at the first character that cannot continue the number. A fraction is kept. No leading number,
// or an empty string, gives 0.
TEST(BasicInput, ValReadsTheLeadingNumber) {
  EXPECT_EQ(BasicVal("-030"), -30);
  EXPECT_EQ(BasicVal("  -19"), -19);
  EXPECT_EQ(BasicVal("- 3 0"), -30);
  EXPECT_EQ(BasicVal("-30abc"), -30);
  EXPECT_EQ(BasicVal("-19.5"), -19.5);
  EXPECT_EQ(BasicVal("abc"), 0);
  EXPECT_EQ(BasicVal(""), 0);
}

namespace {
// Everything after the version and option lines. Each slot has a header line starting with "//",
// followed by its history entries, where cartridge entries carry a bracketed number. A closing
// separator line follows, then one selected entry per slot in the same order.
const QByteArray kTail =
    "//-------CARTRIDGE A------------------\r\n"
    "* Empty * (0)\r\n"
    "/roms/one.rom (2)\r\n"
    "//-------CARTRIDGE B------------------\r\n"
    "* Empty * (0)\r\n"
    "//-------DISK A-----------------------\r\n"
    "* Empty *\r\n"
    "/disks/a.dsk\r\n"
    "//-------DISK B-----------------------\r\n"
    "* Empty *\r\n"
    "//-------CASSETTE TAPE----------------\r\n"
    "* Empty *\r\n"
    "//------------------------------------\r\n"
    "/roms/one.rom\r\n"
    "* Empty *\r\n"
    "/disks/a.dsk\r\n"
    "* Empty *\r\n"
    "* Empty *\r\n";

// This is the state a failed load must leave: every slot's Text and last history entry are
// kEmptyText. Cartridge A's history and type lists also stay the same length, with kEmptyType
// last.
void ExpectAllSlotsEmpty(const TLauncherState& s) {
  for (const TLauncherSlot& slot : s.Slots) {
    EXPECT_EQ(slot.Text, kEmptyText);
    ASSERT_FALSE(slot.History.isEmpty());
    EXPECT_EQ(slot.History.last(), kEmptyText);
  }
  EXPECT_EQ(s.Slots[slotCartA].Types.last(), kEmptyType);
  EXPECT_EQ(s.Slots[slotCartA].History.size(), s.Slots[slotCartA].Types.size());
}
}  // namespace

// The final check writes the state back and expects the exact input bytes, so the reader and
// LauncherIniBytes must agree on layout, line ends and the bracketed number. Entries such as
// "/roms/one.rom" start with a slash, like the "//" headers, yet still count as entries.
TEST(LauncherIni, PathsBeginningWithASlashAreEntriesNotHeaders) {
  TLauncherState s;
  const TLoadResult r = ReadLauncherIni("-030\r\n71001100010\r\n" + kTail, s);
  EXPECT_TRUE(r.Recognised && r.Complete);
  EXPECT_EQ(s.Slots[slotCartA].History, QStringList({"* Empty *", "/roms/one.rom"}));
  EXPECT_EQ(s.Slots[slotCartA].ItemIndex, 1);
  EXPECT_EQ(s.Slots[slotCartA].Mapper, 2);
  EXPECT_EQ(s.Slots[slotDiskA].Text, "/disks/a.dsk");
  EXPECT_EQ(LauncherIniBytes(s), "-030\r\n71001100010\r\n" + kTail);
}

// Recognised depends only on the first line being "-030", even when nothing sensible follows it.
// No case may load completely, and each must end with every slot empty.
TEST(LauncherIni, BadFilesFallBackToEmptySlots) {
  QByteArray binary(4096, '\0');
  // The bytes change from run to run, so these cases pass only if the reader fails on any such
  // content.
  for (char& c : binary) c = char(QRandomGenerator::global()->bounded(256));
  // Path lines are repeated until the text is 1000 bytes past kMaxIniSize, so the cut before
  // reading ends the file partway through a line.
  QByteArray hugeLines;
  while (hugeLines.size() < kMaxIniSize + 1000) hugeLines += "/some/long/path/to/a/disk/image.dsk\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    bool recognised;
  } cases[] = {
      {"empty", "", false},
      {"foreign version", "-031\r\n71001100010\r\n" + kTail, false},
      {"binary", binary, false},
      {"binary after version", "-030\r\n" + binary, true},
      {"truncated in disk A", ("-030\r\n71001100010\r\n" + kTail).left(200), true},
      {"no line end at all", "-030", true},
      {"huge", "-030\r\n71001100010\r\n//-------CARTRIDGE A------------------\r\n" + hugeLines, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLauncherState s;
    // Only the first kMaxIniSize bytes are passed, the same amount the reader would be given.
    const TLoadResult r = ReadLauncherIni(c.bytes.left(kMaxIniSize), s);
    EXPECT_EQ(r.Recognised, c.recognised);
    EXPECT_FALSE(r.Complete);
    ExpectAllSlotsEmpty(s);
  }
  // What was read before the break stays.
  TLauncherState s;
  // Cut at 200 bytes, the text ends inside disk A's history, after cartridges A and B have been
  // read.
  ReadLauncherIni(("-030\r\n71001100010\r\n" + kTail).left(200), s);
  // Cartridge A's two entries, read before the cut, stay, and the fallback adds an empty entry
  // after them as the selected one.
  EXPECT_EQ(s.Slots[slotCartA].History, QStringList({"* Empty *", "/roms/one.rom", "* Empty *"}));
}

TEST(LauncherIni, OddValuesFallBackToStartValues) {
  // Digits past the end of their lists, a short cartridge entry and a bracket without a type.
  const QByteArray file =
      "-19\r\n9933999999\r\n//\r\nab\r\n//\r\nx.rom "
      "(9)\r\n//\r\n//\r\n//\r\n//\r\nab\r\nx.rom\r\n\r\n\r\n\r\n";
  TLauncherState s;
  const TLoadResult r = ReadLauncherIni(file, s);
  EXPECT_TRUE(r.Complete);
  const TLauncherOptions start;
  EXPECT_EQ(s.Options.Ver, start.Ver);
  EXPECT_EQ(s.Options.Mode, start.Mode);
  // Of the checked options only Scan takes its digit, the third one; the others reject 9 and keep
  // their start values.
  EXPECT_EQ(s.Options.Scan, 3);
  EXPECT_EQ(s.Options.SCC, start.SCC);
  EXPECT_EQ(s.Options.JoyA, start.JoyA);
  EXPECT_EQ(s.Options.Adjust, false);  // missing eleventh digit counts as 0
  // Neither "ab" nor "x.rom (9)" yields a usable number, so both get Mapper 0, and the bracket is
  // stripped from cartridge B's name.
  EXPECT_EQ(s.Slots[slotCartA].History, QStringList({"ab"}));
  EXPECT_EQ(s.Slots[slotCartA].Mapper, 0);
  EXPECT_EQ(s.Slots[slotCartB].History, QStringList({"x.rom"}));
  EXPECT_EQ(s.Slots[slotCartB].Mapper, 0);
  EXPECT_TRUE(s.Slots[slotDiskA].IsEmpty());
}

// The save runs in a child process whose files may not grow past 1024 bytes, and 100 long history
// entries exceed that. The error names the path and the system message, the old bytes are
// untouched, and no other file, hidden or not, is left in the folder.
TEST(LauncherIni, ASaveThatFailsPartWayKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Launcher.ini");
  testsupport::writeFile(path, "the old settings");
  TLauncherState s;
  for (int i = 0; i < 100; ++i)
    s.Slots[slotDiskA].History << QString("/some/long/path/to/disk %1.dsk").arg(i);
  const std::string report = testsupport::RunWithFileSizeLimit(1024, [&] {
    QString error;
    return SaveLauncherIni(path, s, &error) ? std::string("saved") : error.toStdString();
  });
  EXPECT_EQ(report, path.toStdString() + ": File too large");
  EXPECT_EQ(testsupport::readFile(path), "the old settings");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Launcher.ini"});
}
