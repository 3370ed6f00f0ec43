#pragma once
// A core object of the test's own (settings, project, compiler output, ...), its program
// folder and settings store private to the test.
#include "ide/core/KVNCore.h"
#include "tests/ide/base/ServicesFixture.h"

class CoreFixture : public FolderFixture {
 protected:
  void SetUp() override {
    FolderFixture::SetUp();
    FCore.ProgramFolder = ProgramFolder();
  }

  korvane::TKVNCore FCore;
};
