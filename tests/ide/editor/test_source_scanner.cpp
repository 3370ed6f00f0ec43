#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QStringPrint.h"
#include "ide/editor/SourceScanner.h"
#include "tests/support/TestSupport.h"

namespace {

class SourceScanner : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/";
  }
  QString write(const QString& name, const QByteArray& text) {
    testsupport::writeFile(path + name, text);
    return path + name;
  }
  void scan(const QStringList& lines, const QString& fileDir = QString()) {
    ScanSourceBuffer(lists, lines, fileDir.isNull() ? path : fileDir, table, path + "projects");
  }
  QTemporaryDir dir;
  QString path;
  TEditInfoTable table;
  TSourceLists lists;
};

}  // namespace

TEST_F(SourceScanner, LineRulesOfTheOwnText) {
  scan({"loop1:  djnz loop1",
        "",
        "#define WAIT(n) ld b,n",
        "  #DEFINE FOO 1",
        "#define X 1",
        "#define FOO",
        "#define FOO(a)",
        "#define F (x) y",
        "#define FN (x)",
        "label1::",
        "loop;count",
        "x",
        "start ld a,1",
        "_under\tnop",
        " indented:",
        ".local",
        "1abc",
        "#defcont \\ ld a,1",
        "#define\tTAB\t1",
        "#define"});
  EXPECT_EQ(lists.FLabelNames, QStringList({"loop1", "label1:", "loop;count", "x", "start", "_under"}));
  EXPECT_EQ(lists.FLabelLines, QStringList({"1", "10", "11", "12", "13", "14"}));
  EXPECT_EQ(lists.FLabelList, QStringList({"_under <Label: 14>", "label1: <Label: 10>", "loop1 <Label: 1>",
                                           "loop;count <Label: 11>", "start <Label: 13>", "x <Label: 12>"}));
  EXPECT_EQ(lists.FMacroList,
            QStringList({"*Incomplete macro* <Macro: 5>", "*Incomplete macro* <Macro: 6>",
                         "*Incomplete macro* <Macro: 7>", "F (x) <Macro: 8>", "FN <Macro: 9>",
                         "FOO <Macro: 4>", "TAB <Macro: 19>", "WAIT(n) <Macro: 3>"}));
  EXPECT_FALSE(lists.FSourceChanged);
}

TEST_F(SourceScanner, EmptyTextKeepsTheLists) {
  scan({"a"});
  lists.FSourceChanged = true;
  scan({});
  EXPECT_EQ(lists.FLabelNames, QStringList({"a"}));
  EXPECT_TRUE(lists.FSourceChanged);
}

TEST_F(SourceScanner, LabelLookupIsCaseInsensitiveAndTakesTheFirst) {
  scan({"LOOP: nop", "other", "loop"});
  QString written;
  EXPECT_EQ(FindLabelLine(lists, "Loop", &written), 1);
  EXPECT_EQ(written, "LOOP");
  EXPECT_EQ(FindLabelLine(lists, "nothere"), -1);
}

TEST_F(SourceScanner, IncludedFilesOneLevelDeepAndTwice) {
  write("macro's.asm", "; macros\r\n#define WAIT(n) ld b,n\r\n#include \"deeper.asm\"\r\nmlabel: nop\r\n");
  write("deeper.asm", "deep: nop\r\n");
  scan({"#include \"macro's.asm\"", "main: nop", "  #INCLUDE \"macro's.asm\" ; twice", "#include macro.asm",
        "#include \"macro.asm"});
  EXPECT_EQ(lists.FLabelList, QStringList({"main <Label: 2>", "mlabel [macro's.asm] <Label: 4>",
                                           "mlabel [macro's.asm] <Label: 4>"}));
  EXPECT_EQ(lists.FMacroList,
            QStringList({"WAIT(n) [macro's.asm] <Macro: 2>", "WAIT(n) [macro's.asm] <Macro: 2>"}));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table[0].LineCount, 4);
  EXPECT_EQ(table.FindEditInfo((path + "macro's.asm").toUpper()), 0);
  EXPECT_EQ(table.FindEditInfo(path + "macro's.asm"), 0);
}

TEST_F(SourceScanner, IncludeRuleCandidates) {
  write("inc.asm", "x\n");
  QDir().mkpath(path + "projects");
  write("projects/lib.asm", "y\n");
  EXPECT_EQ(ResolveIncludeName("inc.asm", path, path + "projects"), path + "inc.asm");
  EXPECT_EQ(ResolveIncludeName("lib.asm", path, path + "projects"), path + "projects/lib.asm");
  EXPECT_EQ(ResolveIncludeName("missing.asm", path, path + "projects"), path + "projects/missing.asm");
  // Names written with backslashes on Windows still resolve.
  EXPECT_EQ(ResolveIncludeName("projects\\lib.asm", path, "/nonexistent"), path + "projects/lib.asm");
  // A backslash that is part of an existing file's name is kept.
  write("odd\\name.asm", "z\n");
  EXPECT_EQ(ResolveIncludeName("odd\\name.asm", path, "/nonexistent"), path + "odd\\name.asm");
  EXPECT_EQ(ResolveIncludeName("gone\\x.asm", path, "/nonexistent"), "/nonexistent/gone/x.asm");
  // Relative to the current directory when the window has no folder.
  const QString old = QDir::currentPath();
  QDir::setCurrent(path);
  EXPECT_EQ(ResolveIncludeName("inc.asm", QString(), "/nonexistent"), "inc.asm");
  QDir::setCurrent(old);
}

TEST_F(SourceScanner, RescanOnlyWhenTheFileTimeChanges) {
  const QString inc = write("inc.asm", "first: nop\n");
  QFile f(inc);
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(t0, QFileDevice::FileModificationTime));
  f.close();
  scan({"#include \"inc.asm\""});
  EXPECT_EQ(table.ScanReads(), 1);
  EXPECT_EQ(lists.FLabelList, QStringList({"first [inc.asm] <Label: 1>"}));

  // New content, same time: not read again.
  write("inc.asm", "second: nop\n");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(t0, QFileDevice::FileModificationTime));
  f.close();
  scan({"#include \"inc.asm\""});
  EXPECT_EQ(table.ScanReads(), 1);
  EXPECT_EQ(lists.FLabelList, QStringList({"first [inc.asm] <Label: 1>"}));

  // Touched: read again.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(t0.addSecs(5), QFileDevice::FileModificationTime));
  f.close();
  scan({"#include \"inc.asm\""});
  EXPECT_EQ(table.ScanReads(), 2);
  EXPECT_EQ(lists.FLabelList, QStringList({"second [inc.asm] <Label: 1>"}));
}

TEST_F(SourceScanner, BadIncludesContributeNothing) {
  QDir().mkpath(path + "adir");
  const QString locked = write("locked.asm", "lab: nop\n");
  QFile::setPermissions(locked, QFileDevice::Permissions());
  const bool unreadable = !QFile(locked).open(QIODevice::ReadOnly);  // root can still read it
  scan({"#include \"adir\"", "#include \"locked.asm\"", "#include \"\"", "#include \"missing.asm\"", "me:"});
  EXPECT_EQ(table.FindEditInfo(path + "adir"), -1);
  EXPECT_EQ(table.FindEditInfo(path + "missing.asm"), -1);
  if (unreadable) {
    ASSERT_GE(table.FindEditInfo(locked), 0);
    EXPECT_EQ(lists.FLabelList, QStringList({"me <Label: 5>"}));
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SourceScanner, TableOperations) {
  EXPECT_EQ(table.FindEditInfo("x"), -1);
  table.AddEditInfo(path + "A.ASM");
  EXPECT_EQ(table.FindEditInfo(path + "a.asm"), 0);
  try {
    table.AddEditInfo(path + "a.asm");
    FAIL() << "double include accepted";
  } catch (const TFileInfoException& e) {
    EXPECT_EQ(e.Message(), "Double include!\r(" + path + "a.asm)");
  }
  // An empty file keeps the record's previous state.
  write("A.ASM", "");
  table[0].LineCount = 7;
  table.ScanEditInfo(path + "A.ASM", table[0]);
  EXPECT_EQ(table[0].LineCount, 7);
  EXPECT_THROW(table.ScanEditInfo(path + "none.asm", table[0]), TFileInfoException);
  table.ReleaseEditInfo(0);
  EXPECT_EQ(table.Count(), 0);
}

TEST_F(SourceScanner, VeryLongLinesAndBinaryContent) {
  QByteArray junk;
  for (int i = 0; i < 70000; ++i) junk += char(i * 7 + 3);
  write("junk.asm", junk + "\n#define " + QByteArray(100000, 'Z') + " 1\n" + QByteArray(100000, 'q') + "\n");
  scan({"#include \"junk.asm\"", QString(300000, 'L')});
  EXPECT_EQ(lists.FLabelNames.size(), 1);
  EXPECT_GE(lists.FLabelList.size(), 2);
}

TEST(SourceText, SplitAndTrim) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\n\nb"), QStringList({"a", "", "b"}));
  EXPECT_TRUE(SplitTextLines("").isEmpty());
  EXPECT_EQ(TrimControl("\t\x01 ab c \r"), "ab c");
  EXPECT_EQ(DecodeText8("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_EQ(DecodeText8("caf\xe9"), QString::fromLatin1("caf\xe9"));
}
