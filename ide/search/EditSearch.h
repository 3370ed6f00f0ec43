#pragma once
// The editor control's search and replace with the options of one search: match case,
// whole word, backwards, entire scope, selection only, replace, replace all and prompt.
#include <functional>

#include "ide/search/SearchState.h"

class QsciScintilla;

namespace korvane {

enum class TReplaceAnswer { Skip, Replace, ReplaceAll, Cancel };
// Asked for every occurrence while prompting; the occurrence is the control's selection.
using TReplaceQuestion = std::function<TReplaceAnswer()>;

// Searches search from the start the options give and selects the match (caret at its end, or
// at its start when searching backwards). Replacing replaces the occurrences one after the
// other (all of them with ReplaceAll), asking ask first while prompting; all replacements
// of one call are one undo step. Continuing from the caret never finds the selected text
// again: forwards starts at the selection's end, backwards at its start. Returns the number
// of occurrences found; 0 when there was none (the selection is then unchanged).
int SearchReplace(QsciScintilla& edit, const QString& search, const QString& replace,
                  const TSearchOptions& options, const TReplaceQuestion& ask = {});

}  // namespace korvane
