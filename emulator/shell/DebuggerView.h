#pragma once
// The debugger in the main window's central area: the code, registers/flags, stack and data panes
// in the arrangement the setup chooses, and the status line. It carries out the commands that work
// on the panes (follow, search, goto, trace and the runs to a line, breakpoints, datazones, the line
// assembler, edits) and asks its host to run emulation.
#include <QLabel>
#include <QSplitter>
#include <QWidget>
#include <memory>
#include <optional>

#include "emulator/debugger/DebugSession.h"
#include "emulator/shell/CodePane.h"
#include "emulator/shell/DataPane.h"
#include "emulator/shell/PaneFont.h"
#include "emulator/shell/RegisterPane.h"
#include "emulator/shell/StackPane.h"
#include "emulator/shell/UserDialogs.h"
#include "emulator/shell/VelmoxOptions.h"

namespace velmox {

class IDebuggerHost {
 public:
  virtual ~IDebuggerHost() = default;
  // A command of the main window by its identity (the code pane's popup menu uses it).
  virtual void RunCommand(int id, int variant = 0) = 0;
  // Emulation, with the CPU as the debugger prepared it (a stop address may be set).
  virtual void RunEmulation() = 0;
};

class TDebuggerView : public QWidget {
  Q_OBJECT
 public:
  TDebuggerView(TDebugSession& session, const TVelmoxOptions& options, IUserDialogs& dialogs,
                IDebuggerHost& host, QWidget* parent = nullptr);
  ~TDebuggerView() override;

  // A debugger command; false when the command is not the view's.
  bool RunCommand(int id);
  // Emulation is about to run: registers are remembered to show what changes.
  void Starting();
  // Emulation stopped (why: for the status line): the panes show the CPU, the code pane at PC.
  void Stopped(const QString& why);
  // The debug font (drawn from the machine's character set when small) and the arrangement.
  void ApplyOptions(const std::vector<uint8_t>& charset);
  void Refresh();
  void SetStatus(const QString& text);
  // Sets or removes a breakpoint at an address, or at what a typed address or label names (for the
  // command line and the IDE); false with the reason ("Huh?", "Memory full", ...).
  bool ToggleBreakpointAt(uint16_t address, QString* error);
  bool ToggleBreakpointAt(const QString& address, QString* error);

  TCodePane* Code() const { return FCode; }
  TRegisterPane* Registers() const { return FRegisters; }
  TStackPane* Stack() const { return FStack; }
  TDataPane* Data() const { return FData; }
  QLabel* StatusLine() const { return FStatus; }
  // The pane with the focus, or the one that had it last.
  TDebugPane* ActivePane() const;
  void FocusPane(TDebugPane* pane);
  bool DataFollows() const { return FDataFollows; }
  // The data pane's height, as the window places keep it.
  void SetDataHeight(int height);
  const TPaneFont* PaneFont() const { return FFont.get(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Arrange(int arrangement);
  void MoveBetweenPanes(int key);
  void Follow();
  void UndoFollow();
  void Search(bool again);
  void Goto();
  void Trace();
  void RunTo(std::optional<uint16_t> target);
  void ToggleBreakpoint();
  void ToggleDatazone();
  void AssembleIntoMemory();
  void Watch();
  void Edit();
  void EditMemory(uint16_t address);
  void CodeCursorMoved();
  void RegisterCursorMoved();
  void UpdateStatus();
  bool Ask(const QString& prompt, QString& text);
  void Tell(const QString& text);
  void NoteActive(TDebugPane* pane);

  TDebugSession& FSession;
  const TVelmoxOptions& FOptions;
  IUserDialogs& FDialogs;
  IDebuggerHost& FHost;
  std::unique_ptr<TPaneFont> FFont;
  TCodePane* FCode;
  TRegisterPane* FRegisters;
  TStackPane* FStack;
  TDataPane* FData;
  QLabel* FStatus;
  QSplitter* FOuter = nullptr;
  TDebugPane* FActive;
  int FArrangement = -1;
  bool FDataFollows = false;
  QString FMessage;
  QString FSearchText;
};

}  // namespace velmox
