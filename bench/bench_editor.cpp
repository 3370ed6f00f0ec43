// Speed of the editor's source logic: the highlighter over a large source, the source
// scanner over a million lines, a code tooltip look-up in a large tooltip file, and
// colouring a 100 000-line document in the editor control.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ide/editor/CodeTips.h"
#include "ide/editor/SourceScanner.h"
#include "ide/editor/Z80ASM.h"
#include "ide/editor/Z80ASMLexer.h"

using namespace korvane;

namespace {

// Each iteration tokenises all 200 000 generated lines, and the token count goes through
// DoNotOptimize so the loop is not optimised away.
void BM_Z80ASMSyn(benchmark::State& state) {
  const auto lines = bench::MsxSourceLines(200000);
  size_t bytes = 0;
  // The extra two bytes per line stand for a CRLF line end, so the reported throughput matches the
  // size of a saved file.
  for (auto& l : lines) bytes += l.size() + 2;
  TZ80ASMSyn syn;
  for (auto _ : state) {
    int tokens = 0;
    for (const auto& l : lines) {
      syn.SetLine(std::string_view(l));
      // Tokens are walked by setting a line and calling Next until GetEol reports the end of that
      // line.
      while (!syn.GetEol()) {
        ++tokens;
        syn.Next();
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Z80ASMSyn)->Unit(benchmark::kMillisecond);

// One long generated data line of numbers with suffixes and no blanks (0ffh,0ffh,...).
void BM_Z80ASMSynLongDataLine(benchmark::State& state) {
  // The line starts at 5 characters and each "0ffh," adds 5, so the loop stops at exactly 100 000.
  // The final "0ffh" then brings it to 100 004 bytes.
  std::string line = "\t.db ";
  while (line.size() < 100000) line += "0ffh,";
  line += "0ffh";
  TZ80ASMSyn syn;
  for (auto _ : state) {
    int tokens = 0;
    syn.SetLine(std::string_view(line));
    while (!syn.GetEol()) {
      ++tokens;
      syn.Next();
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_Z80ASMSynLongDataLine)->Unit(benchmark::kMillisecond);

void BM_ScanSourceBuffer(benchmark::State& state) {
  QStringList lines;
  // The million lines are converted to QString once, outside the timed loop.
  for (const auto& l : bench::MsxSourceLines(1000000)) lines.append(QString::fromLatin1(l.c_str()));
  TEditInfoTable table;
  TSourceLists lists;
  for (auto _ : state) {
    // lists and table are reused across iterations. The labels counter below reports LabelList as
    // it stands after the last scan.
    ScanSourceBuffer(lists, lines, "/nonexistent/", table, {"/nonexistent"});
    benchmark::DoNotOptimize(lists.LabelList.size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * lines.size());
  state.counters["labels"] = double(lists.LabelList.size());
}
BENCHMARK(BM_ScanSourceBuffer)->Unit(benchmark::kMillisecond);

// Each of the 5000 decoy entries is five lines, so the matching LD entry starts after 25 000
// lines. The query has a leading tab and extra blanks that the stored entry does not have.
void BM_CodeTipLookup(benchmark::State& state) {
  TCodeTips tips;
  for (int i = 0; i < 5000; ++i) {
    tips.Lines << QString("CMND OP%1 A,").arg(i) << "Operand forms:"
               << "  A B C D E H L (HL) n"
               << "Flags: S Z H"
               << ".";
  }
  tips.Lines << "CMND LD A,"
             << "loads A"
             << ".";
  for (auto _ : state) benchmark::DoNotOptimize(tips.LookupCodeTip("\tld   a,"));
}
BENCHMARK(BM_CodeTipLookup)->Unit(benchmark::kMicrosecond);

void BM_LexerColourise100k(benchmark::State& state) {
  std::string text;
  // The text is built once with CRLF line ends and is reloaded in full on every iteration.
  for (const auto& l : bench::MsxSourceLines(100000)) text += l + "\r\n";
  QsciScintilla editor;
  // The lexer is parented to the editor, so it is destroyed with it.
  auto* lexer = new TZ80ASMLexer(&editor);
  editor.setLexer(lexer);
  for (auto _ : state) {
    editor.setText(QString::fromLatin1(text.c_str()));
    // SCI_COLOURISE from 0 to -1 styles the whole document in one go, instead of only the part a
    // repaint would need.
    editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LexerColourise100k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The QsciScintilla widget needs a QApplication, which RunBenchmarksWithApp provides.
  return bench::RunBenchmarksWithApp(argc, argv);
}
