#include "ide/core/KVNCore.h"

#include <exception>

namespace korvane {

TEditorContext TKVNCore::EditorContext(IEditorHost* host) {
  return {*this,
          CodeTips,
          Templates,
          EditInfos,
          [this](const QString& fileName) { return CompileResultsOf(CompilerOutput, fileName); },
          host};
}

TBuildContext TKVNCore::BuildContext() {
  return {*this, Project, CompilerOutput};
}

void TKVNCore::Startup() {
  if (FUseCount++ > 0) return;
  // 1. Where the data files live.
  ProgramFolder = DetermineProgramFolder();
  // 2. The event log.
  EventLog.Clear();
  EventLog.WriteLog(QStringLiteral("Korvane - v1.5 firing up!"));
  // 3. The current project starts as never saved.
  Project.NeverSaved = true;
  // 4. Recent lists.
  LoadRecentLists(*this);
  // 5. Code templates; a file that cannot be read leaves the list empty.
  try {
    Templates.LoadTemplates(TemplatesFileName(ProgramFolder));
  } catch (const std::exception&) {
    Templates.Clear();
  }
  // 6. The playlist starts empty, ready to go on to the next track by itself; the mixer
  //    opens its sound device on the first track played.
  Playlist.Clear();
  // 7. Settings.
  Settings = TKVNSettings();
  EditorColors = DefaultEditorColors();
  LoadSettings(Settings, EditorColors, ProgramFolder);
  // 8. The code tooltip table (empty when its file cannot be read).
  CodeTips.LoadCodeTips(ProgramFolder + QStringLiteral("CodeToolTips.txt"));
  // 9.
  EventLog.WriteLog(QStringLiteral("Initialization done..."));
}

void TKVNCore::Shutdown() {
  if (FUseCount == 0 || --FUseCount > 0) return;
  EventLog.WriteLog(QStringLiteral("Going down..."));
  CodeTips.Lines.clear();
  SaveRecentLists(*this);
  RecentFiles.clear();
  RecentProjects.clear();
  // The player falls silent; its events have nothing left to act on.
  Playlist.Stop();
  Playlist.OnError = nullptr;
  Settings = TKVNSettings();
  EventLog.WriteLog(QStringLiteral("Finalization done... Process terminating..."));
}

}  // namespace korvane
