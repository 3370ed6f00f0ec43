#pragma once
// The decisions behind the completion list, the include-file hint and the application's
// hint dispatcher, kept apart from the widgets so they run without a display.
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QStringList>

#include "ide/editor/ExpressionHint.h"

namespace korvane {

class TEditInfoTable;
struct TSourceLists;

// Characters that end a word at the caret.
inline const QString kMatchDelimiters = QStringLiteral("\t ():,");
inline const QString kReplaceDelimiters = QStringLiteral("\t\r ():,");

// The word around the caret (caret = 0-based column in line): the run of non-delimiter
// characters reaching left from the character before the caret and right to the next
// delimiter.
QString WordAtCaret(const QString& line, int caret, const QString& delimiters = kMatchDelimiters);
// The range that the chosen entry replaces: from just after the nearest delimiter left of
// the caret to just before the next delimiter at or after that start. Columns 0-based,
// end exclusive.
void ReplaceRangeAtCaret(const QString& line, int caret, int& start, int& end,
                         const QString& delimiters = kReplaceDelimiters);
// Items of the completion list: the macro entries, then the label entries.
QStringList CompletionItems(const TSourceLists& window);
// First item that begins with word (both upper-cased); -1 for an empty word or none.
int MatchCompletionItem(const QStringList& items, const QString& word);
// The text an entry inserts: up to its first blank.
QString CompletionInsertText(const QString& entry);

// The three parts an item is drawn in: name (red, bold), [file] (grey, underlined), rest.
struct TCompletionItemParts {
  QString Name;
  QString File;
  QString Rest;
};
TCompletionItemParts SplitCompletionItem(const QString& entry);

// The include-file hint for a quoted name under the mouse.
QString FileHintText(const QString& path, bool exists, const TEditInfoTable& table);

// What the editor window reports when the hint dispatcher asks for its hint.
struct TEditorHintSource {
  QString HoverText;
  QString HoverFile;
  bool HoverFileExists = false;
  TSourceLists* Lists = nullptr;
  std::function<void()> Rescan;  // runs ScanSourceBuffer on the window's text
};

// How a hint is to be shown.
struct THintDecision {
  bool Show = false;
  QString Text;
  int HidePause = -1;        // ms; -1 keeps the application's setting
  int ReshowPause = -1;      // ms; -1 keeps the application's setting
  bool CourierFont = false;  // "Courier New" 8 point
  bool FromEditor = false;   // the editor's own hint was evaluated
  THintResult Expression;    // valid when FromEditor and the hint was not a file hint
};

// hintText is the control's hint; editor is null unless the active child window is an
// editor.
THintDecision DispatchHint(const QString& hintText, TEditorHintSource* editor, const TEditInfoTable& table);

// The file a hover text names: its first and last character stripped, then the include
// rule (dir = the window file's folder with '/', empty when never saved; defaultLocation =
// the "Default Project Location").
QString HoverFileOf(const QString& hoverText, const QString& dir, const QStringList& includeFolders);

// Size of the code tooltip box for a tip (lines separated by CR): as wide as the widest
// line with five blanks appended, as high as all lines together, in the box's font.
QSize CodeTipBoxSize(const QString& tip, const QFontMetrics& metrics);

}  // namespace korvane
