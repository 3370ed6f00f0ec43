// The debugger through the main window's own panes, keys, menus and dialogs, on a machine with the
// free ROMs: breakpoints, runs to a line, follow, every prompt and message, the I/O map, the editor,
// the file assembler's dialog, label tables and disassembly to a file.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>

#include "emulator/debugger/SourceAssembler.h"
#include "emulator/shell/ExternalEditor.h"
#include "emulator/shell/FormAssemble.h"
#include "emulator/shell/VelmoxCommands.h"
#include "tests/emulator/shell/WindowBench.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

namespace {

// Assembles a program into the machine's memory; the CPU and the code cursor go to its start.
void Program(TWindowBench& b, const std::string& source) {
  // The test fails at the first assembly error and shows it.
  TSourceAssembler a;
  a.Assemble(source);
  ASSERT_TRUE(a.Errors().empty()) << a.Errors()[0];
  int first = -1;
  // The callback runs once for each run of bytes, and first keeps the start of the earliest run as
  // the entry point. For the sources here, that is the org address 0C000h or 0D000h.
  a.ForEachRun([&](uint16_t address, const uint8_t* bytes, size_t count) {
    if (first < 0) first = address;
    for (size_t i = 0; i < count; ++i) b.Main->Session().Write(uint16_t(address + i), bytes[i]);
  });
  b.Emulator.Machine.CPU.Regs.PC = uint16_t(first);
  // A stack at 0xF000 keeps calls and stack-pane edits away from the programs at 0C000h and
  // 0D000h; EditsReachTheMachine expects its stack word at F000/F001.
  b.Emulator.Machine.CPU.Regs.SP = 0xF000;
  // The panes are refreshed from the new PC and memory, so tests can read pane texts right after
  // Program returns.
  b.Main->Debugger()->Stopped("");
}

void Key(TWindowBench& b, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Keys go to the active debugger pane, not the main window, so each pane's own key handling is
  // exercised.
  QWidget* target = b.Main->Debugger()->ActivePane();
  QTest::keyClick(target, Qt::Key(key), modifiers);
}

bool WaitForStop(TWindowBench& b) {
  // The wait gives up after 10 s and returns false if emulation is still running.
  return QTest::qWaitFor([&b] { return !b.Emulator.Running(); }, 10000);
}

uint16_t Pc(TWindowBench& b) {
  return b.Emulator.Machine.CPU.Regs.PC;
}

}  // namespace

TEST(DebuggerWindow, PanesShowTheMachineAndShiftCursorMovesBetweenThem) {
  TWindowBench b;
  b.Main->resize(900, 600);
  TDebuggerView* v = b.Main->Debugger();
  EXPECT_EQ(b.Main->centralWidget(), v);
  // After reset PC is 0 in the BIOS, whose first byte F3 disassembles as di; '>' marks the PC
  // line.
  EXPECT_TRUE(v->Code()->Texts()[0].startsWith("> BIOS:0000 F3")) << v->Code()->Texts()[0].toStdString();
  EXPECT_TRUE(v->Code()->Texts()[0].contains("di"));
  EXPECT_TRUE(v->Registers()->Texts().join('\n').contains("pc  0000"));
  EXPECT_TRUE(v->Data()->Texts()[0].startsWith("0000 F3 "));
  EXPECT_EQ(v->Stack()->Title(), "Stack");

  // Oldstyle: code left, registers right of it, stack below them, data at the bottom.
  v->FocusPane(v->Code());
  // Each step starts from the pane the previous one reached, so the order of this table matters.
  const std::pair<int, TDebugPane*> moves[] = {{Qt::Key_Right, v->Registers()}, {Qt::Key_Down, v->Stack()},
                                               {Qt::Key_Down, v->Data()},       {Qt::Key_Up, v->Code()},
                                               {Qt::Key_Right, v->Registers()}, {Qt::Key_Left, v->Code()}};
  for (const auto& [key, pane] : moves) {
    Key(b, key, Qt::ShiftModifier);
    EXPECT_EQ(v->ActivePane(), pane) << pane->Title().toStdString();
  }
  // Ctrl+Left/Right move a pane's start by one byte; the data pane's cursor keys move its cursor.
  Key(b, Qt::Key_Right, Qt::ControlModifier);
  // Top moves from 0 to 1, so disassembly now starts at the byte C3 instead of the di at 0000.
  EXPECT_EQ(v->Code()->Top(), 1);
  EXPECT_TRUE(v->Code()->Texts()[0].contains("BIOS:0001 C3"));
  v->FocusPane(v->Data());
  Key(b, Qt::Key_Right);
  Key(b, Qt::Key_Down);
  // Right then Down from 0 gives 1 + one row of bytes.
  EXPECT_EQ(v->Data()->Cursor(), 1 + v->Data()->BytesPerRow());
  // The window menu focuses a pane.
  b.Main->Action(kCmdWindowStack)->trigger();
  EXPECT_EQ(v->ActivePane(), v->Stack());
}

TEST(DebuggerWindow, BreakpointsStopARunAndF9ContinuesOverThem) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  Program(b,
          " org 0C000h\n"
          " ld b,3\n"
          "loop: inc a\n"  // C002
          " djnz loop\n"
          " di\n"
          " halt\n");
  v->FocusPane(v->Code());
  Key(b, Qt::Key_Down);
  // ld b,3 takes two bytes at C000, so one Down lands on the inc a at C002.
  ASSERT_EQ(v->Code()->Cursor(), 0xC002);
  Key(b, Qt::Key_F2);
  // '*' marks a line holding a breakpoint.
  EXPECT_TRUE(v->Code()->Texts()[1].startsWith("* RA00:C002 3C")) << v->Code()->Texts()[1].toStdString();
  for (int pass = 1; pass <= 3; ++pass) {
    Key(b, Qt::Key_F9);
    ASSERT_TRUE(WaitForStop(b));
    EXPECT_EQ(Pc(b), 0xC002);
    // B is 3 at the first stop; each later pass runs djnz once before stopping again, so it holds
    // 2, then 1.
    EXPECT_EQ(b.Emulator.Machine.CPU.Regs.BC >> 8, 4 - pass);
    EXPECT_TRUE(v->StatusLine()->text().startsWith("Breakpoint at RA00:C002"))
        << v->StatusLine()->text().toStdString();
    // Once PC sits on the breakpoint, the line shows '>' instead of '*'.
    EXPECT_TRUE(v->Code()->Texts()[1].startsWith("> RA00:C002")) << v->Code()->Texts()[1].toStdString();
  }
  // On the fourth run djnz takes B to 0 and falls through to di at C005 and halt at C006; PC then
  // reads C007, one past the HALT.
  Key(b, Qt::Key_F9);
  ASSERT_TRUE(WaitForStop(b));
  EXPECT_EQ(Pc(b), 0xC007);  // the HALT with interrupts off
  EXPECT_TRUE(v->StatusLine()->text().startsWith("Stopped: HALT with interrupts off"));
  // Clear all breakpoints puts the instruction back.
  b.Main->Action(kCmdClearBreakpoints)->trigger();
  // 0x3C is the opcode of the inc a assembled at C002.
  EXPECT_EQ(b.Emulator.Machine.Peek(0xC002), 0x3C);
}

TEST(DebuggerWindow, RunToNextLineStepsOverACallAndRunToCursorWaitsForAnotherStop) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  Program(b,
          " org 0C000h\n"
          " call sub\n"  // C000
          " nop\n"       // C003
          "forever: jr forever\n"
          "never: nop\n"  // C006
          "sub: ld b,0\n"
          "wait: djnz wait\n"
          " ret\n");
  v->FocusPane(v->Code());
  // F3 must run the whole sub, where ld b,0 makes djnz loop 256 times, and stop after the
  // three-byte call at C003.
  Key(b, Qt::Key_F3);
  ASSERT_TRUE(WaitForStop(b));
  EXPECT_EQ(Pc(b), 0xC003);
  EXPECT_TRUE(v->StatusLine()->text().startsWith("Arrived at C003"));
  // F7 traces one instruction.
  Key(b, Qt::Key_F7);
  // The nop at C003 is one byte long.
  EXPECT_EQ(Pc(b), 0xC004);
  // F4 on a line the program never reaches: it runs until the user stops it.
  v->Code()->ShowAddress(0xC006);
  // C006 is only reached by falling through, which jr forever never does, so the run does not end
  // by itself.
  Key(b, Qt::Key_F4);
  EXPECT_TRUE(b.Emulator.Running());
  QTest::qWait(50);
  EXPECT_TRUE(b.Emulator.Running());
  QTest::keyClick(b.Game(), Qt::Key_Minus, Qt::KeypadModifier);  // pause
  EXPECT_FALSE(b.Emulator.Running());
  // The loop keeps PC at the jr at C004; masking bit 0 also accepts C005.
  EXPECT_EQ(Pc(b) & 0xFFFE, 0xC004);
  // Pausing drops the run-to-cursor target, so a later run does not stop at C006.
  EXPECT_FALSE(b.Emulator.Machine.CPU.StopAddressSet);
  // F6 puts PC on the cursor; step over (Shift+F3) runs the call as one line.
  v->Code()->ShowAddress(0xC000);
  Key(b, Qt::Key_F6);
  EXPECT_EQ(Pc(b), 0xC000);
  // Step over on the call at C000 runs sub and its 256 loops as one line and stops at C003.
  Key(b, Qt::Key_F3, Qt::ShiftModifier);
  ASSERT_TRUE(WaitForStop(b));
  EXPECT_EQ(Pc(b), 0xC003);
}

TEST(DebuggerWindow, FollowAndUndoFollow) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  Program(b, " org 0C000h\n jp (hl)\n call 0C123h\n");
  b.Emulator.Machine.CPU.Regs.HL = 0x4567;
  v->FocusPane(v->Code());
  // Right follows jp (hl) to HL, 0x4567; Left returns to where the follow started.
  Key(b, Qt::Key_Right);
  EXPECT_EQ(v->Code()->Cursor(), 0x4567);
  Key(b, Qt::Key_Left);
  EXPECT_EQ(v->Code()->Cursor(), 0xC000);
  // jp (hl) is one byte, so Down reaches the call at C001, whose operand C123 is followed.
  Key(b, Qt::Key_Down);
  Key(b, Qt::Key_Right);
  EXPECT_EQ(v->Code()->Cursor(), 0xC123);
  // Ctrl+G with nothing typed undoes the follow too.
  b.Dialogs.Answers = {""};
  Key(b, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(v->Code()->Cursor(), 0xC001);
  // Following the register under the cursor.
  v->FocusPane(v->Registers());
  // Row 6 of the register pane is hl; following from there also moves focus to the code pane.
  v->Registers()->Select(6);  // hl
  Key(b, Qt::Key_Right);
  EXPECT_EQ(v->Code()->Cursor(), 0x4567);
  EXPECT_EQ(v->ActivePane(), v->Code());
}

TEST(DebuggerWindow, EveryPromptAndMessage) {
  struct TCase {
    const char* Name;
    // Pane indexes the panes array built in the loop below.
    int Pane;  // 0 code, 1 registers, 2 stack, 3 data
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QStringList Answers;
    // The text after '|' is what the dialog offered: the af default, the instruction at C000 (ld
    // b,03h), the byte 06 there, and the stack word 0000.
    QStringList Prompts;  // the prompts asked, in order
    QStringList Messages;
  };
  const TCase cases[] = {
      {"set a register", 1, Qt::Key_Return, {}, {"bc=1234"}, {"Set register (RR=n):|af=0000"}, {}},
      {"a register, wrongly",
       1,
       Qt::Key_Return,
       {},
       {"bc=12345"},
       {"Set register (RR=n):|af=0000"},
       {"Huh?"}},
      {"search", 0, Qt::Key_S, Qt::ControlModifier, {"ld   (hl),a"}, {"Search for:|"}, {}},
      {"search, not found",
       0,
       Qt::Key_S,
       Qt::ControlModifier,
       {"no such text"},
       {"Search for:|"},
       {"Not found"}},
      {"change an instruction",
       0,
       Qt::Key_Return,
       {},
       {"ld a,0"},
       {"Enter instruction to assemble|ld b,03h"},
       {}},
      {"an instruction, wrongly",
       0,
       Qt::Key_Return,
       {},
       {"ld q,5"},
       {"Enter instruction to assemble|ld b,03h"},
       {"Parameter Fail"}},
      {"assemble outside the code pane", 3, Qt::Key_A, {}, {}, {}, {"Go to CODE-win first, please"}},
      {"change memory", 3, Qt::Key_Return, {}, {"1,2,\"ab\""}, {"Enter new value:|06"}, {}},
      {"memory, wrongly", 3, Qt::Key_Return, {}, {"zz"}, {"Enter new value:|06"}, {"Huh?"}},
      {"change a stack word", 2, Qt::Key_Return, {}, {"C003"}, {"Enter new value:|0000"}, {}},
      {"goto, wrongly",
       0,
       Qt::Key_G,
       Qt::ControlModifier,
       {"nowhere+"},
       {"Goto address (nnnn or label; empty: undo follow):|"},
       {"Huh?"}},
      {"a datazone crossing 16K",
       0,
       Qt::Key_D,
       Qt::ControlModifier,
       {},
       {},
       {"Datazone too long/short/crossed 16K boundary"}},
      {"F8", 0, Qt::Key_F8, {}, {}, {}, {"Not supported yet - live for tomorrow!"}},
  };
  for (const TCase& c : cases) {
    // A fresh bench per case keeps answers, prompts and messages from carrying over. Only the
    // datazone case depends on the DatazoneEnd choice.
    TWindowBench b([](TVelmoxOptions& o) { o.SetChoice(TOptionId::DatazoneEnd, 3); });
    TDebuggerView* v = b.Main->Debugger();
    Program(b, " org 0C000h\n ld b,3\n ld (hl),a\n");
    TDebugPane* panes[] = {v->Code(), v->Registers(), v->Stack(), v->Data()};
    v->FocusPane(panes[c.Pane]);
    // The data pane is put on C000 so its prompt offers 06, the opcode of ld b,3.
    if (c.Pane == 3) v->Data()->ShowAddress(0xC000);
    b.Dialogs.Answers = c.Answers;
    // Assemble has no key in these cases, so its menu action is triggered instead.
    if (c.Key == Qt::Key_A)
      b.Main->Action(kCmdAssembleIntoMemory)->trigger();
    else
      Key(b, c.Key, c.Modifiers);
    // The lists are compared joined, so both order and count matter; an empty expected list means
    // nothing may be asked or shown.
    EXPECT_EQ(b.Dialogs.Prompts.join('\n').toStdString(), c.Prompts.join('\n').toStdString()) << c.Name;
    EXPECT_EQ(b.Dialogs.Messages.join('\n').toStdString(), c.Messages.join('\n').toStdString()) << c.Name;
  }
}

TEST(DebuggerWindow, EditsReachTheMachine) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  TMSXMachine& m = b.Emulator.Machine;
  Program(b, " org 0C000h\n ld b,3\n ld (hl),a\n");
  v->FocusPane(v->Registers());
  v->Registers()->Select(2);
  b.Dialogs.Answers = {"bc=1234"};
  Key(b, Qt::Key_Return);
  EXPECT_EQ(m.CPU.Regs.BC, 0x1234);
  EXPECT_TRUE(v->Registers()->Texts()[1].startsWith("bc  1234"));
  // The line assembler writes at the cursor and moves behind the instruction.
  v->FocusPane(v->Code());
  // 0C000h+2*10h is C020, so the opcode 21 is followed by 20 at C001 and C0 at C002; the cursor
  // moves behind the three bytes.
  b.Dialogs.Answers = {"ld hl,0C000h+2*10h"};
  Key(b, Qt::Key_Return);
  EXPECT_EQ(m.Peek(0xC000), 0x21);
  EXPECT_EQ(m.Peek(0xC001), 0x20);
  EXPECT_EQ(v->Code()->Cursor(), 0xC003);
  // Memory by the data pane, several bytes at once.
  v->FocusPane(v->Data());
  v->Data()->ShowAddress(0xD000);
  // 1, 2, 'a' and 'b' fill D000 to D003, so 'b' lands at D003 and the cursor at D004.
  b.Dialogs.Answers = {"1,2,\"ab\""};
  Key(b, Qt::Key_Return);
  EXPECT_EQ(m.Peek(0xD003), 'b');
  EXPECT_EQ(v->Data()->Cursor(), 0xD004);
  // A stack word.
  v->FocusPane(v->Stack());
  // The word goes to SP, 0xF000, low byte first.
  b.Dialogs.Answers = {"BEEF"};
  Key(b, Qt::Key_Return);
  EXPECT_EQ(m.Peek(0xF000), 0xEF);
  EXPECT_EQ(m.Peek(0xF001), 0xBE);
  // Scroll Lock: the data pane follows the code cursor.
  v->FocusPane(v->Code());
  Key(b, Qt::Key_ScrollLock);
  EXPECT_TRUE(v->DataFollows());
  v->Code()->ShowAddress(0xC003);
  // With Scroll Lock on, moving the code cursor to C003 takes the data cursor along.
  EXPECT_EQ(v->Data()->Cursor(), 0xC003);
  EXPECT_TRUE(v->StatusLine()->text().contains("Scroll Lock"));
}

TEST(DebuggerWindow, FiftyBreakpointsThenMemoryFull) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  // Sixty zero bytes are sixty one-byte nops, enough distinct lines for 51 breakpoints.
  Program(b, " org 0C000h\n ds 60,0\n");
  v->FocusPane(v->Code());
  for (int i = 0; i < 50; ++i) {
    Key(b, Qt::Key_F2);
    Key(b, Qt::Key_Down);
  }
  EXPECT_TRUE(b.Dialogs.Messages.isEmpty());
  // The 51st breakpoint is refused with one message, and the status line still counts 50.
  Key(b, Qt::Key_F2);
  EXPECT_EQ(b.Dialogs.Messages, QStringList{"Memory full"});
  EXPECT_TRUE(v->StatusLine()->text().contains("50 breakpoints"));
}

TEST(DebuggerWindow, DatazonesByCtrlD) {
  TWindowBench b([](TVelmoxOptions& o) {
    o.SetChoice(TOptionId::DatazoneFormat, 3);  // ASCII
    o.SetChoice(TOptionId::DatazoneEnd, 2);     // at the next '$'
  });
  TDebuggerView* v = b.Main->Debugger();
  Program(b, " org 0C000h\n nop\n db \"Hello$\"\n nop\n");
  v->FocusPane(v->Code());
  Key(b, Qt::Key_Down);
  // The zone starts at C001 and ends at the '$' at C006, so the next row is the nop at C007.
  Key(b, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(v->Code()->Texts()[1].contains("db   \"Hello$\"")) << v->Code()->Texts()[1].toStdString();
  EXPECT_TRUE(v->Code()->Texts()[2].startsWith("  RA00:C007 00")) << v->Code()->Texts()[2].toStdString();
  Key(b, Qt::Key_D, Qt::ControlModifier);  // again: removed
  EXPECT_FALSE(v->Code()->Texts()[1].contains("db"));
}

TEST(DebuggerWindow, IOMapWindowRefreshesWhenEmulationStops) {
  TWindowBench b;
  // Writing F4 and then 87h to port 99h sets VDP register 7 (87h is 80h plus the register number),
  // which the map shows after the run.
  Program(b, " org 0C000h\n ld a,0F4h\n out (99h),a\n ld a,87h\n out (99h),a\n di\n halt\n");
  QTest::keyClick(b.Main.get(), Qt::Key_F10);
  TfrmIOMap* map = b.Main->IOMapWindow();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isVisible());
  EXPECT_EQ(map->windowTitle(), "Velmox I/O Map");
  // F10 opens the map with its 12 top-level groups; IFF reads disabled while the program has not
  // run.
  EXPECT_EQ(map->tvMap->topLevelItemCount(), 12);
  EXPECT_EQ(map->Value("Interrupts", "IFF"), "disabled");
  b.Main->RunCommand(kCmdRun);
  ASSERT_TRUE(WaitForStop(b));
  // The values are read again only after the run stops on the halt.
  EXPECT_EQ(map->Value("VDP (99)", "7 Color"), "F4");
  EXPECT_EQ(map->Value("Disks/Cartridge", "A:"), "<disc missing>");
}

TEST(DebuggerWindow, LabelsFromATableInThePanesAndPrompts) {
  TWindowBench b;
  TDebuggerView* v = b.Main->Debugger();
  Program(b, " org 0C000h\n call 0C010h\n jp 0C000h\n");
  const QString table = b.Dir.filePath("GAME.SYM");
  // CR LF line endings and a comment line are accepted; the two equ lines give the 2 labels
  // reported.
  testsupport::writeFile(table, "; labels\r\nstart equ 0C000h\r\nprint equ 0C010h\r\n");
  b.Dialogs.Files = {table};
  b.Main->Action(kCmdLoadSymbols)->trigger();
  EXPECT_EQ(b.Dialogs.Titles, QStringList{"Load symbols..."});
  EXPECT_TRUE(v->StatusLine()->text().startsWith("2 labels from GAME.SYM"));
  const QStringList rows = v->Code()->Texts();
  // A label gets its own row above the instruction at its address, so call and jp rows are rows 1
  // and 2.
  EXPECT_EQ(rows[0], "  start:");
  EXPECT_TRUE(rows[1].endsWith("call print")) << rows[1].toStdString();
  EXPECT_TRUE(rows[2].endsWith("jp   start")) << rows[2].toStdString();
  // Labels wherever an address is typed.
  v->FocusPane(v->Code());
  b.Dialogs.Answers = {"print+3"};
  Key(b, Qt::Key_G, Qt::ControlModifier);
  // print+3 is C010+3 = C013.
  EXPECT_EQ(v->Code()->Cursor(), 0xC013);
  // A breakpoint by label.
  QString error;
  EXPECT_TRUE(v->ToggleBreakpointAt("print", &error));
  EXPECT_TRUE(b.Main->Session().Breakpoints.IsListed(0xC010));
  EXPECT_FALSE(v->ToggleBreakpointAt("nowhere", &error));
  EXPECT_EQ(error, "Huh?");
  // A missing table fails with a message and no dialog.
  EXPECT_FALSE(b.Main->LoadSymbols(b.Dir.filePath("missing.sym"), &error));
  EXPECT_TRUE(error.startsWith("Cannot read")) << error.toStdString();
}

TEST(DebuggerWindow, DisassembleToFile) {
  TWindowBench b;
  Program(b, " org 0C000h\n ld a,1\n out (98h),a\n");
  const QString path = b.Dir.filePath("OUT.DIS");
  // Four bytes cover exactly ld a,1 and out (98h),a, two bytes each.
  b.Dialogs.Answers = {"4"};
  b.Dialogs.Files = {path};
  b.Main->Action(kCmdDisassembleToFile)->trigger();
  EXPECT_EQ(b.Dialogs.Prompts, QStringList{"Number of Bytes to Disassemble|"});
  EXPECT_EQ(b.Dialogs.Titles, QStringList{"Disassemble to file..."});
  // Lines end in CR LF and a known port gets a comment.
  EXPECT_EQ(testsupport::readFile(path),
            "RA00:C000 3E 01        ld   a,01h\r\n"
            "RA00:C002 D3 98        out  (98h),a          ; vdp vram data\r\n");
  b.Dialogs.Answers = {"0"};
  b.Main->Action(kCmdDisassembleToFile)->trigger();
  // A count of 0 is refused with "Huh?".
  EXPECT_EQ(b.Dialogs.Messages, QStringList{"Huh?"});
}

TEST(DebuggerWindow, AssembleFileShowsProgressAndErrorsAndWritesMemory) {
  TWindowBench b;
  const QString good = b.Dir.filePath("GOOD.ASM"), bad = b.Dir.filePath("BAD.ASM");
  testsupport::writeFile(good, " org 0D000h\nentry: ld a,2+3*4\n .msg \"hello\"\n jr entry\n");
  testsupport::writeFile(bad, " org 0D000h\n nop\n ld a,300\n bogus\n");
  // A clean source: into memory, its labels to the panes, a symbol file when asked.
  b.Dialogs.Files = {good};
  // The check is queued before the trigger because exec() blocks; the timer fires inside the
  // dialog's own event loop.
  OnModal<TfrmAssemble>([](TfrmAssemble* d) {
    EXPECT_EQ(d->lblTitle->text(), "Assemblig File:");
    EXPECT_EQ(d->lblFile->text(), "GOOD.ASM");
    EXPECT_EQ(d->btnEdit->text(), "Edit File");
    EXPECT_EQ(d->btnCancel->text(), "Cancel");
    d->RunToEnd();
    EXPECT_TRUE(d->lblState->text().startsWith("4 Lines, 0 Errors, ")) << d->lblState->text().toStdString();
    EXPECT_TRUE(d->lblState->text().endsWith(" Seconds"));
    EXPECT_EQ(d->lstErrors->item(0)->text(), "hello");
    // Ticking the box before closing is what makes GOOD.SYM appear next to the source.
    d->chkSymbols->setChecked(true);
    d->btnCancel->click();
  });
  b.Main->Action(kCmdAssembleFile)->trigger();
  EXPECT_EQ(b.Dialogs.Titles, QStringList{"Assemble file..."});
  // 2+3*4 is 14, the operand of ld a at D001.
  EXPECT_EQ(b.Emulator.Machine.Peek(0xD001), 14);
  // .msg adds no bytes, so jr sits at D002 and jumps back to D000: D000 - (D002 + 2) = -4, or FC.
  EXPECT_EQ(b.Emulator.Machine.Peek(0xD003), 0xFC);
  EXPECT_EQ(b.Main->Session().Symbols.Value("entry"), 0xD000);
  EXPECT_TRUE(testsupport::readFile(b.Dir.filePath("GOOD.SYM")).startsWith("; symbols of GOOD.ASM\r\nentry"));
  // Errors: listed with their lines, nothing written; "Edit File" opens the source at the first.
  b.Dialogs.Files = {bad};
  OnModal<TfrmAssemble>([](TfrmAssemble* d) {
    d->RunToEnd();
    EXPECT_TRUE(d->lblState->text().startsWith("4 Lines, 2 Errors, "));
    ASSERT_EQ(d->lstErrors->count(), 2);
    EXPECT_EQ(d->lstErrors->item(0)->text(), "Out of range in line 3");
    EXPECT_EQ(d->lstErrors->item(1)->text(), "Unknown command in line 4");
    d->btnEdit->click();
  });
  b.Main->Action(kCmdAssembleFile)->trigger();
  // The failed assembly writes nothing, so 14 from GOOD.ASM is still there.
  EXPECT_EQ(b.Emulator.Machine.Peek(0xD001), 14);  // untouched
  TfrmEditor* editor = b.Main->EditorWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Path(), bad);
  EXPECT_EQ(editor->edText->textCursor().blockNumber(), 2);
  // Clearing the modified flag lets close() find nothing unsaved.
  editor->edText->document()->setModified(false);
  editor->close();
}

TEST(DebuggerWindow, EditorBlocksTabsSearchAndRebuildAndRun) {
  TWindowBench b;
  const QString path = b.Dir.filePath("PROG.ASM");
  testsupport::writeFile(path, " org 0C000h\r\n ld a,1\r\n di\r\n halt\r\n");
  b.Dialogs.Files = {path};
  QTest::keyClick(b.Main.get(), Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(b.Dialogs.Titles, QStringList{"Edit file..."});
  TfrmEditor* e = b.Main->EditorWindow();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), "Velmox Editor - PROG.ASM");
  QPlainTextEdit* t = e->edText;
  // TAB: blanks to the next multiple of eight.
  QTextCursor c = t->textCursor();
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  t->setTextCursor(c);
  // From column 3 the next multiple of eight is 8, so five blanks go in before the 'g'.
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_TRUE(t->toPlainText().startsWith(" or     g 0C000h")) << t->toPlainText().toStdString();
  EXPECT_EQ(e->windowTitle(), "Velmox Editor - PROG.ASM *");
  t->undo();
  // A block: mark line 2, copy it to the end, move line 3 to the top, delete.
  const auto at = [t](int line) {
    QTextCursor k(t->document()->findBlockByNumber(line));
    t->setTextCursor(k);
  };
  at(1);
  e->acBlockBegin->trigger();
  at(2);
  e->acBlockEnd->trigger();
  EXPECT_EQ(e->BlockText(), " ld a,1\n");
  // Block 4 is the empty block after the final newline, so the copy goes to the end.
  at(4);
  e->acBlockCopy->trigger();
  EXPECT_EQ(t->toPlainText(), " org 0C000h\n ld a,1\n di\n halt\n ld a,1\n");
  at(0);
  e->acBlockMove->trigger();
  EXPECT_EQ(t->toPlainText(), " ld a,1\n org 0C000h\n ld a,1\n di\n halt\n");
  // Delete removes the block where Move has just put it, at the top.
  e->acBlockDelete->trigger();
  // The editor's text uses plain newlines while the file has CR LF; saving restores CR LF.
  EXPECT_EQ(t->toPlainText(), " org 0C000h\n ld a,1\n di\n halt\n");
  // Search and replace.
  b.Dialogs.Answers = {"halt"};
  e->acFind->trigger();
  EXPECT_EQ(t->textCursor().selectedText(), "halt");
  // After the delete only one "a,1" is left to replace.
  b.Dialogs.Answers = {"a,1", "a,7"};
  e->acReplace->trigger();
  EXPECT_EQ(b.Dialogs.Messages, QStringList{"1 replaced"});
  // Rebuild and Run: saved as it came (CR LF), assembled into memory, run from its first byte.
  e->acRebuild->trigger();
  EXPECT_EQ(testsupport::readFile(path), " org 0C000h\r\n ld a,7\r\n di\r\n halt\r\n");
  ASSERT_TRUE(WaitForStop(b));
  EXPECT_EQ(b.Emulator.Machine.CPU.Regs.A(), 7);
  // ld a,7 and di take three bytes, so PC stops one past the halt at C003.
  EXPECT_EQ(Pc(b), 0xC004);
  // Another file from the editor's own menu.
  const QString other = b.Dir.filePath("OTHER.ASM");
  testsupport::writeFile(other, QByteArray(" nop\n\xE9\n"));  // not UTF-8: kept as Latin-1
  b.Dialogs.Files = {other};
  e->acOpen->trigger();
  EXPECT_EQ(e->windowTitle(), "Velmox Editor - OTHER.ASM");
  QString error;
  ASSERT_TRUE(e->Save(&error)) << error.toStdString();
  // The byte E9 is not valid UTF-8 and is written back unchanged.
  EXPECT_EQ(testsupport::readFile(other), QByteArray(" nop\n\xE9\n"));
  e->close();
}

TEST(DebuggerWindow, OutsideEditorCommands) {
  // The stub finds only vim, gedit and xterm, all in /usr/bin, so the cases do not depend on the
  // host.
  const auto find = [](const QString& name) -> QString {
    return name == "vim" || name == "gedit" || name == "xterm" ? "/usr/bin/" + name : QString();
  };
  struct TCase {
    QString Setting;
    QString Program;
    QStringList Arguments;
    bool Error;
  };
  const TCase cases[] = {
      {"gedit -s", "/usr/bin/gedit", {"-s", "/t/F.TMP"}, false},
      {"vim", "/usr/bin/xterm", {"-e", "/usr/bin/vim", "/t/F.TMP"}, false},
      {"\"/bin/true\" --x", "/bin/true", {"--x", "/t/F.TMP"}, false},
      {"", "", {}, true},
      {"nosuch", "", {}, true},
  };
  for (const TCase& c : cases) {
    const TEditorCommand e = FindEditorCommand(c.Setting, "/t/F.TMP", find);
    EXPECT_EQ(e.Command.Program, c.Program) << c.Setting.toStdString();
    EXPECT_EQ(e.Command.Arguments, c.Arguments) << c.Setting.toStdString();
    EXPECT_EQ(!e.Error.isEmpty(), c.Error) << c.Setting.toStdString();
  }
}

TEST(DebuggerWindow, DebugFontAndArrangementFromTheSetup) {
  TWindowBench b([](TVelmoxOptions& o) {
    o.SetChoice(TOptionId::DebugFont, 0);
    o.SetChoice(TOptionId::Arrange, 1);
  });
  TDebuggerView* v = b.Main->Debugger();
  // The small font is the machine's own character set: 6x12 cells.
  EXPECT_EQ(v->PaneFont()->CellWidth(), 6);
  EXPECT_EQ(v->PaneFont()->CellHeight(), 12);
  // Vertical: one column, registers on top, data at the bottom.
  b.Main->resize(600, 800);
  // The short wait lets the layout settle after the resize.
  QTest::qWait(1);
  const auto top = [v](QWidget* w) { return w->mapTo(v, QPoint(0, 0)).y(); };
  EXPECT_LT(top(v->Registers()), top(v->Code()));
  EXPECT_LT(top(v->Code()), top(v->Stack()));
  EXPECT_LT(top(v->Stack()), top(v->Data()));
  TVelmoxOptions changed = b.Options;
  changed.SetChoice(TOptionId::DebugFont, 2);
  changed.SetChoice(TOptionId::Arrange, 0);
  b.Main->ApplySetup(changed);
  // Font choice 2 gives 20-pixel cells, and arrangement 0 puts the registers beside the code, at
  // the same top.
  EXPECT_EQ(v->PaneFont()->CellHeight(), 20);
  EXPECT_EQ(top(v->Registers()), top(v->Code()));
}
