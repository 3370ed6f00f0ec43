#pragma once
// The graphics tools' share of the main window's commands: "Image Viever" (Ctrl+F10) and
// "Sprite Editor" (Ctrl+F8) each open a new window of their kind.
#include <memory>

namespace korvane {

class TKVNMDIForm;
class TKVNSettings;
class TMainActions;

// The frame's side of the graphics windows.
class IMSXGraphicsHost {
 public:
  virtual ~IMSXGraphicsHost() = default;
  // Shows a new tool window as a child of the frame and makes it the active one.
  virtual void ShowToolWindow(TKVNMDIForm* window) = 0;
};

// What lives as long as the IDE runs and is shared by all windows of a kind: the
// palette-set-loaded flags, cleared at start.
struct TMSXGraphicsState {
  bool ImageViewerPaletteSetLoaded = false;
  bool SpriteEditorPaletteSetLoaded = false;
};

struct TMSXGraphicsContext {
  const TKVNSettings& Settings;  // the sprite number systems
  IMSXGraphicsHost& Host;
};

void RegisterMSXGraphicsCommands(TMainActions& actions, const TMSXGraphicsContext& context);

}  // namespace korvane
