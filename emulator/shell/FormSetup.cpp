/*
 * Builds the setup dialog from three lists of option ids. Each id becomes a labelled drop-down
 * that is filled with its choices, set to its current choice and stored in FCombos at the id's
 * index. The "Controls" page also adds a grid of TKeyCaptureButton for the two emulated sticks.
 * Options() reads the controls back over a copy of the starting options, so anything not shown is
 * kept. OK and Apply both pass that result to the host, and Cancel only closes. The key map is set
 * up before any page is built, because each capture button keeps a reference to it.
 */
#include "emulator/shell/FormSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "emulator/machine/KeyTranslation.h"

namespace velmox {

namespace {

using I = TOptionId;

// The order of each list is the order its options appear on the page, filled down one column
// before the next starts.
const std::vector<TOptionId> kEmulatorPage = {
    I::EmulationSpeed,
    I::MSXFamily,
    I::RamSize,
    I::InterruptRate,
    I::BiosCharset,
    I::MonitorType,
    I::SoundOutputMode,
    I::SoundMixerVolume,
    I::SoundSampleRate,
    I::SoundAdlibVolume,
    I::PerformanceIndicator,
    I::EmulationHotkeys,
    I::KeypadHotkeys,
    I::WhenLoading,
    I::AutosaveOptions,
    I::GameSize,
    I::Gamezoom,
    I::BootLogo,
    I::BootDelays,
    I::DiskDelays,
    I::RepairStartup,
    I::DefaultDrives,
    I::ArchiveDsk,
    I::PrinterRedirection,
    I::DateFormat,
};
const std::vector<TOptionId> kDebugPage = {
    I::IllegalIO, I::HideUnusedWin, I::Editor, I::DatazoneFormat, I::DatazoneEnd, I::DebugFont, I::Arrange,
};
const std::vector<TOptionId> kControlsPage = {I::KeyTranslation, I::KeyRepeatRate, I::JoystickA,
                                              I::JoystickB};

// Options that need a word beside them: those that change nothing here, and how some act.
const char* OptionHint(TOptionId id) {
  // A non-null hint becomes the drop-down's tooltip; options not listed here get none.
  switch (id) {
    case I::RepairStartup:
      return "This version patches no ROM routines for a faster start; the choice is kept.";
    case I::DefaultDrives:
      return "Takes effect at the next reset.";
    case I::ArchiveDsk:
      return "A written image goes back into the archive it came from, in that archive's format.";
    case I::SoundAdlibVolume:
      return "There is no FM sound card to drive here: the Adlib mode plays through the digital "
             "output, so this setting changes nothing; the choice is kept.";
    case I::BootLogo:
      return "This version shows no boot logo; the choice is kept.";
    case I::DateFormat:
      return "Nothing in this version shows dates; the choice is kept.";
    default:
      return nullptr;
  }
}

// Names of the 11 x 8 matrix positions.
const char* const kKeyNames[11][8] = {
    {"0", "1", "2", "3", "4", "5", "6", "7"},
    {"8", "9", "-", "=", "\\", "[", "]", ";"},
    {"'", "`", ",", ".", "/", "Extra key", "A", "B"},
    {"C", "D", "E", "F", "G", "H", "I", "J"},
    {"K", "L", "M", "N", "O", "P", "Q", "R"},
    {"S", "T", "U", "V", "W", "X", "Y", "Z"},
    {"Shift", "Ctrl", "Graph", "Caps", "Code", "F1", "F2", "F3"},
    {"F4", "F5", "Esc", "Tab", "Stop", "BS", "Select", "Return"},
    {"Space", "Home", "Ins", "Del", "Left", "Up", "Down", "Right"},
    {"Keypad *", "Keypad +", "Keypad /", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4"},
    {"Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad -", "Keypad ,", "Keypad ."},
};

}  // namespace

// Codes keep the matrix row in the high four bits and the column in the low three: 0x65 is row 6,
// column 5, "F1". Codes that fail ValidStickKeyCode show "?" instead of indexing the table.
QString MSXKeyName(uint8_t code) {
  if (!ValidStickKeyCode(code)) return "?";
  return kKeyNames[code >> 4][code & 7];
}

// ---------------------------------------------------------------------------------------------

TKeyCaptureButton::TKeyCaptureButton(const THostKeyMap& keys, QWidget* parent)
    : QPushButton(parent), FKeys(keys) {
  setToolTip("Click, then press the key");
  // A click only arms the button; the next key press while it has focus sets the code.
  connect(this, &QPushButton::clicked, this, [this] {
    FListening = true;
    setText("press a key...");
  });
}

// Setting a code also ends listening, so a captured or restored code shows its name again.
void TKeyCaptureButton::SetCode(uint8_t code) {
  FCode = code;
  FListening = false;
  setText(MSXKeyName(code));
}

void TKeyCaptureButton::keyPressEvent(QKeyEvent* event) {
  if (!FListening) {
    QPushButton::keyPressEvent(event);
    return;
  }
  // The keypad flag lets the map tell keypad keys apart from main keys that share a Qt key code.
  const TMSXKey key = FKeys.Map(event->key(), event->modifiers() & Qt::KeypadModifier);
  // Keys without a place of their own in the matrix (F6-F10 add SHIFT) cannot steer a stick.
  if (key == TMSXKey::None || KeyAddsShift(key)) return;
  // An ignored key returns above, so the button keeps listening until a usable key arrives or
  // focus is lost.
  SetCode(uint8_t(key));
}

void TKeyCaptureButton::focusOutEvent(QFocusEvent* event) {
  // Leaving the button while listening puts back the previous code and its name, so a capture
  // cancelled by clicking elsewhere changes nothing.
  if (FListening) SetCode(FCode);
  QPushButton::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------

TfrmSetup::TfrmSetup(const TVelmoxOptions& options, ISetupHost& host, int page, QWidget* parent)
    : QDialog(parent), FOptions(options), FHost(host) {
  setObjectName("frmSetup");
  setWindowTitle("Velmox Setup");
  // The map follows the key translation chosen when the dialog opened, resolved against the host's
  // country; changing that drop-down here does not remap the capture buttons.
  FKeys.SetCountry(ResolveCountry(TKeyCountry(options.Choice(I::KeyTranslation)), HostKeyCountry()));
  tabsPages = new QTabWidget(this);
  tabsPages->addTab(OptionPage(kEmulatorPage, 2), "Emulator");
  tabsPages->addTab(OptionPage(kDebugPage, 1), "Debug");
  tabsPages->addTab(ControlsPage(), "Controls");
  // Page numbers out of range land on the first or last page.
  tabsPages->setCurrentIndex(std::clamp(page, 0, 2));

  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  btnApply = buttons->button(QDialogButtonBox::Apply);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSetup::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmSetup::reject);
  // Apply hands over the options without closing; the dialog stays open with its controls as they
  // are.
  connect(btnApply, &QPushButton::clicked, this, [this] { FHost.ApplySetup(Options()); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabsPages);
  layout->addWidget(buttons);
}

QWidget* TfrmSetup::OptionPage(const std::vector<TOptionId>& ids, int columns) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Rows round up so every id fits: the 25 emulator options in 2 columns give 13 rows, and the 7
  // debug options in 1 column give 7.
  const int rows = int((ids.size() + size_t(columns) - 1) / size_t(columns));
  for (size_t i = 0; i < ids.size(); ++i) {
    const TOptionId id = ids[i];
    auto* combo = new QComboBox(page);
    // The title serves as the combo's object name and, below, as its label's text.
    combo->setObjectName(QString::fromUtf8(OptionTitle(id).data(), int(OptionTitle(id).size())));
    for (int c = 0; c < OptionChoiceCount(id); ++c)
      combo->addItem(QString::fromStdString(DisplayChoice(OptionChoice(id, c), false)));
    if (id == I::PrinterRedirection) {
      // There is no parallel port to print to here.
      auto* model = qobject_cast<QStandardItemModel*>(combo->model());
      // The first three choices are greyed out but stay in the list, so setCurrentIndex below can
      // still show a stored choice among them; the option needs at least three choices.
      for (int c = 0; c < 3; ++c) {
        model->item(c)->setEnabled(false);
        model->item(c)->setToolTip("No parallel port on this system");
      }
    }
    // Stored choice indices are used directly as combo indices, so the items must be added in
    // OptionChoice's order, as the loop above does.
    combo->setCurrentIndex(FOptions.Choice(id));
    if (const char* hint = OptionHint(id)) combo->setToolTip(hint);
    auto* label = new QLabel(combo->objectName(), page);
    label->setBuddy(combo);
    // Filling is column-major: with 13 rows, the 14th option (i = 13) goes to row 0 of the second
    // column pair, grid columns 2 and 3.
    const int row = int(i) % rows, column = int(i) / rows;
    grid->addWidget(label, row, column * 2);
    grid->addWidget(combo, row, column * 2 + 1);
    // Only ids placed on a page get a combo; the others stay null, which Options() relies on to
    // skip them.
    FCombos[size_t(id)] = combo;
  }
  // A stretch row below the last option keeps the options at the top of the page.
  grid->setRowStretch(rows, 1);
  return page;
}

QWidget* TfrmSetup::ControlsPage() {
  // The controls options come first as a one-column page, and the key grid is added below them in
  // the same layout.
  QWidget* page = OptionPage(kControlsPage, 1);
  auto* grid = static_cast<QGridLayout*>(page->layout());
  // Starting one row past the options leaves a blank row between the options and the key grid.
  const int top = int(kControlsPage.size()) + 1;
  // OptionPage put its stretch on this row; clearing it lets the stretch move below the key grid.
  grid->setRowStretch(int(kControlsPage.size()), 0);
  // "Keyboard$Up$Down$Left$Right$Button A$Button B$": the list's title and its six keys.
  const QStringList parts = QString(kJoystickKeyList).split('$', Qt::SkipEmptyParts);
  // parts[0] is the title and parts[1] to parts[6] are the key names used below, so the list must
  // yield all seven parts.
  auto* title = new QLabel("<b>" + parts[0] + "</b>", page);
  grid->addWidget(title, top, 0);
  grid->addWidget(new QLabel("Emulated stick A (KEYB_1)", page), top + 1, 1);
  grid->addWidget(new QLabel("Emulated stick B (KEYB_2)", page), top + 1, 2);
  for (int k = 0; k < 6; ++k) {
    grid->addWidget(new QLabel(parts[k + 1], page), top + 2 + k, 0);
    for (int stick = 0; stick < 2; ++stick) {
      auto* button = new TKeyCaptureButton(FKeys, page);
      button->setObjectName(QString("btnKey%1_%2").arg(stick + 1).arg(k));
      // Each button starts at the stick's stored code for that key, so an untouched button hands
      // back the same code.
      button->SetCode(FOptions.StickKeys(stick)[size_t(k)]);
      grid->addWidget(button, top + 2 + k, 1 + stick);
      FKeyButtons[size_t(stick)][size_t(k)] = button;
    }
  }
  // Rows top to top + 7 hold the title, the column headings and the six keys; the stretch goes
  // under them.
  grid->setRowStretch(top + 8, 1);
  return page;
}

TVelmoxOptions TfrmSetup::Options() const {
  // Starting from the stored options keeps window values and every option that has no drop-down.
  TVelmoxOptions options = FOptions;
  for (int i = 0; i < kOptionCount; ++i)
    if (FCombos[size_t(i)]) options.SetChoice(TOptionId(i), FCombos[size_t(i)]->currentIndex());
  for (int stick = 0; stick < 2; ++stick) {
    TStickKeyCodes codes{};
    // All twelve buttons exist from construction on, so each stick gets a full set of six codes.
    for (int k = 0; k < 6; ++k) codes[size_t(k)] = FKeyButtons[size_t(stick)][size_t(k)]->Code();
    options.SetStickKeys(stick, codes);
  }
  return options;
}

void TfrmSetup::accept() {
  // The options are handed over before the dialog closes, so the host acts on them while the
  // dialog still exists.
  FHost.ApplySetup(Options());
  QDialog::accept();
}

}  // namespace velmox
