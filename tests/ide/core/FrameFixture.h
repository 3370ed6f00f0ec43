#pragma once
// A main window of the test's own that takes input, over a core of its own, with a work
// folder that is also the default project location.
#include <QTemporaryDir>
#include <memory>

#include "CoreFixture.h"
#include "WaitFor.h"
#include "ide/core/FormMain.h"
#include "ide/editor/FormEditChild.h"

class FrameFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ASSERT_TRUE(FWork.isValid());
    FCore.Settings.FirstRun = false;
    FCore.Settings.ShowTipsOnStartup = false;
    FCore.Settings.DefaultProjectLocation = FWork.path();
    FFrame = std::make_unique<korvane::TfrmMain>(FCore);
    FFrame->ProcessArguments = {"korvane"};
    ASSERT_TRUE(WaitFor([&] { return FFrame->isEnabled(); }));
  }
  void TearDown() override {
    // Nothing modified may hold the window open.
    for (korvane::TfrmEditChild* c : FFrame->EditChildren()) c->SetModified(false);
    FFrame.reset();
    FCore.Project = korvane::TProject();
  }
  QString Work(const QString& name) const { return FWork.path() + "/" + name; }

  QTemporaryDir FWork;
  std::unique_ptr<korvane::TfrmMain> FFrame;
};
