/*
 * Decides which build-flagged project file's program runs and keeps that choice in the settings'
 * ProgramsToRun table, keyed by the project's file name. ProgramSource and ProgramItems are free
 * functions over a project and a chosen source. TProgramChoice records the project name each time
 * it reads or writes the choice in FSeenName and, through a notify handler added in the
 * constructor and removed in the destructor, moves the entry to the new key when the project is
 * saved under another name.
 */
#include "ide/run/ProgramChoice.h"

#include <QFileInfo>

#include "ide/base/KVNServices.h"
#include "ide/build/CompileDriver.h"
#include "ide/projects/Project.h"

namespace korvane {

namespace {

// A name with a '/' is taken as a saved project's path; one without a '/' has no file yet, so its
// choice is kept only in memory.
bool HasFile(const QString& projectName) {
  return projectName.contains(u'/');
}

QString DestinationName(const TProjectFile& file) {
  if (!file.Destination.isEmpty()) return QFileInfo(file.Destination).fileName();
  return ChangeFileExt(QFileInfo(file.Source).fileName(), QStringLiteral(".obj"));
}

}  // namespace

QString ProgramSource(const TProject& project, const QString& chosen) {
  const QStringList builds = project.BuildList();
  if (builds.isEmpty()) return {};
  // A chosen source that is no longer in the project, or no longer build-flagged, falls back to
  // the first build-flagged file.
  const int at = chosen.isEmpty() ? -1 : project.FindProjectFile(chosen);
  return at >= 0 && project.Files[size_t(at)].Build ? project.Files[size_t(at)].Source : builds.first();
}

std::vector<TProgramItem> ProgramItems(const TProject& project, const QString& chosen) {
  const QString running = ProgramSource(project, chosen);
  std::vector<TProgramItem> items;
  QStringList names;
  // Names are case-folded so MAIN.OBJ and main.obj count as a clash; only clashing captions get
  // the source's name, as in "main.obj (main.asm)".
  for (const TProjectFile& f : project.Files)
    if (f.Build) names << DestinationName(f).toCaseFolded();
  for (const TProjectFile& f : project.Files) {
    if (!f.Build) continue;
    QString caption = DestinationName(f);
    if (names.count(caption.toCaseFolded()) > 1)
      caption += QStringLiteral(" (") + QFileInfo(f.Source).fileName() + u')';
    // The entry whose source ProgramSource would run now is the checked one.
    items.push_back({f.Source, caption, f.Source == running});
  }
  return items;
}

TProgramChoice::TProgramChoice(TKVNServices& services, const TProject& project)
    : FServices(services), FProject(project) {
  // The handler captures this, which is why the destructor removes it before the object goes.
  FNotifyId = FServices.Notifier.AddNotifyHandler([this](int code, const QVariantList& args) {
    if (code == kvnProjectSaved && !args.isEmpty()) ProjectSaved(args.first().toString());
  });
}

TProgramChoice::~TProgramChoice() {
  FServices.Notifier.RemoveNotifyHandler(FNotifyId);
}

QString TProgramChoice::Chosen() {
  // Reading the choice records the name it was read under, so a later save knows which key to move
  // from.
  FSeenName = FProject.FileName;
  return FServices.Settings.ProgramsToRun.value(FSeenName);
}

void TProgramChoice::Choose(const QString& source) {
  FSeenName = FProject.FileName;
  FServices.Settings.ProgramsToRun.insert(FSeenName, source);
  if (HasFile(FSeenName)) SaveProgramsToRun(FServices.Settings);
}

// Saved under another name (a first save, or Save As): the choice goes along unless that file
// has one of its own. A choice that does not belong to this project's files is left behind.
void TProgramChoice::ProjectSaved(const QString& path) {
  QHash<QString, QString>& programs = FServices.Settings.ProgramsToRun;
  const QString old = FSeenName;
  FSeenName = path;
  // Nothing moves when the name did not change, there was no choice under the old name, or the new
  // name already has its own.
  if (old == path || !programs.contains(old) || programs.contains(path)) return;
  const QString source = programs.value(old);
  // A choice that ProgramSource would replace with the first build-flagged file is not carried
  // over.
  if (ProgramSource(FProject, source) != source) return;
  programs.insert(path, source);
  // An entry under a saved path stays for that file; only the entry of a project never saved is
  // removed.
  if (!HasFile(old)) programs.remove(old);
  SaveProgramsToRun(FServices.Settings);
}

}  // namespace korvane
