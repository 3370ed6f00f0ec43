#pragma once
// The main window's central area until the debugger panes fill it: where the machine stands when
// emulation stops (registers, flags, the banks in each page, the video mode, the cartridge).
#include <QLabel>

namespace velmox {

class TEmulator;

class TMachineStateView : public QLabel {
  Q_OBJECT
 public:
  explicit TMachineStateView(QWidget* parent = nullptr);
  // why: how emulation stopped (empty while it has never run).
  void Refresh(TEmulator& emulator, const QString& why);
};

// The state as text, one block per line.
QString MachineStateText(TEmulator& emulator, const QString& why);

}  // namespace velmox
