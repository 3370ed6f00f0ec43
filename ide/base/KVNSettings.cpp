/*
 * Reads and writes the IDE's settings through one QSettings store, plus two text files beside the
 * program for the recent searches and the default header. Small helpers map a section and a name
 * to a key and keep numbers and flags as decimal text, falling back to the given default when a
 * value is absent or does not parse. LoadSettings fills every field and the eight colour records,
 * and SaveSettings writes the same keys back; SaveProgramsToRun and DeleteSettingsSection open the
 * store on their own. DefaultHeaderForNewWindow turns the stored header into the text and caret
 * place a new editor starts with.
 */
#include "ide/base/KVNSettings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "ide/base/KVNFolders.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

TEditorColors DefaultEditorColors() {
  // Every default record uses the editor's default background; the foreground is the default only
  // when fg is kColorNone.
  auto rec = [](uint32_t fg, uint8_t style) {
    TEditorColor c;
    c.UseDefaultFG = fg == kColorNone;
    c.Foreground = fg;
    c.UseDefaultBG = true;
    c.Background = kColorNone;
    c.Style = style;
    return c;
  };
  const uint32_t red = 0x0000FF, navy = 0x800000, fuchsia = 0xFF00FF, blue = 0xFF0000;
  // The order follows TEditorColorIndex, so the comment record gets style 2 (italic) and the
  // keywords record style 1 (bold).
  TEditorColors colors = {rec(red, 0),     rec(navy, 2), rec(red, 0),        rec(kColorNone, 0),
                          rec(fuchsia, 0), rec(red, 0),  rec(kColorNone, 1), rec(blue, 0)};
  // "Definitions" keeps a stored silver background behind its use-default flag.
  colors[ecDefinitions].Background = 0xC0C0C0;
  return colors;
}

namespace {

// Qt keeps top-level keys in the file's [General] section; a group named "General"
// would be written as [%General], so that section is addressed at the top level.
QString Key(const QString& section, const QString& name) {
  // ("Editor", "Font Size") gives "Editor/Font Size"; ("General", "First Run") gives "First Run".
  return section == QLatin1String("General") ? name : section + u'/' + name;
}

QString ReadString(QSettings& st, const QString& section, const QString& name, const QString& def) {
  const QVariant v = st.value(Key(section, name));
  // Only an absent key yields def; a stored empty string is returned as it is.
  if (!v.isValid()) return def;
  // A hand-edited value with commas reads back as a list; it was one string.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
  return v.toString();
}

int ReadInteger(QSettings& st, const QString& section, const QString& name, int def) {
  const QVariant v = st.value(Key(section, name));
  // A list means the text held commas, so it cannot be a number. The text is trimmed and parsed in
  // base 10: " 12 " gives 12, "0x10" gives def.
  if (!v.isValid() || v.typeId() == QMetaType::QStringList) return def;
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok, 10);
  return ok ? n : def;
}

bool ReadBool(QSettings& st, const QString& section, const QString& name, bool def) {
  // Any non-zero number counts as true; text that is no number falls back to def.
  return ReadInteger(st, section, name, def ? 1 : 0) != 0;
}

void WriteString(QSettings& st, const QString& section, const QString& name, const QString& value) {
  st.setValue(Key(section, name), value);
}
void WriteInteger(QSettings& st, const QString& section, const QString& name, qint64 value) {
  // Written as decimal text, which ReadInteger parses back through toString.
  st.setValue(Key(section, name), QString::number(value));
}
void WriteBool(QSettings& st, const QString& section, const QString& name, bool value) {
  st.setValue(Key(section, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ColorKey(int n) {
  // ColorKey(3) gives "Editor/Colors/Color 3/Data/"; callers append the value name.
  return QStringLiteral("Editor/Colors/Color %1/Data/").arg(n);
}

// A colour value as stored (a 32-bit number); false when absent or not a number.
bool ReadColorValue(QSettings& st, const QString& key, uint32_t& out) {
  const QVariant v = st.value(key);
  if (!v.isValid()) return false;
  bool ok = false;
  const qlonglong n = v.toString().trimmed().toLongLong(&ok, 10);
  // Both the signed and the unsigned 32-bit forms are accepted; a stored -1 wraps to 0xFFFFFFFF in
  // the cast below.
  if (!ok || n < INT32_MIN || n > UINT32_MAX) return false;
  out = static_cast<uint32_t>(n);
  return true;
}

QSize ScreenSize() {
  // Without a GUI application, or without a screen, the result is an invalid QSize whose width and
  // height are -1.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

QString HeaderPath(const QString& programFolder) {
  return programFolder + QStringLiteral("Default Header.txt");
}
QString SearchListPath(const QString& programFolder) {
  return StateFolder(programFolder, TStateKind::Lists) + QStringLiteral("Recent Search List.dat");
}

QString JoinHeader(const QStringList& lines) {
  QString text;
  // Every line, the last one too, ends in CR LF: {"a", "b"} gives "a\r\nb\r\n".
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return text;
}

// An array of (project, program) pairs: a path is no key QSettings keeps whole.
const QString kProgramsToRun = QStringLiteral("Programs To Run");

void ReadProgramsToRun(QSettings& st, QHash<QString, QString>& programs) {
  programs.clear();
  const int count = st.beginReadArray(kProgramsToRun);
  for (int i = 0; i < count; ++i) {
    st.setArrayIndex(i);
    const QString project = st.value(QStringLiteral("Project")).toString();
    const QString program = st.value(QStringLiteral("Program")).toString();
    // Pairs with an empty side are dropped; a project listed twice keeps the later program.
    if (!project.isEmpty() && !program.isEmpty()) programs.insert(project, program);
  }
  st.endArray();
}

void WriteProgramsToRun(QSettings& st, const QHash<QString, QString>& programs) {
  // The whole array is removed first, so entries beyond the new count do not survive from an
  // earlier, longer save.
  st.remove(kProgramsToRun);
  QStringList projects;
  for (auto it = programs.begin(); it != programs.end(); ++it)
    if (it.key().contains(u'/')) projects << it.key();
  // Sorting makes the stored order the same on every save, whatever order the hash walks in.
  projects.sort();
  st.beginWriteArray(kProgramsToRun, int(projects.size()));
  for (int i = 0; i < projects.size(); ++i) {
    st.setArrayIndex(i);
    st.setValue(QStringLiteral("Project"), projects[i]);
    st.setValue(QStringLiteral("Program"), programs.value(projects[i]));
  }
  st.endArray();
}

}  // namespace

std::unique_ptr<QSettings> OpenKVNSettingsStore() {
  // The native format is the registry on Windows, a property list on macOS and an INI file
  // elsewhere.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Brackwater"), QStringLiteral("Korvane"));
}

void DeleteSettingsSection(const QString& section) {
  auto st = OpenKVNSettingsStore();
  if (section == QLatin1String("General")) {
    // "General" keys sit at the top level, so only top-level keys are removed and every group
    // stays.
    for (const QString& k : st->childKeys()) st->remove(k);
  } else {
    st->remove(section);
  }
  // Writes the removal now rather than when the store is destroyed.
  st->sync();
}

QString DefaultTASMLocation(const QString& programFolder) {
  const QString bundled = programFolder + QStringLiteral("tasm");
  const QFileInfo fi(bundled);
  // The bundled file must exist and be executable; otherwise the placeholder text stands in the
  // settings as the location.
  return fi.isFile() && fi.isExecutable() ? bundled : kTasmNotSpecified;
}

QStringList BuiltinDefaultHeaderLines() {
  return {
      QStringLiteral("; [YOUR GROUP] MSX Z80 source file."),
      QStringLiteral(";"),
      QStringLiteral("; Prog: |"),
      QStringLiteral("; Code: [YOUR HANDLE]"),
      QStringLiteral("; Date:"),
      QStringLiteral(";"),
      QStringLiteral("; cmnt:"),
      QStringLiteral(";"),
      QStringLiteral("; Coded in Brackwater' Korvane"),
      QStringLiteral(";"),
      QStringLiteral("; (C) 2001 [YOUR GROUP]!"),
      QString(),
      QStringLiteral("#include \"macro's.asm\""),
      QString(),
      QStringLiteral("\t.org $9000 - 7"),
      QString(),
      QStringLiteral("\t.db $fe"),
      QStringLiteral("\t.dw startProgram,endProgram,startProgram"),
      QString(),
      QStringLiteral("startProgram:"),
      QStringLiteral("endProgram:"),
      QString(),
      QStringLiteral(".end"),
  };
}

void LoadEditorColors(QSettings& st, TEditorColors& colors) {
  const TEditorColors defaults = DefaultEditorColors();
  // Each record starts from its default, so any value missing or unparsable keeps that default.
  for (int n = 0; n < 8; ++n) {
    TEditorColor c = defaults[n];
    const QString key = ColorKey(n);
    uint32_t v = 0;
    if (ReadColorValue(st, key + QStringLiteral("Background"), v)) {
      c.Background = v;
      // kColorNone is how a use-default flag is saved, so reading it sets the flag again.
      c.UseDefaultBG = v == kColorNone;
    }
    if (ReadColorValue(st, key + QStringLiteral("Foreground"), v)) {
      c.Foreground = v;
      c.UseDefaultFG = v == kColorNone;
    }
    // Only the four low style bits (bold, italic, underline, strikeout) are kept.
    if (ReadColorValue(st, key + QStringLiteral("Style"), v)) c.Style = static_cast<uint8_t>(v & 0x0F);
    colors[n] = c;
  }
}

void SaveEditorColors(QSettings& st, const TEditorColors& colors) {
  for (int n = 0; n < 8; ++n) {
    const TEditorColor& c = colors[n];
    const QString key = ColorKey(n);
    // A set use-default flag saves kColorNone in place of the stored colour.
    st.setValue(key + QStringLiteral("Background"), c.UseDefaultBG ? kColorNone : c.Background);
    st.setValue(key + QStringLiteral("Foreground"), c.UseDefaultFG ? kColorNone : c.Foreground);
    st.setValue(key + QStringLiteral("Style"), static_cast<uint32_t>(c.Style & 0x0F));
  }
}

void LoadSettings(TKVNSettings& s, TEditorColors& colors, const QString& programFolder) {
  auto store = OpenKVNSettingsStore();
  QSettings& st = *store;
  const QString general = QStringLiteral("General"), startup = QStringLiteral("Startup"),
                syntax = QStringLiteral("Syntax Checking"), listing = QStringLiteral("Listing File"),
                editor = QStringLiteral("Editor"), findInFiles = QStringLiteral("Find In Files");

  // Read first and marked "0" at once, so the store counts the next start as not the first even
  // when SaveSettings never runs; the mark reaches the store at the sync below.
  s.FirstRun = ReadBool(st, general, QStringLiteral("First Run"), true);
  WriteString(st, general, QStringLiteral("First Run"), QStringLiteral("0"));

  s.DefaultProjectLocation = ReadString(st, general, QStringLiteral("Default Project Location"),
                                        DefaultProjectFolder(programFolder));
  s.TASMLocation =
      ReadString(st, general, QStringLiteral("TASM Location"), DefaultTASMLocation(programFolder));
  s.EmulatorLocation = ReadString(st, general, QStringLiteral("Emulator Location"), QString());
  s.MaxReopenFiles = ReadInteger(st, general, QStringLiteral("Maximum files to reopen"), 8);
  s.AutoSaveFilesOnCompile = ReadBool(st, general, QStringLiteral("Auto Save Files On Compile"), true);
  s.AutoInsertDefaultHeader = ReadBool(st, general, QStringLiteral("Auto Insert Default Header"), true);
  s.SpritePatternNumberSystem = ReadInteger(st, general, QStringLiteral("Sprite pattern number system"), 0);
  s.SpriteColorNumberSystem = ReadInteger(st, general, QStringLiteral("Sprite color number system"), 1);
  s.ChildTabStyle = ReadInteger(st, general, QStringLiteral("Child tab style"), 1);
  s.TabButtonStyle = ReadInteger(st, general, QStringLiteral("Tab button style"), 0);

  const QSize screen = ScreenSize();
  // The defaults follow the primary screen: 1920 by 1080 gives 1683 and 890; with no screen they
  // become -238 and -191.
  s.MainLeft = ReadInteger(st, startup, QStringLiteral("Main Left"), screen.width() - 237);
  s.MainTop = ReadInteger(st, startup, QStringLiteral("Main Top"), screen.height() - 190);
  s.MainWidth = ReadInteger(st, startup, QStringLiteral("Main Width"), 475);
  s.MainHeight = ReadInteger(st, startup, QStringLiteral("Main Height"), 380);
  // 2 is the maximized state as StoreMainWindowBounds counts it (0 normal, 1 minimized, 2
  // maximized).
  s.MainState = ReadInteger(st, startup, QStringLiteral("Main State"), 2);
  s.ShowTipsOnStartup = ReadBool(st, startup, QStringLiteral("Show tips on startup"), true);
  s.StartMaximized = ReadBool(st, startup, QStringLiteral("Start Maximized"), true);

  s.IgnoreCaseInLabels = ReadBool(st, syntax, QStringLiteral("Ignore Case In Labels"), true);
  s.Inderection = ReadBool(st, syntax, QStringLiteral("Inderection"), true);
  s.UnusedArgumentData = ReadBool(st, syntax, QStringLiteral("Unused Argument Data"), false);
  s.DuplicateLabels = ReadBool(st, syntax, QStringLiteral("Duplicate Labels"), true);
  s.NonUnaryOperators = ReadBool(st, syntax, QStringLiteral("Non Unary Operators"), true);

  s.OutputListFile = ReadBool(st, listing, QStringLiteral("Output List File"), true);
  s.IncludeLabelTable = ReadBool(st, listing, QStringLiteral("Include Label Table"), false);
  s.ExpandSourceMacros = ReadBool(st, listing, QStringLiteral("Expand Source Macros"), true);
  s.PageBreak = ReadBool(st, listing, QStringLiteral("Page Break"), false);
  s.OpenAfterCompile = ReadBool(st, listing, QStringLiteral("Open After Compile"), false);

  s.FontName = ReadString(st, editor, QStringLiteral("Font Name"), QStringLiteral("Courier New"));
  s.FontStyle = ReadString(st, editor, QStringLiteral("Font Style"), QStringLiteral("Regular"));
  s.FontSize = ReadInteger(st, editor, QStringLiteral("Font Size"), 10);
  // Colours go through int and are cast back, so a stored negative number becomes its unsigned
  // 32-bit pattern.
  s.FontFC = static_cast<uint32_t>(ReadInteger(st, editor, QStringLiteral("Font FC"), 0));
  s.FontBC = static_cast<uint32_t>(ReadInteger(st, editor, QStringLiteral("Font BC"), 16777215));
  s.AutoIndent = ReadBool(st, editor, QStringLiteral("Auto Indent"), true);
  s.ShowSpaces = ReadBool(st, editor, QStringLiteral("Show spaces"), false);
  s.ShowTabs = ReadBool(st, editor, QStringLiteral("Show tabs"), false);
  s.ShowEOL = ReadBool(st, editor, QStringLiteral("Show EOL"), false);

  s.FindCaseSensitive = ReadBool(st, findInFiles, QStringLiteral("Case Sensitive"), false);
  s.FindWholeWords = ReadBool(st, findInFiles, QStringLiteral("Whole Words"), false);

  // These run-time flags are reset on every load and never read from the store.
  s.OpenProjectManager = false;
  s.OpenMediaPlayer = false;

  ReadProgramsToRun(st, s.ProgramsToRun);
  LoadEditorColors(st, colors);
  // Writes the First Run mark and anything else changed before the files are read.
  st.sync();

  // Unreadable files leave the list as it was and the header built in.
  ReadTextFileLines(SearchListPath(programFolder), s.RecentSearches);
  QStringList header = BuiltinDefaultHeaderLines();
  // The header file replaces the built-in lines only when it can be read.
  ReadTextFileLines(HeaderPath(programFolder), header);
  // The header is kept as one text with CR LF after every line, the form TDefaultHeaderText.Text
  // expects.
  s.DefaultHeader = JoinHeader(header);
}

void SaveProgramsToRun(const TKVNSettings& settings) {
  auto store = OpenKVNSettingsStore();
  WriteProgramsToRun(*store, settings.ProgramsToRun);
  store->sync();
}

void StoreMainWindowBounds(TKVNSettings& s, const QWidget& w) {
  // Minimized is tested first, so a window minimized from maximized stores 1.
  s.MainState = w.isMinimized() ? 1 : w.isMaximized() ? 2 : 0;
  // For a minimized or maximized window the normal geometry is the bounds it restores to; an
  // invalid rectangle leaves the earlier bounds in place.
  const QRect r = s.MainState == 0 ? w.geometry() : w.normalGeometry();
  if (r.isValid()) {
    s.MainLeft = r.left();
    s.MainTop = r.top();
    s.MainWidth = r.width();
    s.MainHeight = r.height();
  }
}

void SaveSettings(const TKVNSettings& s, const TEditorColors& colors, const QString& programFolder) {
  auto store = OpenKVNSettingsStore();
  QSettings& st = *store;
  const QString general = QStringLiteral("General"), startup = QStringLiteral("Startup"),
                syntax = QStringLiteral("Syntax Checking"), listing = QStringLiteral("Listing File"),
                editor = QStringLiteral("Editor"), findInFiles = QStringLiteral("Find In Files");

  // First Run is not written here; LoadSettings has already marked it.
  WriteString(st, general, QStringLiteral("Default Project Location"), s.DefaultProjectLocation);
  WriteString(st, general, QStringLiteral("TASM Location"), s.TASMLocation);
  WriteString(st, general, QStringLiteral("Emulator Location"), s.EmulatorLocation);
  WriteInteger(st, general, QStringLiteral("Maximum files to reopen"), s.MaxReopenFiles);
  WriteInteger(st, general, QStringLiteral("Sprite pattern number system"), s.SpritePatternNumberSystem);
  WriteInteger(st, general, QStringLiteral("Sprite color number system"), s.SpriteColorNumberSystem);
  WriteInteger(st, general, QStringLiteral("Child tab style"), s.ChildTabStyle);
  WriteInteger(st, general, QStringLiteral("Tab button style"), s.TabButtonStyle);
  WriteBool(st, general, QStringLiteral("Auto Save Files On Compile"), s.AutoSaveFilesOnCompile);
  WriteBool(st, general, QStringLiteral("Auto Insert Default Header"), s.AutoInsertDefaultHeader);

  WriteBool(st, startup, QStringLiteral("Start Maximized"), s.StartMaximized);
  WriteBool(st, startup, QStringLiteral("Show tips on startup"), s.ShowTipsOnStartup);
  WriteInteger(st, startup, QStringLiteral("Main Left"), s.MainLeft);
  WriteInteger(st, startup, QStringLiteral("Main Top"), s.MainTop);
  WriteInteger(st, startup, QStringLiteral("Main Width"), s.MainWidth);
  WriteInteger(st, startup, QStringLiteral("Main Height"), s.MainHeight);
  WriteInteger(st, startup, QStringLiteral("Main State"), s.MainState);

  WriteBool(st, syntax, QStringLiteral("Ignore Case In Labels"), s.IgnoreCaseInLabels);
  WriteBool(st, syntax, QStringLiteral("Inderection"), s.Inderection);
  WriteBool(st, syntax, QStringLiteral("Unused Argument Data"), s.UnusedArgumentData);
  WriteBool(st, syntax, QStringLiteral("Duplicate Labels"), s.DuplicateLabels);
  WriteBool(st, syntax, QStringLiteral("Non Unary Operators"), s.NonUnaryOperators);

  WriteBool(st, listing, QStringLiteral("Output List File"), s.OutputListFile);
  WriteBool(st, listing, QStringLiteral("Include Label Table"), s.IncludeLabelTable);
  WriteBool(st, listing, QStringLiteral("Expand Source Macros"), s.ExpandSourceMacros);
  WriteBool(st, listing, QStringLiteral("Page Break"), s.PageBreak);
  WriteBool(st, listing, QStringLiteral("Open After Compile"), s.OpenAfterCompile);

  WriteString(st, editor, QStringLiteral("Font Name"), s.FontName);
  WriteString(st, editor, QStringLiteral("Font Style"), s.FontStyle);
  WriteInteger(st, editor, QStringLiteral("Font Size"), s.FontSize);
  // Cast to signed so that a value above 0x7FFFFFFF is stored as a negative number, which
  // ReadInteger's int parse accepts on the next load.
  WriteInteger(st, editor, QStringLiteral("Font FC"), static_cast<int32_t>(s.FontFC));
  WriteInteger(st, editor, QStringLiteral("Font BC"), static_cast<int32_t>(s.FontBC));
  WriteBool(st, editor, QStringLiteral("Auto Indent"), s.AutoIndent);
  WriteBool(st, editor, QStringLiteral("Show spaces"), s.ShowSpaces);
  WriteBool(st, editor, QStringLiteral("Show tabs"), s.ShowTabs);
  WriteBool(st, editor, QStringLiteral("Show EOL"), s.ShowEOL);

  WriteBool(st, findInFiles, QStringLiteral("Case Sensitive"), s.FindCaseSensitive);
  WriteBool(st, findInFiles, QStringLiteral("Whole Words"), s.FindWholeWords);

  WriteProgramsToRun(st, s.ProgramsToRun);
  SaveEditorColors(st, colors);
  st.sync();

  WriteTextFileLines(SearchListPath(programFolder), s.RecentSearches);
  WriteTextFileLines(HeaderPath(programFolder), SplitTextLines(s.DefaultHeader));
}

TDefaultHeaderText DefaultHeaderForNewWindow(const TKVNSettings& settings) {
  TDefaultHeaderText r;
  // With insertion off or an empty header the result has Insert false and an empty Text.
  if (!settings.AutoInsertDefaultHeader || settings.DefaultHeader.isEmpty()) return r;
  r.Insert = true;
  r.Text = settings.DefaultHeader;
  const qsizetype bar = r.Text.indexOf(u'|');
  if (bar >= 0) {
    r.Text.remove(bar, 1);
    r.CaretPos = static_cast<int>(bar);
  }
  // Line and column of the caret: count the line breaks before it (CR LF, CR or LF).
  int line = 0;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < r.CaretPos; ++i) {
    const QChar c = r.Text[i];
    if (c == u'\n' || (c == u'\r' && !(i + 1 < r.Text.size() && r.Text[i + 1] == u'\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  r.CaretLine = line;
  r.CaretColumn = static_cast<int>(r.CaretPos - lineStart);
  return r;
}

}  // namespace korvane
