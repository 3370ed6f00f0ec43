#pragma once
// What the editor searches remember for the whole run (options, the last texts and their
// histories), and the options one search hands to the editor's search-and-replace.
#include <QString>
#include <QStringList>

namespace korvane {

class TSearchState {
 public:
  bool Backwards = false;
  bool CaseSensitive = false;
  bool FromCaret = false;
  bool SelectedOnly = false;
  bool WholeWords = false;
  QString SearchText;
  QString ReplaceText;
  QStringList SearchHistory;  // most recent first, kHistorySize at most
  QStringList ReplaceHistory;
  // Find Next and Find Previous start at the caret rather than at the text's start or end.
  bool ContinueFromCaret = false;

  static constexpr int kHistorySize = 10;
};

// Options of one run of the editor's search-and-replace.
struct TSearchOptions {
  bool MatchCase = false;
  bool WholeWord = false;
  bool Backwards = false;
  bool EntireScope = false;  // start at the text's (or selection's) start, or end when backwards
  bool SelectedOnly = false;
  bool Replace = false;
  bool ReplaceAll = false;
  bool Prompt = false;
};

// The options for a search with the stored state; replacing commands replace all with a prompt.
TSearchOptions SearchOptionsOf(const TSearchState& state, bool backwards, bool replacing);

// Moves text to the top of a drop-down list, removing entries equal to it (case-insensitive)
// first, and cuts the list to maximum entries.
void MoveToTop(QStringList& list, const QString& text, int maximum);

}  // namespace korvane
