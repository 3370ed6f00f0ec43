#pragma once
// The one current project: an ordered list of source files, each with its binary and its
// "compile when building" flag, plus the project file (.cap) that stores it together with
// the workspace layout.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "ide/base/KVNException.h"

namespace korvane {

struct TKVNServices;

class IProjectWorkspace;

class TProjectException : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

struct TProjectFile {
  QString Source;       // full path of the assembly source
  QString Destination;  // full path of the binary to produce
  bool Build = true;    // assembled by "Build project"

  bool operator==(const TProjectFile&) const = default;
};

// The source path with its extension replaced by ".bin" (appended when it has none).
QString DefaultDestination(const QString& source);

class TProject {
 public:
  bool NeverSaved = true;
  bool Modified = false;
  // Full path of the project file, or "Project N" for a project never saved.
  QString FileName;
  std::vector<TProjectFile> Files;

  // Called after every change of the file list, so the project manager can refresh its
  // list view. The argument is the entry to select afterwards, or -1 to keep the selection.
  std::function<void(int select)> OnChanged;

  int Count() const { return int(Files.size()); }
  // Index of the entry with that source (case-insensitive), or -1.
  int FindProjectFile(const QString& source) const;
  // Appends source with its default destination, build flag set. The first file of an empty
  // project starts a new one named "Project " + the next number. Throws TProjectException
  // when the source is already present.
  void AddProjectFile(const QString& source);
  void AddProjectFileWith(const QString& source, const QString& destination, bool build);
  void ChangeProjectFile(const QString& source, const QString& newSource, const QString& destination,
                         bool build);
  void RemoveProjectFile(const QString& source);
  void RemoveAllProjectFiles();
  void SwapProjectFiles(int i, int j);
  // Sources of the files flagged for "Build project", in project order.
  QStringList BuildList() const;

 private:
  void CheckDuplicate(const QString& source) const;
  void Changed(int select = -1);
  void Appended();
  void Reindex() const;
  int FProjectCounter = 0;  // numbers "Project N" names within this run
  // Positions by case-folded source, so that finding (and the duplicate check of every add)
  // does not walk the list: a project of ten thousand files reads in linear time. Kept up to
  // date by appends, swaps and removals at the end; rebuilt after any other change.
  mutable QHash<QString, int> FIndex;
  mutable bool FIndexValid = true;
};

// Path forms of project files: "." + the rest after the project file's folder, "," + the
// rest after "Default Project Location" and its separator, else the path unchanged.
QString ProjectPathForm(const QString& path, const QString& projectFolder, const QString& defaultLocation);
// The reverse; a relative rest written with '\' is accepted.
QString ProjectPathFromForm(const QString& line, const QString& projectFolder,
                            const QString& defaultLocation);

// The lines of a project file for the project and the workspace (nullptr: no windows);
// defaultLocation is the "Default Project Location" the path forms refer to.
QStringList ProjectFileLines(const TProject& project, const QString& path, const IProjectWorkspace* workspace,
                             const QString& defaultLocation);

// Writes the project file; sets the project's file name first. On success clears the
// never-saved and modified flags, sends notification 1001 and returns true. A failed write
// leaves any old file whole and returns false.
bool WriteProjectFile(TKVNServices& services, TProject& project, const QString& path,
                      const IProjectWorkspace* workspace);

// Reads a project file into the (already emptied) project and the workspace (nullptr: the
// window lines are read and ignored). On failure returns false with errorMessage set to
// "Can't open project file! Aborting...\r" + the reason (followed, for a fault in a line, by
// "\r(" + path + ", line N)"); what was read so far stays, and the project keeps its previous
// file name and flags. A path that is no regular file (a pipe, a device) is refused unread.
bool ReadProjectFile(TKVNServices& services, TProject& project, const QString& path,
                     IProjectWorkspace* workspace, QString* errorMessage);

// The same on a file's bytes already in memory; path names the file they came from (the
// folder its relative paths start at). The recent projects are left alone.
bool ReadProjectBytes(TKVNServices& services, TProject& project, const QByteArray& bytes, const QString& path,
                      IProjectWorkspace* workspace, QString* errorMessage);

enum class TOpenProjectResult { Opened, Cancelled, Failed };
// The "Open Project..." steps after the file was chosen: close all files (the user may
// cancel), clear the workspace and the project, then ReadProjectFile.
TOpenProjectResult OpenProject(TKVNServices& services, TProject& project, const QString& path,
                               IProjectWorkspace& workspace, QString* errorMessage);

// The initial file name of the "Save project as..." dialog: the project's file name when it
// has a folder, else "Default Project Location" + "/" + the name.
QString SaveProjectAsInitialName(const TProject& project, const QString& defaultLocation);
// "Save Project As..." once the path is chosen: writes the project file (its result is not
// reported) and, in the recent projects, replaces the old name by the new path at the top.
void SaveProjectAs(TKVNServices& services, TProject& project, const QString& path,
                   const IProjectWorkspace* workspace);

// The message shown by "Save all" when writing the project file failed.
QString ProjectSaveFailedMessage(const QString& fileName);

}  // namespace korvane
