#pragma once
// The data pane: memory as hexadecimal bytes and as characters, eight (or sixteen when there is
// room) to a row; the cursor is one byte.
#include "emulator/shell/DebugPane.h"

namespace velmox {

class TDataPane : public TDebugPane {
  Q_OBJECT
 public:
  explicit TDataPane(TDebugSession& session, QWidget* parent = nullptr);

  uint16_t Top() const { return FTop; }
  uint16_t Cursor() const { return FCursor; }
  void ShowAddress(uint16_t address);
  void MoveTop(int bytes);
  int BytesPerRow() const;

 protected:
  std::vector<TPaneRow> BuildRows(int count) const override;
  bool PaneKey(int key, bool ctrl) override;
  void Clicked(int row, int column) override;

 private:
  void MoveCursor(int bytes);

  uint16_t FTop = 0;
  uint16_t FCursor = 0;
};

}  // namespace velmox
