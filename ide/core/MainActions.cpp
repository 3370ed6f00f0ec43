/*
 * Stateless helpers for the main window: the action table built once on first call, the Reopen
 * menu's item list, a proposed save path, the "Help on" caption and the keyword taken back out of
 * it, the first-run greeting and the word at a column. Apart from function-local statics they keep
 * no state. HelpOnKeyword undoes HelpOnCaption, so the caption shown on the menu item can be
 * turned back into a lookup keyword.
 */
#include "ide/core/MainActions.h"

#include <QFileInfo>

namespace korvane {

namespace {
// Short modifier aliases, combined with keys by | in the table rows below.
constexpr auto kCtrl = Qt::CTRL;
constexpr auto kShift = Qt::SHIFT;
constexpr auto kAlt = Qt::ALT;
}  // namespace

// The table is a function-local static built on the first call, so every caller shares it and the
// returned reference stays valid for the whole run. A row holds an object name, a caption, a
// shortcut ({} for none) and a hint, and some hints have two parts separated by '|'.
const std::vector<TActionDef>& MainActionTable() {
  static const std::vector<TActionDef> table = {
      {"acnNew", "New document", kCtrl | Qt::Key_N, "New|Create a new file"},
      {"acnNewAndAdd", "New document (and add to project)", kCtrl | kShift | Qt::Key_N,
       "New project file|Create new file and add it to the project..."},
      {"acnOpen", "Open...", kCtrl | Qt::Key_O, "Open|Open a file"},
      {"acnOpenProject", "Open Project...", {}, "Open Project|Open a project file..."},
      {"acnSave", "Save", kCtrl | Qt::Key_S, "Save|Save current file"},
      {"acnSaveAs", "Save &As...", {}, "Save As|Save current file with different name"},
      {"acnSaveProjectAs",
       "Save Project As...",
       {},
       "Save Project As|Save project file with a different name..."},
      {"acnSaveAll", "Save all", {}, "Save All|Save all files in the project and the project..."},
      {"acnPrint", "&Print...", kCtrl | Qt::Key_P, "Prints the current file (will show a preview first)..."},
      {"acnClose", "Close", kCtrl | Qt::Key_F4, "Close|Close current file"},
      {"acnCloseAll", "Close all open files", kCtrl | Qt::Key_F12,
       "Close All|Close all the files currently open..."},
      {"actnCloseAllIP", "Close all (including project)...", kCtrl | kShift | Qt::Key_F12,
       "Close all|Close all open files and the project..."},
      {"acnExit", "E&xit", {}, "Exit|Exit Korvane"},
      {"actnUndo", "&Undo", kCtrl | Qt::Key_Z, "Undo|Undo last changes..."},
      {"actnRedo", "&Redo", kCtrl | kShift | Qt::Key_Z, "Redo|Redo last undo..."},
      {"acnCut", "Cu&t", kCtrl | Qt::Key_X, "Cut|Cuts the selection and puts it on the Clipboard"},
      {"acnCopy", "&Copy", kCtrl | Qt::Key_C, "Copy|Copies the selection and puts it on the Clipboard"},
      {"acnPaste", "&Paste", kCtrl | Qt::Key_V, "Paste|Inserts Clipboard contents"},
      {"acnSelectAll", "Select &All", {}, "Select All|Selects all the text in the active window..."},
      {"actnDelete", "&Delete", {}, "Delete|Deletes selected text..."},
      {"acnReturn", "Return to last position", kAlt | Qt::Key_Backspace,
       "Returns to the last cursor position after you've clicked a label..."},
      {"acntlbrStandard", "&Standard", kCtrl | kAlt | Qt::Key_S, "Show or hide the 'standard' toolbar..."},
      {"acntlbrEdit", "&Edit", kCtrl | kAlt | Qt::Key_E, "Show or hide the 'edit' toolbar..."},
      {"acntlbrWindow", "&Window", kCtrl | kAlt | Qt::Key_W, "Show or hide the 'window' toolbar..."},
      {"acnShowProjectManager", "&Project Manager", Qt::Key_F11, "View the project manager..."},
      {"acnLastCmpOut", "Last compiler output...", kCtrl | Qt::Key_F3,
       "Displays the complete output for all files compiled during the last build / compile..."},
      {"acnViewErrors", "All errors of last compilation", Qt::Key_F10,
       "Displays the list of all errors which occurred during the last compilation..."},
      {"actnShowObjectFile",
       "Compiled (binary) file...",
       {},
       "Views the actual compiled file after the last compilation..."},
      {"acnViewListFile", "List file...", kCtrl | kShift | Qt::Key_L,
       "Views the LIST file created with the last compilation of this file (if enabled ofcourse)..."},
      {"actnControlChars", "Control characters", kCtrl | kAlt | Qt::Key_C,
       "Hide/show control characters|This will hide/show the control characters in the active editor..."},
      {"actnShowSpaces", "Show space characters", kCtrl | Qt::Key_1,
       "Show space chars|Show space control characters..."},
      {"actnShowTabs", "Show tab characters", kCtrl | Qt::Key_2,
       "Show Tabs chars|Show tab control characters..."},
      {"actnShowEOL", "Show end of line character", kCtrl | Qt::Key_3,
       "Show EOL Char|Show end of line control character..."},
      {"acnFind", "Find...", kCtrl | Qt::Key_F, "Find a specific text..."},
      {"acnFindNext", "Find Next", Qt::Key_F3, "Find next occurence..."},
      {"acnFindPrev", "Find Previous", kShift | Qt::Key_F3, "Find previous occurence..."},
      {"acnReplace", "Replace...", kCtrl | Qt::Key_R, "Find and replace text..."},
      {"acnIncrementalSearch", "Incremental Search", kCtrl | Qt::Key_E, "Find text whilst typing!"},
      {"acnFindInFiles", "Find in files...", kCtrl | kShift | Qt::Key_F,
       "Find a string in files (all in project, open windows, etc)"},
      {"acnFindLine", "Go to line number...", kAlt | Qt::Key_G, "Select a specific line..."},
      {"acnAddToProject", "Add external file to project...", kCtrl | kShift | Qt::Key_Enter,
       "Add an external file to the project..."},
      {"acnAddCurrentToProject", "Add active window to project", kCtrl | Qt::Key_F1,
       "Add active window to the project..."},
      {"acnRemoveFromProject", "Remove active window from project", kCtrl | Qt::Key_F2,
       "Remove active window from the project..."},
      {"acnAddAllToProject", "Add all windows to project", {}, "Adds all the edit windows to the project..."},
      {"acnCompileFile", "(Can't compile this window)", kCtrl | Qt::Key_F9,
       "Compile|Compiles the current file..."},
      {"acnBuildProject", "(No project available)", Qt::Key_F9,
       "Build project|Build the complete project..."},
      {"acnRunInVelmox", "Run in VELMOX", kShift | Qt::Key_F9,
       "Run in VELMOX|Builds the project, then runs its program in the VELMOX emulator..."},
      {"acnWindowCascade", "&Cascade", {}, "Cascade|Cascade all windows..."},
      {"acnWindowTileHorizontal",
       "Tile &Horizontally",
       {},
       "Tile horizontally|Tile all windows horizontally..."},
      {"acnWindowTileVertical", "Tile &Vertically", {}, "Tile vertically|Tile all windows vertically..."},
      {"acnWindowMinimizeall", "&Minimize All", {}, "Minimize all|Minimize all windows..."},
      {"acnWindowArrage", "&Arrange All", {}, "Arrange all|Arrange all icons..."},
      {"acnWindowArrangeToFit", "Arrange to fit", kAlt | Qt::Key_F,
       "Arrange to fit|Arranges all windows to fit, including minimized windows..."},
      {"actnMaximize", "Maximize", kCtrl | Qt::Key_Up, "Maximize Window|Maximizes the active window..."},
      {"actnMinimize", "Minimize", kCtrl | Qt::Key_Down, "Minimize Window|Minimizes the active window..."},
      {"actnNormalize", "Normalize", kCtrl | Qt::Key_Equal, "Normalize Window|Normal window size..."},
      {"actnHelpOn", "Help on '...'", Qt::Key_F1,
       "Get some help on the current selected word (see caption)..."},
      {"acnHelpAbout",
       "&About...",
       {},
       "About|Displays program information, version number, and copyright..."},
      {"acnStatusUpdate", "Korvane", {}, ""},
      // Menu items that are no actions of the table but behave the same way.
      {"mntmEditTemplates", "&Edit code templates", kCtrl | kShift | Qt::Key_E, ""},
      {"mntmHexEdit", "Hex editor", kCtrl | Qt::Key_F7, "Open hex editor|Opens a new hex editor window..."},
      {"mntmSpriteEdit", "Sprite Editor", kCtrl | Qt::Key_F8,
       "Open sprite editor|Opens a new sprite editor window..."},
      {"mntmIMGView", "Image Viever", kCtrl | Qt::Key_F10,
       "Open image viewer|Opens a new image viewer window..."},
      {"mnShowTWL", "Tunewell (tm)", kShift | Qt::Key_F11, "Launches the ultra cool Brackwater Tunewell!"},
      {"mnSettings", "Preferences / Settings...", kAlt | Qt::Key_S, ""},
      {"mntmPluginInformation",
       "Information",
       {},
       "Information on loaded plug-ins, here you can also configure them..."},
      {"mntmNextWindow", "Next window", kCtrl | Qt::Key_Tab, ""},
      {"mntmPreviousWindow", "Previous window", kCtrl | kShift | Qt::Key_Tab, ""},
      {"H1", "Contents...", kShift | Qt::Key_F1, "Go to the contents page of the help file..."},
      {"mntmIndex", "Index...", kCtrl | Qt::Key_F1, "Go to the index page of the help file..."},
      {"mntmDidUKnow", "Did you know...", {}, "Did you know that korvane 3 can show did you knows?"},
      {"mntmKVNPage", "Korvane homepage", {}, "Check for news, updates and other stuff..."},
      {"mntmMailBKW", "E-mail Brackwater", {}, "Yeah, that's right, send some feedback, we appriciate that!"},
      {"MACROSASM1", "MACRO'S.ASM", {}, ""},
      {"Korvaneupdates1", "Korvane updates", {}, ""},
  };
  return table;
}

std::vector<TReopenItem> ReopenItems(const QStringList& projects, const QStringList& files, int maximum) {
  // 36 characters give the numbers 0 to 9 and then A to Z.
  static const QString numbers = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::vector<TReopenItem> items;
  int number = 0;
  // Past the 36th number there is no character left; such entries are not shown.
  auto numbered = [&](TReopenItem::TKind kind, const QString& path) {
    if (number >= numbers.size()) return;
    // The item text is "<number>. <path>", and the path is also kept separately so the item can be
    // opened without parsing its text.
    items.push_back({kind, numbers[number] + QStringLiteral(". ") + path, path});
    ++number;
  };
  if (projects.isEmpty()) {
    items.push_back({TReopenItem::NoProjects, QStringLiteral("(No projects available)"), {}});
    // The placeholder uses number 0, so with no projects the first file is numbered "1.".
    ++number;
  } else {
    // maximum caps each list separately: projects {p1,p2}, files {f1}, maximum 8 gives "0. p1",
    // "1. p2", separator, "2. f1", separator, "More...". A maximum of zero or less shows no
    // entries from a non-empty list, yet "More..." still follows.
    for (int k = 0; k < std::min<int>(projects.size(), maximum); ++k)
      numbered(TReopenItem::Project, projects[k]);
  }
  items.push_back({TReopenItem::Separator, {}, {}});
  if (files.isEmpty()) {
    items.push_back({TReopenItem::NoFiles, QStringLiteral("(No files available)"), {}});
  } else {
    for (int k = 0; k < std::min<int>(files.size(), maximum); ++k) numbered(TReopenItem::File, files[k]);
  }
  // With both lists empty, the menu holds only the two placeholders and a separator between them.
  if (!projects.isEmpty() || !files.isEmpty()) {
    items.push_back({TReopenItem::Separator, {}, {}});
    items.push_back({TReopenItem::More, QStringLiteral("More..."), {}});
  }
  return items;
}

QString ProposedSaveName(const QString& fileName, const QString& caption, const QString& defaultLocation) {
  // A name holding either slash counts as a path already chosen and is returned unchanged;
  // otherwise the caption is placed in the default location.
  if (fileName.contains(u'/') || fileName.contains(u'\\')) return fileName;
  QString folder = defaultLocation;
  // ("Untitled1", "Untitled1.asm", "C:/work") gives "C:/work/Untitled1.asm"; an empty default
  // location gives the bare caption.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder + caption;
}

QString HelpOnCaption(bool editorActive, const QString& selection, const QString& word) {
  if (!editorActive) return QStringLiteral("Help on (no source file active)");
  // A selection takes priority over the word at the cursor and is shown without quotes, while a
  // word is shown in single quotes.
  if (!selection.isEmpty()) return QStringLiteral("Help on ") + selection;
  if (word.isEmpty()) return QStringLiteral("Help on (no text found at cursor)");
  return QStringLiteral("Help on '") + word + u'\'';
}

QString HelpOnKeyword(const QString& caption) {
  static const QString prefix = QStringLiteral("Help on ");
  if (!caption.startsWith(prefix)) return {};
  // The prefix is stripped first: "Help on 'mov'" gives mov, "Help on ld a" gives ld a, and "Help
  // on (no ...)" gives an empty keyword.
  const QString rest = caption.mid(prefix.size());
  if (rest.startsWith(QLatin1String("(no "))) return {};
  // The size check keeps a lone quote from counting as both the opening and the closing quote; "'"
  // is returned as it is.
  if (rest.size() >= 2 && rest.startsWith(u'\'') && rest.endsWith(u'\'')) return rest.mid(1, rest.size() - 2);
  return rest;
}

QString FirstRunGreeting(bool settingsAvailable) {
  const QString settings = QStringLiteral(
      "For starters, we'll warp you to the settings screen, where you can set your preferences...\r\r");
  // The paragraphs are separated by pairs of carriage returns, and the settings sentence appears
  // only when settingsAvailable is true.
  return QStringLiteral("Hi! And welcome to Brackwater' Korvane - v1.5\r\r") +
         (settingsAvailable ? settings : QString()) +
         QStringLiteral("Have fun using Korvane!\r\rThe Brackwater crew");
}

QString WordAtColumn(const QString& line, int column) {
  auto delimiter = [](QChar c) {
    return c == u'\t' || c == u' ' || c == u'(' || c == u')' || c == u',' || c == u':';
  };
  // The column is clamped to 0 through the line length, so an out-of-range column reads the word
  // at the nearer end.
  column = std::clamp(column, 0, int(line.size()));
  int start = column;
  while (start > 0 && !delimiter(line[start - 1])) --start;
  // The scan grows left and right from the column until it meets a delimiter. In "  ld a,(hl)",
  // columns 3 and 4 both give ld, since a column just past a word still reaches it, and column 5
  // gives a.
  int end = column;
  while (end < line.size() && !delimiter(line[end])) ++end;
  // trimmed() removes whitespace that is not one of the delimiters, such as a trailing carriage
  // return.
  return line.mid(start, end - start).trimmed();
}

}  // namespace korvane
