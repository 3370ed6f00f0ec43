#pragma once
// The registers/flags pane: the register record two columns wide, IM and the interrupt flip-flop,
// the flags by letter, and the watched addresses. Registers that changed since emulation last
// started are shown in another colour; the cursor picks a register for editing and following.
#include "emulator/shell/DebugPane.h"

namespace velmox {

class TRegisterPane : public TDebugPane {
  Q_OBJECT
 public:
  explicit TRegisterPane(TDebugSession& session, QWidget* parent = nullptr);

  // The register under the cursor: its name as the prompt takes it ("hl", "af'") and its value.
  QString SelectedName() const;
  uint16_t SelectedValue() const;
  void Select(int index);
  int Selected() const { return FCursor; }
  // Remembers the registers, to mark what the next run changes.
  void Remember() { FBefore = FSession.Machine.CPU.Regs; }

 protected:
  std::vector<TPaneRow> BuildRows(int count) const override;
  bool PaneKey(int key, bool ctrl) override;
  void Clicked(int row, int column) override;

 private:
  int FCursor = 0;
  Z80Registers FBefore;
};

}  // namespace velmox
