/*
 * Checks the helpers behind the build views: turning an error list line into a source path and
 * line number, turning the compiler output records into pages and into listing and binary paths,
 * and a list box that shows a tooltip only for lines too wide to show in full. The records are
 * built by hand, so the checks need no assembler run.
 */
#include <gtest/gtest.h>

#include "ide/build/BuildViews.h"
#include "ide/build/LineTipListBox.h"

using namespace korvane;

TEST(BuildViews, ErrorListLinesPointAtTheirSourceLine) {
  const struct {
    const char* Line;
    bool Valid;
    const char* Path;
    int Number;
  } cases[] = {
      {"\"/p/a.asm\" - Line 0012: unrecognized argument.", true, "/p/a.asm", 12},
      {"\"/my - work/b.asm\" - Line 0003: x", true, "/my - work/b.asm", 3},  // " - " inside the path
      {"\"/p/a.asm\" - Line 7:", true, "/p/a.asm", 7},
      {"Total number of errors: 2", false, "", 0},
      {"", false, "", 0},
      {"Error creating destination file: Could not write destination file! (/x)", false, "", 0},
      {"\"/p/a.asm\" - Lines 0012: x", false, "", 0},
      {"\"/p/a.asm\" - Line abc: x", false, "", 0},
      {"\"/p/a.asm\" - Line 0012 no colon", false, "", 0},
      {"\"/p/a.asm - Line 1: unclosed", false, "", 0},
  };
  for (const auto& c : cases) {
    const TErrorLineTarget t = ErrorListLineTarget(QString::fromUtf8(c.Line));
    EXPECT_EQ(t.Valid, c.Valid) << c.Line;
    EXPECT_EQ(t.Path, QString::fromUtf8(c.Path)) << c.Line;
    EXPECT_EQ(t.Line, c.Number) << c.Line;
  }
}

TEST(BuildViews, OutputPagesListingAndBinaryOfEachRecord) {
  TCompilerOutput output;
  output.Files.resize(3);
  TOutputFile& made = output.Files[0];
  // Fields in order: source, short name, destination, assembler output, error count, destination
  // state (1 made, 0 failed, -1 not tried, as used here) and destination message.
  made = {"/src/game.asm", "game.asm", "/out/game.rom", "banner\r\ntasm: Number of errors = 0\r\n", 0, 1, {}};
  TOutputFile& failed = output.Files[1];
  failed = {"/src/util.asm",
            "util.asm",
            "/ro/util.bin",
            "tasm: Number of errors = 0\r\n",
            1,
            0,
            "Could not write destination file! (/ro/util.bin)"};
  TOutputFile& unreached = output.Files[2];
  unreached = {"/src/late.asm", "", "", "Not compiled (compilation cancelled?)\r\n", 1, -1, {}};

  const std::vector<TOutputPage> pages = LastOutputPages(output);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Caption, "game.asm");
  EXPECT_EQ(pages[0].Lines, QStringList({"banner", "tasm: Number of errors = 0"}));
  // A failed destination adds a blank line and then its message after the assembler output, whose
  // CR LF line ends are split off.
  EXPECT_EQ(pages[1].Lines, QStringList({"tasm: Number of errors = 0", "",
                                         "Error creating destination file: Could not write destination "
                                         "file! (/ro/util.bin)"}));
  EXPECT_EQ(pages[2].Lines, QStringList({"Not compiled (compilation cancelled?)"}));

  // The listing is the source with its extension changed to .lst; a record that never compiled has
  // none.
  EXPECT_EQ(ListingPathOf(made), "/src/game.lst");
  EXPECT_EQ(ListingPathOf(unreached), "");
  EXPECT_EQ(BinaryPathOf(made), "/out/game.rom");
  made.Destination.clear();  // in no project: the object file stays beside the source
  EXPECT_EQ(BinaryPathOf(made), "/src/game.obj");
  EXPECT_EQ(BinaryPathOf(unreached), "");
}

TEST(BuildViews, OnlyLinesWiderThanTheirListShowATooltip) {
  TLineTipListBox list;
  // Two hundred characters of x cannot fit in a list 200 pixels wide, while "short" can.
  list.resize(200, 100);
  list.addItems({"short", QString(200, u'x')});
  list.show();
  const QRect shortLine = list.visualItemRect(list.item(0));
  const QRect longLine = list.visualItemRect(list.item(1));
  // A line that fits gives no tip, the wide one gives its whole text, and a point below the last
  // line gives none.
  EXPECT_EQ(list.LineTipAt(shortLine.center()), "");
  EXPECT_EQ(list.LineTipAt(longLine.center()), QString(200, u'x'));
  EXPECT_EQ(list.LineTipAt(QPoint(5, 95)), "");  // below the lines
}
