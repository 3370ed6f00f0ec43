/*
 * Edits a TPrintSettings held by reference. Fill copies the settings into the controls, and they
 * are written back only in accept. Margins are kept in millimetres but shown in the unit selected
 * in the combo, which is tracked in FShownUnits. Changing the unit rereads the fields in the old
 * unit and shows them again in the new one. Each header and footer has three text boxes, left,
 * center and right, with one text block per line. FillPart turns items into blocks, and StorePart
 * turns non-empty blocks back into items. The formatting tool bar acts on FActiveBox, which is
 * updated from application-wide focus changes. The colour and font pickers go through the
 * replaceable ChooseColor and ChooseFont.
 */
#include "ide/printing/FormPrintSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNFormat.h"

namespace korvane {

namespace {

// Index k here, in kMarginNames and in MarginFields refers to the same margin, so all three lists
// must keep the same order and kMarginCount entries.
const char* const kMarginCaptions[] = {"Left:",
                                       "Right:",
                                       "Top:",
                                       "Bottom:",
                                       "Gutter",
                                       "Header:",
                                       "Footer:",
                                       "HFInternalMargin:",
                                       "LeftHFTextIndent:",
                                       "RightHFTextIndent:"};
const char* const kMarginNames[] = {"edtLeft",
                                    "edtRight",
                                    "edtTop",
                                    "edtBottom",
                                    "edtGutter",
                                    "edtHeader",
                                    "edtFooter",
                                    "edtHFInternalMargin",
                                    "edtLeftHFTextIndent",
                                    "edtRightHFTextIndent"};
// The limit applies per field and is checked after conversion from the shown unit.
constexpr double kMaxMillimeters = 1000;

// Pointers into m, so the same list serves both for reading, as Fill does from a copy, and for
// writing, as ReadMargins does into FSettings.Margins.
std::array<double*, TfrmPrintSetup::kMarginCount> MarginFields(TPrintMargins& m) {
  return {&m.Left,
          &m.Right,
          &m.Top,
          &m.Bottom,
          &m.Gutter,
          &m.Header,
          &m.Footer,
          &m.HFInternalMargin,
          &m.LeftHFTextIndent,
          &m.RightHFTextIndent};
}

// Two decimals with the IDE's decimal comma; a point is read as well.
QString MarginText(double value) {
  return QString::number(value, 'f', 2).replace(u'.', kDecimalSeparator);
}
bool ParseMargin(QString text, double& value) {
  text = text.trimmed().replace(kDecimalSeparator, u'.');
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && value >= 0;
}

// The stored colour packs red in the low byte, then green, then blue: 0x0080FF is red 255, green
// 128, blue 0.
QColor FromWin(uint32_t c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
// This is the inverse of FromWin. Alpha is dropped.
uint32_t ToWin(const QColor& c) {
  return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

}  // namespace

TfrmPrintSetup::TfrmPrintSetup(TPrintSettings& settings, QWidget* parent)
    : QDialog(parent), FSettings(settings) {
  setObjectName(QStringLiteral("frmPrintSetup"));
  setWindowTitle(QStringLiteral("Page Setup"));
  setModal(true);
  // A cancelled colour dialog returns an invalid QColor, so color is left unchanged and false
  // tells the caller not to repaint the sample.
  ChooseColor = [this](uint32_t& color) {
    const QColor chosen = QColorDialog::getColor(FromWin(color), this);
    if (!chosen.isValid()) return false;
    color = ToWin(chosen);
    return true;
  };
  ChooseFont = [this](QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };
  auto* layout = new QVBoxLayout(this);
  pgctrlSetup = new QTabWidget(this);
  pgctrlSetup->setObjectName(QStringLiteral("pgctrlSetup"));
  // "&&" shows a literal ampersand instead of marking a mnemonic.
  pgctrlSetup->addTab(MakeMarginsPage(), QStringLiteral("Margins && Options"));
  pgctrlSetup->addTab(MakeHeaderFooterPage(), QStringLiteral("Header && Footer"));
  layout->addWidget(pgctrlSetup);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfrmPrintSetup::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmPrintSetup::reject);
  // Passing this as the context object disconnects the lambda when the dialog is destroyed, even
  // though the sender is the application.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
  Fill();
  // With no active box yet, this disables the tool bar until a header or footer box takes the
  // focus.
  FocusChanged(nullptr);
  adjustSize();
  // Fixing the size after adjustSize() keeps the natural size of both tabs.
  setFixedSize(size());
}

QWidget* TfrmPrintSetup::MakeMarginsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  auto* margins = new QFormLayout;
  cmbbxUnits = new QComboBox(page);
  cmbbxUnits->setObjectName(QStringLiteral("cmbbxUnits"));
  // The combo index is cast to TPrintUnits here, in Fill and in UnitsChanged, so item k must be
  // unit k.
  for (int k = 0; k < 4; ++k) cmbbxUnits->addItem(PrintUnitsName(TPrintUnits(k)));
  margins->addRow(QStringLiteral("Units:"), cmbbxUnits);
  for (int k = 0; k < kMarginCount; ++k) {
    edtMargins[size_t(k)] = new QLineEdit(page);
    edtMargins[size_t(k)]->setObjectName(QString::fromLatin1(kMarginNames[k]));
    edtMargins[size_t(k)]->setMaximumWidth(110);
    margins->addRow(QString::fromLatin1(kMarginCaptions[k]), edtMargins[size_t(k)]);
  }
  layout->addLayout(margins);
  auto* options = new QVBoxLayout;
  auto check = [page, options](const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    options->addWidget(box);
    return box;
  };
  chkbxMirrorMargins = check("chkbxMirrorMargins", QStringLiteral("Mirror margins"));
  chkbxLineNumbers = check("chkbxLineNumbers", QStringLiteral("Line numbers"));
  chkbxLineNumbersInMargin =
      check("chkbxLineNumbersInMargin", QStringLiteral("Print line numbers in margin"));
  chkbxSyntaxPrint = check("chkbxSyntaxPrint", QStringLiteral("Syntax print"));
  chkbxUseColors = check("chkbxUseColors", QStringLiteral("Use colors"));
  chkbxWrapLines = check("chkbxWrapLines", QStringLiteral("Wrap lines"));
  options->addStretch();
  layout->addLayout(options);
  // Connected only after the fields exist, because adding the first item changes the current index
  // and UnitsChanged would otherwise read fields that have not been created.
  connect(cmbbxUnits, &QComboBox::currentIndexChanged, this, &TfrmPrintSetup::UnitsChanged);
  return page;
}

QWidget* TfrmPrintSetup::MakeHeaderFooterPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  tlbrHeaderFooter = new QToolBar(page);
  tlbrHeaderFooter->setObjectName(QStringLiteral("tlbrHeaderFooter"));
  tlbrHeaderFooter->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each action inserts its fixed macro text at the caret of the active box. text is captured by
  // value, so every action keeps its own copy.
  auto macro = [this](const char* name, const QString& caption, const QString& text) {
    QAction* a = tlbrHeaderFooter->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, text] { InsertMacro(text); });
    return a;
  };
  actnPageNumber = macro("actnPageNumber", QStringLiteral("Page number"), QStringLiteral("$PAGENUM$"));
  actnPageCount = macro("actnPageCount", QStringLiteral("Num. pages"), QStringLiteral("$PAGECOUNT$"));
  actnTime = macro("actnTime", QStringLiteral("Time"), QStringLiteral("$TIME$"));
  actnDate = macro("actnDate", QStringLiteral("Date"), QStringLiteral("$DATE$"));
  actnTitle = macro("actnTitle", QStringLiteral("Title"), QStringLiteral("$TITLE$"));
  tlbrHeaderFooter->addSeparator();
  actnFont = tlbrHeaderFooter->addAction(QStringLiteral("Font"));
  actnFont->setObjectName(QStringLiteral("actnFont"));
  connect(actnFont, &QAction::triggered, this, [this] {
    if (!FActiveBox) return;
    QFont font = FActiveBox->textCursor().charFormat().font();
    // The dialog starts from the font at the caret, and on OK that font is applied to the whole
    // caret line.
    if (ChooseFont(font)) ChangeCaretLine([&font](QTextCharFormat& f) { f.setFont(font); });
  });
  // The new state is the opposite of the state at the caret, and it is applied to the whole line.
  // With the caret in bold text, Bold makes the entire line normal.
  auto toggle = [this](const char* name, const QString& caption, std::function<bool(const QFont&)> get,
                       std::function<void(QTextCharFormat&, bool)> set) {
    QAction* a = tlbrHeaderFooter->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, get, set] {
      if (!FActiveBox) return;
      const bool on = !get(FActiveBox->textCursor().charFormat().font());
      ChangeCaretLine([&](QTextCharFormat& f) { set(f, on); });
    });
    return a;
  };
  actnBold = toggle(
      "actnBold", QStringLiteral("Bold"), [](const QFont& f) { return f.bold(); },
      [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  actnItalic = toggle(
      "actnItalic", QStringLiteral("Italic"), [](const QFont& f) { return f.italic(); },
      [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  actnUnderline = toggle(
      "actnUnderline", QStringLiteral("Underline"), [](const QFont& f) { return f.underline(); },
      [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  layout->addWidget(tlbrHeaderFooter);
  // isHeader selects the "Line under" caption and the "Header" prefix used in object names.
  layout->addWidget(MakePart(QStringLiteral("Header"), Header, true));
  layout->addWidget(MakePart(QStringLiteral("Footer"), Footer, false));
  return page;
}

// Builds one group and composes object names from the prefix, such as "rchedtHeaderLeft",
// "chkbxFooterMirror" and "btnHeaderLineColor". Box index k is the alignment that FillPart and
// StorePart cast to and from TPrintAlignment.
QWidget* TfrmPrintSetup::MakePart(const QString& title, TPartControls& part, bool isHeader) {
  auto* group = new QGroupBox(title, this);
  const QString prefix = isHeader ? QStringLiteral("Header") : QStringLiteral("Footer");
  group->setObjectName(QStringLiteral("grpbx") + prefix);
  auto* layout = new QGridLayout(group);
  const QString captions[3] = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
  for (int k = 0; k < 3; ++k) {
    layout->addWidget(new QLabel(captions[k], group), 0, k);
    auto* box = new QTextEdit(group);
    box->setObjectName(QStringLiteral("rchedt") + prefix + captions[k]);
    // Pasted rich text arrives as plain text, so formatting comes only from the tool bar.
    box->setAcceptRichText(false);
    // Without wrapping, each visible line is one block, which is one header or footer line.
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setFixedHeight(64);
    layout->addWidget(box, 1, k);
    part.Boxes[size_t(k)] = box;
  }
  part.MirrorPosition = new QCheckBox(QStringLiteral("Mirror position"), group);
  part.MirrorPosition->setObjectName(QStringLiteral("chkbx") + prefix + QStringLiteral("Mirror"));
  layout->addWidget(part.MirrorPosition, 2, 0);
  auto* look = new QGroupBox(QStringLiteral("Appearance"), group);
  auto* lookLayout = new QHBoxLayout(look);
  part.Line = new QCheckBox(isHeader ? QStringLiteral("Line under") : QStringLiteral("Line above"), look);
  part.Line->setObjectName(QStringLiteral("chkbx") + prefix + QStringLiteral("Line"));
  part.Box = new QCheckBox(QStringLiteral("Box"), look);
  part.Box->setObjectName(QStringLiteral("chkbx") + prefix + QStringLiteral("Box"));
  part.Shadow = new QCheckBox(QStringLiteral("Shadow"), look);
  part.Shadow->setObjectName(QStringLiteral("chkbx") + prefix + QStringLiteral("Shadow"));
  lookLayout->addWidget(part.Line);
  lookLayout->addWidget(part.Box);
  lookLayout->addWidget(part.Shadow);
  auto colorButton = [this, look, lookLayout, prefix](const QString& caption, const QString& name,
                                                      QFrame*& sample, uint32_t& value) {
    auto* button = new QPushButton(caption, look);
    button->setObjectName(QStringLiteral("btn") + prefix + name);
    sample = new QFrame(look);
    sample->setObjectName(QStringLiteral("shp") + prefix + name);
    sample->setFixedSize(16, 16);
    sample->setFrameShape(QFrame::Box);
    // Without auto-fill, the Window colour set by ShowSample would not be painted.
    sample->setAutoFillBackground(true);
    lookLayout->addWidget(button);
    lookLayout->addWidget(sample);
    // value refers to a member of Header or Footer, which live as long as the dialog. The stored
    // colour therefore changes only when the picker succeeds, and the sample is repainted at the
    // same time.
    connect(button, &QPushButton::clicked, this, [this, sample, &value] {
      if (ChooseColor(value)) ShowSample(sample, value);
    });
    return button;
  };
  part.LineColor = colorButton(QStringLiteral("Line color"), QStringLiteral("LineColor"), part.LineSample,
                               part.LineColorValue);
  part.ShadowColor = colorButton(QStringLiteral("Shadow color"), QStringLiteral("ShadowColor"),
                                 part.ShadowSample, part.ShadowColorValue);
  layout->addWidget(look, 2, 1, 1, 2);
  return group;
}

void TfrmPrintSetup::ShowSample(QFrame* sample, uint32_t color) {
  QPalette pal = sample->palette();
  pal.setColor(QPalette::Window, FromWin(color));
  sample->setPalette(pal);
}

void TfrmPrintSetup::Fill() {
  const TPrintSettings& s = FSettings;
  // Must be set before ShowMargins, which converts into this unit.
  FShownUnits = s.Units;
  {
    // Blocking signals keeps UnitsChanged from rereading fields that still hold old text.
    const QSignalBlocker quiet(cmbbxUnits);
    cmbbxUnits->setCurrentIndex(int(s.Units));
  }
  std::array<double, kMarginCount> mm{};
  // The settings are copied because MarginFields needs a mutable reference.
  TPrintMargins margins = s.Margins;
  const auto fields = MarginFields(margins);
  for (int k = 0; k < kMarginCount; ++k) mm[size_t(k)] = *fields[size_t(k)];
  ShowMargins(mm);
  chkbxMirrorMargins->setChecked(s.Margins.Mirror);
  chkbxLineNumbers->setChecked(s.LineNumbers);
  chkbxLineNumbersInMargin->setChecked(s.LineNumbersInMargin);
  chkbxSyntaxPrint->setChecked(s.SyntaxPrint);
  chkbxUseColors->setChecked(s.UseColors);
  chkbxWrapLines->setChecked(s.WrapLines);
  FillPart(s.Header, Header);
  FillPart(s.Footer, Footer);
}

void TfrmPrintSetup::FillPart(const THeaderFooter& source, TPartControls& part) {
  for (int k = 0; k < 3; ++k) {
    QTextEdit* box = part.Boxes[size_t(k)];
    box->clear();
    box->document()->setDefaultFont(source.DefaultFont);
    // One line of the box for each line of the part, up to its last item of this alignment.
    int lines = 0;
    for (const THeaderFooterItem& item : source.Items)
      if (int(item.Alignment) == k) lines = std::max(lines, item.LineNumber);
    QTextCursor cursor(box->document());
    QTextCharFormat plain;
    plain.setFont(source.DefaultFont);
    for (int line = 1; line <= lines; ++line) {
      // A cleared document already has one block, so only the later lines insert a new one.
      if (line > 1) cursor.insertBlock();
      QTextCharFormat format = plain;
      QString text;
      for (const THeaderFooterItem& item : source.Items) {
        if (int(item.Alignment) != k || item.LineNumber != line) continue;
        format.setFont(item.Font);
        format.setForeground(FromWin(item.Color));
        text = item.Text;
      }
      // The block format also applies to empty lines, so text typed there later takes the line's
      // font.
      cursor.setBlockCharFormat(format);
      cursor.insertText(text, format);
    }
  }
  part.MirrorPosition->setChecked(source.MirrorPosition);
  part.Line->setChecked(source.LineUnderOrAbove);
  part.Box->setChecked(source.Box);
  part.Shadow->setChecked(source.Shadow);
  part.LineColorValue = source.LineColor;
  part.ShadowColorValue = source.ShadowColor;
  ShowSample(part.LineSample, source.LineColor);
  ShowSample(part.ShadowSample, source.ShadowColor);
}

void TfrmPrintSetup::StorePart(TPartControls& part, THeaderFooter& target) const {
  // Items are rebuilt from scratch, so deleted lines disappear from the settings.
  target.Items.clear();
  for (int k = 0; k < 3; ++k) {
    for (QTextBlock block = part.Boxes[size_t(k)]->document()->begin(); block.isValid();
         block = block.next()) {
      if (block.text().isEmpty()) continue;
      // The line's font and colour are those its text begins with.
      const QTextCharFormat format = block.begin().fragment().charFormat();
      THeaderFooterItem item;
      item.Text = block.text();
      // blockNumber() is 0-based and item lines are 1-based, matching the loop in FillPart.
      item.LineNumber = block.blockNumber() + 1;
      item.Alignment = TPrintAlignment(k);
      item.Font = format.font();
      // A foreground that was never set has no brush and is stored as 0.
      item.Color = format.foreground().style() == Qt::NoBrush ? 0 : ToWin(format.foreground().color());
      target.Items.push_back(item);
    }
  }
  target.MirrorPosition = part.MirrorPosition->isChecked();
  target.LineUnderOrAbove = part.Line->isChecked();
  target.Box = part.Box->isChecked();
  target.Shadow = part.Shadow->isChecked();
  target.LineColor = part.LineColorValue;
  target.ShadowColor = part.ShadowColorValue;
}

void TfrmPrintSetup::ShowMargins(const std::array<double, kMarginCount>& mm) {
  for (int k = 0; k < kMarginCount; ++k)
    edtMargins[size_t(k)]->setText(MarginText(FromMillimeters(mm[size_t(k)], FShownUnits)));
}

// Each field must parse as a number, be non-negative and convert to at most 1000 mm. The first
// failing field reports an error and stops the read. The later fields are not read.
bool TfrmPrintSetup::ReadMargins(std::array<double, kMarginCount>& mm, bool store) {
  const auto fields = MarginFields(FSettings.Margins);
  for (int k = 0; k < kMarginCount; ++k) {
    double value = 0;
    const bool ok = ParseMargin(edtMargins[size_t(k)]->text(), value) &&
                    ToMillimeters(value, FShownUnits) <= kMaxMillimeters;
    if (!ok) {
      ShowError(QStringLiteral("Invalid number!"), this);
      // The error can occur from accept while the header and footer tab is shown, so the margins
      // tab is brought forward first.
      pgctrlSetup->setCurrentIndex(0);
      activateWindow();
      edtMargins[size_t(k)]->setFocus();
      edtMargins[size_t(k)]->selectAll();
      return false;
    }
    mm[size_t(k)] = ToMillimeters(value, FShownUnits);
    // Only accept passes store as true. A unit change converts the values without touching the
    // settings.
    if (store) *fields[size_t(k)] = mm[size_t(k)];
  }
  return true;
}

// The fields still hold values in FShownUnits, and index is the new unit. If the read fails, the
// combo is reset under a signal blocker so this slot does not run again.
void TfrmPrintSetup::UnitsChanged(int index) {
  std::array<double, kMarginCount> mm{};
  if (!ReadMargins(mm, false)) {
    const QSignalBlocker quiet(cmbbxUnits);
    cmbbxUnits->setCurrentIndex(int(FShownUnits));
    return;
  }
  // Updated only after the read, because the fields must be parsed in the old unit.
  FShownUnits = TPrintUnits(index);
  ShowMargins(mm);
}

void TfrmPrintSetup::accept() {
  std::array<double, kMarginCount> mm{};
  FSettings.Units = FShownUnits;
  // On a margin error the dialog stays open and QDialog::accept is not reached.
  if (!ReadMargins(mm, true)) return;
  TPrintSettings& s = FSettings;
  s.Margins.Mirror = chkbxMirrorMargins->isChecked();
  s.LineNumbers = chkbxLineNumbers->isChecked();
  s.LineNumbersInMargin = chkbxLineNumbersInMargin->isChecked();
  s.SyntaxPrint = chkbxSyntaxPrint->isChecked();
  s.UseColors = chkbxUseColors->isChecked();
  s.WrapLines = chkbxWrapLines->isChecked();
  StorePart(Header, s.Header);
  StorePart(Footer, s.Footer);
  QDialog::accept();
}

void TfrmPrintSetup::FocusChanged(QWidget* now) {
  QTextEdit* box = nullptr;
  for (TPartControls* part : {&Header, &Footer})
    for (QTextEdit* b : part->Boxes)
      if (now && (now == b || b->isAncestorOf(now))) box = b;
  // The font and colour dialogs take the focus for a while: the box stays the tool bar's.
  if (!box && (!now || now->window() != this) && FActiveBox) return;
  FActiveBox = box;
  // The tool bar is usable only while a box is active.
  tlbrHeaderFooter->setEnabled(box != nullptr);
}

void TfrmPrintSetup::InsertMacro(const QString& macro) {
  if (!FActiveBox) return;
  FActiveBox->textCursor().insertText(macro);
  // Returns the focus to the box so typing continues there after the tool bar click.
  FActiveBox->setFocus();
}

// Merges the change into the characters and the block format of the whole caret line, and then
// into the caret's own format.
void TfrmPrintSetup::ChangeCaretLine(const std::function<void(QTextCharFormat&)>& change) {
  if (!FActiveBox) return;
  QTextCursor cursor = FActiveBox->textCursor();
  QTextCharFormat format = cursor.charFormat();
  change(format);
  // These two moves select the line from its first to its last character.
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(format);
  // The block format carries the change to an empty line, which has no characters to merge into.
  cursor.mergeBlockCharFormat(format);
  // New text typed on the line takes the same look.
  QTextCursor caret = FActiveBox->textCursor();
  caret.mergeCharFormat(format);
  FActiveBox->setTextCursor(caret);
  FActiveBox->setFocus();
}

}  // namespace korvane
