/*
 * Turns the stored search state into one run's options, and keeps drop-down lists most recent
 * first without duplicates.
 */
#include "ide/search/SearchState.h"

namespace korvane {

TSearchOptions SearchOptionsOf(const TSearchState& state, bool backwards, bool replacing) {
  TSearchOptions o;
  o.MatchCase = state.CaseSensitive;
  o.WholeWord = state.WholeWords;
  o.Backwards = backwards;
  o.EntireScope = !state.ContinueFromCaret;
  o.SelectedOnly = state.SelectedOnly;
  o.Replace = o.ReplaceAll = o.Prompt = replacing;
  return o;
}

void MoveToTop(QStringList& list, const QString& text, int maximum) {
  // The removal ignores case. With "Foo" in the list, entering "foo" leaves only "foo", at the
  // top.
  list.removeIf([&text](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
  list.prepend(text);
  while (list.size() > maximum) list.removeLast();
}

}  // namespace korvane
