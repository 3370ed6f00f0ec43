#pragma once
// Which build-flagged file's program "Run in VELMOX" starts: the first one, or the one chosen under
// Project > Program to Run. The choice is kept per project in the user's settings, by the project
// file's path, so the project file stays as it is. A project never saved keeps its choice for the
// run and hands it on to the path it is saved under.
#include <QString>
#include <vector>

namespace korvane {

class TProject;
struct TKVNServices;

// The source whose program runs: chosen while it is a build-flagged file of the project, else the
// first build-flagged file; empty when the project builds nothing.
QString ProgramSource(const TProject& project, const QString& chosen);

// One entry of the menu: a build-flagged file, captioned by its destination's name (the source's
// name added when two destinations share one).
struct TProgramItem {
  QString Source;
  QString Caption;
  bool Checked = false;
};
std::vector<TProgramItem> ProgramItems(const TProject& project, const QString& chosen);

class TProgramChoice {
 public:
  TProgramChoice(TKVNServices& services, const TProject& project);
  ~TProgramChoice();
  TProgramChoice(const TProgramChoice&) = delete;
  TProgramChoice& operator=(const TProgramChoice&) = delete;

  const TProject& Project() const { return FProject; }
  // What the user chose for the current project (maybe no longer built; see ProgramSource).
  QString Chosen();
  // The source whose program runs now.
  QString Source() { return ProgramSource(FProject, Chosen()); }
  // Remembers source for the current project; stored at once when the project has a file.
  void Choose(const QString& source);

 private:
  void ProjectSaved(const QString& path);

  TKVNServices& FServices;
  const TProject& FProject;
  // The project's name when the choice was last looked at: a save under another name takes it along.
  QString FSeenName;
  int FNotifyId = 0;
};

}  // namespace korvane
