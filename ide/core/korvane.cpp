// Korvane: Z80 assembly IDE for MSX.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNException.h"
#include "ide/base/TellTail.h"
#include "ide/build/CommandLineBuild.h"
#include "ide/core/ExceptionReport.h"
#include "ide/core/FileAssociations.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormSplash.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"

namespace korvane {
namespace {

void PrintHelp() {
  std::printf(
      "Korvane - v1.5, a Z80 assembly IDE for MSX\n\n"
      "Usage: korvane [FILE.asm | FILE.cap]...\n"
      "       korvane -SPAWN MAIL|HTTPBKW|HTTPKVN\n"
      "       korvane --build FILE.cap|FILE.asm\n"
      "       korvane --version | --help\n\n"
      "Files named on the command line open in the running Korvane when there is one.\n"
      "--verbose (or KORVANE_VERBOSE=1) prints the event log to standard error.\n");
}

// Takes --verbose out of the arguments (it is no file name); true when it or KORVANE_VERBOSE
// asks for the event log on standard error.
bool TakeVerbose(int& argc, char** argv) {
  bool verbose = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--verbose"))
      verbose = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  const char* env = std::getenv("KORVANE_VERBOSE");
  return verbose || (env && *env && std::strcmp(env, "0") != 0);
}

// The splash stays up for three seconds before the main window is made, the user's input
// waiting meanwhile. Tests set KORVANE_NO_SPLASH_WAIT so that they do not wait for it.
void SplashWait(TfrmSplash& splash) {
  if (qEnvironmentVariableIsSet("KORVANE_NO_SPLASH_WAIT")) return;
  splash.Wait(3000);
}

// An error while no main window is there to take it: logged and shown as it is.
void ReportPlainly(TKVNCore& core, const TErrorReport& report) {
  core.EventLog.WriteLog(ExceptionLogText(report));
  ShowError(report.Message);
}

int RunIDE(TKVNApplication& app, TKVNCore& core) {
  const QStringList args = QCoreApplication::arguments();

  // -SPAWN opens one of the product's links and ends without starting the IDE.
  if (args.size() > 1 && args[1].toUpper() == QLatin1String("-SPAWN")) {
    const QUrl url = args.size() > 2 ? SpawnLinkUrl(args[2]) : QUrl();
    if (!url.isEmpty()) QDesktopServices::openUrl(url);
    return 0;
  }

  TTellTail tellTail;
  if (!tellTail.Open()) {
    // A Korvane runs already: it gets our command line and folder and we end quietly.
    tellTail.Forward(BuildForwardedCommandLine(args.mid(1)), QDir::currentPath());
    core.EventLog.WriteLog(QStringLiteral("Command line handed to the running Korvane..."));
    return 0;
  }

  // The start-up timer frees the splash; the guard sees that.
  QPointer<TfrmSplash> splash = new TfrmSplash;
  splash->ShowCentred();
  SplashWait(*splash);

  // Number and date formats are the IDE's own (see KVNFormat.h): nothing to set here.

  auto frmMain = std::make_unique<TfrmMain>(core, &tellTail);
  frmMain->Splash = splash;
  // From here on the main window reports errors that escape an event handler.
  app.OnError = [main = frmMain.get()](const TErrorReport& report) { main->HandleError(report); };
  // The page settings were set up with the window; the plug-ins and their menu come next.
  // Each library's registration is tried in a process of its own first.
  core.Plugins.CheckProgram =
      QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-plugin-check");
  frmMain->LoadPlugins();

  for (int i = 0; i < 6; ++i) QApplication::processEvents();
  const int rc = app.exec();
  app.OnError = [&core](const TErrorReport& report) { ReportPlainly(core, report); };
  frmMain.reset();
  delete splash.data();
  return rc;
}

}  // namespace

}  // namespace korvane

int main(int argc, char** argv) {
  using namespace korvane;
  const bool verbose = TakeVerbose(argc, argv);
  if (argc > 1 && (!std::strcmp(argv[1], "--version"))) {
    std::printf("Korvane - v1.5\n");
    return 0;
  }
  if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    PrintHelp();
    return 0;
  }
  if (argc > 1 && !std::strcmp(argv[1], "--build")) {
    // No windows: a core application, so that builds run without a display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    TKVNCore core;
    core.EventLog.SetEcho(verbose);
    core.Startup();
    const int rc = RunCommandLineBuild(core.BuildContext(), QCoreApplication::arguments());
    core.Shutdown();
    return rc;
  }

  TKVNApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  QApplication::setOrganizationName(QStringLiteral("Brackwater"));
  QApplication::setWindowIcon(QIcon(KorvaneIconResource()));
  // Everything that lives for the whole run, owned here and handed down.
  TKVNCore core;
  core.EventLog.SetEcho(verbose);
  // Until the main window exists an error is logged and shown as it is.
  app.OnError = [&core](const TErrorReport& report) { ReportPlainly(core, report); };
  core.Startup();
  int rc = 0;
  try {
    rc = RunIDE(app, core);
  } catch (const EKVNException& e) {
    ShowError(e.Message());
    rc = 1;
  }
  core.Shutdown();
  return rc;
}
