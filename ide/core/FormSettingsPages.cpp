// The pages of the settings dialog: their controls and the setting each one edits.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/base/KVNTextFile.h"
#include "ide/core/ColorGrid.h"
#include "ide/core/FormSettings.h"
#include "ide/editor/SourcePreview.h"
#include "ide/editor/TemplatesPage.h"

namespace korvane {

namespace {

// Puts a titled group box at the end of the page's layout and returns a new vertical layout
// installed on that box. Callers reach the box itself through the layout's parentWidget() and
// parent their controls to it. The page must already have a layout, which NewPage gives it.
QVBoxLayout* Group(QWidget* page, const QString& title) {
  auto* box = new QGroupBox(title, page);
  page->layout()->addWidget(box);
  return new QVBoxLayout(box);
}

}  // namespace

// Appends a page with a bold title label to the stack and names it pg plus its number, e.g. pg6
// for pgColors. The assertion holds only when pages are added in TPage order, so that each page's
// stack index equals its enum value; a page created out of turn, or one skipped, breaks it.
QWidget* TfrmSettings::NewPage(TPage page, const QString& title) {
  auto* w = new QWidget(pgcntrlSettings);
  w->setObjectName(QStringLiteral("pg%1").arg(int(page)));
  auto* layout = new QVBoxLayout(w);
  auto* label = new QLabel(title, w);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  pgcntrlSettings->addWidget(w);
  Q_ASSERT(pgcntrlSettings->indexOf(w) == int(page));
  return w;
}

void TfrmSettings::CreateChildWindowsPage() {
  QWidget* page = NewPage(pgChildWindows, QStringLiteral("-= Child windows =-"));
  // Creates one radio button per caption inside a new group, in caption order, and names each one
  // after its index, e.g. rdbtnTabs0 to rdbtnTabs2. No more than three captions fit the array.
  auto radios = [page](QRadioButton*(&buttons)[3], const QString& title, const char* name,
                       std::initializer_list<const char*> captions) {
    QVBoxLayout* group = Group(page, title);
    int i = 0;
    for (const char* caption : captions) {
      buttons[i] = new QRadioButton(QString::fromUtf8(caption), group->parentWidget());
      buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
      group->addWidget(buttons[i++]);
    }
  };
  radios(rdbtnTabs, QStringLiteral("[ Child tabs ]"), "rdbtnTabs",
         {"Never show child tabs", "Show child tabs only when maximized", "Always show child tabs"});
  radios(rdbtnStyle, QStringLiteral("[ Style ]"), "rdbtnStyle",
         {"Show tabs as normal tabs", "Show tabs as buttons", "Show tabs as neat flat buttons"});
  // BindRadios receives the arrays just filled, so each button's place in the array is the place
  // of its caption in the lists above.
  BindRadios(rdbtnTabs, &TKVNSettings::ChildTabStyle);
  BindRadios(rdbtnStyle, &TKVNSettings::TabButtonStyle);

  QVBoxLayout* chars = Group(page, QStringLiteral("[ Control characters ]"));
  // Each entry creates a check box, stores it through its member pointer and binds it to its bool
  // field. No change kind is passed, so these boxes mark a general change.
  AddChecks(chars, {{&TfrmSettings::chkbxShowSpaces, "chkbxShowSpaces",
                     "Show all spaces in every file to identify where there are spaces in your source",
                     &TKVNSettings::ShowSpaces},
                    {&TfrmSettings::chkbxShowTabs, "chkbxShowTabs",
                     "Show all tabs in every file to identify where there are tabs in your source",
                     &TKVNSettings::ShowTabs},
                    {&TfrmSettings::chkbxShowEOL, "chkbxShowEOL",
                     "Show all end of line characters in every file to identify where the lines end",
                     &TKVNSettings::ShowEOL}});
  // The stretch factor 1 below gives the preview all the spare height of the page, and it keeps at
  // least 110 pixels.
  prvwControlChars = new TSourcePreview(page);
  prvwControlChars->setObjectName(QStringLiteral("prvwControlChars"));
  prvwControlChars->setMinimumHeight(110);
  // The cast holds because NewPage gives every page a QVBoxLayout; the box layout type is needed
  // for addWidget with a stretch factor.
  static_cast<QVBoxLayout*>(page->layout())->addWidget(prvwControlChars, 1);
}

void TfrmSettings::CreateSpritesPage() {
  QWidget* page = NewPage(pgSprites, QStringLiteral("-= Sprites =-"));
  QVBoxLayout* group = Group(page, QStringLiteral("Number systems"));
  // Adds a caption label with a combo box below it to the group. The order of the three items
  // fixes the index each number system gets in the box that is bound below.
  auto combo = [group](const char* name, const QString& caption) {
    group->addWidget(new QLabel(caption, group->parentWidget()));
    auto* box = new QComboBox(group->parentWidget());
    box->setObjectName(QString::fromUtf8(name));
    box->addItems(
        {QStringLiteral("Binar (2)"), QStringLiteral("Decimal (10)"), QStringLiteral("Hexadecimal (16)")});
    group->addWidget(box);
    return box;
  };
  cmbbxPatternSystem =
      combo("cmbbxPatternSystem", QStringLiteral("Preferred number system for sprite patterns:"));
  cmbbxColorSystem = combo("cmbbxColorSystem", QStringLiteral("Preferred number system for sprite colors:"));
  BindCombo(cmbbxPatternSystem, &TKVNSettings::SpritePatternNumberSystem);
  BindCombo(cmbbxColorSystem, &TKVNSettings::SpriteColorNumberSystem);
  // The stretch keeps the group at the top instead of spreading it over the page height.
  static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void TfrmSettings::CreateOtherPage() {
  QWidget* page = NewPage(pgOther, QStringLiteral("-= Other settings =-"));
  QVBoxLayout* files = Group(page, QStringLiteral("[ File locations ]"));
  // Adds a caption, then a read-only line edit and a "..." browse button on one row, named edt and
  // btnBrowse followed by the given name. The edits get no change handler here; the filler copies
  // the field into the edit each time the fillers run.
  auto location = [this, files](QLineEdit*& edit, QToolButton*& button, const char* name,
                                const QString& caption, QString TKVNSettings::*field) {
    files->addWidget(new QLabel(caption, files->parentWidget()));
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(files->parentWidget());
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
    edit->setReadOnly(true);
    button = new QToolButton(files->parentWidget());
    button->setObjectName(QStringLiteral("btnBrowse") + QLatin1String(name));
    button->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(button);
    files->addLayout(row);
    FFillers.push_back([this, edit, field] { edit->setText(FWork.*field); });
  };
  location(edtProjectDir, btnBrowseProjectDir, "ProjectDir", QStringLiteral("Default Project Directory:"),
           &TKVNSettings::DefaultProjectLocation);
  location(edtTASMLocation, btnBrowseTASM, "TASM", QStringLiteral("TASM Location:"),
           &TKVNSettings::TASMLocation);
  location(edtEmulatorLocation, btnBrowseEmulator, "Emulator", QStringLiteral("Emulator Location:"),
           &TKVNSettings::EmulatorLocation);
  // Unlike the other two locations, the emulator path may be typed or emptied; the placeholder
  // shows while it is empty.
  edtEmulatorLocation->setReadOnly(false);
  edtEmulatorLocation->setPlaceholderText(QStringLiteral("velmox beside Korvane, else on the PATH"));
  // textEdited is emitted only for the user's typing, not for the filler's setText, so unlike the
  // spin box below this needs no FFilling guard. Surrounding blanks are dropped, e.g. " x " is
  // stored as "x".
  connect(edtEmulatorLocation, &QLineEdit::textEdited, this, [this](const QString& text) {
    FWork.EmulatorLocation = text.trimmed();
    MarkChanged(chGeneral);
  });
  connect(btnBrowseProjectDir, &QToolButton::clicked, this, &TfrmSettings::BrowseProjectDirectory);
  connect(btnBrowseTASM, &QToolButton::clicked, this, &TfrmSettings::BrowseTASMLocation);
  connect(btnBrowseEmulator, &QToolButton::clicked, this, &TfrmSettings::BrowseEmulatorLocation);

  QVBoxLayout* misc = Group(page, QStringLiteral("[ Miscellaneous ]"));
  AddChecks(
      misc,
      {{&TfrmSettings::chkbxAutoSave, "chkbxAutoSave", "Automatically save modified files on compile / build",
        &TKVNSettings::AutoSaveFilesOnCompile},
       {&TfrmSettings::chkbxAutoHeader, "chkbxAutoHeader",
        "Automatically insert default header at top of new files", &TKVNSettings::AutoInsertDefaultHeader},
       {&TfrmSettings::chkbxShowTips, "chkbxShowTips", "Show 'Did you know' dialog on startup",
        &TKVNSettings::ShowTipsOnStartup}});
  auto* reopen = new QHBoxLayout;
  reopen->addWidget(new QLabel(QStringLiteral("Number of files to list at 'Reopen':"), misc->parentWidget()));
  spnReopen = new QSpinBox(misc->parentWidget());
  spnReopen->setObjectName(QStringLiteral("spnReopen"));
  // Both reopen lists together must fit the 36 numbers of the menu.
  spnReopen->setRange(1, 18);
  reopen->addWidget(spnReopen);
  reopen->addStretch();
  misc->addLayout(reopen);
  // valueChanged also fires when the filler sets the value, so FFilling keeps a refill from
  // marking the dialog changed.
  connect(spnReopen, &QSpinBox::valueChanged, this, [this](int value) {
    if (FFilling) return;
    FWork.MaxReopenFiles = value;
    MarkChanged(chGeneral);
  });
  FFillers.push_back([this] { spnReopen->setValue(FWork.MaxReopenFiles); });
  // The button sits directly on the page below the group and binds no setting.
  btnRegisterFileTypes = new QPushButton(QStringLiteral("Register file types"), page);
  btnRegisterFileTypes->setObjectName(QStringLiteral("btnRegisterFileTypes"));
  connect(btnRegisterFileTypes, &QPushButton::clicked, this, &TfrmSettings::RegisterFileTypes);
  page->layout()->addWidget(btnRegisterFileTypes);
  static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

// Builds two pages in a row, pgSyntax then pgListFile, which are adjacent in TPage. Swapping the
// two halves would break the order check in NewPage.
void TfrmSettings::CreateSyntaxPages() {
  QWidget* syntax = NewPage(pgSyntax, QStringLiteral("-= Source syntax =-"));
  QVBoxLayout* group = Group(syntax, QStringLiteral("[ Syntax ]"));
  // The & in each caption marks the letter used as the keyboard mnemonic.
  AddChecks(group,
            {{&TfrmSettings::chkbxIgnoreCase, "chkbxIgnoreCase", "Ig&nore case in labels...",
              &TKVNSettings::IgnoreCaseInLabels},
             {&TfrmSettings::chkbxIndirection, "chkbxIndirection",
              "C&heck for apparent illegal use of indirection...", &TKVNSettings::Inderection},
             {&TfrmSettings::chkbxUnusedArguments, "chkbxUnusedArguments",
              "Chec&k for unused data in arguments...", &TKVNSettings::UnusedArgumentData},
             {&TfrmSettings::chkbxDuplicateLabels, "chkbxDuplicateLabels", "Check &for duplicate labels...",
              &TKVNSettings::DuplicateLabels},
             {&TfrmSettings::chkbxNonUnary, "chkbxNonUnary",
              "Check fo&r non-unary operators at start of expression...", &TKVNSettings::NonUnaryOperators}});
  static_cast<QVBoxLayout*>(syntax->layout())->addStretch();

  QWidget* list = NewPage(pgListFile, QStringLiteral("-= List file (format) =-"));
  QVBoxLayout* listGroup = Group(list, QStringLiteral("[ List File ]"));
  AddChecks(listGroup, {{&TfrmSettings::chkbxOutputList, "chkbxOutputList",
                         "&Output listing file of object file...", &TKVNSettings::OutputListFile},
                        {&TfrmSettings::chkbxLabelTable, "chkbxLabelTable",
                         "&Include label table in listing file...", &TKVNSettings::IncludeLabelTable},
                        {&TfrmSettings::chkbxExpandMacros, "chkbxExpandMacros", "&Expand source macro's...",
                         &TKVNSettings::ExpandSourceMacros},
                        {&TfrmSettings::chkbxPageBreak, "chkbxPageBreak",
                         "&Page break and format listing file for printing...", &TKVNSettings::PageBreak},
                        {&TfrmSettings::chkbxOpenAfter, "chkbxOpenAfter",
                         "&Open listing file after assembly...", &TKVNSettings::OpenAfterCompile}});
  // The four that depend on the first sit indented below it.
  for (QCheckBox* box : {chkbxLabelTable, chkbxExpandMacros, chkbxPageBreak, chkbxOpenAfter})
    box->setContentsMargins(20, 0, 0, 0);
  static_cast<QVBoxLayout*>(list->layout())->addStretch();
}

// Besides the font group, the auto-indent box is bound with chEditor, so toggling it marks an
// editor change rather than a general one.
void TfrmSettings::CreateEditorPage() {
  QWidget* page = NewPage(pgEditorGeneral, QStringLiteral("-= Source file editor =-"));
  CreateFontGroup(page);
  AddChecks(
      page->layout(),
      {{&TfrmSettings::chkbxAutoIndent, "chkbxAutoIndent", "Use auto indent", &TKVNSettings::AutoIndent}},
      chEditor);

  auto* bottom = new QHBoxLayout;
  auto* colors = new QGroupBox(QStringLiteral("Default font color"), page);
  auto* colorsLayout = new QHBoxLayout(colors);
  btnFontFC = new QPushButton(QStringLiteral("Foreground"), colors);
  btnFontFC->setObjectName(QStringLiteral("btnFontFC"));
  btnFontBC = new QPushButton(QStringLiteral("Background"), colors);
  btnFontBC->setObjectName(QStringLiteral("btnFontBC"));
  colorsLayout->addWidget(btnFontFC);
  colorsLayout->addWidget(btnFontBC);
  // PickFontColor takes whether the background is picked: false for the foreground button, true
  // for the background one.
  connect(btnFontFC, &QPushButton::clicked, this, [this] { PickFontColor(false); });
  connect(btnFontBC, &QPushButton::clicked, this, [this] { PickFontColor(true); });
  bottom->addWidget(colors);
  bottom->addStretch();
  btnDefault = new QPushButton(QStringLiteral("&Default"), page);
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  // With auto-default, this button would become the default whenever it had focus, and Enter would
  // then restore the defaults.
  btnDefault->setAutoDefault(false);
  connect(btnDefault, &QPushButton::clicked, this, &TfrmSettings::RestoreEditorDefaults);
  bottom->addWidget(btnDefault, 0, Qt::AlignBottom);
  static_cast<QVBoxLayout*>(page->layout())->addLayout(bottom);
}

// The name and size edits sit above their lists in a two-column grid, and the preview spans both
// columns in the row below.
void TfrmSettings::CreateFontGroup(QWidget* page) {
  auto* group = new QGroupBox(QStringLiteral("Font"), page);
  auto* grid = new QGridLayout(group);
  edtFontName = new QLineEdit(group);
  edtFontName->setObjectName(QStringLiteral("edtFontName"));
  lstbxFonts = new QListWidget(group);
  lstbxFonts->setObjectName(QStringLiteral("lstbxFonts"));
  lstbxFonts->setToolTip(QStringLiteral("Hold Shift to see each font in its own face"));
  // The filter is installed before any key can reach the list. The FillFontList call below fills
  // the list once, in the list's own font.
  lstbxFonts->installEventFilter(this);
  FillFontList(false);
  edtFontSize = new QLineEdit(group);
  edtFontSize->setObjectName(QStringLiteral("edtFontSize"));
  // The validator keeps typed sizes between 1 and 999, but an empty or partial entry still reaches
  // the handler below.
  edtFontSize->setValidator(new QIntValidator(1, 999, edtFontSize));
  lstbxSizes = new QListWidget(group);
  lstbxSizes->setObjectName(QStringLiteral("lstbxSizes"));
  for (int size : {1, 2, 4, 6, 8, 10, 12, 14, 18, 20, 24, 28, 32, 40, 48, 64, 72})
    lstbxSizes->addItem(QString::number(size));
  lstbxSizes->setFixedWidth(60);
  edtFontSize->setFixedWidth(60);
  pnlFontPreview = new QLabel(QStringLiteral("AaBbCcXxYyZz"), group);
  pnlFontPreview->setObjectName(QStringLiteral("pnlFontPreview"));
  pnlFontPreview->setAlignment(Qt::AlignCenter);
  pnlFontPreview->setFrameShape(QFrame::StyledPanel);
  pnlFontPreview->setMinimumHeight(48);
  grid->addWidget(edtFontName, 0, 0);
  grid->addWidget(lstbxFonts, 1, 0);
  grid->addWidget(edtFontSize, 0, 1);
  grid->addWidget(lstbxSizes, 1, 1);
  grid->addWidget(pnlFontPreview, 2, 0, 1, 2);
  page->layout()->addWidget(group);

  // The name and size fields and their lists follow each other.
  connect(edtFontName, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The search ignores case because MatchFixedString is given without case sensitivity, so
    // typing "mono" selects an entry "Mono". The typed text is stored as the name whether or not
    // any entry matches.
    const QList<QListWidgetItem*> found = lstbxFonts->findItems(text, Qt::MatchFixedString);
    if (!found.isEmpty()) lstbxFonts->setCurrentItem(found.first());
    FWork.FontName = text;
    MarkChanged(chEditor);
  });
  connect(lstbxFonts, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    // Returns while filling, when the selection is cleared (empty text), or when the entry already
    // names the working font, so the filler's own selection marks nothing.
    if (FFilling || text.isEmpty() || text == FWork.FontName) return;
    edtFontName->setText(text);
    FWork.FontName = text;
    MarkChanged(chEditor);
  });
  connect(edtFontSize, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Text that is not a positive number, such as an emptied field, leaves the size unchanged. A
    // typed size does not move the size list's selection.
    bool ok = false;
    const int size = text.toInt(&ok);
    if (!ok || size <= 0) return;
    FWork.FontSize = size;
    MarkChanged(chEditor);
  });
  connect(lstbxSizes, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    // List entries always parse, e.g. "12". When the entry equals the working size, as after the
    // filler selects it, nothing is marked.
    if (FFilling || text.isEmpty() || text.toInt() == FWork.FontSize) return;
    edtFontSize->setText(text);
    FWork.FontSize = text.toInt();
    MarkChanged(chEditor);
  });
  // The filler sets the edits with setText, which emits no textEdited, and selects the matching
  // list entries. Names match ignoring case and sizes match exactly; a size missing from the list,
  // e.g. 11, or an unknown font leaves that list with no current item.
  FFillers.push_back([this] {
    edtFontName->setText(FWork.FontName);
    const QList<QListWidgetItem*> name = lstbxFonts->findItems(FWork.FontName, Qt::MatchFixedString);
    lstbxFonts->setCurrentItem(name.isEmpty() ? nullptr : name.first());
    edtFontSize->setText(QString::number(FWork.FontSize));
    const QList<QListWidgetItem*> size =
        lstbxSizes->findItems(QString::number(FWork.FontSize), Qt::MatchExactly);
    lstbxSizes->setCurrentItem(size.isEmpty() ? nullptr : size.first());
  });
}

// The list is filled only on the first call, while it is empty. Later calls just switch every
// entry between its own family's font and the list's font.
void TfrmSettings::FillFontList(bool ownFonts) {
  if (lstbxFonts->count() == 0) {
    // Fixed-pitch fonts first: they are the ones source code wants.
    QStringList fixed, other;
    // Fixed-pitch families come first, and each half keeps the order that
    // QFontDatabase::families() gives.
    for (const QString& family : QFontDatabase::families())
      (QFontDatabase::isFixedPitch(family) ? fixed : other) << family;
    lstbxFonts->addItems(fixed + other);
  }
  for (int i = 0; i < lstbxFonts->count(); ++i) {
    QListWidgetItem* item = lstbxFonts->item(i);
    // QFont(name) asks for that family at the default size, so each entry previews its own face.
    item->setFont(ownFonts ? QFont(item->text()) : lstbxFonts->font());
  }
}

// A Shift press switches to the entries' own faces and the release switches back. Auto-repeated
// presses from a held Shift are ignored, so the list is not redone on each repeat. The event is
// always passed on, so the list still gets its keys.
bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
  // Shift held in the font list shows every name in its own font.
  if (watched == lstbxFonts && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat())
    FillFontList(event->type() == QEvent::KeyPress);
  // Losing focus restores the plain font, because the Shift release may then go to another widget.
  if (watched == lstbxFonts && event->type() == QEvent::FocusOut) FillFontList(false);
  return QDialog::eventFilter(watched, event);
}

// The element list's currentRowChanged carries the new row, which Qt drops because LoadColorRecord
// takes no argument. The colour grid and the six style boxes stand in one row, with the preview
// below taking the spare height.
void TfrmSettings::CreateColorsPage() {
  QWidget* page = NewPage(pgColors, QStringLiteral("-= Syntax highlighting =-"));
  auto* row = new QHBoxLayout;
  lstbxElements = new QListWidget(page);
  lstbxElements->setObjectName(QStringLiteral("lstbxElements"));
  lstbxElements->addItems({QStringLiteral("Binary Number"), QStringLiteral("Comment"),
                           QStringLiteral("Decimal Number"), QStringLiteral("Default Text"),
                           QStringLiteral("Definitions"), QStringLiteral("Hexadecimal Number"),
                           QStringLiteral("Keywords"), QStringLiteral("String")});
  lstbxElements->setFixedWidth(150);
  row->addWidget(lstbxElements);
  clrgrdColors = new TColorGrid(page);
  // AlignTop keeps the grid at its own size at the top of the row.
  row->addWidget(clrgrdColors, 0, Qt::AlignTop);
  auto* boxes = new QVBoxLayout;
  // Each box is added to the column right of the grid, in creation order.
  auto check = [page, boxes](const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromUtf8(name));
    boxes->addWidget(box);
    return box;
  };
  chkbxDefaultFG = check("chkbxDefaultFG", QStringLiteral("Default Foreground"));
  chkbxDefaultBG = check("chkbxDefaultBG", QStringLiteral("Default Background"));
  chkbxBold = check("chkbxBold", QStringLiteral("Bold"));
  chkbxItalic = check("chkbxItalic", QStringLiteral("Italic"));
  chkbxUnderline = check("chkbxUnderline", QStringLiteral("Underline"));
  chkbxStrikeout = check("chkbxStrikeout", QStringLiteral("Strikeout"));
  boxes->addStretch();
  row->addLayout(boxes);
  static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
  prvwColors = new TSourcePreview(page);
  prvwColors->setObjectName(QStringLiteral("prvwColors"));
  static_cast<QVBoxLayout*>(page->layout())->addWidget(prvwColors, 1);

  // Choosing an element only shows its record; a change of any control writes it back.
  connect(lstbxElements, &QListWidget::currentRowChanged, this, &TfrmSettings::LoadColorRecord);
  // toggled fires on every change of state, whether made by the user or by code, and each one
  // calls StoreColorRecord.
  for (QCheckBox* box :
       {chkbxDefaultFG, chkbxDefaultBG, chkbxBold, chkbxItalic, chkbxUnderline, chkbxStrikeout})
    connect(box, &QCheckBox::toggled, this, &TfrmSettings::StoreColorRecord);
  connect(clrgrdColors, &TColorGrid::ColorPicked, this, &TfrmSettings::StoreColorRecord);
}

// The header page holds a fixed-font text editor without line wrapping. The templates page after
// it comes from its own class.
void TfrmSettings::CreateHeaderAndTemplatePages() {
  QWidget* header = NewPage(pgDefaultHeader, QStringLiteral("-= Default header =-"));
  memDefaultHeader = new QPlainTextEdit(header);
  memDefaultHeader->setObjectName(QStringLiteral("memDefaultHeader"));
  memDefaultHeader->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memDefaultHeader->setLineWrapMode(QPlainTextEdit::NoWrap);
  header->layout()->addWidget(memDefaultHeader);
  header->layout()->addWidget(new QLabel(
      QStringLiteral("Insert a vertical bar (|) to indicate the cursor position after inserting..."),
      header));
  // setPlainText in the filler also emits textChanged, hence the FFilling guard.
  connect(memDefaultHeader, &QPlainTextEdit::textChanged, this, [this] {
    if (FFilling) return;
    // Kept as the settings keep it: CR LF after every line.
    QString text;
    // Every line gets CR LF, the last one too: "a\nb" is stored as "a\r\nb\r\n", and an empty
    // editor as a single CR LF.
    for (const QString& line : memDefaultHeader->toPlainText().split(u'\n'))
      text += line + QStringLiteral("\r\n");
    FWork.DefaultHeader = text;
    MarkChanged(chGeneral);
  });
  FFillers.push_back([this] {
    QStringList lines = SplitTextLines(FWork.DefaultHeader);
    memDefaultHeader->setPlainText(lines.join(u'\n'));
  });

  // The templates page is a widget of its own, added without NewPage and so without a title label.
  // It must be the ninth page added (index pgTemplates), as the assertion checks, and its
  // ChangedState signal updates the buttons.
  pgTemplatesPage = new TTemplatesPage(FTemplates, pgcntrlSettings);
  pgcntrlSettings->addWidget(pgTemplatesPage);
  Q_ASSERT(pgcntrlSettings->indexOf(pgTemplatesPage) == int(pgTemplates));
  connect(pgTemplatesPage, &TTemplatesPage::ChangedState, this, &TfrmSettings::UpdateButtons);
}

}  // namespace korvane
