#pragma once
// The workspace a project file remembers beside its file list: the project manager window,
// the playlist and the player window, and the open source editor windows. The main window
// implements this interface over its real windows; the project file reader and writer only
// talk to it, so they work (and are tested) without any window.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// Where the project manager window is: its bounds and the name of the main-window dock
// panel holding it ("pnlDockLeft", "pnlDockRight", "pnlDockUnder"), or "nil" when floating.
struct TProjectManagerPlacement {
  QRect Bounds;
  QString DockName = "nil";
};

struct TPlaylistState {
  int CurrentIndex = 0;  // 0-based
  bool Playing = false;
  QStringList Tracks;  // full paths, in playlist order
};

// One source editor window as stored in a project file.
struct TEditorWindowPlacement {
  QString FileName;     // full path, or "Untitled N" for a window never saved
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  QRect NormalBounds;   // bounds in the normal state
  int SelStart = 1;     // 1-based character index, a line break counting as two characters
  int SelLength = 0;    // characters, 0 for no selection

  bool operator==(const TEditorWindowPlacement&) const = default;
};

class IProjectWorkspace {
 public:
  virtual ~IProjectWorkspace() = default;

  // --- read when a project file is written ---
  // Empty when the project manager window does not exist.
  virtual std::optional<TProjectManagerPlacement> ProjectManagerPlacement() const = 0;
  virtual TPlaylistState PlaylistState() const = 0;
  // Empty when the media player window does not exist.
  virtual std::optional<QRect> MediaPlayerBounds() const = 0;
  // Source editor windows only (no viewers or other children), in child order, active first.
  virtual QList<TEditorWindowPlacement> EditorWindows() const = 0;

  // --- used when a project file is opened ---
  // "Close all open files"; false when the user cancelled.
  virtual bool CloseAllFiles() = 0;
  // Closes the project manager (floating it again at its undocked size) and the media
  // player, stops playing and empties the playlist.
  virtual void ClearWorkspace() = 0;
  // Creates (if needed) and shows the project manager with these bounds; a dock name other
  // than "nil" puts it into that main-window panel when such a panel exists.
  virtual void ShowProjectManager(const TProjectManagerPlacement& placement) = 0;
  virtual void SetPlaylistIndex(int index) = 0;
  // Adds one track; may throw an EKVNException (its message ends the reading).
  virtual void AddPlaylistTrack(const QString& path) = 0;
  virtual void ShowMediaPlayer(const QRect& bounds) = 0;
  // Opens an editor window on the file (a missing file gives a new window with the default
  // header) without noting it in the recent files, with the normal bounds and selection.
  // The window state is applied later, by ApplyEditorWindowStates.
  virtual void OpenEditorWindow(const TEditorWindowPlacement& placement) = 0;
  // For every open editor window in turn: let pending messages run, apply the state given
  // when it was opened, repaint, let pending messages run.
  virtual void ApplyEditorWindowStates() = 0;
  // Starts playing the current track; may throw (for example a missing media file).
  virtual void StartPlaying() = 0;
};

}  // namespace korvane
