// The tasm program end to end: command line, files, printed output, exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TasmTestUtil.h"
#include "TestSupport.h"
#include "tools/tasm/TasmOptions.h"

using tasmtest::RunProgram;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QString Tasm() {
  return testsupport::binPath("tasm");
}

QStringList Lines(const QByteArray& out) {
  return QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
}

QString DemoSource() {
  return testsupport::sourceDir() + "/tests/tools/tasm/data/msxdemo.asm";
}

}  // namespace

TEST(TasmCli, IdeCommandLineBuildsTheMsxBinary) {
  QTemporaryDir dir;
  QFile::copy(DemoSource(), dir.filePath("MSXDEMO.ASM"));
  // What the IDE passes with its default settings (plus the label table).
  auto r = RunProgram(Tasm(), {"-i", "-e", "-lal", "-a13", "-80", "-b", "MSXDEMO.ASM", "MSXDEMO.obj"},
                      dir.path(), {"TASMTABS=" + dir.path()});
  ASSERT_EQ(r.ExitCode, 0) << r.Out.toStdString();
  QStringList lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 5) << r.Out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("tasm Z80 Assembler"));
  EXPECT_FALSE(r.Out.contains("TASM "));
  EXPECT_EQ(lines[2], "tasm: pass 1 complete.");
  EXPECT_EQ(lines[3], "tasm: pass 2 complete.");
  EXPECT_EQ(lines[4], "tasm: Number of errors = 0");

  QByteArray bin = readFile(dir.filePath("MSXDEMO.obj"));
  // The BASIC BLOAD header: FE, start, end, exec; code from 9000h.
  ASSERT_GT(bin.size(), 400);
  auto word = [&](int i) { return static_cast<uint8_t>(bin[i]) | static_cast<uint8_t>(bin[i + 1]) << 8; };
  EXPECT_EQ(static_cast<uint8_t>(bin[0]), 0xFE);
  EXPECT_EQ(word(1), 0x9000);
  EXPECT_EQ(word(3), 0x9000 + bin.size() - 7);
  EXPECT_EQ(word(5), 0x9000);

  QByteArray lst = readFile(dir.filePath("MSXDEMO.lst"));
  EXPECT_TRUE(lst.contains("0033   9000             start:\n"));
  EXPECT_TRUE(lst.contains("Sound._wait2"));
  EXPECT_TRUE(lst.endsWith("tasm: Number of errors = 0\n"));
}

TEST(TasmCli, MsxProgramMatchesPasmoByteForByte) {
  QString pasmo = tasmtest::Pasmo();
  if (pasmo.isEmpty()) GTEST_SKIP() << "pasmo not installed";
  QTemporaryDir dir;
  QFile::copy(DemoSource(), dir.filePath("msxdemo.asm"));
  QFile::copy(testsupport::sourceDir() + "/tests/tools/tasm/data/msxdemo_pasmo.asm", dir.filePath("ref.asm"));
  ASSERT_EQ(RunProgram(Tasm(), {"-80", "-b", "msxdemo.asm", "msxdemo.bin"}, dir.path()).ExitCode, 0);
  ASSERT_EQ(RunProgram(pasmo, {"ref.asm", "ref.bin"}, dir.path()).ExitCode, 0);
  QByteArray ours = readFile(dir.filePath("msxdemo.bin")), theirs = readFile(dir.filePath("ref.bin"));
  EXPECT_EQ(ours.size(), 7 + 519);
  EXPECT_EQ(ours.toHex().toStdString(), theirs.toHex().toStdString());
  // The copy assembled by the build rule is the same.
  EXPECT_EQ(readFile(TASM_BUILT_DEMO).toHex().toStdString(), theirs.toHex().toStdString());
}

TEST(TasmCli, ErrorsExitOneWithTasmLines) {
  QTemporaryDir dir;
  writeFile(dir.filePath("bad.asm"), " nop\n ld a,missing\n jp also\nx nop\nx nop\n");
  auto r = RunProgram(Tasm(), {"-80", "-b", "bad.asm", "bad.bin"}, dir.path());
  EXPECT_EQ(r.ExitCode, 1);
  QStringList lines = Lines(r.Out);
  EXPECT_TRUE(lines.contains("bad.asm line 0002: Label not found: (missing)"));
  EXPECT_TRUE(lines.contains("bad.asm line 0003: Label not found: (also)"));
  EXPECT_TRUE(lines.contains("bad.asm line 0005: Duplicate label (x)"));
  EXPECT_EQ(lines.last(), "tasm: Number of errors = 3");
  // The object is still written, as the original does.
  EXPECT_TRUE(QFile::exists(dir.filePath("bad.bin")));
  // The file name is printed as given on the command line.
  r = RunProgram(Tasm(), {"-80", "-b", dir.filePath("bad.asm"), dir.filePath("bad.bin")}, QDir::tempPath());
  EXPECT_TRUE(
      r.Out.contains((dir.filePath("bad.asm") + " line 0002: Label not found: (missing)").toLatin1()));
}

TEST(TasmCli, MissingSourceUsageAndBadOptions) {
  QTemporaryDir dir;
  auto r = RunProgram(Tasm(), {"-80", "-b", "none.asm", "none.obj"}, dir.path());
  EXPECT_EQ(r.ExitCode, 3);
  QStringList lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "tasm: source file open error (none.asm)");
  EXPECT_FALSE(QFile::exists(dir.filePath("none.obj")));

  // A folder is no source: an open error, not an attempt to read it.
  QDir(dir.path()).mkdir("folder.asm");
  r = RunProgram(Tasm(), {"-80", "folder.asm"}, dir.path());
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_TRUE(r.Out.contains("tasm: source file open error"));
  writeFile(dir.filePath("inc.asm"), "#include \"folder.asm\"\n nop\n");
  r = RunProgram(Tasm(), {"-80", "inc.asm"}, dir.path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Out.contains("inc.asm line 0001: Source file open error (folder.asm)"));

  r = RunProgram(Tasm(), {}, dir.path());
  EXPECT_EQ(r.ExitCode, 4);
  EXPECT_TRUE(r.Out.contains("Usage: tasm -80"));

  writeFile(dir.filePath("ok.asm"), " nop\n");
  // Each bad option is named; an empty macro name is one.
  for (const char* option : {"-z", "-o0", "-fZZ", "-d", "-d=", "-d=1"}) {
    r = RunProgram(Tasm(), {"-80", option, "ok.asm"}, dir.path());
    EXPECT_EQ(r.ExitCode, 4) << option;
    EXPECT_TRUE(r.Out.contains(QString("tasm: Unknown option Flag. (%1)\n").arg(option).toLatin1()))
        << r.Out.toStdString();
  }
  r = RunProgram(Tasm(), {"-65", "ok.asm"}, dir.path());
  EXPECT_EQ(r.ExitCode, 4);
  r = RunProgram(Tasm(), {"-80", "ok.asm", "o"}, dir.path());
  EXPECT_EQ(r.ExitCode, 4);
  EXPECT_TRUE(r.Out.contains("File name too short"));
}

TEST(TasmCli, DefaultNamesHexEnvironmentAndSideFiles) {
  QTemporaryDir dir;
  writeFile(dir.filePath("prog.asm"),
            " .org 100h\nstart .db 1,2\n .export start\n .echo \"two bytes\\n\"\n .sym\n .end\n");
  // Intel hex by default, names derived from the source.
  auto r = RunProgram(Tasm(), {"-80", "prog.asm"}, dir.path());
  ASSERT_EQ(r.ExitCode, 0) << r.Out.toStdString();
  EXPECT_EQ(readFile(dir.filePath("prog.obj")), ":020100000102FA\n:00000001FF\n");
  EXPECT_TRUE(QFile::exists(dir.filePath("prog.lst")));
  EXPECT_EQ(readFile(dir.filePath("prog.exp")), "start          .EQU   $0100\n");
  EXPECT_EQ(readFile(dir.filePath("prog.sym")), "start          0100\n");
  // .ECHO goes to the error stream.
  EXPECT_EQ(r.Err, "two bytes\n");
  EXPECT_FALSE(r.Out.contains("two bytes"));

  // TASMOPTS supplies options; the command line still names the files.
  r = RunProgram(Tasm(), {"-80", "prog.asm", "prog.bin"}, dir.path(), {"TASMOPTS=-b -fAA"});
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(readFile(dir.filePath("prog.bin")), QByteArray("\x01\x02", 2));

  // -y adds the timing line before the summary.
  r = RunProgram(Tasm(), {"-80", "-y", "prog.asm"}, dir.path());
  EXPECT_TRUE(r.Out.contains("tasm: Number of lines = 6"));
  EXPECT_TRUE(Lines(r.Out).last().startsWith("tasm: Number of errors = 0"));
}

TEST(TasmCli, OptionParsing) {
  struct {
    std::vector<std::string> args;
    int checks;
  } cases[] = {{{"-a13", "x.asm"}, 13},
               {{"-a", "x.asm"}, 15},
               {{"-aC", "x.asm"}, 12},
               {{"-a0", "x.asm"}, 0},
               {{"x.asm"}, 6}};
  for (const auto& c : cases) {
    tasm::TTasmOptions o;
    auto r = tasm::ParseTasmCommandLine({}, c.args, o);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(o.Checks, c.checks) << c.args[0];
  }
  tasm::TTasmOptions o;
  auto r = tasm::ParseTasmCommandLine({"-b", "-i"},
                                      {"-t80", "-lal", "-o20", "-p", "-fFF", "dir/src.z80", "out.bin"}, o);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(o.ObjectFormat, 3);
  EXPECT_TRUE(o.Contiguous && o.IgnoreCase && o.ListLabels && o.ListLocals && o.ListLong);
  EXPECT_EQ(o.RecordSize, 0x20);
  EXPECT_EQ(o.PageLength, 60);
  EXPECT_EQ(o.Fill, 0xFF);
  EXPECT_EQ(o.ObjectName, "out.bin");
  EXPECT_EQ(o.ListName, "dir/src.lst");
  EXPECT_EQ(o.SymbolName, "dir/src.sym");
}

TEST(TasmCli, DosStyleIncludeNames) {
  QTemporaryDir dir;
  writeFile(dir.filePath("inc/BIOS.INC"), "CHPUT .equ 0A2h\n");
  writeFile(dir.filePath("src/main.asm"), "#include \"..\\inc\\bios.inc\"\n call CHPUT\n");
  auto r = RunProgram(Tasm(), {"-80", "-b", "main.asm", "main.bin"}, dir.filePath("src"));
  EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
  EXPECT_EQ(readFile(dir.filePath("src/main.bin")).toHex(), "cda200");
}

// An output that is one of the inputs (the source, an include, through a link) is refused and the
// input kept; the other outputs are still written.
TEST(TasmCli, RefusesAnOutputThatIsAnInput) {
  QTemporaryDir dir;
  const QByteArray source = "#include \"inc.asm\"\n .db 1\n";
  writeFile(dir.filePath("main.asm"), source);
  writeFile(dir.filePath("inc.asm"), " .db 2\n");
  ASSERT_TRUE(QFile::link("main.asm", dir.filePath("link.asm")));
  struct {
    QStringList files;
    const char* message;
  } cases[] = {
      {{"main.asm", "main.asm"}, "tasm: Object file would replace an input file (main.asm)"},
      {{"main.asm", "main.bin", "inc.asm"}, "tasm: List file would replace an input file (inc.asm)"},
      {{"main.asm", "main.bin", "main.lst", "main.exp", "link.asm"},
       "tasm: Symbol file would replace an input file (link.asm)"},
  };
  for (const auto& c : cases) {
    QFile::remove(dir.filePath("main.bin"));
    auto r = RunProgram(Tasm(), QStringList{"-80", "-b", "-s"} + c.files, dir.path());
    EXPECT_EQ(r.ExitCode, 3) << c.message;
    EXPECT_TRUE(r.Out.contains(c.message)) << r.Out.toStdString();
    EXPECT_EQ(readFile(dir.filePath("main.asm")), source);
    EXPECT_EQ(readFile(dir.filePath("inc.asm")), " .db 2\n");
    if (c.files.size() > 1 && c.files[1] == "main.bin")
      EXPECT_EQ(readFile(dir.filePath("main.bin")).toHex(), "0201");
  }
  EXPECT_TRUE(QFileInfo(dir.filePath("link.asm")).isSymLink());
}

// Devices and pipes are written in place, links followed; a failed write says so and keeps the
// old file whole.
TEST(TasmCli, OutputsThroughDevicesPipesAndLinks) {
  QTemporaryDir dir;
  QByteArray source;
  for (int i = 0; i < 3000; ++i) source += " nop\n";  // a listing longer than one piece of the stream
  writeFile(dir.filePath("ok.asm"), source);
  const QString nullDevice = testsupport::charDevice(dir.path(), "null");
  const QString fullDevice = testsupport::charDevice(dir.path(), "full");
  if (!nullDevice.isEmpty() && !fullDevice.isEmpty()) {
    auto r = RunProgram(Tasm(), {"-80", "-b", "ok.asm", "ok.bin", nullDevice}, dir.path());
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
    EXPECT_TRUE(testsupport::isCharDevice(nullDevice));
    r = RunProgram(Tasm(), {"-80", "-b", "ok.asm", fullDevice, "ok.lst"}, dir.path());
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_TRUE(r.Out.contains(
        ("tasm: Object file write error (" + fullDevice + ": No space left on device)\n").toLatin1()))
        << r.Out.toStdString();
    EXPECT_TRUE(testsupport::isCharDevice(fullDevice));
  }
  auto r = RunProgram(Tasm(), {"-80", "-b", "ok.asm", "ok.bin", "ok.lst"}, dir.path());
  EXPECT_EQ(r.ExitCode, 0);
  // The streamed listing is the one made in memory.
  tasm::TTasmOptions options;
  options.SourceName = "ok.asm";
  const std::string expected = tasmtest::Assemble({{"ok.asm", source.toStdString()}}, options).Listing;
  ASSERT_GT(expected.size(), 70000u);
  EXPECT_EQ(readFile(dir.filePath("ok.lst")).toStdString(), expected);

  // A pipe gets the listing and stays a pipe.
  const QString fifo = dir.filePath("pipe.lst");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  testsupport::TFifoReader reader(fifo);
  ASSERT_TRUE(reader.IsOpen());
  r = RunProgram(Tasm(), {"-80", "-b", "ok.asm", "ok.bin", "pipe.lst"}, dir.path());
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(reader.ReadAll().toStdString(), expected);
  EXPECT_TRUE(testsupport::isFifo(fifo));

  // A link as listing: the file it names gets the listing, the link stays.
  writeFile(dir.filePath("real.lst"), "old");
  ASSERT_TRUE(QFile::link("real.lst", dir.filePath("link.lst")));
  r = RunProgram(Tasm(), {"-80", "-b", "ok.asm", "ok.bin", "link.lst"}, dir.path());
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(QFileInfo(dir.filePath("link.lst")).isSymLink());
  EXPECT_EQ(readFile(dir.filePath("real.lst")).toStdString(), expected);

  // No room for the listing (the file size limit of a shell, its signal ignored): the old
  // listing stays, the message names it and the reason, the exit code says so.
  writeFile(dir.filePath("ok.lst"), "old listing");
  r = RunProgram("/bin/sh",
                 {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" -80 -b ok.asm ok.bin ok.lst", Tasm()},
                 dir.path());
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_TRUE(r.Out.contains("tasm: List file write error (ok.lst: File too large)\n"))
      << r.Out.toStdString();
  EXPECT_EQ(readFile(dir.filePath("ok.lst")), "old listing");
  EXPECT_EQ(readFile(dir.filePath("ok.bin")).size(), 3000);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).filter(".tmp").size(), 0);
}
