/*
 * Holds the menu table and the lookups between it and key events. FindCommand scans the table in
 * order, so an identity shared by several entries (the floppy menus, the setup pages) yields its
 * first entry, variant 0. HotkeyText and CommandKey work in opposite directions over the same
 * encoding: a Qt key code combined with modifier flags. Identities from kCmdNoKey upwards name
 * items that have no key.
 */
#include "emulator/shell/VelmoxCommands.h"

#include <QKeySequence>

namespace velmox {

namespace {

using O = TCommandOwner;

// clang-format off
const std::vector<TVelmoxCommand> kCommands = {
    {kCmdFilesList, 0, "&File", nullptr, "Floppy menu (&Files.lst)", O::Shell, false},
    {kCmdFilesList, 1, "&File", nullptr, "Floppy menu (&Dsk-name)", O::Shell, false},
    {kCmdEjectDiskA, 0, "&File", "&Eject", "Eject Disk &A", O::Shell, false},
    {kCmdEjectDiskB, 0, "&File", "&Eject", "Eject Disk &B", O::Shell, false},
    {kCmdEjectCartridge, 0, "&File", "&Eject", "Eject &Cartridge", O::Shell, false},
    {kCmdRecentFiles, 0, "&File", "Recent &files", "", O::Shell, false},
    {kCmdLoadSnapshot, 0, "&File", nullptr, "&Load snapshot", O::Shell, true},
    {kCmdWriteSnapshot, 0, "&File", nullptr, "&Write snapshot", O::Shell, false},
    {kCmdScreenshot, 0, "&File", nullptr, "Save &picture...", O::Shell, false},
    {kCmdOsShell, 0, "&File", nullptr, "&OS shell", O::Shell, true},
    {kCmdQuit, 0, "&File", nullptr, "&Quit", O::Shell, true},

    {kCmdFollow, 0, "&Search", nullptr, "&Follow jump/call", O::Debugger, false},
    {kCmdUndoFollow, 0, "&Search", nullptr, "&Undo follow (or ctrl-g)", O::Debugger, false},
    {kCmdSearch, 0, "&Search", nullptr, "&Search string (eg. 'ld   a,')", O::Debugger, true},
    {kCmdContinueSearch, 0, "&Search", nullptr, "&Continue search", O::Debugger, false},
    {kCmdGoto, 0, "&Search", nullptr, "&Goto, move cursor to address nnnn", O::Debugger, false},
    {kCmdDataFollows, 0, "&Search", nullptr, "&Datacur follows codecur/rr", O::Debugger, true},

    {kCmdRun, 0, "&Run", nullptr, "&Run", O::Shell, false},
    {kCmdResetRun, 0, "&Run", nullptr, "Reset && Run", O::Shell, false},
    {kCmdTrace, 0, "&Run", nullptr, "&Trace", O::Debugger, true},
    {kCmdRunToNextLine, 0, "&Run", nullptr, "Run to &Next line", O::Debugger, false},
    {kCmdStepOver, 0, "&Run", nullptr, "Step &over (run to the line after PC)", O::Debugger, false},
    {kCmdRunToCursor, 0, "&Run", nullptr, "Run to &Cursor", O::Debugger, false},
    {kCmdJumpToCursor, 0, "&Run", nullptr, "&Jump to cursor", O::Debugger, false},
    {kCmdUnassigned, 0, "&Run", nullptr, "XXX", O::Debugger, true},

    {kCmdToggleBreakpoint, 0, "&Debug", nullptr, "&Toggle Breakpoint", O::Debugger, false},
    {kCmdClearBreakpoints, 0, "&Debug", nullptr, "&Clear all breakpoints", O::Debugger, false},
    {kCmdToggleDatazone, 0, "&Debug", nullptr, "Toggle &Datazone", O::Debugger, true},
    {kCmdAssembleIntoMemory, 0, "&Debug", nullptr, "&Assemble into Memory", O::Debugger, true},
    {kCmdWatch, 0, "&Debug", nullptr, "&Watch address...", O::Debugger, true},
    {kCmdLoadSymbols, 0, "&Debug", nullptr, "Load &symbols...", O::Debugger, false},

    {kCmdIOMap, 0, "&Window", nullptr, "&I/O Map", O::Debugger, false},
    {kCmdWindowCode, 0, "&Window", nullptr, "&Code", O::Debugger, true},
    {kCmdWindowRegisters, 0, "&Window", nullptr, "&Registers/Flags", O::Debugger, false},
    {kCmdWindowStack, 0, "&Window", nullptr, "&Stack", O::Debugger, false},
    {kCmdWindowData, 0, "&Window", nullptr, "&Data", O::Debugger, false},
    {kCmdFullScreen, 0, "&Window", nullptr, "&Full screen picture", O::Shell, true},

    {kCmdEditFile, 0, "&Utility", nullptr, "&Edit Ascii File", O::Debugger, false},
    {kCmdAssembleFile, 0, "&Utility", nullptr, "&Assemble File", O::Debugger, false},
    {kCmdDisassembleToFile, 0, "&Utility", nullptr, "&Disassemble to File", O::Debugger, false},

    {kCmdSetup, 0, "&Options", nullptr, "&Emulation Setup", O::Shell, false},
    {kCmdSetup, 1, "&Options", nullptr, "&Debugger Setup", O::Shell, false},
    {kCmdSetup, 2, "&Options", nullptr, "&Controls Setup", O::Shell, false},
    {kCmdFixedOptions, 0, "&Options", nullptr, "&Fixed Options", O::Shell, true},
    {kCmdSaveOptions, 0, "&Options", nullptr, "&Save Options", O::Shell, false},

    {kCmdHelpContents, 0, "&Help", nullptr, "&Help Contents", O::Shell, false},
    {kCmdHelpHardware, 0, "&Help", nullptr, "MSX &Hardware", O::Shell, true},
    {kCmdHelpZ80, 0, "&Help", nullptr, "- &Z80 Specs", O::Shell, false},
    {kCmdHelpFormats, 0, "&Help", nullptr, "- &Data Formats", O::Shell, false},
    {kCmdAbout, 0, "&Help", nullptr, "&About", O::Shell, true},
};
// clang-format on

}  // namespace

const std::vector<TVelmoxCommand>& VelmoxCommands() {
  return kCommands;
}

const TVelmoxCommand* FindCommand(int id) {
  // A linear scan of the fifty entries in which the first match wins, so the later variants of F12
  // and F11 are never returned here.
  for (const TVelmoxCommand& c : kCommands)
    if (c.Id == id) return &c;
  return nullptr;
}

std::string HotkeyText(int id) {
  // Identities from kCmdNoKey up are item numbers, not key codes, so they have no text; kCmdAbout
  // gives an empty string.
  if (id >= kCmdNoKey) return {};
  // The keypad flag is removed before formatting and shown as a prefix: kCmdResetRun, the keypad
  // flag plus Key_Asterisk, comes out as 'Keypad *'.
  if (id & Qt::KeypadModifier)
    return "Keypad " +
           QKeySequence(id & ~int(Qt::KeypadModifier)).toString(QKeySequence::NativeText).toStdString();
  // Scroll Lock gets a fixed name instead of QKeySequence's native text.
  if (id == kCmdDataFollows) return "Scroll Lock";
  // Other keys use QKeySequence's native text, so the spelling of the modifiers follows the
  // platform.
  return QKeySequence(id).toString(QKeySequence::NativeText).toStdString();
}

int CommandKey(int key, Qt::KeyboardModifiers modifiers) {
  // Key_Enter is folded into Key_Return, so Alt with either key reaches kCmdFullScreen.
  int id = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
  // The same CTRL, ALT and SHIFT bits as the hotkey constants: F3 with Shift gives Qt::SHIFT |
  // Key_F3, which is kCmdStepOver.
  if (modifiers & Qt::ControlModifier) id |= int(Qt::CTRL);
  if (modifiers & Qt::AltModifier) id |= int(Qt::ALT);
  // Meta is not encoded at all, so a key pressed with Meta has the same identity as without it.
  if (modifiers & Qt::ShiftModifier) id |= int(Qt::SHIFT);
  // Only the keypad's own keys with a command keep the flag; the rest read as the main keys.
  if ((modifiers & Qt::KeypadModifier) && key == Qt::Key_Asterisk) id |= int(Qt::KeypadModifier);
  return id;
}

}  // namespace velmox
