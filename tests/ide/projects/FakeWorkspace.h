/*
 * Stands in for the IDE's windows in project-file tests. The getters hand the writer whatever a
 * test stored in Manager, Playlist, Player and Editors. The Show, Add, Set and Open calls made
 * while reading store into those same fields, so a saved instance can be compared field by field
 * with a reopened one. Flags record ClearWorkspace, ApplyEditorWindowStates and StartPlaying.
 * AllowClose, MissingTrack and FailToPlay let a test make closing, adding a track or playing fail.
 */
#pragma once
// A workspace without windows: remembers what the project file reader asked it to show, and
// hands the writer whatever the test put in it.
#include <QList>

#include "ide/base/KVNException.h"
#include "ide/projects/ProjectWorkspace.h"

class TFakeWorkspace : public korvane::IProjectWorkspace {
 public:
  std::optional<korvane::TProjectManagerPlacement> Manager;
  korvane::TPlaylistState Playlist;
  std::optional<QRect> Player;
  QList<korvane::TEditorWindowPlacement> Editors;

  bool AllowClose = true;
  bool Cleared = false;
  bool StatesApplied = false;
  bool Playing = false;
  QString MissingTrack;  // AddPlaylistTrack of this path fails
  bool FailToPlay = false;

  std::optional<korvane::TProjectManagerPlacement> ProjectManagerPlacement() const override {
    return Manager;
  }
  korvane::TPlaylistState PlaylistState() const override { return Playlist; }
  std::optional<QRect> MediaPlayerBounds() const override { return Player; }
  QList<korvane::TEditorWindowPlacement> EditorWindows() const override { return Editors; }

  // Editors are dropped only when closing is allowed. A false return is how a test makes
  // OpenProject stop before anything is cleared.
  bool CloseAllFiles() override {
    if (AllowClose) Editors.clear();
    return AllowClose;
  }
  // Editors survive this reset; only CloseAllFiles empties them.
  void ClearWorkspace() override {
    Cleared = true;
    Manager.reset();
    Player.reset();
    Playlist = {};
    Playing = false;
  }
  void ShowProjectManager(const korvane::TProjectManagerPlacement& placement) override {
    Manager = placement;
  }
  void SetPlaylistIndex(int index) override { Playlist.CurrentIndex = index; }
  void AddPlaylistTrack(const QString& path) override {
    if (path == MissingTrack) throw korvane::EKVNException("File not found: " + path);
    Playlist.Tracks << path;
  }
  void ShowMediaPlayer(const QRect& bounds) override { Player = bounds; }
  void OpenEditorWindow(const korvane::TEditorWindowPlacement& placement) override { Editors << placement; }
  void ApplyEditorWindowStates() override { StatesApplied = true; }
  // Throws before setting either playing flag, so a failed start leaves both false.
  void StartPlaying() override {
    if (FailToPlay) throw korvane::EKVNException("Cannot play the track");
    Playing = true;
    Playlist.Playing = true;
  }
};
