#pragma once
// The main menu as one table. A command's identity is the key code of its hotkey (a Qt key
// combination), so the menu and the keyboard reach the same command; items without a hotkey get
// numbers above every key code. Items sharing a hotkey (the three setup pages, the two floppy
// menus) run one command and differ only in their variant.
#include <Qt>
#include <string>
#include <vector>

namespace velmox {

enum : int {
  kCmdNoKey = 0x7F000000,  // identities of items without a hotkey start here
  kCmdEjectDiskA = kCmdNoKey,
  kCmdEjectDiskB,
  kCmdEjectCartridge,
  kCmdClearBreakpoints,
  kCmdAssembleIntoMemory,
  kCmdWindowCode,
  kCmdWindowRegisters,
  kCmdWindowStack,
  kCmdWindowData,
  kCmdAssembleFile,
  kCmdDisassembleToFile,
  kCmdFixedOptions,
  kCmdSaveOptions,
  kCmdHelpHardware,
  kCmdHelpZ80,
  kCmdHelpFormats,
  kCmdAbout,
  kCmdRecentFiles,  // the submenu of recent files
  kCmdWatch,
  kCmdLoadSymbols,
};

// Hotkey identities.
enum : int {
  kCmdFilesList = Qt::Key_F12,
  kCmdLoadSnapshot = int(Qt::CTRL) | Qt::Key_L,
  kCmdWriteSnapshot = int(Qt::CTRL) | Qt::Key_W,
  kCmdScreenshot = int(Qt::CTRL) | Qt::Key_P,
  kCmdOsShell = int(Qt::CTRL) | Qt::Key_O,
  kCmdQuit = int(Qt::ALT) | Qt::Key_X,
  kCmdFollow = Qt::Key_Right,
  kCmdUndoFollow = Qt::Key_Left,
  kCmdSearch = int(Qt::CTRL) | Qt::Key_S,
  kCmdContinueSearch = int(Qt::CTRL) | Qt::Key_C,
  kCmdGoto = int(Qt::CTRL) | Qt::Key_G,
  kCmdDataFollows = Qt::Key_ScrollLock,
  kCmdRun = Qt::Key_F9,
  kCmdResetRun = int(Qt::KeypadModifier) | Qt::Key_Asterisk,
  kCmdTrace = Qt::Key_F7,
  kCmdRunToNextLine = Qt::Key_F3,
  kCmdStepOver = int(Qt::SHIFT) | Qt::Key_F3,
  kCmdRunToCursor = Qt::Key_F4,
  kCmdJumpToCursor = Qt::Key_F6,
  kCmdUnassigned = Qt::Key_F8,
  kCmdToggleBreakpoint = Qt::Key_F2,
  kCmdToggleDatazone = int(Qt::CTRL) | Qt::Key_D,
  kCmdIOMap = Qt::Key_F10,
  kCmdFullScreen = int(Qt::ALT) | Qt::Key_Return,
  kCmdEditFile = int(Qt::ALT) | Qt::Key_E,
  kCmdSetup = Qt::Key_F11,
  kCmdHelpContents = Qt::Key_F1,
};

// Who carries out a command: the shell or the debugger.
enum class TCommandOwner { Shell, Debugger };

struct TVelmoxCommand {
  int Id;
  int Variant;          // the setup page, the floppy menu's kind
  const char* Menu;     // top-level menu caption
  const char* Submenu;  // nullptr: directly in the menu
  const char* Caption;
  TCommandOwner Owner;
  bool SeparatorBefore;
};

const std::vector<TVelmoxCommand>& VelmoxCommands();
// The first command with this identity, or nullptr.
const TVelmoxCommand* FindCommand(int id);
// The hotkey as the menu shows it ("F12", "Ctrl+L", "Keypad *"); empty for items without one.
std::string HotkeyText(int id);
// A key event's identity: its key with Ctrl, Alt and Shift, and the keypad flag for the keypad
// keys that have commands.
int CommandKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace velmox
