// Every writer of the user's data detects a write that fails part-way (as on a full disk),
// says so, and leaves the old file as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/base/KVNTextFile.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"
#include "ide/editor/Templates.h"
#include "ide/projects/Project.h"
#include "tests/ide/core/CoreFixture.h"

using namespace korvane;

using testsupport::readFile;
using testsupport::RunWithFileSizeLimit;
using testsupport::writeFile;

namespace {

class SafeWrites : public CoreFixture {};

TEST_F(SafeWrites, AFailedWriteKeepsTheOldFileAndIsReported) {
  const QString big(3000, u'x');  // beyond the limit below; the old files are within it
  TfrmEditChild editor(FCore.EditorContext());
  editor.SynEdit->setText(big);
  TProject project;
  for (int i = 0; i < 60; ++i) project.AddProjectFile(QString("/src/a file with a long name %1.asm").arg(i));
  TTemplates templates;
  templates.AddTemplate("long", "Long", big);

  struct Case {
    const char* Name;
    std::function<bool(const QString& path)> Write;  // false: the failure was seen
  };
  const Case cases[] = {
      {"list file", [&](const QString& p) { return WriteTextFileLines(p, {big}); }},
      {"project file", [&](const QString& p) { return WriteProjectFile(FCore, project, p, nullptr); }},
      {"editor save", [&](const QString& p) { return editor.SaveToFile(p); }},
      {"templates",
       [&](const QString& p) {
         try {
           templates.SaveTemplates(p);
           return true;
         } catch (const EKVNException&) {
           return false;
         }
       }},
  };
  for (const Case& c : cases) {
    const QString path = ProgramPath(QString("%1.dat").arg(c.Name));
    writeFile(path, "the old content");
    const std::string report =
        RunWithFileSizeLimit(1024, [&] { return c.Write(path) ? "saved" : "refused"; });
    EXPECT_EQ(report, "refused") << c.Name;
    EXPECT_EQ(readFile(path), "the old content") << c.Name;
    // With room on the disk the same writer succeeds.
    EXPECT_TRUE(c.Write(path)) << c.Name;
    EXPECT_GT(readFile(path).size(), 1024) << c.Name;
  }
  EXPECT_EQ(QDir(FProgram.path()).entryList(QDir::Files | QDir::Hidden).size(), std::size(cases));
}

}  // namespace
