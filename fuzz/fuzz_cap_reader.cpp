// Feeds arbitrary bytes to the project file reader, with a workspace that accepts every
// window and track the file asks for. Whatever is read must write out and read back to the
// same list; all of it in memory.
#include <QByteArray>
#include <cstdint>

#include "ide/base/KVNServices.h"
#include "ide/projects/Project.h"
#include "ide/projects/ProjectWorkspace.h"

using namespace korvane;

namespace {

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

  std::optional<TProjectManagerPlacement> Manager;
  TPlaylistState Playlist;
  std::optional<QRect> Player;
  QList<TEditorWindowPlacement> Editors;
};

// Relative forms ('.' and ',') resolve against these.
const QString kProjectPath = QStringLiteral("/projects/game/fuzz.cap");
const QString kDefaultLocation = QStringLiteral("/projects");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TKVNServices services;
  services.Settings.DefaultProjectLocation = kDefaultLocation;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TProject project;
  TAcceptingWorkspace workspace;
  QString error;
  if (ReadProjectBytes(services, project, bytes, kProjectPath, &workspace, &error)) {
    // The lines as the writer joins them.
    const QByteArray written =
        (ProjectFileLines(project, kProjectPath, &workspace, kDefaultLocation).join("\r\n") + "\r\n")
            .toUtf8();
    TProject again;
    TAcceptingWorkspace workspace2;
    if (!ReadProjectBytes(services, again, written, kProjectPath, &workspace2, &error) ||
        !(again.Files == project.Files))
      __builtin_trap();
  } else if (!error.startsWith("Can't open project file! Aborting...\r")) {
    __builtin_trap();
  }
  return 0;
}
