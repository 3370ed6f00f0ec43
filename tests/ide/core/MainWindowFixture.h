#pragma once
// A main window of its own for each test, made from the test's core object, open for input.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CoreFixture.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "ide/core/FormMain.h"
#include "ide/editor/FormEditChild.h"

using namespace korvane;

class MainCommandsTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FCore.Settings.DefaultHeader = BuiltinDefaultHeaderLines().join("\r\n") + "\r\n";
    FCore.Settings.DefaultProjectLocation = FWork.path();
    FCore.Project = TProject();
    FCore.CompilerOutput = TCompilerOutput();
    FFrame = std::make_unique<TfrmMain>(FCore);
    FFrame->ProcessArguments = {"korvane"};
    ASSERT_TRUE(WaitFor([&] { return FFrame->isEnabled(); }));
    FFrame->activateWindow();
  }
  void TearDown() override {
    // Nothing modified may hold the window open.
    for (TfrmEditChild* c : FFrame->EditChildren()) c->SetModified(false);
    FFrame.reset();
    FCore.Project = TProject();
    CoreFixture::TearDown();
  }
  QString Work(const QString& name) const { return FWork.path() + "/" + name; }
  // Runs a command as a click does: after the update pass the last input started.
  void Trigger(const char* name) {
    QCoreApplication::processEvents();
    FFrame->Action(name)->trigger();
  }
  bool Enabled(const char* name) {
    FFrame->UpdateActions();
    return FFrame->Action(name)->isEnabled();
  }
  QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
    return texts;
  }
  // Opens a menu the way a click does, so that its opening steps run.
  void OpenMenu(QMenu* menu) {
    menu->popup(FFrame->mapToGlobal(QPoint(10, 10)));
    QTest::qWait(20);
    menu->hide();
  }

  QTemporaryDir FWork;
  std::unique_ptr<TfrmMain> FFrame;
};
