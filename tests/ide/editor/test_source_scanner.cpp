/*
 * Tests the scanner that builds label and macro lists from an editor's lines and from the files
 * those lines include, along with include name resolution, the per-file record table and the text
 * helpers. The fixture gives each test a fresh temporary folder. Scan hands its lines to
 * ScanSourceBuffer, using that folder as the buffer's own folder unless told otherwise and its
 * "projects" subfolder as the only include folder. Results land in FLists, while FTable keeps one
 * record per included file, which later scans reuse until the file's modification time changes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QStringPrint.h"
#include "ide/editor/SourceScanner.h"
#include "tests/support/TestSupport.h"

using namespace korvane;

namespace {

class SourceScanner : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // The trailing slash lets Write, Scan and the expectations append bare file names.
    FPath = FDir.path() + "/";
  }
  QString Write(const QString& name, const QByteArray& text) {
    testsupport::writeFile(FPath + name, text);
    return FPath + name;
  }
  void Scan(const QStringList& lines, const QString& fileDir = QString()) {
    // Only a null fileDir, as the default gives, falls back to the fixture folder; an empty but
    // non-null string is passed on as it is.
    ScanSourceBuffer(FLists, lines, fileDir.isNull() ? FPath : fileDir, FTable, {FPath + "projects"});
  }
  QTemporaryDir FDir;
  QString FPath;
  TEditInfoTable FTable;
  TSourceLists FLists;
};

}  // namespace

TEST_F(SourceScanner, LineRulesOfTheOwnText) {
  // Labels come from lines that start with a name in the first column, and one trailing colon is
  // dropped, so "label1::" keeps one. Indented lines, dot lines, lines starting with a digit and #
  // lines give no label; the bare "#define" gives no macro, while the indented "#DEFINE" still
  // counts.
  Scan({"loop1:  djnz loop1",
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
  // LabelNames and LabelLines run in parallel in source order, with 1-based line numbers kept as
  // text.
  EXPECT_EQ(FLists.LabelNames, QStringList({"loop1", "label1:", "loop;count", "x", "start", "_under"}));
  EXPECT_EQ(FLists.LabelLines, QStringList({"1", "10", "11", "12", "13", "14"}));
  // LabelList holds the same labels as "name <Label: line>", sorted by that text, so "_under"
  // comes before the lower-case names.
  EXPECT_EQ(FLists.LabelList, QStringList({"_under <Label: 14>", "label1: <Label: 10>", "loop1 <Label: 1>",
                                           "loop;count <Label: 11>", "start <Label: 13>", "x <Label: 12>"}));
  // Defines whose name could not be taken show up as "*Incomplete macro*" entries, which sort to
  // the front.
  EXPECT_EQ(FLists.MacroList,
            QStringList({"*Incomplete macro* <Macro: 5>", "*Incomplete macro* <Macro: 6>",
                         "*Incomplete macro* <Macro: 7>", "F (x) <Macro: 8>", "FN <Macro: 9>",
                         "FOO <Macro: 4>", "TAB <Macro: 19>", "WAIT(n) <Macro: 3>"}));
  // This scan did not set SourceChanged.
  EXPECT_FALSE(FLists.SourceChanged);
}

TEST_F(SourceScanner, EmptyTextKeepsTheLists) {
  Scan({"a"});
  // Set by hand to check that an empty scan leaves it alone too.
  FLists.SourceChanged = true;
  Scan({});
  // With no lines the earlier lists stay instead of being cleared.
  EXPECT_EQ(FLists.LabelNames, QStringList({"a"}));
  EXPECT_TRUE(FLists.SourceChanged);
}

TEST_F(SourceScanner, LabelLookupIsCaseInsensitiveAndTakesTheFirst) {
  Scan({"LOOP: nop", "other", "loop"});
  QString written;
  EXPECT_EQ(FindLabelLine(FLists, "Loop", &written), 1);
  EXPECT_EQ(written, "LOOP");
  // An unknown name gives -1; the out pointer may be left out.
  EXPECT_EQ(FindLabelLine(FLists, "nothere"), -1);
}

TEST_F(SourceScanner, IncludedFilesOneLevelDeepAndTwice) {
  // The included file includes deeper.asm in turn; only the buffer's own includes are followed, so
  // "deep" never appears.
  Write("macro's.asm", "; macros\r\n#define WAIT(n) ld b,n\r\n#include \"deeper.asm\"\r\nmlabel: nop\r\n");
  Write("deeper.asm", "deep: nop\r\n");
  // The twice-included file is scanned into the lists twice, while the unquoted include and the
  // unclosed one add nothing.
  Scan({"#include \"macro's.asm\"", "main: nop", "  #INCLUDE \"macro's.asm\" ; twice", "#include macro.asm",
        "#include \"macro.asm"});
  // Labels from an included file carry "[file name]" and their line within that file.
  EXPECT_EQ(FLists.LabelList, QStringList({"main <Label: 2>", "mlabel [macro's.asm] <Label: 4>",
                                           "mlabel [macro's.asm] <Label: 4>"}));
  EXPECT_EQ(FLists.MacroList,
            QStringList({"WAIT(n) [macro's.asm] <Macro: 2>", "WAIT(n) [macro's.asm] <Macro: 2>"}));
  // One record serves both includes, and LineCount counts the included file's four lines.
  EXPECT_EQ(FTable.Count(), 1);
  EXPECT_EQ(FTable[0].LineCount, 4);
  // Record lookup ignores letter case.
  EXPECT_EQ(FTable.FindEditInfo((FPath + "macro's.asm").toUpper()), 0);
  EXPECT_EQ(FTable.FindEditInfo(FPath + "macro's.asm"), 0);
}

TEST_F(SourceScanner, IncludeRuleCandidates) {
  Write("inc.asm", "x\n");
  QDir().mkpath(FPath + "projects");
  Write("projects/lib.asm", "y\n");
  // The file's own folder is tried first, then the include folders.
  EXPECT_EQ(ResolveIncludeName("inc.asm", FPath, {FPath + "projects"}), FPath + "inc.asm");
  EXPECT_EQ(ResolveIncludeName("lib.asm", FPath, {FPath + "projects"}), FPath + "projects/lib.asm");
  // When the name is found nowhere, it is placed in the first include folder.
  EXPECT_EQ(ResolveIncludeName("missing.asm", FPath, {FPath + "projects"}), FPath + "projects/missing.asm");
  // Names written with backslashes on Windows still resolve.
  EXPECT_EQ(ResolveIncludeName("projects\\lib.asm", FPath, {"/nonexistent"}), FPath + "projects/lib.asm");
  // A backslash that is part of an existing file's name is kept.
  Write("odd\\name.asm", "z\n");
  EXPECT_EQ(ResolveIncludeName("odd\\name.asm", FPath, {"/nonexistent"}), FPath + "odd\\name.asm");
  // When the name with the backslash is not found either, the backslash becomes a slash and the
  // fallback folder applies.
  EXPECT_EQ(ResolveIncludeName("gone\\x.asm", FPath, {"/nonexistent"}), "/nonexistent/gone/x.asm");
  // As the assembler finds them: in any letter case, and in the folders after the first.
  Write("projects/Macro's.asm", "m\n");
  QDir().mkpath(FPath + "lib");
  Write("lib/Only.Inc", "o\n");
  const QStringList folders = {FPath + "projects", FPath + "lib"};
  // The name comes back spelled as on disk, not as written.
  EXPECT_EQ(ResolveIncludeName("MACRO'S.ASM", FPath, folders), FPath + "projects/Macro's.asm");
  EXPECT_EQ(ResolveIncludeName("only.inc", FPath, folders), FPath + "lib/Only.Inc");
  // The own folder still wins over the include folders.
  EXPECT_EQ(ResolveIncludeName("INC.ASM", FPath, folders), FPath + "inc.asm");
  // Relative to the current directory when the window has no folder.
  const QString old = QDir::currentPath();
  QDir::setCurrent(FPath);
  // With no folder given, the name comes back unchanged as a relative path.
  EXPECT_EQ(ResolveIncludeName("inc.asm", QString(), {"/nonexistent"}), "inc.asm");
  // Restores the working directory, which would otherwise stay inside FDir, a folder removed when
  // the test ends.
  QDir::setCurrent(old);
}

TEST_F(SourceScanner, RescanOnlyWhenTheFileTimeChanges) {
  const QString inc = Write("inc.asm", "first: nop\n");
  QFile f(inc);
  // A time in the past, so each rewrite below can be reset to exactly this time.
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
  // setFileTime works on an open file, hence the open and close around each change.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(t0, QFileDevice::FileModificationTime));
  f.close();
  Scan({"#include \"inc.asm\""});
  // ScanReads counts how often the table actually read a file.
  EXPECT_EQ(FTable.ScanReads(), 1);
  EXPECT_EQ(FLists.LabelList, QStringList({"first [inc.asm] <Label: 1>"}));

  // New content, same time: not read again.
  Write("inc.asm", "second: nop\n");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(t0, QFileDevice::FileModificationTime));
  f.close();
  // The time is unchanged, so the stored record is reused and the new content is not seen.
  Scan({"#include \"inc.asm\""});
  EXPECT_EQ(FTable.ScanReads(), 1);
  EXPECT_EQ(FLists.LabelList, QStringList({"first [inc.asm] <Label: 1>"}));

  // Touched: read again.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Five seconds later: the changed time alone triggers a new read.
  ASSERT_TRUE(f.setFileTime(t0.addSecs(5), QFileDevice::FileModificationTime));
  f.close();
  Scan({"#include \"inc.asm\""});
  EXPECT_EQ(FTable.ScanReads(), 2);
  EXPECT_EQ(FLists.LabelList, QStringList({"second [inc.asm] <Label: 1>"}));
}

TEST_F(SourceScanner, BadIncludesContributeNothing) {
  QDir().mkpath(FPath + "adir");
  const QString locked = Write("locked.asm", "lab: nop\n");
  // Removes every permission so that opening should fail.
  QFile::setPermissions(locked, QFileDevice::Permissions());
  const bool unreadable = !QFile(locked).open(QIODevice::ReadOnly);  // root can still read it
  Scan({"#include \"adir\"", "#include \"locked.asm\"", "#include \"\"", "#include \"missing.asm\"", "me:"});
  // Neither the folder nor the missing file gets a record.
  EXPECT_EQ(FTable.FindEditInfo(FPath + "adir"), -1);
  EXPECT_EQ(FTable.FindEditInfo(FPath + "missing.asm"), -1);
  // Checked only when the open really failed: the unreadable file still gets a record but adds no
  // labels.
  if (unreadable) {
    ASSERT_GE(FTable.FindEditInfo(locked), 0);
    EXPECT_EQ(FLists.LabelList, QStringList({"me <Label: 5>"}));
  }
  // Gives the owner access back before the folder is removed.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SourceScanner, TableOperations) {
  EXPECT_EQ(FTable.FindEditInfo("x"), -1);
  FTable.AddEditInfo(FPath + "A.ASM");
  EXPECT_EQ(FTable.FindEditInfo(FPath + "a.asm"), 0);
  try {
    // Adding the same path again, even in another letter case, throws.
    FTable.AddEditInfo(FPath + "a.asm");
    FAIL() << "double include accepted";
  } catch (const TFileInfoException& e) {
    // The message puts the path after a carriage return, in parentheses.
    EXPECT_EQ(e.Message(), "Double include!\r(" + FPath + "a.asm)");
  }
  // An empty file keeps the record's previous state.
  Write("A.ASM", "");
  // Set by hand to show that scanning an empty file leaves the count as it was.
  FTable[0].LineCount = 7;
  FTable.ScanEditInfo(FPath + "A.ASM", FTable[0]);
  EXPECT_EQ(FTable[0].LineCount, 7);
  // A missing file throws instead of clearing the record.
  EXPECT_THROW(FTable.ScanEditInfo(FPath + "none.asm", FTable[0]), TFileInfoException);
  FTable.ReleaseEditInfo(0);
  EXPECT_EQ(FTable.Count(), 0);
}

TEST_F(SourceScanner, VeryLongLinesAndBinaryContent) {
  QByteArray junk;
  // 70000 bytes from i*7+3 cut to char; because 7 and 256 share no factor, every byte value
  // occurs, NUL and line breaks included.
  for (int i = 0; i < 70000; ++i) junk += char(i * 7 + 3);
  Write("junk.asm", junk + "\n#define " + QByteArray(100000, 'Z') + " 1\n" + QByteArray(100000, 'q') + "\n");
  // A 300000-character label line goes beside the include; the test only asks that the scan
  // finishes with sensible counts.
  Scan({"#include \"junk.asm\"", QString(300000, 'L')});
  EXPECT_EQ(FLists.LabelNames.size(), 1);
  EXPECT_GE(FLists.LabelList.size(), 2);
}

TEST(SourceText, SplitAndTrim) {
  // CRLF, LF and a lone CR each end a line, and a final line break adds no empty last line.
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
  // Empty lines between breaks are kept.
  EXPECT_EQ(SplitTextLines("a\n\nb"), QStringList({"a", "", "b"}));
  EXPECT_TRUE(SplitTextLines("").isEmpty());
  // Control characters and blanks go at both ends, and the inner blank stays.
  EXPECT_EQ(TrimControl("\t\x01 ab c \r"), "ab c");
  // Valid UTF-8 is decoded as UTF-8.
  EXPECT_EQ(DecodeText8("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
  // Bytes that are not valid UTF-8 fall back to Latin-1.
  EXPECT_EQ(DecodeText8("caf\xe9"), QString::fromLatin1("caf\xe9"));
}
