#pragma once
// What the window tests share: the main window on a machine with the free ROMs, its files in a
// private folder, its questions answered from a script.
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "emulator/debugger/DiskView.h"
#include "emulator/machine/Keyboard.h"
#include "emulator/shell/FormDebugger.h"

namespace windowbench {

using namespace velmox;

// Answers the windows' questions from a script and keeps their prompts and messages.
struct TScriptedDialogs : IUserDialogs {
  QStringList Files;  // answers to the open and save dialogs, in turn
  QStringList Answers;
  QStringList Prompts;  // the questions asked, with the text offered ("Search for:|ld")
  QStringList Titles;   // the open and save dialogs' titles
  QStringList Messages;
  QString OpenFile(QWidget*, const QString& title, const QString&, const QString&) override {
    Titles << title;
    return Next(Files);
  }
  QString SaveFile(QWidget*, const QString& title, const QString&, const QString&) override {
    Titles << title;
    return Next(Files);
  }
  bool Ask(QWidget*, const QString& prompt, QString& text) override {
    Prompts << prompt + "|" + text;
    if (Answers.isEmpty()) return false;
    text = Next(Answers);
    return true;
  }
  void Message(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
    Messages << text;
  }
  static QString Next(QStringList& list) { return list.isEmpty() ? QString() : list.takeFirst(); }
};

inline QString TestRom(const char* name) {
  return QString(VELMOX_TEST_ROMS) + "/" + name + ".rom";
}

// The main window on a machine with the free ROMs, its files in a private folder.
struct TWindowBench {
  QTemporaryDir Dir;
  TVelmoxOptions Options;
  TVelmoxPaths Paths;
  TSteadyClock Clock;
  TEmulator Emulator{Clock, nullptr};
  TScriptedDialogs Dialogs;
  TDiskView DiskView{Emulator.Machine.FDC, Emulator.Drives};
  std::unique_ptr<TVelmoxContext> Context;
  std::unique_ptr<TfrmDebugger> Main;

  explicit TWindowBench(const std::function<void(TVelmoxOptions&)>& setup = {}) {
    Paths.ProgramFolder = Paths.DataFolder = Dir.path().toStdString() + "/";
    if (setup) setup(Options);
    TMachineConfig base;
    base.ProgramFolder = Paths.ProgramFolder;
    std::string error;
    EXPECT_TRUE(Emulator.ApplyOptions(Options, base, &error)) << error;
    Emulator.Reset();
    Context.reset(
        new TVelmoxContext{Options, Paths, Emulator, Dialogs, base, nullptr, Dir.path(), &DiskView});
    Main = std::make_unique<TfrmDebugger>(*Context);
    Main->show();
    Main->EmulationWindow()->show();
  }
  ~TWindowBench() { Main->StopEmulation(""); }
  TfrmEmulation* Game() const { return Main->EmulationWindow(); }
  bool MatrixDown(TMSXKey key) const {
    const uint8_t p = KeyPosition(key);
    return !(Emulator.Machine.Keyboard.Row(p >> 4) & (1 << (p & 15)));
  }
};

// Runs f on the modal dialog that the next exec() opens.
template <typename TDialog>
void OnModal(const std::function<void(TDialog*)>& f) {
  QTimer::singleShot(0, [f] {
    auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    f(dialog);
  });
}

}  // namespace windowbench

using namespace windowbench;
