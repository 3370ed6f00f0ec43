/*
 * Checks loading and saving of TKVNSettings and the editor colours through the QSettings store,
 * the files kept in the program folder, and the default header placed in a new window.
 * SettingsTest builds on FolderFixture, which points the user-scope native store at a temporary
 * folder, so each test starts with an empty store and an empty program folder. Load reads a fresh
 * settings object and fills FColors, while Store opens the same store the settings code uses, so
 * tests can set or inspect raw values between loads and saves.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "ServicesFixture.h"
#include "TestSupport.h"
#include "ide/base/KVNSettings.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

class SettingsTest : public FolderFixture {
 protected:
  // Every call starts from a new object, so two calls in a row show what the first one wrote back
  // to the store.
  TKVNSettings Load() {
    TKVNSettings s;
    LoadSettings(s, FColors, ProgramFolder());
    return s;
  }
  QSettings Store() {
    // The organisation and application names must match those of the settings code; with the
    // fixture's path they give the file ConfigFile() returns.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brackwater", "Korvane");
  }
  TEditorColors FColors = DefaultEditorColors();
};

TEST_F(SettingsTest, AProgramFolderTheUserCannotWriteProposesProjectsAtHome) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  // HOME points at an empty temporary folder so the proposed project location can be compared with
  // it; the old value is put back at the end.
  qputenv("HOME", QFile::encodeName(home.path()));
  struct Case {
    bool Documents;  // the home folder has one
    QString Expected;
  };
  // The cases run in order: the first loads with no Documents folder, the second makes one first,
  // so swapping them would break the first case.
  const Case cases[] = {{false, home.path()}, {true, home.path() + "/Documents"}};
  for (const Case& c : cases) {
    if (c.Documents) QDir(home.path()).mkdir("Documents");
    TKVNSettings s;
    // A program folder that does not exist is not writable, which is what sends the proposal to
    // the home folder.
    LoadSettings(s, FColors, ProgramPath("not/there/"));
    EXPECT_EQ(s.DefaultProjectLocation, c.Expected);
  }
  qputenv("HOME", oldHome);
}

TEST_F(SettingsTest, EmptyStoreGivesTheDefaults) {
  const TKVNSettings s = Load();
  EXPECT_TRUE(s.FirstRun);
  // With a writable program folder the proposal is that folder, without the trailing slash that
  // ProgramFolder() adds.
  EXPECT_EQ(s.DefaultProjectLocation, FProgram.path());
  EXPECT_EQ(s.TASMLocation, "[Not specified!]");
  EXPECT_EQ(s.MaxReopenFiles, 8);
  EXPECT_TRUE(s.AutoSaveFilesOnCompile);
  EXPECT_TRUE(s.AutoInsertDefaultHeader);
  EXPECT_EQ(s.SpritePatternNumberSystem, 0);
  EXPECT_EQ(s.SpriteColorNumberSystem, 1);
  EXPECT_EQ(s.ChildTabStyle, 1);
  EXPECT_EQ(s.TabButtonStyle, 0);
  EXPECT_EQ(s.MainWidth, 475);
  EXPECT_EQ(s.MainHeight, 380);
  EXPECT_EQ(s.MainState, 2);
  EXPECT_TRUE(s.ShowTipsOnStartup);
  EXPECT_TRUE(s.StartMaximized);
  EXPECT_TRUE(s.IgnoreCaseInLabels);
  EXPECT_TRUE(s.Inderection);
  EXPECT_FALSE(s.UnusedArgumentData);
  EXPECT_TRUE(s.DuplicateLabels);
  EXPECT_TRUE(s.NonUnaryOperators);
  EXPECT_TRUE(s.OutputListFile);
  EXPECT_FALSE(s.IncludeLabelTable);
  EXPECT_TRUE(s.ExpandSourceMacros);
  EXPECT_FALSE(s.PageBreak);
  EXPECT_FALSE(s.OpenAfterCompile);
  EXPECT_EQ(s.FontName, "Courier New");
  EXPECT_EQ(s.FontStyle, "Regular");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(s.FontFC, 0u);
  // 16777215 is 0xFFFFFF, all three colour bytes set.
  EXPECT_EQ(s.FontBC, 16777215u);
  EXPECT_TRUE(s.AutoIndent);
  EXPECT_FALSE(s.ShowSpaces || s.ShowTabs || s.ShowEOL);
  EXPECT_FALSE(s.FindCaseSensitive || s.FindWholeWords);
  EXPECT_TRUE(s.RecentSearches.isEmpty());
  // The built-in header: 23 lines joined with CR LF, with a final CR LF.
  EXPECT_EQ(s.DefaultHeader, BuiltinDefaultHeaderLines().join("\r\n") + "\r\n");
  EXPECT_EQ(BuiltinDefaultHeaderLines().size(), 23);
  EXPECT_EQ(BuiltinDefaultHeaderLines()[14], "\t.org $9000 - 7");
}

TEST_F(SettingsTest, BundledAssemblerBecomesTheDefault) {
  // An executable file named tasm in the program folder becomes the assembler when the store names
  // none; the permissions give it the execute bit.
  writeFile(ProgramPath("tasm"), "#!/bin/sh\n");
  QFile::setPermissions(ProgramPath("tasm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(Load().TASMLocation, ProgramPath("tasm"));
}

TEST_F(SettingsTest, FirstRunIsReadOnceAndWrittenBackAsZero) {
  // The first load finds no key and at once writes "0" back, which is why every later load reads
  // false.
  EXPECT_TRUE(Load().FirstRun);
  EXPECT_EQ(Store().value("First Run").toString(), "0");
  EXPECT_FALSE(Load().FirstRun);
  EXPECT_FALSE(Load().FirstRun);
  // The value sits in the file's [General] section.
  const QByteArray file = readFile(ConfigFile());
  EXPECT_TRUE(file.startsWith("[General]")) << file.constData();
}

TEST_F(SettingsTest, TextThatIsNoNumberGivesTheDefault) {
  {
    // The block ends before Load so that this QSettings object is destroyed and its values written
    // out first.
    QSettings st = Store();
    // Text that does not parse, here "abc" and "", falls back to the defaults 8 and 475, while a
    // valid "0" is kept and a nonzero number such as 7 reads as true.
    st.setValue("Maximum files to reopen", "abc");
    st.setValue("Startup/Main State", "0");
    st.setValue("Startup/Main Width", "");
    st.setValue("Editor/Font Size", "12");
    st.setValue("Editor/Show EOL", "7");
  }
  const TKVNSettings s = Load();
  EXPECT_EQ(s.MaxReopenFiles, 8);
  EXPECT_EQ(s.MainState, 0);
  EXPECT_EQ(s.MainWidth, 475);
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_TRUE(s.ShowEOL);
}

TEST_F(SettingsTest, SaveWritesEveryValueAsTextAndLoadsItBack) {
  TKVNSettings s = Load();
  // A path with a comma and spaces must come back as one string.
  s.TASMLocation = "/opt/tasm, the assembler/tasm";
  s.MaxReopenFiles = 12;
  s.MainState = 0;
  s.MainLeft = -5;
  s.FontName = "DejaVu Sans Mono";
  s.FontFC = 0x00123456;
  s.ShowTabs = true;
  s.FindWholeWords = true;
  s.PageBreak = true;
  s.RecentSearches = {"ld a,(ix+", "CHPUT"};
  // First Run is set to "1" before saving, to show that SaveSettings leaves that key alone.
  Store().setValue("First Run", "1");  // saving leaves it alone
  SaveSettings(s, FColors, ProgramFolder());

  QSettings st = Store();
  // Every value is stored as text: booleans as "1" or "0", numbers in decimal with their sign.
  EXPECT_EQ(st.value("Maximum files to reopen").typeId(), QMetaType::QString);
  EXPECT_EQ(st.value("Maximum files to reopen").toString(), "12");
  EXPECT_EQ(st.value("Startup/Main Left").toString(), "-5");
  EXPECT_EQ(st.value("Editor/Show tabs").toString(), "1");
  EXPECT_EQ(st.value("Listing File/Page Break").toString(), "1");
  EXPECT_EQ(st.value("Find In Files/Whole Words").toString(), "1");
  EXPECT_EQ(st.value("Syntax Checking/Unused Argument Data").toString(), "0");
  EXPECT_EQ(st.value("First Run").toString(), "1");
  // Recent searches and the header go to files in the program folder, each line ended by CR LF,
  // the header as Latin-1.
  EXPECT_EQ(readFile(ProgramPath("Recent Search List.dat")), QByteArray("ld a,(ix+\r\nCHPUT\r\n"));
  EXPECT_EQ(readFile(ProgramPath("Default Header.txt")), s.DefaultHeader.toLatin1());

  const TKVNSettings r = Load();
  EXPECT_EQ(r.TASMLocation, s.TASMLocation);
  EXPECT_EQ(r.MaxReopenFiles, 12);
  EXPECT_EQ(r.MainLeft, -5);
  EXPECT_EQ(r.FontName, s.FontName);
  EXPECT_EQ(r.FontFC, 0x00123456u);
  EXPECT_TRUE(r.ShowTabs);
  EXPECT_TRUE(r.FindWholeWords);
  EXPECT_EQ(r.RecentSearches, s.RecentSearches);
}

TEST_F(SettingsTest, ColoursRoundTripAndTheNoneValueSetsTheDefaultFlag) {
  TKVNSettings s = Load();
  TEditorColors colors = DefaultEditorColors();
  // The fields are, in order, the two use-default flags, the foreground, the background and the
  // style; ecBinaryNumber is stored as Color 0 and ecKeywords as Color 6.
  colors[ecBinaryNumber] = {false, false, 0x00ABCDEF, 0x00102030, 5};
  colors[ecKeywords].UseDefaultFG = true;  // a set flag is written as "none"
  colors[ecKeywords].Foreground = 0x00FFFFFF;
  SaveSettings(s, colors, ProgramFolder());

  QSettings st = Store();
  EXPECT_EQ(st.value("Editor/Colors/Color 0/Data/Foreground").toLongLong(), 0x00ABCDEF);
  EXPECT_EQ(st.value("Editor/Colors/Color 0/Data/Style").toLongLong(), 5);
  // A set use-default flag is written as 0x1FFFFFFF in place of the colour, whatever the colour
  // holds; Color 4's background is written that way from the defaults alone.
  EXPECT_EQ(st.value("Editor/Colors/Color 6/Data/Foreground").toLongLong(), 0x1FFFFFFF);
  EXPECT_EQ(st.value("Editor/Colors/Color 4/Data/Background").toLongLong(), 0x1FFFFFFF);
  // These edits go straight into the store: a none value sets the flag, a plain colour clears it,
  // and a Style that is no number reads as 0.
  st.setValue("Editor/Colors/Color 7/Data/Background", 0x1FFFFFFF);
  st.setValue("Editor/Colors/Color 2/Data/Background", 0x00C0C0C0);
  st.setValue("Editor/Colors/Color 3/Data/Style", "rubbish");
  // sync writes the edits to the file before LoadSettings reads the store.
  st.sync();

  // back starts zeroed, so every value checked below comes from the store or the defaults.
  TEditorColors back{};
  LoadSettings(s, back, ProgramFolder());
  EXPECT_FALSE(back[0].UseDefaultFG);
  EXPECT_FALSE(back[0].UseDefaultBG);
  EXPECT_EQ(back[0].Foreground, 0x00ABCDEFu);
  EXPECT_EQ(back[0].Background, 0x00102030u);
  EXPECT_EQ(back[0].Style, 5);
  EXPECT_TRUE(back[6].UseDefaultFG);
  EXPECT_EQ(back[6].Style, 1);
  EXPECT_TRUE(back[7].UseDefaultBG);
  // Only Color 7's background was edited, so its foreground keeps the saved default.
  EXPECT_EQ(back[7].Foreground, 0xFF0000u);
  EXPECT_FALSE(back[2].UseDefaultBG);
  EXPECT_EQ(back[2].Background, 0x00C0C0C0u);
  EXPECT_EQ(back[3].Style, 0);
}

TEST_F(SettingsTest, DeletingTheEditorSectionResetsFontControlCharactersAndColours) {
  TKVNSettings s = Load();
  s.FontName = "Terminus";
  s.FontSize = 20;
  s.FontStyle = "Bold";
  s.ShowSpaces = s.ShowTabs = s.ShowEOL = true;
  s.MaxReopenFiles = 5;
  TEditorColors colors = DefaultEditorColors();
  for (TEditorColor& c : colors) c = {false, false, 0x00010203, 0x00040506, 15};
  SaveSettings(s, colors, ProgramFolder());

  // Removing the Editor group drops the font, the control-character switches and all the Colors
  // subgroups, so loading falls back to their defaults, while keys of other sections such as the
  // reopen count remain.
  DeleteSettingsSection("Editor");
  TEditorColors back{};
  const TKVNSettings r = [&] {
    TKVNSettings t;
    LoadSettings(t, back, ProgramFolder());
    return t;
  }();
  EXPECT_EQ(r.FontName, "Courier New");
  EXPECT_EQ(r.FontSize, 10);
  EXPECT_EQ(r.FontStyle, "Regular");
  EXPECT_FALSE(r.ShowSpaces || r.ShowTabs || r.ShowEOL);
  EXPECT_EQ(r.MaxReopenFiles, 5);  // other sections stay
  const TEditorColors defaults = DefaultEditorColors();
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(back[n].UseDefaultFG, defaults[n].UseDefaultFG);
    EXPECT_EQ(back[n].UseDefaultBG, defaults[n].UseDefaultBG);
    EXPECT_EQ(back[n].Foreground, defaults[n].Foreground);
    EXPECT_EQ(back[n].Style, defaults[n].Style);
  }
}

TEST_F(SettingsTest, HeaderFileReplacesTheBuiltInHeaderAndPlacesTheCaret) {
  // LF-only and CR line ends are read as well.
  writeFile(ProgramPath("Default Header.txt"), "; mine\n;  by |me\r\tnop\n");
  TKVNSettings s = Load();
  // Every line end becomes CR LF, and the stored header still holds its '|'.
  EXPECT_EQ(s.DefaultHeader, "; mine\r\n;  by |me\r\n\tnop\r\n");
  TDefaultHeaderText h = DefaultHeaderForNewWindow(s);
  EXPECT_TRUE(h.Insert);
  EXPECT_EQ(h.Text, "; mine\r\n;  by me\r\n\tnop\r\n");
  EXPECT_EQ(h.CaretPos, 14);
  EXPECT_EQ(h.CaretLine, 1);
  EXPECT_EQ(h.CaretColumn, 6);

  s.DefaultHeader = "no bar here\r\n";
  h = DefaultHeaderForNewWindow(s);
  EXPECT_EQ(h.Text, s.DefaultHeader);
  // With no '|' the text is used as it stands and the caret stays at the start.
  EXPECT_EQ(h.CaretPos, 0);

  s.AutoInsertDefaultHeader = false;
  // Nothing is inserted when the option is off or when the header is empty.
  EXPECT_FALSE(DefaultHeaderForNewWindow(s).Insert);
  s.AutoInsertDefaultHeader = true;
  s.DefaultHeader.clear();
  EXPECT_FALSE(DefaultHeaderForNewWindow(s).Insert);
}

TEST_F(SettingsTest, BuiltInHeaderPutsTheCaretAfterProg) {
  const TKVNSettings s = Load();
  const TDefaultHeaderText h = DefaultHeaderForNewWindow(s);
  // Line and column count from 0, as in the file-header test; the built-in header's own caret mark
  // leaves no '|' in the inserted text.
  EXPECT_EQ(h.CaretLine, 2);
  EXPECT_EQ(h.CaretColumn, 8);
  EXPECT_FALSE(h.Text.contains('|'));
}
