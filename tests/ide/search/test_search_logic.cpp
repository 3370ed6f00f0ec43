// The search's rules without windows: histories, whole words, the byte scanner of find in
// files against the plain line-by-line rule, result lines and where their hits moved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "ide/base/KVNTextFile.h"
#include "ide/search/FindInFiles.h"
#include "ide/search/FormGoToLine.h"
#include "ide/search/FormSearchResults.h"
#include "ide/search/IncrementalSearch.h"
#include "ide/search/SearchCommands.h"
#include "ide/search/SearchState.h"
#include "ide/search/dlgConfirmReplace.h"
#include "tests/ide/editor/QStringPrint.h"

using namespace korvane;
using testsupport::writeFile;

namespace {

// The plain rule, line by line on decoded text: what the byte scanner must agree with.
std::vector<TSearchHit> Reference(const QString& name, const QString& text, const TFindOptions& o) {
  // Reference builds the expected hits from decoded text, one line at a time: split it into lines,
  // upper-case both sides unless the search is case sensitive, and test each line alone with
  // IsHitLine, so no hit can ever span a line break.
  std::vector<TSearchHit> hits;
  // The phrase is upper-cased once here, and each line is upper-cased only for the test. That is
  // why IsHitLine itself can compare exactly, as its "djnz loop" / "LOOP" case below shows.
  const QString phrase = o.CaseSensitive ? o.Phrase : UpperChars(o.Phrase);
  const QStringList lines = SplitTextLines(text);
  // Hits carry the 1-based line number and the line as written, not the upper-cased copy, so their
  // result lines match what the scanner reports.
  for (int i = 0; i < lines.size(); ++i)
    if (IsHitLine(o.CaseSensitive ? lines[i] : UpperChars(lines[i]), phrase, o.WholeWords))
      hits.push_back({name, i + 1, lines[i]});
  return hits;
}

// Both Describe overloads turn hits into their ResultLine strings, so the scanner's TSearchHits
// and the reference vector can be compared as plain string lists.
QStringList Describe(const std::vector<TSearchHit>& hits) {
  QStringList out;
  for (const TSearchHit& h : hits) out << ResultLine(h);
  return out;
}

QStringList Describe(const TSearchHits& hits) {
  QStringList out;
  for (size_t i = 0; i < hits.size(); ++i) out << ResultLine(hits[i]);
  return out;
}

// ScanFile runs one TFileScanner over a file with no cancel flag, drops the reason text, and hands
// back the outcome only when asked for it.
TSearchHits ScanFile(const QString& path, const TFindOptions& o, TFileScanner::TOutcome* outcome = nullptr) {
  TFileScanner scanner(o);
  TSearchHits hits;
  QString reason;
  const TFileScanner::TOutcome r = scanner.SearchFile(path, hits, nullptr, &reason);
  if (outcome) *outcome = r;
  return hits;
}

}  // namespace

// The history match ignores case: "loop" replaces "LOOP" and keeps its own spelling at the top.
TEST(SearchHistory, EqualTextsMoveToTopAndTheListIsCut) {
  QStringList list = {"ld a", "LOOP", "call"};
  MoveToTop(list, "loop", 10);
  EXPECT_EQ(list, QStringList({"loop", "ld a", "call"}));
  // With a limit of three, putting "new" on top makes four entries, so the oldest, "call", is cut.
  MoveToTop(list, "new", 3);
  EXPECT_EQ(list, QStringList({"new", "loop", "ld a"}));
  // Thirty-one phrases one after the other: the thirty most recent stay.
  QStringList recent;
  // With thirty-one distinct phrases and a limit of thirty, only "phrase 1" falls off the end.
  for (int i = 1; i <= 31; ++i) MoveToTop(recent, QString("phrase %1").arg(i), 30);
  ASSERT_EQ(recent.size(), 30);
  EXPECT_EQ(recent.first(), "phrase 31");
  EXPECT_EQ(recent.last(), "phrase 2");
}

TEST(IncrementalSearch, PatternGrowsOnlyWhileItOccursAndBackspaceStartsAtTheTop) {
  // Offsets count a line break as two whatever the text's own line ends.
  const QString hay = IncrementalHaystack("ld a\nxx lda\rend\r\nstraße");
  EXPECT_EQ(hay, "LD A\r\nXX LDA\r\nEND\r\nSTRAßE");
  TIncrementalSearch s;
  // Searching starts at offset 2, past the "LD" at 0, so the first "L" found is the "LD" of "XX
  // LDA" at offset 9.
  s.Start(2);
  // Key gets the haystack through a callback that returns a reference to hay, which lives for the
  // whole test.
  auto key = [&](const QString& k) { return s.Key(k, [&]() -> const QString& { return hay; }); };
  struct Step {
    QString Key;
    QString Bar;
    int Offset;  // of the match, -1 none
  };
  const Step steps[] = {
      {"l", "Searching for: l", 9},  // from offset 2 on: the "ld" of the first line is behind
      {"D", "Searching for: lD", 9},   {"a", "Searching for: lDa", 9},
      {"x", "Searching for: lDa", -1},  // not in the text: taken back
      {"\b", "Searching for: lD", 0},   // shorter, and from the top again
      {"\b", "Searching for: l", 0},   {"\b", "Searching for: ", -1},
      {"\b", "Searching for: ", -1},
  };
  for (const Step& st : steps) {
    EXPECT_TRUE(key(st.Key));
    EXPECT_EQ(s.BarText(), st.Bar) << qPrintable(st.Key);
    EXPECT_EQ(s.Match().Offset, st.Offset) << qPrintable(st.Key);
  }
  // Escape and Enter are not taken as search keys: Key returns false for them.
  EXPECT_FALSE(key("\x1b"));
  EXPECT_FALSE(key("\r"));
}

// The test's name says only the first occurrence counts. So "xld ld" fails with whole words on,
// even though its second "ld" stands alone. A comma after the word ("a ld,") also fails, while a
// space, a tab or the line's end passes.
TEST(FindInFilesMatching, WholeWordsTestOnlyTheFirstOccurrenceOfTheLine) {
  struct Case {
    const char* Line;
    const char* Phrase;
    bool Whole;
    bool Hit;
  };
  const Case cases[] = {
      {"ld a,b", "ld", true, true},        {"ldir", "ld", true, false},
      {"xld ld", "ld", true, false},       {"\tld\t(hl),a", "ld", true, true},
      {"  call ld", "ld", true, true},     {"ld", "ld", true, true},
      {"a ld,", "ld", true, false},        {"xld ld", "ld", false, true},
      {"djnz loop", "LOOP", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsHitLine(QString(c.Line), QString(c.Phrase), c.Whole), c.Hit) << c.Line << " / " << c.Phrase;
}

TEST(FindInFilesMatching, ScannerAgreesWithTheLineRuleOnEveryKindOfLineAndText) {
  QTemporaryDir dir;
  struct Case {
    const char* Name;
    QByteArray Bytes;
    TFindOptions Options;
    QStringList Expected;  // the result lines, path left out
  };
  // The lone 0xE9 byte is not valid UTF-8, and the expected "café" shows the whole file is read as
  // Latin-1.
  const QByteArray latin1 = "\tcall\tLoop ; caf\xe9\r\nloop: djnz loop\r\n";
  // A CR LF whose halves come in two reads is one line break.
  QByteArray split(TFileScanner::kReadSize - 1, 'x');
  split += "\r\nld\r\n";
  // Options are given in the order phrase, case sensitive, whole words. For example, "ldir" and
  // "xld ld" miss in the crlf case because whole words is on.
  const Case cases[] = {
      {"crlf across reads", split, {"ld", false, false}, {"(2): ld"}},
      {"crlf", "\tld a,b\r\nldir\r\n\r\nxld ld\r\n ld", {"ld", false, true}, {"(1): \tld a,b", "(5):  ld"}},
      {"lf", "djnz loop\nLOOP:\nnothing", {"LOOP", false, false}, {"(1): djnz loop", "(2): LOOP:"}},
      {"case", "djnz loop\nLOOP:\n", {"LOOP", true, false}, {"(2): LOOP:"}},
      {"cr and mixed", "a\rb loop\r\n\nloop\n\rx", {"loop", false, false}, {"(2): b loop", "(4): loop"}},
      {"no final break", "one\ntwo loop", {"loop", false, false}, {"(2): two loop"}},
      {"latin1", latin1, {"CAFÉ", false, false}, {"(1): \tcall\tLoop ; café"}},
      {"utf8", "; caf\xc3\xa9\n; CAF\xc3\x89 too\n", {"café", true, false}, {"(1): ; café"}},
      // Upper-cased, the dotless i is an I.
      {"dotless i", "l\xc4\xb1nk\nlink\n", {"LINK", false, false}, {"(1): lınk", "(2): link"}},
      {"break in phrase", "a\r\nb\r\n", {"a\r\nb", false, false}, {}},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.Name);
    writeFile(path, c.Bytes);
    QStringList got = Describe(ScanFile(path, c.Options));
    // A result line starts with a quote, the path, a quote and a space, so path.size() + 3
    // characters are cut to leave "(n): text".
    for (QString& s : got) s.remove(0, path.size() + 3);
    EXPECT_EQ(got, c.Expected) << c.Name;
    EXPECT_EQ(
        got,
        Describe(Reference(path, DecodeText8(c.Bytes), c.Options)).replaceInStrings("\"" + path + "\" ", ""))
        << c.Name;
  }
}

TEST(FindInFilesMatching, RandomFilesLargerThanTheReadBufferGiveTheLineRulesHits) {
  // Lines of random length and content, breaks of every kind, long lines now and then, so
  // that lines and CR LF pairs fall across the scanner's reads.
  QTemporaryDir dir;
  // A fixed seed makes every run build the same files, so a failure can be repeated.
  QRandomGenerator random(22);
  const char* words[] = {"ld", "LD", "ldir", "loop", "a,b", "\t", " ", "x", "Loop", "l\xc3\xa9", "\xe9"};
  const char* breaks[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 6; ++round) {
    QByteArray bytes;
    // Odd rounds may add the lone 0xE9 word, which makes the file Latin-1; even rounds skip it and
    // stay UTF-8.
    const bool latin1 = round % 2;
    while (bytes.size() < 700 * 1024) {
      // About one line in fifty gets up to 39999 words instead of up to 11, which gives the long
      // lines that cross reads.
      const int n = random.bounded(random.bounded(50) == 0 ? 40000 : 12);
      for (int w = 0; w < n; ++w) {
        const int pick = random.bounded(11);
        if (!latin1 && pick == 10) continue;  // a lone Latin-1 byte makes the file Latin-1
        bytes += words[pick];
      }
      bytes += breaks[random.bounded(3)];
    }
    const QString path = dir.filePath(QString("random%1").arg(round));
    writeFile(path, bytes);
    for (const TFindOptions& o : {TFindOptions{"ld", false, true}, TFindOptions{"LOOP", false, false},
                                  TFindOptions{"a,b", true, false}, TFindOptions{"LÉ", false, false},
                                  TFindOptions{"x", false, true}}) {
      const QStringList got = Describe(ScanFile(path, o));
      const QStringList expected = Describe(Reference(path, DecodeText8(bytes), o));
      // Comparing the sizes first gives a short message before the full list comparison.
      ASSERT_EQ(got.size(), expected.size()) << round << " " << qPrintable(o.Phrase);
      EXPECT_EQ(got, expected) << round << " " << qPrintable(o.Phrase);
    }
  }
}

TEST(FindInFilesMatching, BinaryFilesAreSkippedAndUnreadableOnesListed) {
  QTemporaryDir dir;
  writeFile(dir.filePath("text.asm"), "\tld a,1\r\n");
  QByteArray binary(600 * 1024, 'x');
  binary.prepend("ld a,1\r\n");
  binary[500 * 1024] = '\0';  // far past the first read
  writeFile(dir.filePath("data.bin"), binary);
  QDir(dir.path()).mkdir("folder.asm");
  // Opening a FIFO that has no writer for reading blocks, so the scanner has to turn this file
  // away without reading it ("not a regular file" below).
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.asm")).constData(), 0600), 0);  // no writer, ever
  TFileScanner::TOutcome outcome;
  EXPECT_TRUE(ScanFile(dir.filePath("data.bin"), {"ld", false, false}, &outcome).empty());
  EXPECT_EQ(outcome, TFileScanner::TOutcome::Binary);

  const QStringList files = {dir.filePath("text.asm"), dir.filePath("data.bin"), dir.filePath("folder.asm"),
                             dir.filePath("gone.asm"), dir.filePath("pipe.asm")};
  // Skipped files come in source order. The binary file is not among them: it counts as searched,
  // not as unreadable.
  TFindInFiles search({"ld", false, false}, FindInFilesSources({}, files, TSearchWhere::ProjectFiles));
  search.Run();
  ASSERT_EQ(search.Hits().size(), 1u);
  EXPECT_EQ(search.Hits()[0].FileName, dir.filePath("text.asm"));
  EXPECT_EQ(search.Progress().Hits, 1);  // the binary file's hit was taken back
  ASSERT_EQ(search.Skipped().size(), 3u);
  EXPECT_EQ(search.Skipped()[0].FileName, dir.filePath("folder.asm"));
  EXPECT_EQ(search.Skipped()[1].FileName, dir.filePath("gone.asm"));
  EXPECT_FALSE(search.Skipped()[1].Reason.isEmpty());
  EXPECT_EQ(search.Skipped()[2].Reason, "not a regular file");
  // The pipe entry is dropped so the message is built from two files. Each skipped file takes its
  // own CR-separated line with its reason in brackets.
  std::vector<TSkippedFile> skipped = search.Skipped();
  skipped.pop_back();
  EXPECT_EQ(NoMatchesMessage("x", skipped),
            "No mathes found for 'x'...\r\rNot searched, could not be read:\r" + dir.filePath("folder.asm") +
                " (" + skipped[0].Reason + ")\r" + dir.filePath("gone.asm") + " (" + skipped[1].Reason + ")");
}

TEST(FindInFilesSearch, OpenWindowsComeFirstAndEveryFileIsSearchedOnce) {
  // Paths are compared without regard to case: "/p/main.ASM" is the open "/p/Main.asm", and
  // "/p/UTIL.asm" repeats "/p/util.asm". The first spelling met is kept.
  const std::vector<TOpenText> open = {{"/p/Main.asm", "ld a,1"}, {"/p/new.asm", "ld b,2"}};
  const QStringList project = {"/p/main.ASM", "/p/util.asm", "/p/UTIL.asm"};
  struct Case {
    TSearchWhere Where;
    QStringList Names;
    QList<bool> Open;
  };
  // With Both, the open texts come first, then only the project files not already open.
  const Case cases[] = {
      {TSearchWhere::Both, {"/p/Main.asm", "/p/new.asm", "/p/util.asm"}, {true, true, false}},
      {TSearchWhere::OpenFiles, {"/p/Main.asm", "/p/new.asm"}, {true, true}},
      {TSearchWhere::ProjectFiles, {"/p/main.ASM", "/p/util.asm"}, {false, false}},
  };
  for (const Case& c : cases) {
    QStringList names;
    QList<bool> openFlags;
    for (const TSearchSource& s : FindInFilesSources(open, project, c.Where)) {
      names << s.FileName;
      openFlags << s.Open;
    }
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(openFlags, c.Open);
  }
}

TEST(FindInFilesSearch, ACancelledSearchStopsInsideALargeFileAndSkipsNothing) {
  QTemporaryDir dir;
  QByteArray big;
  while (big.size() < 8 * 1024 * 1024) big += "\tld a,(ix+5)\r\n";
  writeFile(dir.filePath("big.asm"), big);
  // The flag is already set when the scan starts, so it stops with Cancelled and no hits, although
  // every line would match.
  const std::atomic<bool> cancel{true};
  TSearchHits hits;
  EXPECT_EQ(TFileScanner({"ld", false, false}).SearchFile(dir.filePath("big.asm"), hits, &cancel, nullptr),
            TFileScanner::TOutcome::Cancelled);
  EXPECT_TRUE(hits.empty());

  TFindInFiles search({"ld", false, false},
                      FindInFilesSources({}, {dir.filePath("big.asm")}, TSearchWhere::ProjectFiles));
  // Start returns before the search ends, so Done is polled. Cancel follows at once, while the
  // large file is still being read.
  search.Start();
  search.Cancel();
  while (!search.Done()) std::this_thread::yield();
  EXPECT_TRUE(search.Cancelled());
  EXPECT_TRUE(search.Skipped().empty());  // a file left half read is not an unreadable one
}

TEST(SearchResults, LinesNameFileAndLineAndHitsFollowEditsAboveThem) {
  // A result line is the quoted path, the line number in brackets, a colon and a space, then the
  // line exactly as written, tabs included.
  EXPECT_EQ(ResultLine({"/src/main.asm", 12, "\tdjnz loop"}), "\"/src/main.asm\" (12): \tdjnz loop");
  const QStringList now = {"new 1", "new 2", "\tld a,1", "loop:", "\tdjnz loop", "loop:"};
  struct Case {
    int Line;
    const char* Text;
    int Expected;
  };
  const Case cases[] = {
      {5, "\tdjnz loop", 5},                  // unchanged
      {3, "\tdjnz loop", 5},                  // two lines were put above it
      {6, "loop:", 6},                        // the nearest of two equal lines
      {2, "loop:", 4},       {2, "gone", 2},  // the line itself changed: where it was
  };
  for (const Case& c : cases) EXPECT_EQ(RelocateHitLine(now, c.Line, c.Text), c.Expected) << c.Text;
}

TEST(SearchResults, HitsAreReadBackFromTheFileAndByLineNumberOnceItChanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.asm");
  // These cases show that a hit's Text follows the file as it is now, read at that hit's line
  // number. Line stays 3 throughout.
  const QByteArray original = "\tld a,1\r\nloop:\r\n\tdjnz loop ; caf\xe9\r\n";
  struct Case {
    const char* Name;
    std::function<void()> Change;
    QStringList Texts;
  };
  const Case cases[] = {
      {"as searched", [] {}, {"loop:", "\tdjnz loop ; café"}},
      // Saved by another program with lines above: what those lines hold now.
      {"lines put above", [&] { writeFile(path, "; one\r\n; two\r\n" + original); }, {"; two", "\tld a,1"}},
      // The same size, written in place: the stamp still tells.
      {"rewritten in place",
       [&] {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write("a\r\nb\r\nc\r\n");  // as long as the first line
         f.close();
         // The access time is left alone (UTIME_OMIT), and the modification time is set far from
         // the current one, so the changed stamp alone tells that the file changed.
         struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
       },
       {"b", "c"}},
      {"cut short", [&] { writeFile(path, "x\r\n"); }, {"", ""}},
      {"gone", [&] { QFile::remove(path); }, {"", ""}},
  };
  for (const Case& c : cases) {
    writeFile(path, original);
    const TSearchHits hits = ScanFile(path, {"loop", false, false});
    ASSERT_EQ(hits.size(), 2u);
    c.Change();
    EXPECT_EQ(QStringList({hits[0].Text, hits[1].Text}), c.Texts) << c.Name;
    EXPECT_EQ(hits[1].Line, 3) << c.Name;
  }
}

TEST(SearchResults, ThePhraseIsDrawnBoldWhereverItFirstOccurs) {
  struct Case {
    const char* Text;
    const char* Phrase;
    TResultItemParts Parts;
  };
  // The first match ignores case, even inside the file name, and a tab becomes four spaces in the
  // drawn text. With no match, the whole text goes before the bold part and the other two parts
  // are empty.
  const Case cases[] = {
      {"\"/src/loop.asm\" (3): \tdjnz loop", "LOOP", {"\"/src/", "LOOP", ".asm\" (3):     djnz loop"}},
      {"\"/a.asm\" (1): \tld a,b", "ld", {"\"/a.asm\" (1):     ", "ld", " a,b"}},
      {"\"/a.asm\" (1): xor a", "cp", {"\"/a.asm\" (1): xor a", "", ""}},
  };
  for (const Case& c : cases) {
    const TResultItemParts p = ResultItemParts(c.Text, c.Phrase);
    EXPECT_EQ(p.Before, c.Parts.Before);
    EXPECT_EQ(p.Phrase, c.Parts.Phrase);
    EXPECT_EQ(p.After, c.Parts.After);
  }
}

TEST(ConfirmReplace, StandsBesideTheOccurrenceWithinTheEditor) {
  // The editor spans y 100 to 400, so two thirds down is 100 + 200 = 300.
  const QRect editor(100, 100, 600, 300);  // two thirds down: y 300
  struct Case {
    QSize Dialog;
    int X, LineTop, LineBottom;
    QPoint Expected;
  };
  const Case cases[] = {
      {{200, 80}, 150, 120, 135, {150, 139}},  // below the line
      {{200, 80}, 150, 290, 305, {150, 206}},  // the line ends in the lower third: above it
      {{200, 80}, 650, 120, 135, {500, 139}},  // kept within the right edge
      {{700, 80}, 150, 120, 135, {50, 139}},   // wider than the editor: centred
  };
  // Below the line, y = bottom + 4 = 139. When the bottom is past 300 (305), the dialog goes
  // above: 290 - 80 - 4 = 206. At x 650 a 200-wide dialog would reach 850, so x becomes 700 - 200
  // = 500. A 700-wide dialog is centred: 100 + (600 - 700) / 2 = 50.
  for (const Case& c : cases)
    EXPECT_EQ(ConfirmReplacePosition(editor, c.Dialog, c.X, c.LineTop, c.LineBottom), c.Expected);
}

TEST(GoToLine, NumbersOutsideTheTextAndNonNumbersAreRefused) {
  struct Case {
    const char* Text;
    int Line;
    const char* Error;
  };
  const Case cases[] = {
      {"7", 7, ""},
      {" 12 ", 12, ""},
      {"0", 0, "Enter a number from 1 through 12..."},
      {"13", 0, "Enter a number from 1 through 12..."},
      {"-1", 0, "Enter a number from 1 through 12..."},
      {"abc", 0, "Please enter a VALID numeric value between 1 and 12..."},
      {"", 0, "Please enter a VALID numeric value between 1 and 12..."},
      {"99999999999", 0, "Please enter a VALID numeric value between 1 and 12..."},
  };
  // Spaces around the number are allowed. Numbers out of range get the range message, while text
  // that is not a number, empty text or a number too large to read gets the other message. Line is
  // 0 whenever there is an error.
  for (const Case& c : cases) {
    const TLineNumberCheck check = CheckLineNumber(c.Text, 12);
    EXPECT_EQ(check.Line, c.Line) << c.Text;
    EXPECT_EQ(check.Error, QString(c.Error)) << c.Text;
  }
}
