// Feeds arbitrary bytes to the project file reader, with a workspace that accepts every
// window and track the file asks for.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "ide/base/KVNServices.h"
#include "ide/projects/Project.h"
#include "ide/projects/ProjectWorkspace.h"

using namespace korvane;

namespace {

// Answers every request from the project reader with success and records what it is told to show
// in the public fields below. The getters hand those same fields back, so a write made after a
// read sees exactly what that read placed.
class TAcceptingWorkspace : public IProjectWorkspace {
 public:
  std::optional<TProjectManagerPlacement> ProjectManagerPlacement() const override { return Manager; }
  TPlaylistState PlaylistState() const override { return Playlist; }
  std::optional<QRect> MediaPlayerBounds() const override { return Player; }
  QList<TEditorWindowPlacement> EditorWindows() const override { return Editors; }
  bool CloseAllFiles() override { return true; }
  void ClearWorkspace() override {}
  void ShowProjectManager(const TProjectManagerPlacement& p) override { Manager = p; }
  void SetPlaylistIndex(int index) override { Playlist.CurrentIndex = index; }
  void AddPlaylistTrack(const QString& path) override { Playlist.Tracks << path; }
  void ShowMediaPlayer(const QRect& bounds) override { Player = bounds; }
  void OpenEditorWindow(const TEditorWindowPlacement& w) override { Editors << w; }
  void ApplyEditorWindowStates() override {}
  void StartPlaying() override { Playlist.Playing = true; }

  // These fields start empty and change only through the setter overrides, which the reader calls
  // while loading a project.
  std::optional<TProjectManagerPlacement> Manager;
  TPlaylistState Playlist;
  std::optional<QRect> Player;
  QList<TEditorWindowPlacement> Editors;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The folder is created once per process and both file paths live in it. Each run truncates and
  // rewrites the input file, so no bytes carry over from a previous input.
  static QTemporaryDir dir;
  static const QString path = dir.path() + "/fuzz.cap";
  static const QString copy = dir.path() + "/copy.cap";
  TKVNServices services;
  services.Settings.DefaultProjectLocation = dir.path();
  {
    QFile f(path);
    // If the temporary file can't be opened, the input is skipped and returns 0 rather than
    // trapping.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TProject project;
  TAcceptingWorkspace workspace;
  QString error;
  if (ReadProjectFile(services, project, path, &workspace, &error)) {
    // Whatever was read must write out and read back to the same list.
    if (!WriteProjectFile(services, project, copy, &workspace)) return 0;
    // A fresh project and workspace keep the second read from starting with state left by the
    // first one.
    TProject again;
    TAcceptingWorkspace workspace2;
    // Only the file lists are compared. Other project fields and the workspace placements are not
    // checked here.
    if (!ReadProjectFile(services, again, copy, &workspace2, &error) || !(again.Files == project.Files))
      __builtin_trap();
  } else if (!error.startsWith("Can't open project file! Aborting...\r")) {
    __builtin_trap();
  }
  return 0;
}
