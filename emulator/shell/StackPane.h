#pragma once
// The stack pane: the words from SP upwards, each with the label of the address it holds.
#include "emulator/shell/DebugPane.h"

namespace velmox {

class TStackPane : public TDebugPane {
  Q_OBJECT
 public:
  explicit TStackPane(TDebugSession& session, QWidget* parent = nullptr);

  // The word under the cursor: where it is and what it holds.
  uint16_t SelectedAddress() const;
  uint16_t SelectedValue() const { return FSession.ReadWord(SelectedAddress()); }
  // Back to the top of the stack (emulation stopped).
  void Reset();

 protected:
  std::vector<TPaneRow> BuildRows(int count) const override;
  bool PaneKey(int key, bool ctrl) override;
  void Clicked(int row, int column) override;

 private:
  int FFirst = 0;   // the first word shown, counted from SP
  int FCursor = 0;  // the word under the cursor, counted from SP
};

}  // namespace velmox
