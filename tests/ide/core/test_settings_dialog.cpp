/*
 * Tests the settings dialog against a fake main-window host that records which hooks it calls. The
 * tests check the page tree, the working copy the controls edit, what Apply, OK, Cancel and
 * Default do to the live settings and to the stored file, the browse buttons' file checks, the
 * colour page and the code templates page. Each test builds its dialog through Open, which hands
 * it the core, the core's templates and the fake host. Stored reloads what was written to the
 * program folder, so a test can compare it with what Apply should have saved. The last two tests
 * put a real main window in the host's place to see open editors restyled and help opened at a
 * page's anchor.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "CoreFixture.h"
#include "DialogCloser.h"
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/ColorGrid.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormSettings.h"
#include "ide/core/HelpViewer.h"
#include "ide/core/SettingsHost.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormAddTemplate.h"
#include "ide/editor/FormEditChild.h"
#include "ide/editor/SourcePreview.h"
#include "ide/editor/Templates.h"
#include "ide/editor/TemplatesPage.h"
#include "ide/editor/Z80ASMLexer.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The main window's side, as the dialog sees it: every call is noted.
class TFakeSettingsHost : public ISettingsHost {
 public:
  // One entry is added per hook call, in call order, so a test can check both which hooks ran and
  // their sequence.
  QStringList Calls;
  void ApplyEditorFont() override { Calls << "font"; }
  void ApplyEditorColors() override { Calls << "colors"; }
  void ApplyTabStrip() override { Calls << "tabs"; }
  // Adds nothing to Calls; it writes MainLeft 12 instead, so the Apply test can find that value in
  // the stored settings.
  void StoreWindowBounds(TKVNSettings& s) override {
    s.MainState = 0;
    s.MainLeft = 12;
  }
  void RegisterFileTypes() override { Calls << "register"; }
  void ShowHelpTopic(const QString& topic) override { Calls << "help " + topic; }
};

// Depth first, each level two more spaces in; a root with child "General" whose child is "Child
// windows" gives "[ Settings ]", "  General", "    Child windows".
QStringList TreeTexts(QTreeWidgetItem* item, const QString& indent = QString()) {
  QStringList texts{indent + item->text(0)};
  for (int i = 0; i < item->childCount(); ++i) texts << TreeTexts(item->child(i), indent + "  ");
  return texts;
}

// Clicks the centre of the cell at index; in the colour tests the left button sets the foreground
// and the right one the background.
void ClickCell(TColorGrid* grid, int index, Qt::MouseButton button) {
  QTest::mouseClick(grid, button, Qt::NoModifier, grid->CellRect(index).center());
}

}  // namespace

class SettingsDialogTest : public CoreFixture {
 protected:
  // These values are what later checks compare against: the folder browser must start at this
  // project location, and a refused TASM pick must leave this path in place.
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.DefaultHeader = "; header |\r\n";
    FCore.Settings.DefaultProjectLocation = FProgram.path();
    FCore.Settings.TASMLocation = "/opt/tasm/tasm";
  }
  // The dialog is shown because the tests check its focus and visibility; the caller owns it.
  std::unique_ptr<TfrmSettings> Open(TfrmSettings::TMode mode = TfrmSettings::AllPages) {
    auto dialog = std::make_unique<TfrmSettings>(FCore, FCore.Templates, FHost, mode);
    dialog->show();
    return dialog;
  }
  // Choosing the page's node in the tree is what switches the dialog to that page.
  void Select(TfrmSettings& d, TfrmSettings::TPage page) { d.trvwSettings->setCurrentItem(d.PageNode(page)); }
  // The colours start from the defaults before loading, and the loaded ones are kept in
  // FStoredColors for the test that checks the stored colour table.
  TKVNSettings Stored() {
    TKVNSettings s;
    TEditorColors colors = DefaultEditorColors();
    LoadSettings(s, colors, ProgramFolder());
    FStoredColors = colors;
    return s;
  }
  TFakeSettingsHost FHost;
  TEditorColors FStoredColors;
};

TEST_F(SettingsDialogTest, OpensOnTheChildWindowsPageWithTheWholeTreeShown) {
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "Preferences / Settings");
  ASSERT_EQ(d->trvwSettings->topLevelItemCount(), 1);
  EXPECT_EQ(TreeTexts(d->trvwSettings->topLevelItem(0)),
            QStringList({"[ Settings ]", "  General", "    Child windows", "    Sprites", "    Other",
                         "  Assembler", "    Syntax", "    List file", "  Editor", "    General", "    Color",
                         "    Default header", "    Code templates"}));
  // The root and its third child, "Editor", are expanded; "General" and "Assembler" are not
  // checked.
  for (QTreeWidgetItem* group :
       {d->trvwSettings->topLevelItem(0), d->trvwSettings->topLevelItem(0)->child(2)})
    EXPECT_TRUE(group->isExpanded());
  EXPECT_EQ(d->trvwSettings->currentItem()->text(0), "Child windows");
  EXPECT_EQ(d->CurrentPage(), TfrmSettings::pgChildWindows);
  // Focus can only be seen while the dialog is the active window, so an inactive dialog passes
  // this check.
  EXPECT_TRUE(WaitFor([&] { return d->trvwSettings->hasFocus(); }, 1000) || !d->isActiveWindow());
  EXPECT_FALSE(d->btnApply->isEnabled());
  for (QPushButton* b : {d->btnHelp, d->btnApply, d->btnOK, d->btnCancel}) EXPECT_FALSE(b->text().isEmpty());
  EXPECT_EQ(QStringList({d->btnHelp->text(), d->btnApply->text(), d->btnOK->text(), d->btnCancel->text()}),
            QStringList({"&Help", "&Apply", "&OK", "&Cancel"}));

  // A page node shows its page; a group node keeps what shows.
  Select(*d, TfrmSettings::pgSyntax);
  EXPECT_EQ(d->CurrentPage(), TfrmSettings::pgSyntax);
  // Third child of the root is the "Editor" group node; choosing it leaves the Syntax page
  // showing.
  d->trvwSettings->setCurrentItem(d->trvwSettings->topLevelItem(0)->child(2));
  EXPECT_EQ(d->CurrentPage(), TfrmSettings::pgSyntax);
}

TEST_F(SettingsDialogTest, CancelAsksOnlyWhenSomethingChanged) {
  {
    // With nothing changed, Cancel closes the dialog without any question.
    MessageBoxAnswerer answerer;
    auto d = Open();
    d->btnCancel->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(answerer.Texts.isEmpty());
  }
  // The same question comes twice: No answers the Cancel button and keeps the dialog open, then
  // Yes answers the close.
  MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
  auto d = Open();
  d->chkbxShowTips->click();
  EXPECT_TRUE(d->btnApply->isEnabled());
  d->btnCancel->click();
  EXPECT_TRUE(d->isVisible()) << "No keeps the dialog open";
  d->close();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(answerer.Texts,
            QStringList(2, "Are you sure you want to cancel? The changes you made will NOT be saved!"));
  EXPECT_EQ(answerer.Captions.first(), "Confirmation");
  // The click changed only the working copy, so the live value keeps what it had, and no host hook
  // ran.
  EXPECT_TRUE(FCore.Settings.ShowTipsOnStartup) << "the live settings are untouched";
  EXPECT_TRUE(FHost.Calls.isEmpty());
}

TEST_F(SettingsDialogTest, ControlsEditTheWorkingCopyAndApplySavesAndAppliesIt) {
  auto d = Open();
  // Each case edits one control and gives a test over settings that the live values must fail
  // before Apply and pass after it.
  struct Case {
    const char* Name;
    std::function<void(TfrmSettings&)> Edit;
    std::function<bool(const TKVNSettings&)> Holds;
  };
  const Case cases[] = {
      {"tabs always", [](TfrmSettings& w) { w.rdbtnTabs[2]->click(); },
       [](const TKVNSettings& s) { return s.ChildTabStyle == 2; }},
      {"flat buttons", [](TfrmSettings& w) { w.rdbtnStyle[2]->click(); },
       [](const TKVNSettings& s) { return s.TabButtonStyle == 2; }},
      {"show tabs", [](TfrmSettings& w) { w.chkbxShowTabs->click(); },
       [](const TKVNSettings& s) { return s.ShowTabs; }},
      {"colour numbers", [](TfrmSettings& w) { w.cmbbxColorSystem->setCurrentIndex(2); },
       [](const TKVNSettings& s) { return s.SpriteColorNumberSystem == 2; }},
      {"reopen", [](TfrmSettings& w) { w.spnReopen->setValue(12); },
       [](const TKVNSettings& s) { return s.MaxReopenFiles == 12; }},
      {"auto save", [](TfrmSettings& w) { w.chkbxAutoSave->click(); },
       [](const TKVNSettings& s) { return !s.AutoSaveFilesOnCompile; }},
      {"unused args", [](TfrmSettings& w) { w.chkbxUnusedArguments->click(); },
       [](const TKVNSettings& s) { return s.UnusedArgumentData; }},
      {"page break", [](TfrmSettings& w) { w.chkbxPageBreak->click(); },
       [](const TKVNSettings& s) { return s.PageBreak; }},
      {"font size",
       [](TfrmSettings& w) {
         w.lstbxSizes->setCurrentItem(w.lstbxSizes->findItems("14", Qt::MatchExactly)[0]);
       },
       [](const TKVNSettings& s) { return s.FontSize == 14; }},
      {"emulator", [](TfrmSettings& w) { QTest::keyClicks(w.edtEmulatorLocation, " /opt/velmox "); },
       [](const TKVNSettings& s) { return s.EmulatorLocation == "/opt/velmox"; }},
      {"header", [](TfrmSettings& w) { w.memDefaultHeader->setPlainText("; mine\n|"); },
       [](const TKVNSettings& s) { return s.DefaultHeader == "; mine\r\n|\r\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Edit(*d);
    EXPECT_TRUE(c.Holds(d->WorkSettings()));
    EXPECT_FALSE(c.Holds(FCore.Settings)) << "only the working copy changes before Apply";
  }
  // The font size change marks the editor as changed, and no colour has been touched.
  EXPECT_TRUE(d->EditorChanged());
  EXPECT_FALSE(d->ColorsChanged());
  d->btnApply->click();
  // Only the font and tab hooks run: colours were not changed, and file types are never registered
  // by Apply.
  EXPECT_EQ(FHost.Calls, QStringList({"font", "tabs"}));
  EXPECT_FALSE(d->btnApply->isEnabled());
  EXPECT_FALSE(d->EditorChanged());
  // Apply saved to the program folder as well, so each case must hold in the reloaded settings
  // too.
  const TKVNSettings stored = Stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(c.Holds(FCore.Settings));
    EXPECT_TRUE(c.Holds(stored));
  }
  EXPECT_EQ(stored.MainLeft, 12) << "the main window's bounds are saved with the rest";
}

TEST_F(SettingsDialogTest, ColoursStayMarkedForLaterApplies) {
  auto d = Open();
  Select(*d, TfrmSettings::pgColors);
  d->lstbxElements->setCurrentRow(ecComment);
  // Left click on the cell sets the comment's foreground colour.
  ClickCell(d->clrgrdColors, TColorGrid::IndexOf(0x0000FF), Qt::LeftButton);
  EXPECT_TRUE(d->ColorsChanged());
  d->btnApply->click();
  EXPECT_EQ(FHost.Calls, QStringList({"colors", "tabs"}));
  EXPECT_EQ(FCore.EditorColors[ecComment].Foreground, 0x0000FFu);
  FHost.Calls.clear();
  // Only the tips box changes now, yet OK still calls the colour hook: the colour change stays
  // marked after the first Apply.
  d->chkbxShowTips->click();
  d->btnOK->click();
  EXPECT_EQ(FHost.Calls, QStringList({"colors", "tabs"}));
  EXPECT_FALSE(d->isVisible());
}

TEST_F(SettingsDialogTest, TasmLocationTakesOnlyTasmsNames) {
  struct Case {
    const char* Path;
    bool Ok;
  };
  // TASM.EXE, tasm32.exe and tasm are accepted; TASM16.EXE, tasm.com and mytasm are refused.
  for (const Case& c : {Case{"/x/TASM.EXE", true}, Case{"/x/tasm32.exe", true}, Case{"/x/tasm", true},
                        Case{"/x/TASM16.EXE", false}, Case{"/x/tasm.com", false}, Case{"/x/mytasm", false}})
    EXPECT_EQ(IsTasmFileName(c.Path), c.Ok) << c.Path;

  const QString dir = FProgram.path() + "/tools";
  QDir().mkpath(dir);
  writeFile(dir + "/TASM16.EXE", "x");
  writeFile(dir + "/tasm32.exe", "x");
  auto d = Open();
  Select(*d, TfrmSettings::pgOther);
  // Made before the browses so it catches the error box raised after a refused file is picked.
  MessageBoxAnswerer answerer;
  {
    FileDialogAnswerer files({dir + "/TASM16.EXE"});
    d->btnBrowseTASM->click();
    EXPECT_EQ(files.Titles, QStringList({"Select the TASM location..."}));
  }
  // A refused pick only shows this error; the field, the working copy and Apply stay as they were.
  EXPECT_EQ(answerer.Texts,
            QStringList({"The selected file NEEDS to be TASM.EXE or TASM32.EXE... Location not changed..."}));
  EXPECT_EQ(answerer.Captions, QStringList({"Error"}));
  EXPECT_EQ(d->edtTASMLocation->text(), "/opt/tasm/tasm");
  EXPECT_FALSE(d->btnApply->isEnabled());
  {
    FileDialogAnswerer files({dir + "/tasm32.exe"});
    d->btnBrowseTASM->click();
  }
  // An accepted pick fills the field and the working copy and enables Apply.
  EXPECT_EQ(d->edtTASMLocation->text(), dir + "/tasm32.exe");
  EXPECT_EQ(d->WorkSettings().TASMLocation, dir + "/tasm32.exe");
  EXPECT_TRUE(d->btnApply->isEnabled());

  // The project folder comes from a folder browser that starts at the current one.
  {
    // The answerer notes where the browser starts; here that is the project location set in SetUp.
    FileDialogAnswerer folders({dir});
    d->btnBrowseProjectDir->click();
    EXPECT_EQ(folders.Titles, QStringList({"Please select default directory for projects..."}));
    EXPECT_EQ(folders.Folders, QStringList({FProgram.path()}));
  }
  EXPECT_EQ(d->edtProjectDir->text(), dir);
  EXPECT_EQ(d->WorkSettings().DefaultProjectLocation, dir);
}

// "Emulator Location" takes any program; emptied, velmox is looked for beside the IDE and on the PATH.
TEST_F(SettingsDialogTest, EmulatorLocationTakesAProgram) {
  const QString dir = FProgram.path() + "/emu";
  QDir().mkpath(dir);
  writeFile(dir + "/notes.txt", "x");
  writeFile(dir + "/velmox", "#!/bin/sh\n");
  // Gives the script the owner's execute bit, so it counts as a program that can run; notes.txt
  // has none and is refused.
  QFile::setPermissions(dir + "/velmox", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  auto d = Open();
  Select(*d, TfrmSettings::pgOther);
  EXPECT_TRUE(d->edtEmulatorLocation->text().isEmpty());
  // Left empty, the field shows a placeholder rather than a path.
  EXPECT_FALSE(d->edtEmulatorLocation->placeholderText().isEmpty());
  MessageBoxAnswerer answerer;
  {
    FileDialogAnswerer files({dir + "/notes.txt"});
    d->btnBrowseEmulator->click();
    EXPECT_EQ(files.Titles, QStringList({"Select the emulator..."}));
  }
  EXPECT_EQ(answerer.Texts,
            QStringList({"The selected file is no program that can run... Location not changed..."}));
  EXPECT_TRUE(d->WorkSettings().EmulatorLocation.isEmpty());
  EXPECT_FALSE(d->btnApply->isEnabled());
  {
    FileDialogAnswerer files({dir + "/velmox"});
    d->btnBrowseEmulator->click();
  }
  EXPECT_EQ(d->edtEmulatorLocation->text(), dir + "/velmox");
  EXPECT_EQ(d->WorkSettings().EmulatorLocation, dir + "/velmox");
  EXPECT_TRUE(d->btnApply->isEnabled());
}

TEST_F(SettingsDialogTest, UntickingTheListingGreysItsFourBoxesButKeepsThem) {
  FCore.Settings.IncludeLabelTable = true;
  FCore.Settings.OpenAfterCompile = true;
  auto d = Open();
  Select(*d, TfrmSettings::pgListFile);
  const QList<QCheckBox*> below{d->chkbxLabelTable, d->chkbxExpandMacros, d->chkbxPageBreak,
                                d->chkbxOpenAfter};
  for (QCheckBox* b : below) EXPECT_TRUE(b->isEnabled());
  // Unticking the list file output disables the four boxes below it, but their ticks and the
  // working values stay as they were.
  d->chkbxOutputList->click();
  for (QCheckBox* b : below) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(d->chkbxLabelTable->isChecked());
  EXPECT_TRUE(d->chkbxOpenAfter->isChecked());
  EXPECT_TRUE(d->WorkSettings().IncludeLabelTable);
  d->chkbxOutputList->click();
  for (QCheckBox* b : below) EXPECT_TRUE(b->isEnabled());
}

TEST_F(SettingsDialogTest, ColourPageShowsTheRecordsAndTheGridWritesThem) {
  auto d = Open();
  Select(*d, TfrmSettings::pgColors);
  EXPECT_EQ(d->lstbxElements->currentRow(), 0);
  d->lstbxElements->setCurrentRow(ecKeywords);
  // Keywords are bold and use both default colours, so the grid marks black and white but lets
  // neither side be picked.
  EXPECT_TRUE(d->chkbxBold->isChecked());
  EXPECT_FALSE(d->chkbxItalic->isChecked());
  EXPECT_TRUE(d->chkbxDefaultFG->isChecked());
  EXPECT_TRUE(d->chkbxDefaultBG->isChecked());
  // The default colours of the editor, and neither side to be picked.
  EXPECT_EQ(d->clrgrdColors->ForegroundIndex(), TColorGrid::IndexOf(0x000000));
  EXPECT_EQ(d->clrgrdColors->BackgroundIndex(), TColorGrid::IndexOf(0xFFFFFF));
  EXPECT_FALSE(d->clrgrdColors->ForegroundEnabled());
  EXPECT_FALSE(d->clrgrdColors->BackgroundEnabled());
  EXPECT_FALSE(d->btnApply->isEnabled()) << "choosing an element changes nothing";

  d->lstbxElements->setCurrentRow(ecComment);
  EXPECT_TRUE(d->chkbxItalic->isChecked());
  EXPECT_EQ(d->clrgrdColors->ForegroundIndex(), TColorGrid::IndexOf(0x800000));
  // A right click while the background is the default one changes nothing and does not enable
  // Apply.
  ClickCell(d->clrgrdColors, TColorGrid::IndexOf(0x00FFFF), Qt::RightButton);
  EXPECT_TRUE(d->WorkColors()[ecComment].UseDefaultBG) << "the background is the default one";
  EXPECT_FALSE(d->btnApply->isEnabled());
  // Unticking the default background lets the next right click set it.
  d->chkbxDefaultBG->click();
  ClickCell(d->clrgrdColors, TColorGrid::IndexOf(0x00FFFF), Qt::RightButton);
  ClickCell(d->clrgrdColors, TColorGrid::IndexOf(0x0000FF), Qt::LeftButton);
  d->chkbxUnderline->click();
  const TEditorColor& c = d->WorkColors()[ecComment];
  EXPECT_FALSE(c.UseDefaultBG);
  EXPECT_EQ(c.Background, 0x00FFFFu);
  EXPECT_EQ(c.Foreground, 0x0000FFu);
  // The italic the comment already had plus the underline just ticked, together 2 | 4; bold stays
  // off.
  EXPECT_EQ(c.Style, 2 | 4);
  EXPECT_TRUE(d->ColorsChanged());
  // The preview's lexer shows the working colour at once: 0x0000FF comes out as QColor(255, 0, 0),
  // so the low byte is red.
  EXPECT_EQ(d->prvwColors->Lexer->color(tkComment), QColor(255, 0, 0));
  EXPECT_EQ(FCore.EditorColors[ecComment].Foreground, 0x800000u) << "the live colours wait for Apply";
}

TEST_F(SettingsDialogTest, DefaultRestoresTheEditorSettingsAndTheColourTable) {
  // Values different from the defaults are saved first, so the reset can be seen in the live
  // settings, the dialog and the file.
  FCore.Settings.FontSize = 20;
  FCore.Settings.ShowEOL = true;
  FCore.EditorColors[ecString].Foreground = 0x00FF00;
  FCore.EditorColors[ecKeywords].Style = 0;
  SaveSettings(FCore.Settings, FCore.EditorColors, ProgramFolder());
  auto d = Open();
  Select(*d, TfrmSettings::pgEditorGeneral);
  d->chkbxAutoIndent->click();
  {
    // No leaves the working copy untouched: the font size is still 20.
    MessageBoxAnswerer no({QMessageBox::No});
    d->btnDefault->click();
    EXPECT_EQ(no.Texts, QStringList({"Are you sure you want to reset to the default 'editor' settings?"}));
  }
  EXPECT_EQ(d->WorkSettings().FontSize, 20);
  MessageBoxAnswerer yes({QMessageBox::Yes});
  d->btnDefault->click();
  const TEditorColors defaults = DefaultEditorColors();
  // Only records 0 to 7 are compared, in both the working copy and the live colours.
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    for (const TEditorColors* colors :
         {&d->WorkColors(), static_cast<const TEditorColors*>(&FCore.EditorColors)}) {
      EXPECT_EQ((*colors)[n].Foreground, defaults[n].Foreground);
      EXPECT_EQ((*colors)[n].UseDefaultFG, defaults[n].UseDefaultFG);
      EXPECT_EQ((*colors)[n].UseDefaultBG, defaults[n].UseDefaultBG);
      EXPECT_EQ((*colors)[n].Style, defaults[n].Style);
    }
  }
  // Default, unlike the other controls, writes the live settings at once, without Apply: font size
  // 10, end-of-line marks off, auto indent on.
  EXPECT_EQ(FCore.Settings.FontSize, 10);
  EXPECT_FALSE(FCore.Settings.ShowEOL);
  EXPECT_TRUE(FCore.Settings.AutoIndent);
  EXPECT_EQ(d->edtFontSize->text(), "10");
  EXPECT_FALSE(d->chkbxShowEOL->isChecked());
  Select(*d, TfrmSettings::pgColors);
  d->lstbxElements->setCurrentRow(ecString);
  EXPECT_EQ(d->clrgrdColors->ForegroundIndex(), TColorGrid::IndexOf(0xFF0000));
  d->lstbxElements->setCurrentRow(ecKeywords);
  EXPECT_TRUE(d->chkbxBold->isChecked());
  // The reset also applies the font and the colours through the host.
  EXPECT_TRUE(FHost.Calls.contains("font") && FHost.Calls.contains("colors"));
  // The reset colour table is in the stored file too.
  Stored();
  EXPECT_EQ(FStoredColors[ecString].Foreground, 0xFF0000u);
}

TEST_F(SettingsDialogTest, HelpOpensTheTopicOfItsPage) {
  auto d = Open();
  // Pages with no topic disable the Help button, and ShowHelp then calls no host hook.
  const std::pair<TfrmSettings::TPage, const char*> topics[] = {
      {TfrmSettings::pgChildWindows, nullptr},
      {TfrmSettings::pgOther, "General"},
      {TfrmSettings::pgColors, nullptr},
      {TfrmSettings::pgDefaultHeader, "Defaultheader"},
      {TfrmSettings::pgTemplates, "CodeTemplates"}};
  for (const auto& [page, topic] : topics) {
    SCOPED_TRACE(int(page));
    Select(*d, page);
    EXPECT_EQ(d->btnHelp->isEnabled(), topic != nullptr);
    FHost.Calls.clear();
    d->ShowHelp();
    EXPECT_EQ(FHost.Calls, topic ? QStringList({QString("help ") + topic}) : QStringList());
  }
}

TEST_F(SettingsDialogTest, RegisterFileTypesTellsTheUser) {
  auto d = Open();
  Select(*d, TfrmSettings::pgOther);
  MessageBoxAnswerer answerer;
  // The host registers the file types and the dialog then reports it in an information box.
  d->btnRegisterFileTypes->click();
  EXPECT_EQ(FHost.Calls, QStringList({"register"}));
  EXPECT_EQ(answerer.Texts, QStringList({"File types registred..."}));
  EXPECT_EQ(answerer.Captions, QStringList({"Information"}));
}

TEST_F(SettingsDialogTest, ControlCharacterBoxesShowInThePreviewAtOnce) {
  auto d = Open();
  EXPECT_FALSE(d->prvwControlChars->ShowsSpaces());
  d->chkbxShowSpaces->click();
  d->chkbxShowEOL->click();
  EXPECT_TRUE(d->prvwControlChars->ShowsSpaces());
  EXPECT_FALSE(d->prvwControlChars->ShowsTabs());
  EXPECT_TRUE(d->prvwControlChars->eolVisibility());
  // The control character preview follows the boxes as soon as they are clicked, before Apply, and
  // holds 15 lines.
  EXPECT_EQ(d->prvwControlChars->lines(), 15);
}

TEST_F(SettingsDialogTest, EditCodeTemplatesShowsTheTemplatesPageAlone) {
  // In this mode the tree is disabled and collapsed, and only the templates page can be reached.
  auto d = Open(TfrmSettings::TemplatesOnly);
  EXPECT_EQ(d->windowTitle(), "Edit code templates");
  EXPECT_FALSE(d->trvwSettings->isEnabled());
  EXPECT_FALSE(d->trvwSettings->topLevelItem(0)->isExpanded());
  EXPECT_EQ(d->trvwSettings->currentItem()->text(0), "Code templates");
  EXPECT_EQ(d->CurrentPage(), TfrmSettings::pgTemplates);
}

TEST_F(SettingsDialogTest, TemplatesAreAddedEditedAndDeletedAndWrittenOnApply) {
  FCore.Templates.AddTemplate("cls", "Clear", "\tcall $00C3\r\n");
  const QString file = TemplatesFileName(ProgramFolder());
  auto d = Open(TfrmSettings::TemplatesOnly);
  TTemplatesPage* page = d->pgTemplatesPage;
  // With no template selected the code box shows this notice and is read-only, and Edit and Delete
  // are disabled.
  EXPECT_EQ(page->memCode->toPlainText(), "Can't display template\n(No templates selected)");
  EXPECT_TRUE(page->memCode->isReadOnly());
  EXPECT_FALSE(page->btnEdit->isEnabled());
  EXPECT_FALSE(page->btnDelete->isEnabled());

  // Blank fields are refused; the texts go in as typed.
  auto fill = [](const QString& name, const QString& description) {
    // Returned to DialogCloser, which runs it on the add or edit dialog: it types both fields and
    // presses OK.
    return [name, description](QDialog* dialog) {
      auto* add = qobject_cast<TfrmAddTemplate*>(dialog);
      ASSERT_TRUE(add);
      add->edtName->setText(name);
      add->edtDescription->setText(description);
      add->btnOK->click();
    };
  };
  // Three Oks for the three refusals below, then Yes for the delete confirmation at the end.
  MessageBoxAnswerer answerer({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Yes});
  for (const auto& [name, description] :
       {std::pair<QString, QString>{"  ", "x"}, {"beep", " "}, {"cls", "again"}}) {
    DialogCloser closer(fill(name, description));
    page->btnAdd->click();
  }
  EXPECT_EQ(answerer.Texts,
            QStringList({"You have to fill in a shortcut name!", "You have to fill in a description!",
                         "The entry 'cls' already exists!"}));
  // The refusals add nothing and leave Apply disabled.
  EXPECT_EQ(FCore.Templates.Count(), 1);
  EXPECT_FALSE(d->btnApply->isEnabled());
  {
    DialogCloser closer(fill(" beep", "Sound the beep"));
    page->btnAdd->click();
    EXPECT_EQ(closer.Titles, QStringList({"Add Code Template"}));
  }
  ASSERT_EQ(FCore.Templates.Count(), 2);
  // The new template goes after "cls" with its leading space kept, and becomes the selected one.
  EXPECT_EQ(FCore.Templates.GetTemplate(1).Name, " beep");
  EXPECT_EQ(page->lstvwTemplates->currentItem()->text(0), " beep");
  EXPECT_TRUE(page->memCode->toPlainText().isEmpty());
  EXPECT_FALSE(page->memCode->isReadOnly());
  // The code box writes straight into the core's templates, with line breaks turned into CRLF and
  // no break added at the end.
  page->memCode->setPlainText("\tcall $00C0\n|");
  EXPECT_EQ(FCore.Templates.GetTemplate(1).Code, "\tcall $00C0\r\n|");
  EXPECT_TRUE(d->btnApply->isEnabled());

  // Renaming keeps the code.
  {
    DialogCloser closer(fill("bp", "Beep"));
    page->btnEdit->click();
    EXPECT_EQ(closer.Titles, QStringList({"Edit Code Template"}));
  }
  EXPECT_EQ(FCore.Templates.GetTemplate(1).Name, "bp");
  EXPECT_EQ(FCore.Templates.GetTemplate(1).Code, "\tcall $00C0\r\n|");
  d->btnApply->click();
  // Each template is written as name, description, code and ".TEMPLATE END", each ending in CRLF;
  // a CRLF is added after code that lacks one, as with "bp".
  EXPECT_EQ(readFile(file), QByteArray("cls\r\nClear\r\n\tcall $00C3\r\n.TEMPLATE END\r\n"
                                       "bp\r\nBeep\r\n\tcall $00C0\r\n|\r\n.TEMPLATE END\r\n"));

  page->lstvwTemplates->selectAll();
  // Selecting more than one template shows a second notice and makes the box read-only again.
  EXPECT_EQ(page->memCode->toPlainText(), "Can't display template\n(More than one template selected)");
  EXPECT_TRUE(page->memCode->isReadOnly());
  page->btnDelete->click();
  // The confirmation gives the number of templates to be removed.
  EXPECT_EQ(answerer.Texts.last(), "Are you sure you want to remove these 2 entries?");
  EXPECT_EQ(FCore.Templates.Count(), 0);
  d->btnOK->click();
  // OK with no templates left removes the templates file rather than writing an empty one.
  EXPECT_FALSE(QFileInfo::exists(file)) << "no templates left: the file goes";
}

TEST_F(SettingsDialogTest, ApplyingInTheMainWindowRefontsAndRecoloursTheOpenEditors) {
  FCore.Settings.FirstRun = false;
  FCore.Settings.ShowTipsOnStartup = false;
  writeFile(ProgramPath("a.asm"), "; note\r\n");
  // The real main window takes the fake host's place here, so Apply reaches the editors it has
  // open.
  TfrmMain frame(FCore);
  frame.ProcessArguments = {"korvane"};
  TfrmEditChild* editor = frame.OpenFile(ProgramPath("a.asm"));
  ASSERT_TRUE(editor);
  TfrmSettings d(FCore, FCore.Templates, frame, TfrmSettings::AllPages, &frame);
  d.show();
  d.edtFontSize->setText("18");
  // setText does not emit textEdited, so the signal is sent by hand for the dialog to take up the
  // new size.
  Q_EMIT d.edtFontSize->textEdited("18");
  d.lstbxElements->setCurrentRow(ecComment);
  ClickCell(d.clrgrdColors, TColorGrid::IndexOf(0x008000), Qt::LeftButton);
  EXPECT_NE(editor->Lexer->font(tkComment).pointSize(), 18) << "nothing changes before Apply";
  d.btnApply->click();
  // After Apply the open editor's lexer has the new font size and the new comment colour, 0x008000
  // as QColor(0, 128, 0).
  EXPECT_EQ(editor->Lexer->font(tkComment).pointSize(), 18);
  EXPECT_EQ(editor->Lexer->color(tkComment), QColor(0, 128, 0));
  editor->SetModified(false);
}

TEST_F(SettingsDialogTest, HelpInTheMainWindowOpensTheSettingsPageAtTheTopic) {
  const QString built = testsupport::binDir() + "/help";
  // The built help collection is copied into the program folder, where the main window's help
  // viewer looks for it.
  QDir().mkpath(ProgramPath("help"));
  for (const QString& f : {QString("korvane.qhc"), QString("korvane.qch")})
    ASSERT_TRUE(QFile::copy(built + "/" + f, ProgramPath("help/" + f)));
  FCore.Settings.FirstRun = false;
  FCore.Settings.ShowTipsOnStartup = false;
  TfrmMain frame(FCore);
  frame.ProcessArguments = {"korvane"};
  TfrmSettings d(FCore, FCore.Templates, frame, TfrmSettings::AllPages, &frame);
  d.show();
  // Each page's Help opens the help window at settings.html with that page's anchor; the Other
  // page's anchor is "#general".
  for (const auto& [page, anchor] : {std::pair{TfrmSettings::pgOther, "settings.html#general"},
                                     std::pair{TfrmSettings::pgDefaultHeader, "settings.html#defaultheader"},
                                     std::pair{TfrmSettings::pgTemplates, "settings.html#codetemplates"}}) {
    Select(d, page);
    d.btnHelp->click();
    ASSERT_TRUE(frame.HelpWindow());
    EXPECT_TRUE(frame.HelpWindow()->CurrentPage().toString().endsWith(anchor))
        << frame.HelpWindow()->CurrentPage().toString().toStdString();
  }
}
