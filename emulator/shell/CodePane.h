#pragma once
// The code pane: disassembly from a start address through the current page map, one line an
// instruction (or a datazone line), each beginning with its bank; labels as lines of their own; the
// PC line, breakpoints and the cursor line marked. Its popup menu carries the cursor commands.
#include "emulator/shell/DebugPane.h"

class QMenu;

namespace velmox {

class TCodePane : public TDebugPane {
  Q_OBJECT
 public:
  explicit TCodePane(TDebugSession& session, QWidget* parent = nullptr);

  uint16_t Top() const { return FTop; }
  uint16_t Cursor() const { return FCursor; }
  // Puts the cursor on an address, scrolling when it is not shown.
  void ShowAddress(uint16_t address);
  // Moves the start address by bytes (Ctrl+Left/Right), the cursor with it.
  void MoveTop(int bytes);
  // The popup menu's items, by their captions.
  QMenu* PopupMenu() const { return FMenu; }

 protected:
  std::vector<TPaneRow> BuildRows(int count) const override;
  bool PaneKey(int key, bool ctrl) override;
  void Clicked(int row, int column) override;
  void Activate() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct TShown {
    uint16_t Address;
    bool Header;  // the label line above an address
  };
  std::vector<TShown> Shown(int count) const;
  bool IsShown(uint16_t address) const;
  void CursorDown(int lines);
  void CursorUp(int lines);

  uint16_t FTop = 0;
  uint16_t FCursor = 0;
  QMenu* FMenu = nullptr;
};

}  // namespace velmox
