#include "emulator/shell/FormFixedOptions.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmox {

// What this build does: it runs on any current processor, counts real clock cycles and the
// refresh register, emulates 256 KB and MSX2, keeps the undocumented flag bits, wraps safely at
// FFFF and keeps disk images in memory.
const TfrmFixedOptions::TPair TfrmFixedOptions::kPairs[11] = {
    {"fast 386+", "XT/AT compatible", false},         {"fast on 486", "fast on 386", false},
    {"windows compatible", "fast 386+ pmode", false}, {"real refresh", "fast random refresh", false},
    {"real clk cycles", "quick'n'dirty tick", false}, {"256K RAM emulated", "fast 64K only", false},
    {"fast 16bit", "secure at FFFF", true},           {"fast flags", "undocumented 28", true},
    {"fast DOS version", "slow Win32 version", true}, {"MSX2 features", "fast MSX1 only", false},
    {"memory disk io", "real disk io only", false},
};

TfrmFixedOptions::TfrmFixedOptions(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFixedOptions");
  setWindowTitle("Velmox Fixed Options");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("These settings can be changed by reassembling only.", this));
  auto* grid = new QGridLayout;
  int row = 0;
  for (const TPair& pair : kPairs) {
    auto* group = new QButtonGroup(this);
    for (int side = 0; side < 2; ++side) {
      auto* button = new QRadioButton(side ? pair.Second : pair.First, this);
      button->setChecked(side == int(pair.SecondChosen));
      button->setEnabled(false);
      group->addButton(button);
      grid->addWidget(button, row, side);
    }
    ++row;
  }
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace velmox
