#pragma once
// What the settings dialog asks of the main window when it applies its changes.
#include <QString>

namespace korvane {

class TKVNSettings;

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  // Every open editor window takes the font (with the options that go with it), or the
  // eight colour records and the default text colours.
  virtual void ApplyEditorFont() = 0;
  virtual void ApplyEditorColors() = 0;
  // The tab strip of child windows follows "Child tab style" and "Tab button style" again.
  virtual void ApplyTabStrip() = 0;
  // The main window's state and bounds, which the settings store with everything else.
  virtual void StoreWindowBounds(TKVNSettings& settings) = 0;
  // Registers the ".asm" and ".cap" file types with the desktop.
  virtual void RegisterFileTypes() = 0;
  // Opens the help at the topic with that identifier.
  virtual void ShowHelpTopic(const QString& topic) = 0;
};

}  // namespace korvane
