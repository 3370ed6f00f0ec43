#pragma once
// Every test gets its own program folder and its own settings store, and leaves the
// core object as it found it.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "ide/core/KVNCore.h"

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FProgram.isValid());
    ASSERT_TRUE(FConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FConfig.path());
    FOldFolder = KVNCore().ProgramFolder;
    KVNCore().ProgramFolder = FProgram.path() + "/";
    KVNCore().RecentFiles.clear();
    KVNCore().RecentProjects.clear();
    KVNCore().Settings = TKVNSettings();
    KVNCore().EditorColors = DefaultEditorColors();
  }
  void TearDown() override { KVNCore().ProgramFolder = FOldFolder; }

  QString ProgramPath(const QString& name) const { return FProgram.path() + "/" + name; }
  QString ConfigFile() const { return FConfig.path() + "/Brackwater/Korvane.conf"; }

  QTemporaryDir FProgram;
  QTemporaryDir FConfig;
  QString FOldFolder;
};
