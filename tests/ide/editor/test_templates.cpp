#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QStringPrint.h"
#include "ide/base/KVNException.h"
#include "ide/editor/Templates.h"
#include "tests/support/TestSupport.h"

namespace {

class Templates : public testing::Test {
 protected:
  void SetUp() override { file = dir.path() + "/Code Templates.dat"; }
  std::string messageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EKVNException& e) {
      return e.Message().toStdString();
    }
    return "(no error)";
  }
  QTemporaryDir dir;
  QString file;
  TTemplates t;
};

}  // namespace

TEST_F(Templates, FileRoundTrip) {
  t.AddTemplate("pushall", "Push all registers", "push af\r\npush bc|\r\n  \r\n");
  t.AddTemplate("empty", "Nothing", "");
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(TemplatesFileName(dir.path() + "/"), file);
  t.SaveTemplates(file);
  EXPECT_FALSE(t.Modified());
  const QByteArray written = testsupport::readFile(file);
  EXPECT_EQ(written,
            "pushall\r\nPush all registers\r\npush af\r\npush bc|\r\n.TEMPLATE END\r\n"
            "empty\r\nNothing\r\n\r\n.TEMPLATE END\r\n");
  TTemplates back;
  back.LoadTemplates(file);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_FALSE(back.Modified());
  EXPECT_EQ(back.GetTemplate(0).Code, "push af\r\npush bc|\r\n");
  EXPECT_EQ(back.GetTemplate(1).Code, "\r\n");  // an empty code reads back as one line break
  back.SaveTemplates(file);
  EXPECT_EQ(testsupport::readFile(file), written);
}

TEST_F(Templates, Operations) {
  EXPECT_EQ(t.FindTemplate("x"), -1);
  t.AddTemplate("loop", "A loop", "ld b,10\r\n|djnz $-2");
  t.AddTemplate("wait", "Wait", "halt");
  EXPECT_EQ(t.FindTemplate("LOOP"), 0);
  EXPECT_EQ(t.GetTemplateByName("Wait").Code, "halt");
  EXPECT_EQ(t.GetTemplate(5).Name, "");
  EXPECT_EQ(t.GetTemplateByName("nothere").Code, "");
  EXPECT_EQ(messageOf([&] { t.AddTemplate("LOOP", "x", ""); }), "The entry 'LOOP' already exists!");
  EXPECT_EQ(messageOf([&] { t.ChangeTemplate("none", "a", "b", "c"); }),
            "The entry 'none' can't be changed... It seems that it doesn't exist! This is quite ODD!");

  t.SaveTemplates(file);
  t.ChangeTemplate("wait", "wait", "halt  \r\n\r\n", "Wait");  // same after trimming
  EXPECT_FALSE(t.Modified());
  t.ChangeTemplate("wait", "wait", ".NC.", "Wait for the interrupt");
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(t.GetTemplate(1).Code, "halt");
  t.ChangeTemplate("wait", "loop", "nop\r\n", "renamed");  // renaming does not check names
  EXPECT_EQ(t.GetTemplate(1).Code, "nop");
  EXPECT_EQ(t.FindTemplate("loop"), 0);
  t.DeleteTemplate("loop");
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(t.GetTemplate(0).Description, "renamed");
  t.DeleteTemplate("nothere");
}

TEST_F(Templates, DeletingTheLastTemplateDeletesTheFile) {
  t.AddTemplate("a", "b", "c");
  t.SaveTemplates(file);
  ASSERT_TRUE(QFileInfo::exists(file));
  t.DeleteTemplate("a");
  t.SaveTemplates(file);
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(Templates, ReadingBadFiles) {
  t.LoadTemplates(file);  // no file
  EXPECT_EQ(t.Count(), 0);

  testsupport::writeFile(file, "name\r\ndescription\r\n");  // two lines only
  t.LoadTemplates(file);
  EXPECT_EQ(t.Count(), 0);

  testsupport::writeFile(file, "a\r\nA\r\nnop\r\n.TEMPLATE END\r\nb\r\nB\r\nld a,1\r\nld b,2");  // cut short
  EXPECT_EQ(messageOf([&] { t.LoadTemplates(file); }),
            "The code template file is corrupted... Only partially loaded...");
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.GetTemplate(1).Code, "ld a,1\r\nld b,2\r\n");

  QFile::remove(file);
  QDir().mkpath(file);  // a folder where the file should be: treated as no file
  t.LoadTemplates(file);
  EXPECT_EQ(t.Count(), 0);
  t.AddTemplate("x", "y", "z");
  EXPECT_EQ(messageOf([&] { t.SaveTemplates(file); }),
            "The code template file couldn't be written to disk! ( Location: " + file.toStdString() + " )");
  EXPECT_TRUE(t.Modified());
}

TEST_F(Templates, MenuCaptionsAndCaret) {
  EXPECT_EQ(TemplateMenuCaption({"abcde", "five", ""}), "(abcde)\t\tfive");
  EXPECT_EQ(TemplateMenuCaption({"abcdef", "six", ""}), "(abcdef)\tsix");
  EXPECT_EQ(TemplateNameFromCaption("(abcde)\t\tfive"), "abcde");
  int caret = -1;
  EXPECT_EQ(TemplateCodeWithoutCaret("ld a,1\r\n|nop|", &caret), "ld a,1\r\nnop|");
  EXPECT_EQ(caret, 8);
  EXPECT_EQ(TemplateCodeWithoutCaret("nop", &caret), "nop");
  EXPECT_EQ(caret, 0);
}

TEST_F(Templates, ShippedFileLoadsCleanly) {
  QFile::copy(testsupport::sourceDir() + "/data/korvane/Code Templates.dat", file);
  t.LoadTemplates(file);
  EXPECT_GE(t.Count(), 10);
  for (const auto& item : t.Items()) {
    EXPECT_FALSE(item.Name.trimmed().isEmpty());
    EXPECT_FALSE(item.Description.trimmed().isEmpty());
    EXPECT_LE(item.Code.count('|'), 1) << item.Name.toStdString();
  }
  EXPECT_GE(t.FindTemplate("chput"), 0);
}

TEST(TemplateWord, CtrlJRules) {
  QString word;
  int start = -1;
  EXPECT_TRUE(TemplateWordAtCaret("\tpushall", 8, word, start));
  EXPECT_EQ(word, "pushall");
  EXPECT_EQ(start, 1);
  EXPECT_TRUE(TemplateWordAtCaret("\tld a,1 chput ; print", 13, word, start));  // blank right of the caret
  EXPECT_EQ(word, "chput");
  EXPECT_FALSE(TemplateWordAtCaret("\tdjnz somewhere_far_away ; comment", 3, word, start));
  EXPECT_TRUE(TemplateWordAtCaret("", 0, word, start));
  EXPECT_EQ(word, "");
}

TEST_F(Templates, CodeThatLooksLikeTheEndMarkerSurvivesSaving) {
  t.AddTemplate("a", "one\r\nline", ".TEMPLATE END\r\nnop\r\n.TEMPLATE END\x01\r\n");
  t.AddTemplate("b", "B", "halt");
  t.SaveTemplates(file);
  TTemplates back;
  back.LoadTemplates(file);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetTemplate(0).Description, "one  line");
  EXPECT_EQ(back.GetTemplate(0).Code, ".TEMPLATE END \r\nnop\r\n.TEMPLATE END \r\n");
  EXPECT_EQ(back.GetTemplate(1).Code, "halt\r\n");
}
