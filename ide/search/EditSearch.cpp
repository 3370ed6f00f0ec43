/*
 * Finds and replaces in a QScintilla control within a scope, which is the selection or the whole
 * text. SearchReplace saves the selection, works out the scope and the start position, and then
 * steps from match to match with the control's own find, which selects each match. It asks the
 * callback about each match while prompting. Once no more questions will be asked, ReplaceRest
 * replaces the rest of the scope through the target range, which is faster. All replacements of
 * one call are one undo action. At the end the last match is selected, or the saved selection is
 * restored.
 */
#include "ide/search/EditSearch.h"

#include <Qsci/qsciscintilla.h>

namespace korvane {

namespace {

long Send(QsciScintilla& edit, unsigned int msg, unsigned long w = 0, long l = 0) {
  return edit.SendScintilla(msg, w, l);
}

// The control's find from a position (not wrapping, not scrolling); the match is selected.
bool FindFrom(QsciScintilla& edit, const QString& search, const TSearchOptions& o, long pos) {
  int line, index;
  edit.lineIndexFromPosition(int(pos), &line, &index);
  return edit.findFirst(search, false, o.MatchCase, o.WholeWord, false, !o.Backwards, line, index, false);
}

// Replaces every further occurrence without selecting each on the way (that would move
// the caret and the view a hundred thousand times in a large replace-all). Returns the
// number replaced; start and end become the last replacement's.
int ReplaceRest(QsciScintilla& edit, const QString& search, const QString& replace, const TSearchOptions& o,
                long pos, long scopeStart, long& scopeEnd, long& start, long& end) {
  // SCI_SEARCHINTARGET and SCI_REPLACETARGET take bytes, so both texts are encoded the way the
  // document is stored.
  const QByteArray what = edit.isUtf8() ? search.toUtf8() : search.toLatin1();
  const QByteArray with = edit.isUtf8() ? replace.toUtf8() : replace.toLatin1();
  Send(edit, QsciScintilla::SCI_SETSEARCHFLAGS, 0,
       (o.MatchCase ? QsciScintilla::SCFIND_MATCHCASE : 0) |
           (o.WholeWord ? QsciScintilla::SCFIND_WHOLEWORD : 0));
  int count = 0;
  for (;;) {
    // A backward search has its target's start after its end.
    Send(edit, QsciScintilla::SCI_SETTARGETRANGE, pos, o.Backwards ? scopeStart : scopeEnd);
    const long found = edit.SendScintilla(QsciScintilla::SCI_SEARCHINTARGET, what.size(), what.constData());
    if (found < 0) break;
    const long foundEnd = Send(edit, QsciScintilla::SCI_GETTARGETEND);
    // The target can reach past the scope when searching backwards, so a match found outside the
    // scope ends the loop.
    if (found < scopeStart || foundEnd > scopeEnd) break;
    edit.SendScintilla(QsciScintilla::SCI_REPLACETARGET, with.size(), with.constData());
    const long after = Send(edit, QsciScintilla::SCI_GETTARGETEND);
    // The scope end follows the length change: replacing "ab" with "xyz" moves it up by 1.
    scopeEnd += after - foundEnd;
    start = found, end = after;
    // Forwards the search resumes after the inserted text, so a replacement that contains the
    // search text, such as "a" to "aa", is not found again.
    pos = o.Backwards ? found : after;
    ++count;
  }
  return count;
}

}  // namespace

int SearchReplace(QsciScintilla& edit, const QString& search, const QString& replace, const TSearchOptions& o,
                  const TReplaceQuestion& ask) {
  if (search.isEmpty()) return 0;
  // The selection is read before any find, because each match replaces it.
  const long selStart = Send(edit, QsciScintilla::SCI_GETSELECTIONSTART);
  const long selEnd = Send(edit, QsciScintilla::SCI_GETSELECTIONEND);
  const long anchor = Send(edit, QsciScintilla::SCI_GETANCHOR);
  const long caret = Send(edit, QsciScintilla::SCI_GETCURRENTPOS);
  // Without a selection the whole text is the scope.
  const bool inSelection = o.SelectedOnly && selStart != selEnd;
  long scopeStart = inSelection ? selStart : 0;
  long scopeEnd = inSelection ? selEnd : Send(edit, QsciScintilla::SCI_GETLENGTH);
  long pos;
  // With EntireScope a backward search starts at the scope's end.
  if (o.EntireScope)
    pos = o.Backwards ? scopeEnd : scopeStart;
  else
    pos = std::clamp(o.Backwards ? selStart : selEnd, scopeStart, scopeEnd);

  int count = 0;
  bool prompt = o.Prompt && ask;
  long lastStart = anchor, lastEnd = caret;  // what stays selected
  if (o.Replace) edit.beginUndoAction();
  // findFirst searches the whole document, so a match outside the scope stops the loop on the next
  // line.
  while (FindFrom(edit, search, o, pos)) {
    const long start = Send(edit, QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = Send(edit, QsciScintilla::SCI_GETSELECTIONEND);
    if (start < scopeStart || end > scopeEnd) break;
    ++count;
    if (!o.Replace) {
      // SCI_SETSEL takes anchor then caret, so a backward find leaves the caret at the match's
      // start.
      lastStart = o.Backwards ? end : start;
      lastEnd = o.Backwards ? start : end;
      break;
    }
    TReplaceAnswer answer = prompt ? ask() : TReplaceAnswer::Replace;
    if (answer == TReplaceAnswer::Cancel) {
      lastStart = start, lastEnd = end;
      break;
    }
    // ReplaceAll replaces this occurrence and stops prompting for the rest.
    if (answer == TReplaceAnswer::ReplaceAll) {
      prompt = false;
      answer = TReplaceAnswer::Replace;
    }
    // After a Skip the occurrence keeps its end, and the search moves past it unchanged.
    long after = end;
    if (answer == TReplaceAnswer::Replace) {
      edit.replace(replace);
      after = Send(edit, QsciScintilla::SCI_GETSELECTIONEND);
      scopeEnd += after - end;
    }
    lastStart = start, lastEnd = after;
    pos = o.Backwards ? start : after;
    // Without ReplaceAll each call handles a single occurrence.
    if (!o.ReplaceAll) break;
    if (!prompt) {
      // With no more questions to ask, the remaining occurrences go through the target range, and
      // their count is added.
      count += ReplaceRest(edit, search, replace, o, pos, scopeStart, scopeEnd, lastStart, lastEnd);
      break;
    }
  }
  if (o.Replace) edit.endUndoAction();
  // Ends the find that findFirst started in the control.
  edit.cancelFind();
  if (count > 0) {
    Send(edit, QsciScintilla::SCI_SETSEL, lastStart, lastEnd);
  } else {
    Send(edit, QsciScintilla::SCI_SETSEL, anchor, caret);
  }
  return count;
}

}  // namespace korvane
