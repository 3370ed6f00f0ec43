#pragma once
// Every test gets its own program folder and its own settings store; the whole-run objects
// it needs are its own, made fresh for it.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "ide/base/KVNServices.h"

class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FProgram.isValid());
    ASSERT_TRUE(FConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FConfig.path());
  }

  QString ProgramFolder() const { return FProgram.path() + "/"; }
  QString ProgramPath(const QString& name) const { return FProgram.path() + "/" + name; }
  QString ConfigFile() const { return FConfig.path() + "/Brackwater/Korvane.conf"; }

  QTemporaryDir FProgram;
  QTemporaryDir FConfig;
};

// The base services alone, pointed at the test's program folder.
class ServicesFixture : public FolderFixture {
 protected:
  void SetUp() override {
    FolderFixture::SetUp();
    FServices.ProgramFolder = ProgramFolder();
  }

  korvane::TKVNServices FServices;
};
