#pragma once
// The incremental search's own rules: the bar shows "Searching for: " and the pattern typed
// so far; every key extends or shortens the pattern, which is looked for case-insensitively
// in the whole text (lines joined by CR LF, so offsets count a line break as two
// characters) from the start offset on.
#include <QString>
#include <functional>

namespace korvane {

inline const QString kIncrementalPrefix = QStringLiteral("Searching for: ");

// The text as the incremental search sees it: line breaks (CR LF, LF or CR) as CR LF, every
// character upper-cased on its own so that offsets stay those of the text.
QString IncrementalHaystack(const QString& text);

struct TIncrementalMatch {
  int Offset = -1;  // into the haystack; -1 none
  int Length = 0;
};

class TIncrementalSearch {
 public:
  // Ctrl+E: matching starts at the caret's offset, the bar shows the prefix alone.
  void Start(int caretOffset);

  const QString& BarText() const { return FBarText; }
  QString Pattern() const { return FBarText.mid(kIncrementalPrefix.size()); }
  int StartOffset() const { return FStartOffset; }
  void SetStartOffset(int offset) { FStartOffset = offset; }

  // One key while the bar is shown: "\x1b" (Escape) and "\r" (Enter) end the search and
  // give false; "\b" (Backspace) shortens the pattern and starts over at the text's top;
  // anything else is appended. Then the pattern is looked for in haystack() from the start
  // offset on: a match moves the start offset to it; no match takes the appended text back.
  bool Key(const QString& key, const std::function<const QString&()>& haystack);
  // The match of the last key (none when nothing was found).
  const TIncrementalMatch& Match() const { return FMatch; }

 private:
  QString FBarText = kIncrementalPrefix;
  int FStartOffset = 0;
  TIncrementalMatch FMatch;
};

}  // namespace korvane
