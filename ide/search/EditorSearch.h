#pragma once
// The searches in one editor window: the find and replace dialogs, Find Next and Find
// Previous, the incremental search and go to line.
#include <QString>

#include "ide/search/SearchState.h"

class QWidget;

namespace korvane {

class TfrmEditChild;

// One run of the editor's search and replace: the replace question for every occurrence
// while prompting (none when search and replacement are the same text), and when nothing
// is found the "No occurence found..." box, after which the selection collapses to its end
// (its start when searching backwards). Returns the number of occurrences found.
int RunEditorSearch(TfrmEditChild& editor, const QString& search, const QString& replace,
                    const TSearchOptions& options, QWidget* parent);

// "Find..." and "Replace...": the dialog, then the search with what it chose.
void ShowSearchDialog(TfrmEditChild& editor, TSearchState& state, bool replace, QWidget* parent);
// "Find Next" and "Find Previous": the last search again, or the incremental search's
// pattern while its bar is shown.
void FindAgain(TfrmEditChild& editor, const TSearchState& state, bool backwards, QWidget* parent);

// "Incremental Search": the bar appears and typed characters go to the search.
void StartIncrementalSearch(TfrmEditChild& editor);
bool IncrementalSearchShown(const TfrmEditChild& editor);

// "Go to line number...": the dialog, then that whole line selected.
void GoToLine(TfrmEditChild& editor, QWidget* parent);

}  // namespace korvane
