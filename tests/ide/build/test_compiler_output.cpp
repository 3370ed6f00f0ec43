/*
 * Tests how assembler log files are read into per-source compile records and turned into error
 * pane and error list text. A fixture writes raw bytes to a log in a temporary directory, resets a
 * one-file output record and reads the log back. Each test then checks the returned outcome, the
 * stored error count and the stored text, whose line breaks are rewritten as CRLF. Reset has to
 * come before any read, because reading fills the record at the index it is given.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/build/CompilerOutput.h"
#include "ide/projects/Project.h"

using namespace korvane;

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using testsupport::writeFile;

class CompilerOutputTest : public testing::Test {
 protected:
  // Each test gets its own temporary directory, so the log file is removed along with the fixture.
  void SetUp() override { FLog = FTmp.path() + "/OUTPUT.LOG"; }
  // One record reset for "/src/NAME.ASM" and read from a log holding bytes.
  TOutputReadResult ReadBytes(const QByteArray& bytes) {
    writeFile(FLog, bytes);
    // Reset leaves ShortName empty, so it is set afterwards; with an empty short name, IsErrorLine
    // matches no line at all.
    ResetCompilerOutput(FOutput, {"/src/NAME.ASM"}, TProject{});
    FOutput.Files[0].ShortName = "NAME.ASM";
    return ReadCompilerOutput(FOutput, 0, FLog);
  }
  QTemporaryDir FTmp;
  QString FLog;
  TCompilerOutput FOutput;
  TKVNNotifier FNotifier;
  // Members are built in declaration order, so FNotifier already exists when the event log is
  // built from it.
  TEventLog FEventLog{FNotifier};
};

// Holds the assembler's opening lines but no summary, so each case's outcome comes from its tail
// alone.
const QByteArray kBanner =
    "TASM Z80 Assembler.       Version 3.2 September, 2001.\r\n Copyright (C) 2001 Squak Valley Software\r\n"
    "tasm: pass 1 complete.\r\n";

TEST_F(CompilerOutputTest, SummaryLineDecidesTheOutcome) {
  struct Case {
    QByteArray Tail;
    TOutputOutcome Outcome;
    int Count;
  };
  // Count is the stored ErrorCount. Outcomes other than NoErrors and Errors store 1. A negative
  // summary such as -3 counts as 0. A trailing space, a word, a number too large such as
  // 99999999999, or an upper-case summary line all fail to parse as a summary. An open-error line
  // alone counts as one error, but a later summary of 0 takes precedence.
  const Case cases[] = {
      // Error-looking lines do not matter when the summary says 0.
      {"NAME.ASM line 0003: Label not found: (X)\r\ntasm: Number of errors = 0\r\n", TOutputOutcome::NoErrors,
       0},
      {"NAME.ASM line 0003: a\r\nNAME.ASM line 0004: b\r\ntasm: Number of errors = 2", TOutputOutcome::Errors,
       2},
      {"tasm: Number of errors = -3\r\n", TOutputOutcome::NoErrors, 0},
      {"tasm: Number of errors =   7\r\n", TOutputOutcome::Errors, 7},
      // A blank line after the summary hides it.
      {"tasm: Number of errors = 0\r\n\r\n", TOutputOutcome::NoSummary, 1},
      {"tasm: Number of errors = 0 \r\n", TOutputOutcome::SummaryUnreadable, 1},
      {"tasm: Number of errors = lots\r\n", TOutputOutcome::SummaryUnreadable, 1},
      {"tasm: Number of errors = 99999999999\r\n", TOutputOutcome::SummaryUnreadable, 1},
      {"TASM: NUMBER OF ERRORS = 0\r\n", TOutputOutcome::NoSummary, 1},
      {"tasm: source file open error\r\n", TOutputOutcome::Errors, 1},
      {"tasm: source file open error\r\ntasm: Number of errors = 0\r\n", TOutputOutcome::NoErrors, 0},
      // Lone CR and LF separate lines too.
      {"x\rtasm: Number of errors = 4\n", TOutputOutcome::Errors, 4},
  };
  for (const auto& c : cases) {
    TOutputReadResult r = ReadBytes(kBanner + c.Tail);
    EXPECT_EQ(r.Outcome, c.Outcome) << c.Tail.toStdString();
    EXPECT_EQ(FOutput.Files[0].ErrorCount, c.Count) << c.Tail.toStdString();
    // The returned Errors field is checked only when the outcome says there are errors.
    if (c.Outcome == TOutputOutcome::Errors) {
      EXPECT_EQ(r.Errors, c.Count);
    }
  }
}

TEST_F(CompilerOutputTest, OutputIsStoredWithCrLfLines) {
  // Input ends lines with LF, then CR, then a lone CR, which leaves an empty line, and the last
  // line has no terminator; each stored line ends in CRLF.
  ReadBytes("a\nb\r\rtasm: source file open error");
  // The stored text is unchanged by the open-error rule.
  EXPECT_EQ(FOutput.Files[0].Output, "a\r\nb\r\n\r\ntasm: source file open error\r\n");
  EXPECT_EQ(FOutput.Files[0].OutputLines(), QStringList({"a", "b", "", "tasm: source file open error"}));
}

TEST_F(CompilerOutputTest, MissingEmptyBinaryAndHugeLogsBecomePlaceholders) {
  ResetCompilerOutput(FOutput, {"/src/a.asm"}, TProject{});
  // A log that does not exist gives the "not readable" placeholder, a count of 1 and the same
  // message in the event log after " - ".
  EXPECT_EQ(ReadCompilerOutput(FOutput, 0, FTmp.path() + "/none.log", &FEventLog).Outcome,
            TOutputOutcome::NoSummary);
  EXPECT_EQ(FOutput.Files[0].Output, "[Output not readable for file '/src/a.asm'!!]\r\n");
  EXPECT_EQ(FOutput.Files[0].ErrorCount, 1);
  ASSERT_FALSE(FEventLog.Lines().isEmpty());
  EXPECT_TRUE(FEventLog.Lines().last().endsWith(" - Output not readable for file '/src/a.asm'!!"));

  writeFile(FLog, "");
  EXPECT_EQ(ReadCompilerOutput(FOutput, 0, FLog, &FEventLog).Outcome, TOutputOutcome::NoSummary);
  EXPECT_EQ(FOutput.Files[0].Output, "[Output for file '/src/a.asm' is EMPTY!!\r\n");
  EXPECT_TRUE(FEventLog.Lines().last().endsWith(" - Output for file '/src/a.asm' is EMPTY!!"));

  // Random bytes cannot be relied on to hold or lack a summary, so the test checks only that they
  // never report Errors and that the count falls back to 1.
  QByteArray binary(4096, 0);
  for (auto& b : binary) b = char(QRandomGenerator::global()->bounded(256));
  TOutputReadResult r = ReadBytes(binary);
  EXPECT_NE(r.Outcome, TOutputOutcome::Errors);
  EXPECT_EQ(FOutput.Files[0].ErrorCount, 1);

  {
    QFile huge(FLog);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, 'x');
    // This writes 33 MiB of 'x'. Although a valid summary of 0 ends the file, the reader treats a
    // file this size as not readable.
    for (int i = 0; i < 33; ++i) huge.write(chunk);
    huge.write("\r\ntasm: Number of errors = 0\r\n");
  }
  // ReadBytes above reset the record for NAME.ASM; resetting to /src/a.asm makes the placeholder
  // name that path.
  ResetCompilerOutput(FOutput, {"/src/a.asm"}, TProject{});
  EXPECT_EQ(ReadCompilerOutput(FOutput, 0, FLog).Outcome, TOutputOutcome::NoSummary);
  EXPECT_EQ(FOutput.Files[0].Output, "[Output not readable for file '/src/a.asm'!!]\r\n");
}

TEST_F(CompilerOutputTest, ResetTakesDestinationsFromTheProject) {
  TProject project;
  project.AddProjectFileWith("/p/Main.asm", "/out/main.bin", true);
  // "/P/MAIN.ASM" finds the project file "/p/Main.asm", so the path match ignores case. The other
  // file has no project entry and gets no destination.
  ResetCompilerOutput(FOutput, {"/P/MAIN.ASM", "/p/other.asm"}, project);
  ASSERT_EQ(FOutput.Count(), 2);
  for (const auto& r : FOutput.Files) {
    EXPECT_EQ(r.Output, "Not compiled (compilation cancelled?)");
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.DestinationState, -1);
    EXPECT_TRUE(r.ShortName.isEmpty());
  }
  EXPECT_EQ(FOutput.Files[0].Destination, "/out/main.bin");
  EXPECT_TRUE(FOutput.Files[1].Destination.isEmpty());
}

TEST_F(CompilerOutputTest, ErrorLinesMatchTheShortNameInAnyCase) {
  TOutputFile r;
  r.ShortName = "NAME.ASM";
  EXPECT_TRUE(IsErrorLine(r, "NAME.ASM line 0012: Label not found: (X)"));
  EXPECT_TRUE(IsErrorLine(r, "name.asm line 0012: Label not found: (X)"));
  EXPECT_FALSE(IsErrorLine(r, "NAME.AS"));
  EXPECT_FALSE(IsErrorLine(r, "tasm: Number of errors = 1"));
  EXPECT_EQ(ErrorLineText(r, "NAME.ASM line 0012: Label not found: (X)"), "Line 0012: Label not found: (X)");
  EXPECT_EQ(ErrorLineText(r, "name.asm line 0012: x"), "Line 0012: x");
  r.ShortName.clear();
  EXPECT_FALSE(IsErrorLine(r, "anything"));
}

TEST_F(CompilerOutputTest, ErrorPaneText) {
  ReadBytes(
      kBanner +
      "NAME.ASM line 0003: Label not found: (X)\r\ntasm: pass 2 complete.\r\nNAME.ASM line 0009: bad\r\n"
      "tasm: Number of errors = 2\r\n");
  // The file is looked up without regard to case. Error lines lose their short-name prefix, the
  // summary line is kept, and a blank line and the total follow.
  EXPECT_EQ(ErrorPaneLines(FOutput, "/SRC/name.asm"),
            QStringList({"Line 0003: Label not found: (X)", "Line 0009: bad", "tasm: Number of errors = 2",
                         "", "Total number of errors: 2"}));
  EXPECT_TRUE(ErrorPaneLines(FOutput, "/src/other.asm").isEmpty());

  ReadBytes(kBanner + "tasm: Number of errors = 0\r\n");
  EXPECT_EQ(ErrorPaneLines(FOutput, "/src/NAME.ASM"), QStringList({"Source file successfully compiled!"}));

  // A destination failure after a clean assembly.
  FOutput.Files[0].ErrorCount = 1;
  FOutput.Files[0].DestinationState = 0;
  FOutput.Files[0].DestinationMessage = "Could not write destination file! (/x.bin)";
  EXPECT_EQ(ErrorPaneLines(FOutput, "/src/NAME.ASM"),
            QStringList({"tasm: Number of errors = 0",
                         "Error creating destination file: Could not write destination file! (/x.bin)", "",
                         "Total number of errors: 1"}));

  // Short outputs are shown whole; nothing left to show gives the fallback text.
  ReadBytes("tasm: source file open error\r\n");
  EXPECT_EQ(ErrorPaneLines(FOutput, "/src/NAME.ASM"),
            QStringList({"tasm: source file open error", "", "Total number of errors: 1"}));
  // This output has no error line and no summary. Its count falls back to 1 and the pane shows
  // only the fallback sentence.
  ReadBytes("a\r\nb\r\ntasm: pass 1 complete.\r\n");
  EXPECT_EQ(ErrorPaneLines(FOutput, "/src/NAME.ASM"),
            QStringList({"There are errors, but korvane can't determine what went wrong..."}));
}

TEST_F(CompilerOutputTest, ErrorListText) {
  // An output with no records gives the "no compilation" line.
  EXPECT_EQ(ErrorListLines(TCompilerOutput{}), QStringList({"[No compilation done yet]"}));

  TCompilerOutput two;
  TProject project;
  ResetCompilerOutput(two, {"/p/a.asm", "/p/b.asm", "/p/c.asm"}, project);
  // Fills records directly, bypassing the log reader, so ShortName has to be set by hand.
  auto fill = [&](int i, const QString& shortName, const QString& text, int count) {
    two.Files[i].ShortName = shortName;
    two.Files[i].Output = text;
    two.Files[i].ErrorCount = count;
  };
  fill(0, "a.asm", "banner\r\nA.ASM line 0001: x\r\nA.ASM line 0002: y\r\ntasm: Number of errors = 2\r\n", 2);
  fill(1, "b.asm", "banner\r\ntasm: Number of errors = 0\r\n", 0);
  // No error line of its own (only the summary, a placeholder, a blank last line): the file
  // is listed with its last words, never left out as if it had succeeded.
  fill(2, "c.asm", "tasm: Number of errors = 1\r\n", 1);
  // Each listed line starts with the quoted full path. Files with a count of 0 are left out. The
  // total adds up the counts: 2 + 0 + 1 = 3.
  EXPECT_EQ(ErrorListLines(two),
            QStringList({"\"/p/a.asm\" - Line 0001: x", "\"/p/a.asm\" - Line 0002: y",
                         "\"/p/c.asm\" - tasm: Number of errors = 1", "", "Total number of errors: 3"}));
  fill(0, "a.asm", "banner\r\ntasm: Number of errors = 0\r\n", 0);
  // The trailing blank line is skipped, so the placeholder is the last line listed for c.asm.
  fill(2, "c.asm", "[Output for file '/p/c.asm' is EMPTY!!\r\n\r\n", 1);
  EXPECT_EQ(ErrorListLines(two), QStringList({"\"/p/c.asm\" - [Output for file '/p/c.asm' is EMPTY!!", "",
                                              "Total number of errors: 1"}));

  fill(2, "c.asm", "banner\r\ntasm: Number of errors = 0\r\n", 0);
  // When every count is 0, the list is a single success line.
  EXPECT_EQ(ErrorListLines(two), QStringList({"All sources successfully compiled!"}));
}

}  // namespace
