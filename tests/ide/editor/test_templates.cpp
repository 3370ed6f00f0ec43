/*
 * Tests the code template store: adding, changing, finding and deleting entries, saving and
 * loading the templates file, and the helpers for menu captions, the caret mark and the word at
 * the caret. A saved entry is its name line, its description line, its code lines and a ".TEMPLATE
 * END" line, each ended by CRLF. MessageOf runs a call and returns the message of the
 * EKVNException it throws, or "(no error)" if none, so error texts can be compared directly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QStringPrint.h"
#include "ide/base/KVNException.h"
#include "ide/editor/Templates.h"
#include "tests/support/TestSupport.h"

using namespace korvane;

namespace {

class Templates : public testing::Test {
 protected:
  void SetUp() override { FFile = FDir.path() + "/Code Templates.dat"; }
  std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EKVNException& e) {
      return e.Message().toStdString();
    }
    return "(no error)";
  }
  QTemporaryDir FDir;
  QString FFile;
  TTemplates FTemplates;
};

}  // namespace

TEST_F(Templates, FileRoundTrip) {
  // The last code line holds only blanks and is not written, as the expected file shows.
  FTemplates.AddTemplate("pushall", "Push all registers", "push af\r\npush bc|\r\n  \r\n");
  FTemplates.AddTemplate("empty", "Nothing", "");
  // Adding sets Modified; a successful save clears it.
  EXPECT_TRUE(FTemplates.Modified());
  // TemplatesFileName builds the fixture's file path from the folder with its trailing slash.
  EXPECT_EQ(TemplatesFileName(FDir.path() + "/"), FFile);
  FTemplates.SaveTemplates(FFile);
  EXPECT_FALSE(FTemplates.Modified());
  const QByteArray written = testsupport::readFile(FFile);
  EXPECT_EQ(written,
            "pushall\r\nPush all registers\r\npush af\r\npush bc|\r\n.TEMPLATE END\r\n"
            "empty\r\nNothing\r\n\r\n.TEMPLATE END\r\n");
  TTemplates back;
  back.LoadTemplates(FFile);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_FALSE(back.Modified());
  // Code reads back with CRLF after every line, the last one included.
  EXPECT_EQ(back.GetTemplate(0).Code, "push af\r\npush bc|\r\n");
  EXPECT_EQ(back.GetTemplate(1).Code, "\r\n");  // an empty code reads back as one line break
  back.SaveTemplates(FFile);
  // Saving what was loaded writes the same bytes again.
  EXPECT_EQ(testsupport::readFile(FFile), written);
}

TEST_F(Templates, Operations) {
  EXPECT_EQ(FTemplates.FindTemplate("x"), -1);
  FTemplates.AddTemplate("loop", "A loop", "ld b,10\r\n|djnz $-2");
  FTemplates.AddTemplate("wait", "Wait", "halt");
  // Lookup by name ignores letter case.
  EXPECT_EQ(FTemplates.FindTemplate("LOOP"), 0);
  EXPECT_EQ(FTemplates.GetTemplateByName("Wait").Code, "halt");
  // An index past the end gives an empty entry instead of throwing.
  EXPECT_EQ(FTemplates.GetTemplate(5).Name, "");
  EXPECT_EQ(FTemplates.GetTemplateByName("nothere").Code, "");
  EXPECT_EQ(MessageOf([&] { FTemplates.AddTemplate("LOOP", "x", ""); }), "The entry 'LOOP' already exists!");
  EXPECT_EQ(MessageOf([&] { FTemplates.ChangeTemplate("none", "a", "b", "c"); }),
            "The entry 'none' can't be changed... It seems that it doesn't exist! This is quite ODD!");

  FTemplates.SaveTemplates(FFile);
  // The arguments are the old name, the new name, the code and the description. With trailing
  // blanks and empty lines removed, the code equals the stored "halt" and the description is
  // unchanged, so nothing counts as modified.
  FTemplates.ChangeTemplate("wait", "wait", "halt  \r\n\r\n", "Wait");  // same after trimming
  EXPECT_FALSE(FTemplates.Modified());
  // ".NC." keeps the stored code while the description changes.
  FTemplates.ChangeTemplate("wait", "wait", ".NC.", "Wait for the interrupt");
  EXPECT_TRUE(FTemplates.Modified());
  EXPECT_EQ(FTemplates.GetTemplate(1).Code, "halt");
  // Both entries are now called "loop", and FindTemplate returns the first, index 0.
  FTemplates.ChangeTemplate("wait", "loop", "nop\r\n", "renamed");  // renaming does not check names
  EXPECT_EQ(FTemplates.GetTemplate(1).Code, "nop");
  EXPECT_EQ(FTemplates.FindTemplate("loop"), 0);
  // Deletes that first match, leaving the renamed entry.
  FTemplates.DeleteTemplate("loop");
  ASSERT_EQ(FTemplates.Count(), 1);
  EXPECT_EQ(FTemplates.GetTemplate(0).Description, "renamed");
  // An unknown name is ignored without an error.
  FTemplates.DeleteTemplate("nothere");
}

TEST_F(Templates, DeletingTheLastTemplateDeletesTheFile) {
  FTemplates.AddTemplate("a", "b", "c");
  FTemplates.SaveTemplates(FFile);
  ASSERT_TRUE(QFileInfo::exists(FFile));
  FTemplates.DeleteTemplate("a");
  // Saving an empty list removes the file instead of writing an empty one.
  FTemplates.SaveTemplates(FFile);
  EXPECT_FALSE(QFileInfo::exists(FFile));
}

TEST_F(Templates, ReadingBadFiles) {
  FTemplates.LoadTemplates(FFile);  // no file
  EXPECT_EQ(FTemplates.Count(), 0);

  // Without code and an end marker no entry is made and nothing is thrown.
  testsupport::writeFile(FFile, "name\r\ndescription\r\n");  // two lines only
  FTemplates.LoadTemplates(FFile);
  EXPECT_EQ(FTemplates.Count(), 0);

  testsupport::writeFile(FFile, "a\r\nA\r\nnop\r\n.TEMPLATE END\r\nb\r\nB\r\nld a,1\r\nld b,2");  // cut short
  // The error comes after the entries read so far have been kept.
  EXPECT_EQ(MessageOf([&] { FTemplates.LoadTemplates(FFile); }),
            "The code template file is corrupted... Only partially loaded...");
  ASSERT_EQ(FTemplates.Count(), 2);
  // The unfinished last entry keeps its code lines, each ended by CRLF.
  EXPECT_EQ(FTemplates.GetTemplate(1).Code, "ld a,1\r\nld b,2\r\n");

  QFile::remove(FFile);
  QDir().mkpath(FFile);  // a folder where the file should be: treated as no file
  FTemplates.LoadTemplates(FFile);
  EXPECT_EQ(FTemplates.Count(), 0);
  FTemplates.AddTemplate("x", "y", "z");
  // A folder in the file's place makes saving fail with the path in the message, and the list
  // stays modified.
  EXPECT_EQ(MessageOf([&] { FTemplates.SaveTemplates(FFile); }),
            "The code template file couldn't be written to disk! ( Location: " + FFile.toStdString() + " )");
  EXPECT_TRUE(FTemplates.Modified());
}

TEST_F(Templates, MenuCaptionsAndCaret) {
  // A five-letter name gets two tabs before the description, a six-letter one only one.
  EXPECT_EQ(TemplateMenuCaption({"abcde", "five", ""}), "(abcde)\t\tfive");
  EXPECT_EQ(TemplateMenuCaption({"abcdef", "six", ""}), "(abcdef)\tsix");
  // The name is taken back from between the parentheses.
  EXPECT_EQ(TemplateNameFromCaption("(abcde)\t\tfive"), "abcde");
  int caret = -1;
  // Only the first '|' is removed; the caret offset 8 is the length of "ld a,1\r\n" before it.
  EXPECT_EQ(TemplateCodeWithoutCaret("ld a,1\r\n|nop|", &caret), "ld a,1\r\nnop|");
  EXPECT_EQ(caret, 8);
  EXPECT_EQ(TemplateCodeWithoutCaret("nop", &caret), "nop");
  // Code without a caret mark gives offset 0.
  EXPECT_EQ(caret, 0);
}

TEST_F(Templates, ShippedFileLoadsCleanly) {
  // Loads the data file kept in the source tree.
  QFile::copy(testsupport::sourceDir() + "/data/korvane/Code Templates.dat", FFile);
  FTemplates.LoadTemplates(FFile);
  EXPECT_GE(FTemplates.Count(), 10);
  for (const auto& item : FTemplates.Items()) {
    EXPECT_FALSE(item.Name.trimmed().isEmpty());
    EXPECT_FALSE(item.Description.trimmed().isEmpty());
    // Each template has at most one caret mark.
    EXPECT_LE(item.Code.count('|'), 1) << item.Name.toStdString();
  }
  EXPECT_GE(FTemplates.FindTemplate("chput"), 0);
}

TEST(TemplateWord, CtrlJRules) {
  QString word;
  int start = -1;
  // Caret 8 is at the end of the line; the word starts after the tab, at index 1.
  EXPECT_TRUE(TemplateWordAtCaret("\tpushall", 8, word, start));
  EXPECT_EQ(word, "pushall");
  EXPECT_EQ(start, 1);
  // Caret 13 is on the blank just after "chput", and the word to its left is taken.
  EXPECT_TRUE(TemplateWordAtCaret("\tld a,1 chput ; print", 13, word, start));  // blank right of the caret
  EXPECT_EQ(word, "chput");
  // Caret 3 falls between "dj" and "nz", inside a word, so no word is given.
  EXPECT_FALSE(TemplateWordAtCaret("\tdjnz somewhere_far_away ; comment", 3, word, start));
  // An empty line gives true with an empty word.
  EXPECT_TRUE(TemplateWordAtCaret("", 0, word, start));
  EXPECT_EQ(word, "");
}

TEST_F(Templates, CodeThatLooksLikeTheEndMarkerSurvivesSaving) {
  // The description holds a line break, and two code lines look like the end marker, one followed
  // by a control character.
  FTemplates.AddTemplate("a", "one\r\nline", ".TEMPLATE END\r\nnop\r\n.TEMPLATE END\x01\r\n");
  FTemplates.AddTemplate("b", "B", "halt");
  FTemplates.SaveTemplates(FFile);
  TTemplates back;
  back.LoadTemplates(FFile);
  ASSERT_EQ(back.Count(), 2);
  // CR and LF in the description each become one blank.
  EXPECT_EQ(back.GetTemplate(0).Description, "one  line");
  // Marker-like code lines come back with one trailing blank, so they are not read as the marker
  // and the two entries stay apart.
  EXPECT_EQ(back.GetTemplate(0).Code, ".TEMPLATE END \r\nnop\r\n.TEMPLATE END \r\n");
  EXPECT_EQ(back.GetTemplate(1).Code, "halt\r\n");
}
