#pragma once
// "Preferences / Settings": the settings and the editor colours edited on a working copy,
// one page per group of settings, chosen in a tree. "&Apply" and "&OK" copy the working
// copy back, save it and apply it to the open windows; "&Cancel" leaves everything as it
// was (after asking, when something was changed).
#include <QDialog>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ide/base/KVNSettings.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvane {

class ISettingsHost;
class TColorGrid;
class TSourcePreview;
class TTemplates;
class TTemplatesPage;
struct TKVNServices;

// Whether a chosen file may serve as the assembler: TASM.EXE, TASM32.EXE or our tasm.
bool IsTasmFileName(const QString& path);

class TfrmSettings : public QDialog {
  Q_OBJECT
 public:
  enum TMode { AllPages, TemplatesOnly };
  enum TPage {
    pgChildWindows,
    pgSprites,
    pgOther,
    pgSyntax,
    pgListFile,
    pgEditorGeneral,
    pgColors,
    pgDefaultHeader,
    pgTemplates,
    pgCount
  };

  TfrmSettings(TKVNServices& services, TTemplates& templates, ISettingsHost& host, TMode mode,
               QWidget* parent = nullptr);

  QTreeWidget* trvwSettings = nullptr;
  QStackedWidget* pgcntrlSettings = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Child windows
  QRadioButton* rdbtnTabs[3] = {};   // never, only when maximised, always
  QRadioButton* rdbtnStyle[3] = {};  // tabs, buttons, flat buttons
  QCheckBox* chkbxShowSpaces = nullptr;
  QCheckBox* chkbxShowTabs = nullptr;
  QCheckBox* chkbxShowEOL = nullptr;
  TSourcePreview* prvwControlChars = nullptr;
  // Sprites
  QComboBox* cmbbxPatternSystem = nullptr;
  QComboBox* cmbbxColorSystem = nullptr;
  // Other
  QLineEdit* edtProjectDir = nullptr;
  QToolButton* btnBrowseProjectDir = nullptr;
  QLineEdit* edtTASMLocation = nullptr;
  QToolButton* btnBrowseTASM = nullptr;
  QLineEdit* edtEmulatorLocation = nullptr;  // may be emptied: velmox beside the IDE, else on the PATH
  QToolButton* btnBrowseEmulator = nullptr;
  QCheckBox* chkbxAutoSave = nullptr;
  QCheckBox* chkbxAutoHeader = nullptr;
  QCheckBox* chkbxShowTips = nullptr;
  QSpinBox* spnReopen = nullptr;
  QPushButton* btnRegisterFileTypes = nullptr;
  // Syntax
  QCheckBox* chkbxIgnoreCase = nullptr;
  QCheckBox* chkbxIndirection = nullptr;
  QCheckBox* chkbxUnusedArguments = nullptr;
  QCheckBox* chkbxDuplicateLabels = nullptr;
  QCheckBox* chkbxNonUnary = nullptr;
  // List file
  QCheckBox* chkbxOutputList = nullptr;
  QCheckBox* chkbxLabelTable = nullptr;
  QCheckBox* chkbxExpandMacros = nullptr;
  QCheckBox* chkbxPageBreak = nullptr;
  QCheckBox* chkbxOpenAfter = nullptr;
  // Editor general
  QLineEdit* edtFontName = nullptr;
  QListWidget* lstbxFonts = nullptr;
  QLineEdit* edtFontSize = nullptr;
  QListWidget* lstbxSizes = nullptr;
  QLabel* pnlFontPreview = nullptr;
  QCheckBox* chkbxAutoIndent = nullptr;
  QPushButton* btnFontFC = nullptr;
  QPushButton* btnFontBC = nullptr;
  QPushButton* btnDefault = nullptr;
  // Syntax colours
  QListWidget* lstbxElements = nullptr;
  TColorGrid* clrgrdColors = nullptr;
  QCheckBox* chkbxDefaultFG = nullptr;
  QCheckBox* chkbxDefaultBG = nullptr;
  QCheckBox* chkbxBold = nullptr;
  QCheckBox* chkbxItalic = nullptr;
  QCheckBox* chkbxUnderline = nullptr;
  QCheckBox* chkbxStrikeout = nullptr;
  TSourcePreview* prvwColors = nullptr;
  // Default header and code templates
  QPlainTextEdit* memDefaultHeader = nullptr;
  TTemplatesPage* pgTemplatesPage = nullptr;

  const TKVNSettings& WorkSettings() const { return FWork; }
  const TEditorColors& WorkColors() const { return FWorkColors; }
  bool Changed() const;
  bool EditorChanged() const { return FEditorChanged; }
  bool ColorsChanged() const { return FColorsChanged; }

  TPage CurrentPage() const;
  QTreeWidgetItem* PageNode(TPage page) const { return FNodes[page]; }

  // The buttons' work.
  void Apply();
  void RestoreEditorDefaults();
  void ShowHelp();
  void RegisterFileTypes();
  void BrowseProjectDirectory();
  void BrowseTASMLocation();
  void BrowseEmulatorLocation();
  void PickFontColor(bool background);

  void accept() override;
  // Asks first when something was changed; "No" keeps the dialog open.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum TChange { chGeneral, chEditor, chColors };

  void CreateTree(TMode mode);
  QHBoxLayout* CreateButtons();
  QWidget* NewPage(TPage page, const QString& title);
  void CreateChildWindowsPage();
  void CreateSpritesPage();
  void CreateOtherPage();
  void CreateSyntaxPages();
  void CreateEditorPage();
  void CreateFontGroup(QWidget* page);
  void CreateColorsPage();
  void CreateHeaderAndTemplatePages();

  // A control bound to a field of the working copy: its changes go there (and mark what
  // changed), and FillControls sets it from there.
  struct TCheckDef {
    QCheckBox* TfrmSettings::*Box;
    const char* Name;
    const char* Caption;
    bool TKVNSettings::*Field;
  };
  void AddChecks(QLayout* layout, std::initializer_list<TCheckDef> defs, TChange change = chGeneral);
  void BindCheck(QCheckBox* box, bool TKVNSettings::*field, TChange change);
  void BindCombo(QComboBox* box, int TKVNSettings::*field);
  void BindRadios(QRadioButton* const (&buttons)[3], int TKVNSettings::*field);
  void FillControls();
  void MarkChanged(TChange change);
  void UpdateButtons();
  void UpdatePreviews();
  void ShowNodePage(QTreeWidgetItem* node);
  // The colour page: the selected element's record into the controls, and back.
  void LoadColorRecord();
  void StoreColorRecord();
  void FillFontList(bool ownFonts);

  TKVNServices& FServices;
  TTemplates& FTemplates;
  ISettingsHost& FHost;
  TKVNSettings FWork;
  TEditorColors FWorkColors;
  bool FChanged = false;
  bool FEditorChanged = false;
  bool FColorsChanged = false;
  bool FFilling = false;
  std::vector<std::function<void()>> FFillers;
  QTreeWidgetItem* FNodes[pgCount] = {};
};

}  // namespace korvane
