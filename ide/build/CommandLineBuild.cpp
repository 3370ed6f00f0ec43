/*
 * Runs a build without windows for "--build". It checks the arguments, the settings and every
 * source first, exiting with 2 on any problem. It then assembles through TCompileDriver with a
 * console view that prints one line per finished file. A single .cap argument is read as a project
 * and built through BuildProject; otherwise the arguments are assembled as a list of sources. At
 * the end it prints the error list and the result text, and exits with 0 only when the run
 * succeeded with no errors in any file.
 */
#include "ide/build/CommandLineBuild.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <vector>

#include "ide/base/KVNServices.h"
#include "ide/build/CompileDriver.h"
#include "ide/projects/Project.h"
#include "ide/projects/TextLines.h"

namespace korvane {

namespace {

void Print(FILE* to, const QString& text) {
  QString t = text;
  // Messages use CR as a line break ("File not found!\r(path)"), which becomes LF on the console.
  t.replace(u'\r', u'\n');
  std::fputs((t + u'\n').toLocal8Bit().constData(), to);
  std::fflush(to);
}

QString OutcomeText(const TOutputFile& r, TOutputOutcome outcome) {
  switch (outcome) {
    case TOutputOutcome::NoErrors:
      return "no errors";
    case TOutputOutcome::Errors:
      return QString::number(r.ErrorCount) + (r.ErrorCount == 1 ? " error" : " errors");
    case TOutputOutcome::SummaryUnreadable:
      return "the assembler's error count is unreadable";
    case TOutputOutcome::NotStarted:
      // The first output line says why the file was not started; it is empty when there is no
      // output line.
      return r.OutputLines().value(0);
    case TOutputOutcome::NoSummary:
      break;
  }
  return "no error count in the assembler's output";
}

// Progress of a command-line build: one line per file as it finishes.
class TConsoleCompileView : public TQuietCompileView {
 public:
  void FileFinished(int, const TOutputFile& r, TOutputOutcome outcome) override {
    Print(stdout, r.Source + ": " + OutcomeText(r, outcome));
    // A DestinationState of 1 also prints where the binary went.
    if (r.DestinationState == 1) Print(stdout, "  -> " + r.Destination);
    QString destination = DestinationErrorLine(r);
    if (!destination.isEmpty()) Print(stdout, "  " + destination);
  }
};

// Why path cannot be assembled, or empty when it can.
QString SourceProblem(const QString& path) {
  if (path.isEmpty()) return "The source file name is empty";
  if (path.contains(QChar(0))) return "The source file name holds a NUL character";
  const QFileInfo info(path);
  if (!info.exists()) return "File not found!\r(" + path + ")";
  if (!info.isFile()) return "Not a source file!\r(" + path + ")";
  return {};
}

// A source of the build and where it was named ("game.cap, line 5: "; empty for an argument,
// whose messages name it themselves).
struct TSourceRef {
  QString Path;
  QString Where;
};

// Prints every source that cannot be assembled; true when all can.
bool CheckSources(const std::vector<TSourceRef>& sources) {
  bool ok = true;
  for (const TSourceRef& s : sources) {
    const QString problem = SourceProblem(s.Path);
    if (problem.isEmpty()) continue;
    Print(stderr, s.Where + problem);
    ok = false;
  }
  return ok;
}

}  // namespace

int RunCommandLineBuild(const TBuildContext& context, const QStringList& args) {
  std::unique_ptr<QCoreApplication> app;
  // These are static because QCoreApplication keeps a reference to argc and the argv pointer for
  // its whole life.
  static int argc = 1;
  static char name[] = "korvane";
  static char* argv[] = {name, nullptr};
  // A running application is reused; one made here is destroyed on return.
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  TKVNServices& services = context.Services;
  if (services.ProgramFolder.isEmpty()) services.ProgramFolder = QCoreApplication::applicationDirPath() + "/";

  QStringList files = args;
  int at = int(files.indexOf("--build"));
  // Only the words after "--build" count; without it, every argument is a file.
  if (at >= 0) files = files.mid(at + 1);
  if (files.isEmpty()) {
    Print(stderr, "usage: korvane --build FILE.cap | FILE.asm...");
    return 2;
  }

  LoadSettings(services.Settings, services.EditorColors, services.ProgramFolder);
  if (AssemblerMissing(services.Settings)) {
    Print(stderr, MissingAssemblerMessage());
    return 2;
  }

  TConsoleCompileView view;
  TCompileDriver driver(context, view, nullptr);
  TCompileResult result = TCompileResult::Successful;
  auto run = [&](const QStringList& list) {
    result = driver.Run(list);
    return result == TCompileResult::Successful;
  };

  // Only a lone .cap argument is a project; "a.cap b.asm" is refused in the other branch.
  bool isProject = files.size() == 1 && files[0].endsWith(".cap", Qt::CaseInsensitive);
  if (isProject) {
    QString error;
    if (!ReadProjectFile(services, context.Project, QFileInfo(files[0]).absoluteFilePath(), nullptr,
                         &error)) {
      Print(stderr, error);
      return 2;
    }
    if (context.Project.BuildList().isEmpty()) {
      Print(stdout, "The project has no files to build.");
      return 0;
    }
    // Entry i's source stands on line 2 + 3i of the file.
    std::vector<TSourceRef> sources;
    const std::vector<TProjectFile>& entries = context.Project.Files;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Build)
        sources.push_back({entries[i].Source, QString("%1, line %2: ").arg(files[0]).arg(2 + 3 * i)});
    if (!CheckSources(sources)) return 2;
    BuildProject(context, run);
  } else {
    std::vector<TSourceRef> refs;
    QStringList sources;
    for (const auto& f : files) {
      if (f.endsWith(".cap", Qt::CaseInsensitive)) {
        Print(stderr, "A project file must be the only file of a build: " + f);
        return 2;
      }
      // Empty names and names holding NUL are kept as given, so that SourceProblem reports them.
      sources << (f.isEmpty() || f.contains(QChar(0)) ? f : QFileInfo(f).absoluteFilePath());
      refs.push_back({sources.last(), QString()});
    }
    if (!CheckSources(refs)) return 2;
    run(sources);
  }

  Print(stdout, QString());
  for (const auto& line : ErrorListLines(context.Output)) Print(stdout, line);
  Print(stdout, CompileResultStyle(result).Text);
  bool clean = result == TCompileResult::Successful;
  // A successful result still exits with 1 when any file has errors.
  for (const auto& r : context.Output.Files) clean = clean && r.ErrorCount == 0;
  return clean ? 0 : 1;
}

}  // namespace korvane
