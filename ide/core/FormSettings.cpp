// The settings dialog's frame: the page tree, the working copy with its change flags, and
// what "&Apply", "&OK", "&Cancel", "&Default" and "&Help" do. The pages are built in
// FormSettingsPages.cpp.
#include "ide/core/FormSettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNException.h"
#include "ide/base/KVNServices.h"
#include "ide/core/ColorGrid.h"
#include "ide/core/MainWindowLook.h"
#include "ide/core/SettingsHost.h"
#include "ide/editor/SourcePreview.h"
#include "ide/editor/Templates.h"
#include "ide/editor/TemplatesPage.h"

namespace korvane {

// Compares only the upper-cased file name, so the folder and letter case don't matter.
// "/opt/bin/tasm" becomes "TASM" and passes, "tasm32.exe" passes, and "tasmx.exe" fails.
bool IsTasmFileName(const QString& path) {
  const QString name = QFileInfo(path).fileName().toUpper();
  // TASM's two names, and our own tasm, which has no extension here.
  return name == QLatin1String("TASM32.EXE") || name == QLatin1String("TASM.EXE") ||
         name == QLatin1String("TASM");
}

TfrmSettings::TfrmSettings(TKVNServices& services, TTemplates& templates, ISettingsHost& host, TMode mode,
                           QWidget* parent)
    : QDialog(parent), FServices(services), FTemplates(templates), FHost(host) {
  setObjectName(QStringLiteral("frmSettings"));
  setWindowTitle(mode == TemplatesOnly ? QStringLiteral("Edit code templates")
                                       : QStringLiteral("Preferences / Settings"));
  setModal(true);
  // The working copy: every field of the live settings and the eight colour records.
  FWork = services.Settings;
  FWorkColors = services.EditorColors;

  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  trvwSettings = new QTreeWidget(this);
  trvwSettings->setObjectName(QStringLiteral("trvwSettings"));
  trvwSettings->setHeaderHidden(true);
  trvwSettings->setFixedWidth(175);
  body->addWidget(trvwSettings);
  pgcntrlSettings = new QStackedWidget(this);
  pgcntrlSettings->setObjectName(QStringLiteral("pgcntrlSettings"));
  body->addWidget(pgcntrlSettings, 1);
  layout->addLayout(body, 1);

  // The pages go into the stack in this order. CurrentPage casts the stack's index straight to
  // TPage, so this order must match TPage's values.
  CreateChildWindowsPage();
  CreateSpritesPage();
  CreateOtherPage();
  CreateSyntaxPages();
  CreateEditorPage();
  CreateColorsPage();
  CreateHeaderAndTemplatePages();
  // Buttons are built before the tree because CreateTree sets the current node. That page switch
  // calls UpdateButtons, which needs btnApply and btnHelp.
  QHBoxLayout* buttons = CreateButtons();
  CreateTree(mode);
  layout->addLayout(buttons);

  FillControls();
  lstbxElements->setCurrentRow(0);
  // The flags and the templates page's mark are cleared only after filling, so nothing set during
  // setup counts as a user change and Apply opens greyed.
  FChanged = FEditorChanged = FColorsChanged = false;
  pgTemplatesPage->ClearChanged();
  UpdateButtons();
  resize(670, 450);
  // With a parent, the dialog is centred on the parent's top-level window.
  if (parent) move(parent->window()->geometry().center() - rect().center());
}

void TfrmSettings::CreateTree(TMode mode) {
  // Each node keeps its page index in Qt::UserRole. Group nodes get -1 and are left out of FNodes,
  // which maps a page to its node.
  auto node = [this](QTreeWidgetItem* parent, const QString& text, int page) {
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(trvwSettings, {text});
    item->setData(0, Qt::UserRole, page);
    if (page >= 0) FNodes[page] = item;
    return item;
  };
  QTreeWidgetItem* root = node(nullptr, QStringLiteral("[ Settings ]"), -1);
  QTreeWidgetItem* general = node(root, QStringLiteral("General"), -1);
  node(general, QStringLiteral("Child windows"), pgChildWindows);
  node(general, QStringLiteral("Sprites"), pgSprites);
  node(general, QStringLiteral("Other"), pgOther);
  QTreeWidgetItem* assembler = node(root, QStringLiteral("Assembler"), -1);
  node(assembler, QStringLiteral("Syntax"), pgSyntax);
  node(assembler, QStringLiteral("List file"), pgListFile);
  QTreeWidgetItem* editor = node(root, QStringLiteral("Editor"), -1);
  node(editor, QStringLiteral("General"), pgEditorGeneral);
  node(editor, QStringLiteral("Color"), pgColors);
  node(editor, QStringLiteral("Default header"), pgDefaultHeader);
  node(editor, QStringLiteral("Code templates"), pgTemplates);
  connect(trvwSettings, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { ShowNodePage(current); });
  if (mode == TemplatesOnly) {
    // Only the templates: the tree stays folded, greyed and out of reach.
    // (Without scrolling to the current node, which would unfold its parents.)
    trvwSettings->setAutoScroll(false);
    // Setting the current item fires ShowNodePage, so the stack shows the templates page even
    // though the tree is then disabled.
    trvwSettings->setCurrentItem(FNodes[pgTemplates]);
    trvwSettings->collapseAll();
    trvwSettings->setEnabled(false);
  } else {
    trvwSettings->expandAll();
    trvwSettings->setCurrentItem(FNodes[pgChildWindows]);
  }
}

QHBoxLayout* TfrmSettings::CreateButtons() {
  auto* buttons = new QHBoxLayout;
  // autoDefault is off, so no button becomes the default just by taking focus.
  auto button = [this, buttons](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnHelp = button("btnHelp", QStringLiteral("&Help"));
  buttons->addStretch();
  btnApply = button("btnApply", QStringLiteral("&Apply"));
  btnOK = button("btnOK", QStringLiteral("&OK"));
  btnCancel = button("btnCancel", QStringLiteral("&Cancel"));
  connect(btnHelp, &QPushButton::clicked, this, &TfrmSettings::ShowHelp);
  connect(btnApply, &QPushButton::clicked, this, &TfrmSettings::Apply);
  connect(btnOK, &QPushButton::clicked, this, &TfrmSettings::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::reject);
  return buttons;
}

void TfrmSettings::ShowNodePage(QTreeWidgetItem* node) {
  // Group nodes keep the page that shows.
  const int page = node ? node->data(0, Qt::UserRole).toInt() : -1;
  if (page >= 0) pgcntrlSettings->setCurrentIndex(page);
  UpdateButtons();
}

TfrmSettings::TPage TfrmSettings::CurrentPage() const {
  return TPage(pgcntrlSettings->currentIndex());
}

void TfrmSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // In templates-only mode the tree is disabled and cannot take focus, so focus stays where Qt
  // puts it.
  if (trvwSettings->isEnabled()) trvwSettings->setFocus();
}

// --- working copy ---

void TfrmSettings::AddChecks(QLayout* layout, std::initializer_list<TCheckDef> defs, TChange change) {
  // Each definition makes a checkbox on the layout's widget and stores it in the member its
  // pointer-to-member names. It then binds the box to its settings field with the given change
  // kind.
  for (const TCheckDef& d : defs) {
    auto* box = new QCheckBox(QString::fromUtf8(d.Caption), layout->parentWidget());
    box->setObjectName(QString::fromUtf8(d.Name));
    layout->addWidget(box);
    this->*d.Box = box;
    BindCheck(box, d.Field, change);
  }
}

void TfrmSettings::BindCheck(QCheckBox* box, bool TKVNSettings::*field, TChange change) {
  // A user toggle writes the field in FWork and marks the change. While FFilling is set the write
  // is skipped, so filling the controls changes nothing.
  connect(box, &QCheckBox::toggled, this, [this, field, change](bool on) {
    if (FFilling) return;
    FWork.*field = on;
    MarkChanged(change);
  });
  // The filler pushes the working value back into the box. FillControls runs all fillers, so every
  // bound control follows FWork.
  FFillers.push_back([this, box, field] { box->setChecked(FWork.*field); });
}

void TfrmSettings::BindCombo(QComboBox* box, int TKVNSettings::*field) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, field](int index) {
    // An index of -1, which a combo reports when it has no selection, is ignored.
    if (FFilling || index < 0) return;
    FWork.*field = index;
    MarkChanged(chGeneral);
  });
  // The stored index is clamped to the list. A value of 7 with three items shows item 2, and the
  // field itself is left as it was.
  FFillers.push_back([this, box, field] { box->setCurrentIndex(qBound(0, FWork.*field, box->count() - 1)); });
}

void TfrmSettings::BindRadios(QRadioButton* const (&buttons)[3], int TKVNSettings::*field) {
  for (int i = 0; i < 3; ++i)
    connect(buttons[i], &QRadioButton::toggled, this, [this, field, i](bool on) {
      // Switching buttons toggles one off and another on. Only the one turning on writes its
      // position, so the field changes once.
      if (FFilling || !on) return;
      FWork.*field = i;
      MarkChanged(chGeneral);
    });
  FFillers.push_back([this, &buttons, field] {
    for (int i = 0; i < 3; ++i) buttons[i]->setChecked(FWork.*field == i);
  });
}

void TfrmSettings::FillControls() {
  // FFilling is held across all fillers; LoadColorRecord then sets it again on its own.
  FFilling = true;
  for (const auto& fill : FFillers) fill();
  FFilling = false;
  LoadColorRecord();
  UpdatePreviews();
}

void TfrmSettings::MarkChanged(TChange change) {
  // Every change sets FChanged. Editor and colour changes also set their own flag, which Apply
  // uses to refresh the editors' font or colours.
  FChanged = true;
  if (change == chEditor) FEditorChanged = true;
  if (change == chColors) FColorsChanged = true;
  UpdatePreviews();
  UpdateButtons();
}

bool TfrmSettings::Changed() const {
  // The templates page tracks its own edits, so its flag counts alongside FChanged.
  return FChanged || pgTemplatesPage->Changed();
}

void TfrmSettings::UpdateButtons() {
  btnApply->setEnabled(Changed());
  // Pages without a help topic have nothing to show.
  const TPage page = CurrentPage();
  // These are the three pages ShowHelp has a topic for, so the two lists must stay in step.
  const bool help = page == pgOther || page == pgDefaultHeader || page == pgTemplates;
  btnHelp->setEnabled(help);
  btnHelp->setToolTip(help ? QString() : QStringLiteral("There is no help topic for this page"));
  // The list file's first box decides over the four below it.
  for (QCheckBox* box : {chkbxLabelTable, chkbxExpandMacros, chkbxPageBreak, chkbxOpenAfter})
    box->setEnabled(FWork.OutputListFile);
}

// --- the buttons ---

void TfrmSettings::Apply() {
  // StoreCode comes first so that the page's edits reach FTemplates before its Modified flag is
  // read below.
  pgTemplatesPage->StoreCode();
  // The recent search list is shared with the live settings, not copied back.
  const QStringList searches = FServices.Settings.RecentSearches;
  FServices.Settings = FWork;
  FServices.Settings.RecentSearches = searches;
  FServices.EditorColors = FWorkColors;
  // The host writes the window bounds into the live settings before they go to disk.
  FHost.StoreWindowBounds(FServices.Settings);
  SaveSettings(FServices.Settings, FServices.EditorColors, FServices.ProgramFolder);
  // Only a list that was changed is written: an unreadable file left alone stays as it was.
  if (FTemplates.Modified()) {
    try {
      FTemplates.SaveTemplates(TemplatesFileName(FServices.ProgramFolder));
    } catch (const EKVNException& e) {
      // A failed template save shows the error but does not stop the rest of Apply.
      ShowError(e.Message(), this);
    }
  }
  // Font and colours are reapplied only when their flag is set, while the tab strip is reapplied
  // on every apply.
  if (FEditorChanged) FHost.ApplyEditorFont();
  if (FColorsChanged) FHost.ApplyEditorColors();
  FHost.ApplyTabStrip();
  // The colours stay marked: a later apply recolours the editors again.
  FChanged = FEditorChanged = false;
  pgTemplatesPage->ClearChanged();
  UpdateButtons();
}

void TfrmSettings::accept() {
  // OK applies only when something changed, then closes.
  if (Changed()) Apply();
  QDialog::accept();
}

void TfrmSettings::reject() {
  // QDialog routes Escape and the close button through reject too, so the confirmation guards
  // every way of cancelling. Without changes the dialog closes at once.
  if (Changed() &&
      AskConfirmation(
          QStringLiteral("Are you sure you want to cancel? The changes you made will NOT be saved!"),
          QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
    return;
  QDialog::reject();
}

void TfrmSettings::RestoreEditorDefaults() {
  if (AskConfirmation(QStringLiteral("Are you sure you want to reset to the default 'editor' settings?"),
                      QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
    return;
  // Pending changes are applied first so they are not lost when the settings are reloaded.
  if (Changed()) Apply();
  DeleteSettingsSection(QStringLiteral("Editor"));
  LoadSettings(FServices.Settings, FServices.EditorColors, FServices.ProgramFolder);
  FWork = FServices.Settings;
  FWorkColors = FServices.EditorColors;
  FillControls();
  // All three flags are set so that the closing Apply saves the reloaded values and refreshes the
  // editors' font and colours.
  FChanged = FEditorChanged = FColorsChanged = true;
  Apply();
}

void TfrmSettings::ShowHelp() {
  switch (CurrentPage()) {
    case pgOther:
      FHost.ShowHelpTopic(QStringLiteral("General"));
      break;
    case pgDefaultHeader:
      FHost.ShowHelpTopic(QStringLiteral("Defaultheader"));
      break;
    case pgTemplates:
      FHost.ShowHelpTopic(QStringLiteral("CodeTemplates"));
      break;
    default:
      break;
  }
}

void TfrmSettings::RegisterFileTypes() {
  FHost.RegisterFileTypes();
  ShowInformation(QStringLiteral("File types registred..."), this);
}

void TfrmSettings::BrowseProjectDirectory() {
  QFileDialog dialog(this, QStringLiteral("Please select default directory for projects..."),
                     FWork.DefaultProjectLocation);
  dialog.setObjectName(QStringLiteral("dlgProjectDir"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString folder = dialog.selectedFiles().first();
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  // Trailing slashes were trimmed above, but a lone root is kept: "/home/u/proj//" becomes
  // "/home/u/proj", and "/" stays "/".
  FWork.DefaultProjectLocation = folder;
  edtProjectDir->setText(folder);
  MarkChanged(chGeneral);
}

void TfrmSettings::BrowseTASMLocation() {
  // No default extension: our tasm has none, and one added to a typed name would miss it.
  QFileDialog dialog(this, QStringLiteral("Select the TASM location..."),
                     QFileInfo(FWork.TASMLocation).absolutePath(),
                     QStringLiteral("tasm (tasm TASM);;TASM.EXE (TASM.EXE tasm.exe Tasm.exe);;"
                                    "TASM32.EXE (TASM32.EXE tasm32.exe Tasm32.exe)"));
  dialog.setObjectName(QStringLiteral("dlgTASM"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().first();
  // The check uses the file name alone, and a wrong pick leaves the location unchanged after the
  // error.
  if (!IsTasmFileName(chosen)) {
    ShowError(
        QStringLiteral("The selected file NEEDS to be TASM.EXE or TASM32.EXE... Location not changed..."),
        this);
    return;
  }
  FWork.TASMLocation = chosen;
  edtTASMLocation->setText(chosen);
  MarkChanged(chGeneral);
}

void TfrmSettings::BrowseEmulatorLocation() {
  // With no emulator set, browsing starts in the program folder; otherwise it starts in the folder
  // of the current one.
  const QString start = FWork.EmulatorLocation.isEmpty() ? FServices.ProgramFolder
                                                         : QFileInfo(FWork.EmulatorLocation).absolutePath();
  QFileDialog dialog(this, QStringLiteral("Select the emulator..."), start);
  dialog.setObjectName(QStringLiteral("dlgEmulator"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().first();
  // Only a file the system reports as executable is accepted.
  if (!QFileInfo(chosen).isExecutable()) {
    ShowError(QStringLiteral("The selected file is no program that can run... Location not changed..."),
              this);
    return;
  }
  FWork.EmulatorLocation = chosen;
  edtEmulatorLocation->setText(chosen);
  MarkChanged(chGeneral);
}

void TfrmSettings::PickFontColor(bool background) {
  // A reference to whichever field is being edited, so one path serves both.
  uint32_t& field = background ? FWork.FontBC : FWork.FontFC;
  const QColor chosen = QColorDialog::getColor(FromWinColor(field), this);
  // An invalid colour means the dialog was cancelled.
  if (!chosen.isValid()) return;
  // Packs the colour as 0x00BBGGRR: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
  field = uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
  MarkChanged(chColors);
}

// --- colour page ---

void TfrmSettings::LoadColorRecord() {
  const int n = lstbxElements->currentRow();
  // No selection, or a row beyond the records, leaves the controls as they are.
  if (n < 0 || n >= int(FWorkColors.size())) return;
  const TEditorColor& c = FWorkColors[size_t(n)];
  // StoreColorRecord returns while FFilling is set, so the setters below do not write back into
  // the record.
  FFilling = true;
  chkbxDefaultFG->setChecked(c.UseDefaultFG);
  chkbxDefaultBG->setChecked(c.UseDefaultBG);
  // Style is a bit set: 1 is bold, 2 italic, 4 underline and 8 strikeout.
  chkbxBold->setChecked(c.Style & 1);
  chkbxItalic->setChecked(c.Style & 2);
  chkbxUnderline->setChecked(c.Style & 4);
  chkbxStrikeout->setChecked(c.Style & 8);
  // A side without a colour of its own shows the editor's default colour.
  clrgrdColors->SetForegroundIndex(
      TColorGrid::IndexOf(c.Foreground == kColorNone ? FWork.FontFC : c.Foreground));
  clrgrdColors->SetBackgroundIndex(
      TColorGrid::IndexOf(c.Background == kColorNone ? FWork.FontBC : c.Background));
  // A side that uses the default colour cannot be picked in the grid.
  clrgrdColors->SetForegroundEnabled(!c.UseDefaultFG);
  clrgrdColors->SetBackgroundEnabled(!c.UseDefaultBG);
  FFilling = false;
}

void TfrmSettings::StoreColorRecord() {
  const int n = lstbxElements->currentRow();
  if (FFilling || n < 0 || n >= int(FWorkColors.size())) return;
  TEditorColor& c = FWorkColors[size_t(n)];
  c.UseDefaultFG = chkbxDefaultFG->isChecked();
  c.UseDefaultBG = chkbxDefaultBG->isChecked();
  // Bold and underline, for example, store 1 | 4 = 5.
  c.Style = uint8_t((chkbxBold->isChecked() ? 1 : 0) | (chkbxItalic->isChecked() ? 2 : 0) |
                    (chkbxUnderline->isChecked() ? 4 : 0) | (chkbxStrikeout->isChecked() ? 8 : 0));
  // A grid index below 0 leaves that side's stored colour as it was.
  if (clrgrdColors->ForegroundIndex() >= 0)
    c.Foreground = TColorGrid::kColors[size_t(clrgrdColors->ForegroundIndex())];
  if (clrgrdColors->BackgroundIndex() >= 0)
    c.Background = TColorGrid::kColors[size_t(clrgrdColors->BackgroundIndex())];
  clrgrdColors->SetForegroundEnabled(!c.UseDefaultFG);
  clrgrdColors->SetBackgroundEnabled(!c.UseDefaultBG);
  MarkChanged(chColors);
}

void TfrmSettings::UpdatePreviews() {
  prvwControlChars->ApplySettings(FWork, FWorkColors);
  prvwControlChars->SetControlChars(FWork.ShowSpaces, FWork.ShowTabs, FWork.ShowEOL);
  prvwColors->ApplySettings(FWork, FWorkColors);
  QFont font(FWork.FontName);
  // QFont needs a point size above zero, so a stored size of 0 or less previews at 1 point.
  font.setPointSize(qMax(1, FWork.FontSize));
  pnlFontPreview->setFont(font);
  // The font preview shows the editor's default foreground and background, given as colour names.
  pnlFontPreview->setStyleSheet(
      QStringLiteral("color: %1; background: %2;")
          .arg(FromWinColor(FWork.FontFC).name(), FromWinColor(FWork.FontBC).name()));
}

}  // namespace korvane
