#pragma once
// The main window's command table and the small rules behind its dynamic captions and
// menus. Kept free of widgets so the rules are testable without a window.
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <vector>

class TProject;

// One command of the main window: its object name, caption, shortcut and hint. The hint's
// text before "|" is the tooltip, the text after it goes to the status bar (a hint without
// "|" serves both).
struct TActionDef {
  const char* Name;
  const char* Caption;
  QKeySequence Shortcut;
  const char* Hint;
};

// Every command, in the order the table lists them.
const std::vector<TActionDef>& MainActionTable();

struct TSplitHint {
  QString Short;
  QString Long;
};
TSplitHint SplitHint(const QString& hint);

// One entry of the reopen menus.
struct TReopenItem {
  enum TKind { Project, File, NoProjects, NoFiles, Separator, More } Kind;
  QString Caption;
  QString Path;  // projects and files only
};
// The reopen entries for the recent lists: projects, a separator, files (numbered on from
// the projects, the "(No projects available)" entry counting as one), then a separator and
// "More..." when either list has entries.
std::vector<TReopenItem> ReopenItems(const QStringList& projects, const QStringList& files, int maximum);

// The name proposed by Save As: the file name when it has a folder, else the default
// project location joined with the window's caption.
QString ProposedSaveName(const QString& fileName, const QString& caption, const QString& defaultLocation);

// "Compile '<caption>'..." or "(Can't compile this window)" when no editor is active.
QString CompileCaption(bool editorActive, const QString& caption);
// "Build '<name>'...", "Can't Build '<name>' (No files to compile!)" or "(No project available)".
QString BuildCaption(const TProject& project);

// The control-characters command's caption and hint for the active editor's state:
// state 1 shown, 0 hidden, -1 no editor active.
QString ControlCharsCaption(int state);
QString ControlCharsHint(int state);

// "Help on" prepared when the Help menu opens.
QString HelpOnCaption(bool editorActive, const QString& selection, const QString& word);
// The keyword a "Help on" caption names: the selection after "Help on ", or the word between
// the quotes; empty for the captions that name nothing.
QString HelpOnKeyword(const QString& caption);

// The word at a 0-based column of a line, delimited by tab, blank, "(", ")", "," and ":".
QString WordAtColumn(const QString& line, int column);
