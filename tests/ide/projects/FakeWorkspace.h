#pragma once
// A workspace without windows: remembers what the project file reader asked it to show, and
// hands the writer whatever the test put in it.
#include <QList>

#include "ide/base/KVNException.h"
#include "ide/projects/ProjectWorkspace.h"

class TFakeWorkspace : public IProjectWorkspace {
 public:
  std::optional<TProjectManagerPlacement> Manager;
  TPlaylistState Playlist;
  std::optional<QRect> Player;
  QList<TEditorWindowPlacement> Editors;

  bool AllowClose = true;
  bool Cleared = false;
  bool StatesApplied = false;
  bool Playing = false;
  QString MissingTrack;  // AddPlaylistTrack of this path fails
  bool FailToPlay = false;

  std::optional<TProjectManagerPlacement> ProjectManagerPlacement() const override { return Manager; }
  TPlaylistState PlaylistState() const override { return Playlist; }
  std::optional<QRect> MediaPlayerBounds() const override { return Player; }
  QList<TEditorWindowPlacement> EditorWindows() const override { return Editors; }

  bool CloseAllFiles() override {
    if (AllowClose) Editors.clear();
    return AllowClose;
  }
  void ClearWorkspace() override {
    Cleared = true;
    Manager.reset();
    Player.reset();
    Playlist = {};
    Playing = false;
  }
  void ShowProjectManager(const TProjectManagerPlacement& placement) override { Manager = placement; }
  void SetPlaylistIndex(int index) override { Playlist.CurrentIndex = index; }
  void AddPlaylistTrack(const QString& path) override {
    if (path == MissingTrack) throw EKVNException("File not found: " + path);
    Playlist.Tracks << path;
  }
  void ShowMediaPlayer(const QRect& bounds) override { Player = bounds; }
  void OpenEditorWindow(const TEditorWindowPlacement& placement) override { Editors << placement; }
  void ApplyEditorWindowStates() override { StatesApplied = true; }
  void StartPlaying() override {
    if (FailToPlay) throw EKVNException("Cannot play the track");
    Playing = true;
    Playlist.Playing = true;
  }
};
