#pragma once
// The main window's command table (every command of the IDE, with its caption, shortcut
// and hint) and the small rules behind the frame's own dynamic captions and menus. Kept
// free of widgets so the rules are testable without a window.
#include <QString>
#include <QStringList>
#include <vector>

#include "ide/base/ActionTable.h"

namespace korvane {

// Every command, in the order the table lists them.
const std::vector<TActionDef>& MainActionTable();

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

// "Help on" prepared when the Help menu opens.
QString HelpOnCaption(bool editorActive, const QString& selection, const QString& word);
// The keyword a "Help on" caption names: the selection after "Help on ", or the word between
// the quotes; empty for the captions that name nothing.
QString HelpOnKeyword(const QString& caption);

// The first run's greeting; it leads on to the settings screen only when that can open.
QString FirstRunGreeting(bool settingsAvailable);

// The word at a 0-based column of a line, delimited by tab, blank, "(", ")", "," and ":".
QString WordAtColumn(const QString& line, int column);

}  // namespace korvane
