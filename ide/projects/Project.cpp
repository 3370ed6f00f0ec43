#include "ide/projects/Project.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "ide/base/KVNServices.h"
#include "ide/base/KVNTextFile.h"
#include "ide/projects/ProjectWorkspace.h"
#include "ide/projects/TextLines.h"

namespace korvane {

namespace {

const QString kProjectFiles = QStringLiteral("[PROJECT FILES]");
const QString kProjectManager = QStringLiteral("[PROJECT MANAGER]");
const QString kTwlList = QStringLiteral("[TWL LIST]");
const QString kTwlForm = QStringLiteral("[TWL FORM]");
const QString kChildForms = QStringLiteral("[CHILD FORMS]");

// A project file is a few kilobytes; anything this large is not one, and reading it whole
// would only waste memory.
constexpr qint64 kMaxProjectFileSize = 64 * 1024 * 1024;

QString DuplicateMessage(const QString& source) {
  return "The project already uses this file!\r(" + source + ")";
}

QString FolderOf(const QString& path) {
  int slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

// "Default Project Location" is stored without a trailing separator; tolerate one anyway.
QString LocationBase(const QString& defaultLocation) {
  if (defaultLocation.isEmpty()) return QString();
  return defaultLocation.endsWith(u'/') ? defaultLocation : defaultLocation + u'/';
}

}  // namespace

QString DefaultDestination(const QString& source) {
  int slash = source.lastIndexOf(u'/');
  int dot = source.lastIndexOf(u'.');
  if (dot > slash) return source.left(dot) + ".bin";
  return source + ".bin";
}

// --- the file list ---

int TProject::FindProjectFile(const QString& source) const {
  if (!FIndexValid || FIndex.size() != Count()) Reindex();
  const auto it = FIndex.constFind(source.toCaseFolded());
  if (it == FIndex.constEnd()) return -1;
  return *it;
}

void TProject::Reindex() const {
  FIndex.clear();
  FIndex.reserve(Count());
  // The first of equal sources is the one found, as a walk from the front finds it.
  for (int i = Count() - 1; i >= 0; --i) FIndex.insert(Files[size_t(i)].Source.toCaseFolded(), i);
  FIndexValid = true;
}

void TProject::Appended() {
  if (FIndexValid) FIndex.insert(Files.back().Source.toCaseFolded(), Count() - 1);
}

void TProject::CheckDuplicate(const QString& source) const {
  if (FindProjectFile(source) >= 0) throw TProjectException(DuplicateMessage(source));
}

void TProject::Changed(int select) {
  if (OnChanged) OnChanged(select);
}

void TProject::AddProjectFile(const QString& source) {
  CheckDuplicate(source);
  Files.push_back({source, DefaultDestination(source), true});
  Appended();
  if (Count() == 1) {
    FileName = "Project " + QString::number(++FProjectCounter);
    NeverSaved = true;
  }
  Modified = true;
  Changed();
}

void TProject::AddProjectFileWith(const QString& source, const QString& destination, bool build) {
  CheckDuplicate(source);
  Files.push_back({source, destination, build});
  Appended();
  Modified = true;
  Changed();
}

void TProject::ChangeProjectFile(const QString& source, const QString& newSource, const QString& destination,
                                 bool build) {
  int i = FindProjectFile(source);
  if (i >= 0) {
    // Renaming an entry onto another entry's source would give the list two equal sources.
    int other = FindProjectFile(newSource);
    if (other >= 0 && other != i) throw TProjectException(DuplicateMessage(newSource));
    Files[i] = {newSource, destination, build};
    FIndexValid = false;
  }
  Modified = true;
  Changed();
}

void TProject::RemoveProjectFile(const QString& source) {
  int i = FindProjectFile(source);
  if (i < 0) return;
  if (i == Count() - 1)
    FIndex.remove(Files.back().Source.toCaseFolded());
  else
    FIndexValid = false;
  Files.erase(Files.begin() + i);
  Modified = !Files.empty();
  Changed();
}

void TProject::RemoveAllProjectFiles() {
  while (!Files.empty()) RemoveProjectFile(Files.back().Source);
}

void TProject::SwapProjectFiles(int i, int j) {
  if (i < 0 || j < 0 || i >= Count() || j >= Count()) return;
  std::swap(Files[i], Files[j]);
  FIndex.insert(Files[size_t(i)].Source.toCaseFolded(), i);
  FIndex.insert(Files[size_t(j)].Source.toCaseFolded(), j);
  Modified = true;
  Changed(j);
}

QStringList TProject::BuildList() const {
  QStringList list;
  for (const auto& f : Files)
    if (f.Build) list.append(f.Source);
  return list;
}

// --- path forms ---

QString ProjectPathForm(const QString& path, const QString& projectFolder, const QString& defaultLocation) {
  // Prefixes are compared with their letter case: on this file system a prefix that differs
  // only in case is another folder, and rewriting it would point at another file.
  if (!projectFolder.isEmpty() && path.startsWith(projectFolder)) return "." + path.mid(projectFolder.size());
  QString base = LocationBase(defaultLocation);
  if (!base.isEmpty() && path.startsWith(base)) return "," + path.mid(base.size());
  return path;
}

namespace {

// The rest of a relative form. One written on Windows separates its folders with backslashes;
// here a backslash may also be part of a file name, so a rest that has a '/' as well, or that
// names an existing file as it stands, is kept unchanged.
QString RelativeRest(const QString& base, const QString& rest) {
  const QString literal = base + rest;
  if (!rest.contains(u'\\') || rest.contains(u'/') || QFileInfo::exists(literal)) return literal;
  return base + QString(rest).replace(u'\\', u'/');
}

}  // namespace

QString ProjectPathFromForm(const QString& line, const QString& projectFolder,
                            const QString& defaultLocation) {
  if (line.startsWith(u'.')) return RelativeRest(projectFolder, line.mid(1));
  if (line.startsWith(u',')) {
    QString base = LocationBase(defaultLocation);
    if (base.isEmpty()) base = "/";
    return RelativeRest(base, line.mid(1));
  }
  return line;
}

// --- writing ---

QStringList ProjectFileLines(const TProject& project, const QString& path, const IProjectWorkspace* workspace,
                             const QString& defaultLocation) {
  const QString folder = FolderOf(path);
  auto form = [&](const QString& p) { return ProjectPathForm(p, folder, defaultLocation); };
  auto bounds = [](QStringList& lines, const QRect& r) {
    lines << QString::number(r.left()) << QString::number(r.top()) << QString::number(r.width())
          << QString::number(r.height());
  };

  QStringList lines;
  lines << kProjectFiles;
  for (const auto& f : project.Files) lines << form(f.Source) << form(f.Destination) << (f.Build ? "1" : "0");

  lines << kProjectManager;
  if (workspace) {
    if (auto pm = workspace->ProjectManagerPlacement()) {
      bounds(lines, pm->Bounds);
      lines << (pm->DockName.isEmpty() ? QStringLiteral("nil") : pm->DockName);
    }
  }

  lines << kTwlList;
  TPlaylistState playlist = workspace ? workspace->PlaylistState() : TPlaylistState{};
  lines << QString::number(playlist.CurrentIndex) << (playlist.Playing ? "1" : "0");
  lines << playlist.Tracks;

  lines << kTwlForm;
  if (workspace) {
    if (auto player = workspace->MediaPlayerBounds()) bounds(lines, *player);
  }

  lines << kChildForms;
  if (workspace) {
    for (const auto& w : workspace->EditorWindows()) {
      lines << form(w.FileName) << QString::number(w.WindowState);
      bounds(lines, w.NormalBounds);
      lines << QString::number(w.SelStart) << QString::number(w.SelLength);
    }
  }
  return lines;
}

bool WriteProjectFile(TKVNServices& services, TProject& project, const QString& path,
                      const IProjectWorkspace* workspace) {
  project.FileName = path;
  const QStringList lines =
      ProjectFileLines(project, path, workspace, services.Settings.DefaultProjectLocation);
  QByteArray bytes = (lines.join("\r\n") + "\r\n").toUtf8();
  if (!SaveFileBytes(path, bytes)) return false;
  project.NeverSaved = false;
  project.Modified = false;
  services.Notifier.Notify(kvnProjectSaved, {path});
  return true;
}

QString SaveProjectAsInitialName(const TProject& project, const QString& defaultLocation) {
  if (project.FileName.contains(u'/')) return project.FileName;
  return LocationBase(defaultLocation) + project.FileName;
}

void SaveProjectAs(TKVNServices& services, TProject& project, const QString& path,
                   const IProjectWorkspace* workspace) {
  const QString oldName = project.FileName;
  WriteProjectFile(services, project, path, workspace);
  QStringList& recent = services.RecentProjects;
  recent.removeIf([&](const QString& p) { return p.compare(oldName, Qt::CaseInsensitive) == 0; });
  NoteRecent(recent, path);
}

QString ProjectSaveFailedMessage(const QString& fileName) {
  return "Could not save the project file!\r(" + fileName + ")";
}

// --- reading ---

namespace {

// An error in one line of the file (0-based index); Missing: the file ends before it.
class EProjectLine : public TProjectException {
 public:
  EProjectLine(const QString& message, int index, bool missing = false)
      : TProjectException(message), Index(index), Missing(missing) {}
  int Index;
  bool Missing;
};

class TProjectLines {
 public:
  explicit TProjectLines(QStringList lines) : FLines(std::move(lines)) {}
  int Count() const { return int(FLines.size()); }
  const QString& Line(int i) const {
    if (i < 0 || i >= Count()) throw EProjectLine(QString("List index out of bounds (%1)").arg(i), i, true);
    return FLines[i];
  }
  int Number(int i) const {
    int value = 0;
    if (!ParseDecimal(Line(i), &value))
      throw EProjectLine("'" + Line(i) + "' is not a valid integer value", i);
    return value;
  }
  // Left, top, width, height, read in line order (so an error names the first bad line).
  QRect Bounds(int i) const {
    int left = Number(i), top = Number(i + 1), width = Number(i + 2), height = Number(i + 3);
    return QRect(left, top, width, height);
  }

 private:
  QStringList FLines;
};

QStringList LoadProjectLines(const QString& path) {
  // A pipe or a device would block the read (or never end); a folder is no file either.
  if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
    throw TProjectException("Cannot open file \"" + path + "\". It is not a regular file.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw TProjectException("Cannot open file \"" + path + "\". " + file.errorString());
  if (file.size() > kMaxProjectFileSize) throw TProjectException("File \"" + path + "\" is too large.");
  QByteArray bytes = file.read(kMaxProjectFileSize + 1);
  if (file.error() != QFileDevice::NoError)
    throw TProjectException("Cannot read file \"" + path + "\". " + file.errorString());
  if (bytes.size() > kMaxProjectFileSize) throw TProjectException("File \"" + path + "\" is too large.");
  return SplitTextLines(DecodeText8(bytes));
}

void ParseProjectLines(const TProjectLines& lines, const QString& path, TProject& project,
                       IProjectWorkspace* workspace, const QString& defaultLocation) {
  const QString folder = FolderOf(path);
  auto fromForm = [&](const QString& line) { return ProjectPathFromForm(line, folder, defaultLocation); };

  // The triples are appended as AddProjectFileWith would (same duplicate rule and message),
  // but duplicates are looked up in a set and the list is refreshed once: a long or garbage
  // file must not take quadratic time.
  QSet<QString> sources;
  for (const auto& f : project.Files) sources.insert(f.Source.toCaseFolded());
  bool added = false;
  auto listChanged = [&] {
    if (added && project.OnChanged) project.OnChanged(-1);
  };
  int i = 1;  // line 0 is the "[PROJECT FILES]" marker and is not examined
  try {
    while (lines.Line(i) != kProjectManager) {
      QString source = fromForm(lines.Line(i));
      QString destination = fromForm(lines.Line(i + 1));
      bool build = lines.Line(i + 2) == "1";
      if (sources.contains(source.toCaseFolded())) throw EProjectLine(DuplicateMessage(source), i);
      sources.insert(source.toCaseFolded());
      project.Files.push_back({source, destination, build});
      project.Modified = true;
      added = true;
      i += 3;
    }
  } catch (...) {
    listChanged();
    throw;
  }
  listChanged();

  if (lines.Line(i + 1) != kTwlList) {
    TProjectManagerPlacement pm{lines.Bounds(i + 1), lines.Line(i + 5)};
    if (workspace) workspace->ShowProjectManager(pm);
    i += 6;
  } else {
    i += 1;
  }

  int current = lines.Number(i + 1);
  if (workspace) workspace->SetPlaylistIndex(current);
  bool wasPlaying = lines.Line(i + 2) == "1";
  i += 3;
  while (lines.Line(i) != kTwlForm) {
    if (workspace) workspace->AddPlaylistTrack(lines.Line(i));
    ++i;
  }

  if (lines.Line(i + 1) != kChildForms) {
    QRect bounds = lines.Bounds(i + 1);
    if (workspace) workspace->ShowMediaPlayer(bounds);
    i += 5;
  } else {
    i += 1;
  }

  i += 1;
  while (i < lines.Count()) {
    TEditorWindowPlacement w;
    w.FileName = fromForm(lines.Line(i));
    w.WindowState = lines.Number(i + 1);
    w.NormalBounds = lines.Bounds(i + 2);
    w.SelStart = lines.Number(i + 6);
    w.SelLength = lines.Number(i + 7);
    if (workspace) workspace->OpenEditorWindow(w);
    i += 8;
  }

  if (workspace) {
    workspace->ApplyEditorWindowStates();
    if (wasPlaying) workspace->StartPlaying();
  }
}

// Reads the project from bytes, or from the file at path when there are none.
bool ReadProject(TKVNServices& services, TProject& project, const QString& path, const QByteArray* bytes,
                 IProjectWorkspace* workspace, QString* errorMessage) {
  const QString oldName = project.FileName;
  const bool oldNeverSaved = project.NeverSaved;
  const bool oldModified = project.Modified;
  QString reason;
  try {
    TProjectLines lines(bytes ? SplitTextLines(DecodeText8(*bytes)) : LoadProjectLines(path));
    if (!bytes) NoteRecent(services.RecentProjects, path);
    ParseProjectLines(lines, path, project, workspace, services.Settings.DefaultProjectLocation);
    project.FileName = path;
    project.NeverSaved = false;
    project.Modified = false;
    return true;
  } catch (const EProjectLine& e) {
    // The message as it always read, then where in which file.
    const QString line = QString::number(e.Index + 1);
    reason = e.Message() + "\r(" + path +
             (e.Missing ? ": the file ends before line " + line + ")" : ", line " + line + ")");
  } catch (const EKVNException& e) {
    reason = e.Message();
  } catch (const std::exception& e) {
    reason = QString::fromLocal8Bit(e.what());
  }
  // What was read stays loaded, but the project keeps its name and flags: it still is the
  // project it was, only with the files that could be read.
  project.FileName = oldName;
  project.NeverSaved = oldNeverSaved;
  project.Modified = oldModified;
  if (errorMessage) *errorMessage = "Can't open project file! Aborting...\r" + reason;
  return false;
}

}  // namespace

bool ReadProjectFile(TKVNServices& services, TProject& project, const QString& path,
                     IProjectWorkspace* workspace, QString* errorMessage) {
  return ReadProject(services, project, path, nullptr, workspace, errorMessage);
}

bool ReadProjectBytes(TKVNServices& services, TProject& project, const QByteArray& bytes, const QString& path,
                      IProjectWorkspace* workspace, QString* errorMessage) {
  return ReadProject(services, project, path, &bytes, workspace, errorMessage);
}

TOpenProjectResult OpenProject(TKVNServices& services, TProject& project, const QString& path,
                               IProjectWorkspace& workspace, QString* errorMessage) {
  if (!workspace.CloseAllFiles()) return TOpenProjectResult::Cancelled;
  workspace.ClearWorkspace();
  project.RemoveAllProjectFiles();
  return ReadProjectFile(services, project, path, &workspace, errorMessage) ? TOpenProjectResult::Opened
                                                                            : TOpenProjectResult::Failed;
}

}  // namespace korvane
