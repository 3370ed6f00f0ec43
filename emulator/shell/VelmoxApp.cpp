/*
 * Starts the windowed program and reports fatal errors. RunWithApplication builds everything in
 * order: the folders, the options file, the emulator with its clock, audio and joysticks, the
 * applied options, the loaded RTC and the reset, then the debugger window, the IDE command channel
 * and the event loop. Errors that still allow a run are collected as warnings and shown once the
 * window exists. Exceptions end the run through Fatal; they are caught around start-up and,
 * through the notify override, inside event handling.
 */
#include "emulator/shell/VelmoxApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "emulator/debugger/DiskView.h"
#include "emulator/shell/CommandChannel.h"
#include "emulator/shell/FormDebugger.h"
#include "emulator/shell/HostKeys.h"
#include "emulator/shell/SDLAudio.h"
#include "emulator/shell/SDLJoysticks.h"
#include "emulator/shell/VelmoxIni.h"

namespace velmox {

namespace {

constexpr const char* kFatalCaption = "VELMOX - FATAL";

// The text goes both to stderr and to a critical box with no parent, which blocks until it is
// dismissed.
void Fatal(const QString& text) {
  std::fprintf(stderr, "velmox: %s\n", text.toLocal8Bit().constData());
  QMessageBox::critical(nullptr, kFatalCaption, text);
}

// An error that escapes an event handler ends the program with its message.
class TVelmoxApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      Fatal("Not enough memory");
    } catch (const std::exception& e) {
      Fatal(QString("Unexpected Error\n%1").arg(e.what()));
    }
    // Reached only after an exception was reported; _Exit ends the process at once, without atexit
    // handlers and without returning into the event loop.
    std::_Exit(1);
  }
};

int RunWithApplication(QApplication& app, const TVelmoxCommandLine& commandLine);

}  // namespace

int ShowSyntaxBox(int& argc, char** argv) {
  // A plain QApplication exists here only so the box can be shown; the syntax text's CR LF ends
  // become newlines.
  QApplication app(argc, argv);
  QMessageBox::information(nullptr, "VELMOX", QString(kVelmoxSyntax).replace("\r\n", "\n"));
  return 0;
}

int RunVelmoxWindows(int& argc, char** argv, const TVelmoxCommandLine& commandLine) {
  TVelmoxApplication app(argc, argv);
  app.setApplicationName("velmox");
  try {
    return RunWithApplication(app, commandLine);
  } catch (const std::bad_alloc&) {
    Fatal("Not enough memory");
  } catch (const std::exception& e) {
    Fatal(QString("Unexpected Error\n%1").arg(e.what()));
  }
  return 1;
}

namespace {

int RunWithApplication(QApplication& app, const TVelmoxCommandLine& commandLine) {
  const QString programFolder = QCoreApplication::applicationDirPath();
  // Without the program folder no paths can be resolved, so the run ends here.
  if (programFolder.isEmpty()) {
    Fatal("Environment failure");
    return 1;
  }
  const TVelmoxPaths paths =
      ResolveVelmoxPaths(programFolder.toStdString(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  std::string error;
  QStringList warnings;
  if (!MakeFolder(paths.DataFolder, &error)) warnings << QString::fromStdString(error);

  // A missing VELMOX.INI leaves the defaults.
  TVelmoxOptions options;
  if (!LoadVelmoxIni(paths.Ini(), options, &error)) warnings << QString::fromStdString(error);

  TSteadyClock clock;
  TSDLAudioOut audio;
  TSDLJoysticks sticks;
  // Clock, audio and sticks are declared before the emulator, so they are destroyed after it.
  auto emulator = std::make_unique<TEmulator>(clock, &audio);
  emulator->Machine.Joysticks.SetSource(&sticks);
  TMachineConfig base;
  base.ProgramFolder = paths.ProgramFolder;
  base.DataFolder = paths.DataFolder;
  base.HostCountry = HostKeyCountry();
  if (!emulator->ApplyOptions(options, base, &error)) {
    Fatal(QString::fromStdString(error));
    return 1;
  }
  if (!emulator->Machine.LoadRTC(&error)) warnings << QString::fromStdString(error);
  emulator->Reset();

  TQtDialogs dialogs;
  QTemporaryDir temporary;  // scratch files of this run, removed at exit
  const TDiskView diskView(emulator->Machine.FDC, emulator->Drives);
  // The context refers to locals declared before main, so they all outlive the window.
  TVelmoxContext context{options, paths, *emulator, dialogs, base, &audio, temporary.path(), &diskView};
  TfrmDebugger main(context);
  // Warnings wait until the main window exists, so each box has it as parent.
  for (const QString& w : warnings) dialogs.Message(&main, QMessageBox::Warning, "Velmox", w);
  if (!commandLine.Image.isEmpty() && !QFileInfo::exists(commandLine.Image))
    dialogs.Message(&main, QMessageBox::Warning, "Velmox", commandLine.Image + " not found");
  // The IDE's requests: the first velmox of the user takes them.
  TCommandChannel channel;
  QString channelError;
  // When Open fails, no handler or signal is connected; only a non-empty error is printed.
  if (channel.Open(QString(), &channelError)) {
    channel.OnRun = [&main](const TProgramLaunch& launch) {
      QString refused;
      // An empty string reports that the launch was taken; otherwise the refusal text goes back to
      // the channel.
      return main.RunProgram(launch, &refused) ? QString() : refused;
    };
    QObject::connect(&main, &TfrmDebugger::EmulationStopped, &channel, &TCommandChannel::TellStopped);
    QObject::connect(&main, &TfrmDebugger::EmulationStarted, &channel, &TCommandChannel::TellRunning);
  } else if (!channelError.isEmpty()) {
    std::fprintf(stderr, "velmox: %s\n", channelError.toLocal8Bit().constData());
  }
  // An image that does not exist is passed as empty, after the warning above; the run name and the
  // launch go through unchanged.
  main.StartUp(QFileInfo::exists(commandLine.Image) ? commandLine.Image : QString(), commandLine.RunName,
               commandLine.Launch);
  return app.exec();
}

}  // namespace

}  // namespace velmox
