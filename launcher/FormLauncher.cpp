/*
 * Builds the launcher window and keeps it in step with one TLauncherState. The constructor builds
 * every control, loads Launcher.ini into the state, and then copies the state into the controls
 * with ShowSlot and ShowOptions. User actions write into the state through the signal lambdas, and
 * the slot is then shown again. Signals are blocked while the state is copied back, so the refill
 * does not write into the state a second time. Option controls are tied to TLauncherOptions fields
 * by member pointers kept in FOptionLists and FOptionBoxes. Settings are saved on START !! and
 * when the window closes.
 */
#include "launcher/FormLauncher.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

#include "launcher/ClickLabel.h"
#include "launcher/KestrelCommand.h"

namespace launcher {

namespace {
// Width of the right-hand column, which holds the mapper, mode, scan or clock list. It is used
// both as the grid column's minimum and as each list's fixed width.
constexpr int kRightColumnWidth = 180;

QPushButton* SmallButton(const QString& text, const QString& name, int width) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setFixedWidth(width);
  button->setAutoDefault(false);
  return button;
}

QComboBox* FixedList(const QString& name, const QStringList& entries) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  list->addItems(entries);
  return list;
}
}  // namespace

TfrmLauncher::TfrmLauncher(const QString& workingFolder, QWidget* parent) : QWidget(parent) {
  // An empty argument falls back to the current folder. The path is made absolute so the ini path
  // and the emulator's working folder do not depend on later changes of the current folder.
  FWorkingFolder = QDir(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder).absolutePath();
  FIniPath = QDir(FWorkingFolder).filePath(kIniName);
  FDialogFolder = FWorkingFolder;
  // Controls must exist before loading and showing, because ShowSlot and ShowOptions write into
  // FSlotLists, FMapperLists and the option lists that BuildWindow fills.
  BuildWindow();
  // The result is not checked: ReadLauncherIni itself adds empty entries when the file is missing,
  // unrecognised or incomplete.
  LoadLauncherIni(FIniPath, FState);
  for (int slot = 0; slot < kSlotCount; ++slot) ShowSlot(slot);
  ShowOptions();
}

QString TfrmLauncher::CommandLine() const {
  return BuildCommandLine(FState);
}

void TfrmLauncher::BuildWindow() {
  setObjectName("frmLauncher");
  setWindowTitle("  Kestrel  v0.32");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(BuildSlotRows());
  layout->addWidget(BuildOptions());
  layout->addWidget(BuildCredits());
  // With SetMinimumSize the window cannot shrink below what its layout needs. It starts 720 wide
  // and exactly as tall as its content.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  resize(720, sizeHint().height());
}

QWidget* TfrmLauncher::BuildSlotRows() {
  auto* box = new QGroupBox;
  box->setObjectName("fraMedia");
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(5, kRightColumnWidth);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QString& name = SlotListName(slot);
    auto* label = new QLabel(SlotLabel(slot));
    label->setObjectName("lbl" + name);
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setEditable(true);
    // NoInsert keeps typed text out of the list. The text reaches the state only through
    // editTextChanged and SetText, which leaves ItemIndex at -1 when the text matches no entry.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(28);
    list->setMaxVisibleItems(16);
    label->setBuddy(list);
    FSlotLists[slot] = list;
    auto* browse = SmallButton("...", "btnBrowse" + name, 32);
    browse->setToolTip("Choose a file for " + SlotLabel(slot));
    auto* eject = SmallButton("Eject", "btnEject" + name, 56);
    auto* remove = SmallButton("X", "btnRemove" + name, 28);
    remove->setToolTip("Remove the chosen entry from the list");
    grid->addWidget(label, slot, 0);
    grid->addWidget(list, slot, 1);
    grid->addWidget(browse, slot, 2);
    grid->addWidget(eject, slot, 3);
    grid->addWidget(remove, slot, 4);

    // Each keystroke updates the slot's Text and ItemIndex. The list is not refilled here, so the
    // edit field keeps its cursor while typing.
    connect(list, &QComboBox::editTextChanged, this,
            [this, slot](const QString& text) { FState.SetText(slot, text); });
    // activated fires only on a user choice, not on setCurrentIndex in ShowSlot. Choosing
    // therefore takes the entry's text and, for a cartridge, the mapper stored with the entry, and
    // then refreshes the row.
    connect(list, &QComboBox::activated, this, [this, slot](int index) {
      FState.ChooseEntry(slot, index);
      ShowSlot(slot);
    });
    connect(browse, &QPushButton::clicked, this, [this, slot] { BrowseClick(slot); });
    connect(eject, &QPushButton::clicked, this, [this, slot] {
      FState.Eject(slot);
      ShowSlot(slot);
    });
    // The first history entry cannot be removed (see RemoveEntry). After a removal the row shows
    // the first entry.
    connect(remove, &QPushButton::clicked, this, [this, slot] {
      FState.RemoveEntry(slot);
      ShowSlot(slot);
    });

    QComboBox* right = nullptr;
    // The right-hand list depends on the row: a mapper list for each cartridge, the colour mode on
    // Disk A, the scan mode on Disk B and the CPU clock on the last row.
    if (IsCartridge(slot)) {
      right = FixedList(slot == slotCartA ? "TYPE1" : "TYPE2", MapperTypes());
      right->setToolTip("Mapper type of the cartridge");
      // FMapperLists has two places and is indexed by slot, so the cartridge slot numbers must be
      // 0 and 1.
      FMapperLists[slot] = right;
      // ChooseMapper also rewrites the type line of the current entry, so the choice is saved with
      // that file.
      connect(right, &QComboBox::activated, this,
              [this, slot](int index) { FState.ChooseMapper(slot, index); });
    } else if (slot == slotDiskA) {
      right = AddOptionList("MODE", ColourModes(), &TLauncherOptions::Mode);
    } else if (slot == slotDiskB) {
      right = AddOptionList("SCAN", ScanModes(), &TLauncherOptions::Scan);
    } else {
      right = AddOptionList("CLK", ClockNames(), &TLauncherOptions::Clk);
    }
    right->setFixedWidth(kRightColumnWidth);
    grid->addWidget(right, slot, 5);
  }
  return box;
}

QComboBox* TfrmLauncher::AddOptionList(const QString& name, const QStringList& entries,
                                       int TLauncherOptions::*field) {
  QComboBox* list = FixedList(name, entries);
  // Recorded so that ShowOptions can copy each field back into its list after loading.
  FOptionLists.emplace_back(list, field);
  connect(list, &QComboBox::currentIndexChanged, this, [this, field](int index) {
    // An index of -1, which a cleared list reports, is ignored so the option keeps its value.
    if (index >= 0) FState.Options.*field = index;
  });
  return list;
}

QCheckBox* TfrmLauncher::AddOptionBox(const QString& name, const QString& label,
                                      bool TLauncherOptions::*field, QWidget* parent, QWidget** labelOut) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  auto* text = new TClickLabel(label, parent);
  text->setObjectName("lbl" + name);
  FOptionBoxes.emplace_back(box, field);
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) { FState.Options.*field = on; });
  // Clicking the text toggles the box, which emits toggled and so also updates the option.
  connect(text, &TClickLabel::clicked, box, &QCheckBox::toggle);
  // The caller gets the label to place in its own layout; labelOut may be null.
  if (labelOut) *labelOut = text;
  return box;
}

QWidget* TfrmLauncher::BuildOptions() {
  auto* area = new QWidget;
  auto* row = new QHBoxLayout(area);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);

  auto* left = new QGridLayout;
  left->setHorizontalSpacing(4);
  left->setVerticalSpacing(6);
  auto* model = new QLabel("Type");
  model->setObjectName("lblVER");
  QComboBox* ver = AddOptionList("VER", ModelNames(), &TLauncherOptions::Ver);
  model->setBuddy(ver);
  auto* modelRow = new QHBoxLayout;
  modelRow->setSpacing(8);
  modelRow->addWidget(model);
  modelRow->addWidget(ver, 1);
  left->addLayout(modelRow, 0, 0, 1, 4);

  struct TBoxRow {
    const char* Name;
    const char* Label;
    bool TLauncherOptions::*Field;
  };
  const TBoxRow boxes[] = {{"SKIP", "Frame Skip", &TLauncherOptions::Skip},
                           {"SCC", "SCC", &TLauncherOptions::SCC},
                           {"FM", "FM-PAC", &TLauncherOptions::FM},
                           {"WAV_REC", "Write Sound", &TLauncherOptions::WavRec},
                           {"ADJUST", "Reset Adjustment", &TLauncherOptions::Adjust}};
  int i = 0;
  for (const TBoxRow& b : boxes) {
    QWidget* label = nullptr;
    QCheckBox* box = AddOptionBox(b.Name, b.Label, b.Field, area, &label);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(4);
    pair->addWidget(box);
    pair->addWidget(label);
    pair->addStretch(1);
    // The five boxes fill two columns under the model row: i = 0 and 1 go on row 1, 2 and 3 on row
    // 2, and 4 on row 3 in column 0.
    left->addLayout(pair, 1 + i / 2, i % 2);
    ++i;
  }
  // Kept for its place in the settings string; the emulator option it stood for is gone.
  QWidget* vdptLabel = nullptr;
  // This box is still registered, so ShowOptions sets it from the loaded field. Neither the box
  // nor its label is put in any layout, and both are hidden below.
  QCheckBox* vdpt = AddOptionBox("VDPT", "VDP Timing", &TLauncherOptions::VDPT, this, &vdptLabel);
  vdpt->hide();
  vdptLabel->hide();
  row->addLayout(left);

  FJoystickFrame = new QGroupBox("      JoyStick ");
  FJoystickFrame->setObjectName("fraJoystick");
  auto* joy = new QHBoxLayout(FJoystickFrame);
  joy->setSpacing(6);
  auto* button = new QLabel("Button");
  button->setObjectName("lblButton");
  joy->addWidget(button);
  for (auto [name, field] :
       {std::pair{"JOY_A", &TLauncherOptions::JoyA}, {"JOY_B", &TLauncherOptions::JoyB}}) {
    QComboBox* list = AddOptionList(name, JoyButtons(), field);
    list->setMinimumWidth(52);
    joy->addWidget(list);
  }
  // The box sits on the frame's border, in the room the title leaves for it.
  FJoystickBox = AddOptionBox("JOYSTICK", QString(), &TLauncherOptions::Joystick, FJoystickFrame, nullptr);
  FJoystickBox->setToolTip("Map joystick buttons");
  // AddOptionBox created a label named lblJOYSTICK with empty text. It is hidden because the box
  // sits on the frame's title instead.
  FJoystickFrame->findChild<QLabel*>("lblJOYSTICK")->hide();
  // The title's rectangle moves when the frame is resized, shown or restyled, so the box is placed
  // again on each of those events.
  FJoystickFrame->installEventFilter(this);
  auto* joyColumn = new QVBoxLayout;
  joyColumn->addWidget(FJoystickFrame);
  joyColumn->addStretch(1);
  row->addLayout(joyColumn);
  row->addStretch(1);

  FStartButton = new QPushButton("START !!");
  FStartButton->setObjectName("btnStart");
  QFont font = FStartButton->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.4);
  FStartButton->setFont(font);
  FStartButton->setMinimumSize(140, 64);
  FStartButton->setDefault(true);
  connect(FStartButton, &QPushButton::clicked, this, &TfrmLauncher::StartEmulator);
  row->addWidget(FStartButton, 0, Qt::AlignVCenter);
  return area;
}

QWidget* TfrmLauncher::BuildCredits() {
  auto* frame = new QFrame;
  frame->setObjectName("fraCredits");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  auto* lines = new QVBoxLayout(frame);
  lines->setContentsMargins(8, 6, 8, 6);
  lines->setSpacing(2);
  const QString texts[] = {
      "Kestrel: MSX, MSX2 and MSX2+ emulation with SCC and FM-PAC sound, disks and tapes.",
      "Pick the media and options above, then START !! runs Kestrel.exe from the working folder."};
  int n = 1;
  for (const QString& text : texts) {
    auto* label = new QLabel(text);
    label->setObjectName("lblCredit" + QString::number(n++));
    label->setAlignment(Qt::AlignCenter);
    lines->addWidget(label);
  }
  return frame;
}

bool TfrmLauncher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FJoystickFrame && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                    event->type() == QEvent::StyleChange))
    PlaceJoystickBox();
  // The event is not consumed; the frame still handles it.
  return QWidget::eventFilter(watched, event);
}

void TfrmLauncher::PlaceJoystickBox() {
  QStyleOptionGroupBox option;
  // The style option is filled from the frame and its title, so the style reports where it draws
  // the title for this frame.
  option.initFrom(FJoystickFrame);
  option.text = FJoystickFrame->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  option.textAlignment = FJoystickFrame->alignment();
  const QRect title = FJoystickFrame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                              QStyle::SC_GroupBoxLabel, FJoystickFrame);
  const QSize size = FJoystickBox->sizeHint();
  // The box sits 2 pixels inside the title's left edge, centred on the title's middle line and one
  // pixel lower. For example, a title from y = 0 to 15 (centre 7) and a box 13 high give y = 7 - 6
  // + 1 = 2.
  FJoystickBox->setGeometry(title.left() + 2, title.center().y() - size.height() / 2 + 1, size.width(),
                            size.height());
  // Raised so it stays above the frame's other children.
  FJoystickBox->raise();
}

void TfrmLauncher::BrowseClick(int slot) {
  QFileDialog dialog(this, "Choose a file for " + SlotLabel(slot), FDialogFolder);
  dialog.setObjectName("dlgOpen");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancel, or no selection, leaves the state and the dialog folder unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The path is stored with native separators, and BuildCommandLine passes the stored text to the
  // emulator.
  const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
  FState.Browse(slot, path);
  FDialogFolder = QFileInfo(path).absolutePath();
  ShowSlot(slot);
}

void TfrmLauncher::ShowSlot(int slot) {
  const TLauncherSlot& s = FState.Slots[slot];
  QComboBox* list = FSlotLists[slot];
  {
    // Without the blocker, clear and setCurrentIndex would emit editTextChanged and push passing
    // texts into the state through SetText.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(s.History);
    // The index is set before the text because setting the index replaces the edit text with that
    // entry. The text may then differ from every entry, which is the case when ItemIndex is -1.
    list->setCurrentIndex(s.ItemIndex);
    list->setEditText(s.Text);
    // The cursor goes to the start so a long path shows its beginning.
    list->lineEdit()->setCursorPosition(0);
  }
  if (IsCartridge(slot)) {
    const QSignalBlocker block(FMapperLists[slot]);
    FMapperLists[slot]->setCurrentIndex(s.Mapper);
  }
}

void TfrmLauncher::ShowOptions() {
  for (auto& [list, field] : FOptionLists) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(FState.Options.*field);
  }
  for (auto& [box, field] : FOptionBoxes) {
    const QSignalBlocker block(box);
    box->setChecked(FState.Options.*field);
  }
}

void TfrmLauncher::ShowError(const QString& text) {
  QMessageBox::critical(this, "Error", text);
}

bool TfrmLauncher::SaveSettings() {
  QString error;
  // On failure, error holds the reason reported by SaveLauncherIni.
  if (SaveLauncherIni(FIniPath, FState, &error)) return true;
  ShowError("Cannot save the settings file\n" + QDir::toNativeSeparators(FIniPath) + "\n" + error);
  return false;
}

void TfrmLauncher::StartEmulator() {
  const QString commandLine = CommandLine();
  // A failed save is reported but does not stop the start.
  SaveSettings();
  FDialogFolder = FWorkingFolder;
  const QString error = StartKestrel(commandLine, FWorkingFolder);
  if (!error.isEmpty()) ShowError(error);
}

void TfrmLauncher::closeEvent(QCloseEvent* event) {
  // The window closes even when saving fails; the error box has already been shown by then.
  SaveSettings();
  event->accept();
}

}  // namespace launcher
