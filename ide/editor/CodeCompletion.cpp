/*
 * Text helpers for the editor's completion list and its hover hints. They find the word at the
 * caret, match and split list entries, build the hint for an included file, size a code tip and
 * decide how a hint is shown. DispatchHint chooses a case from the hint text's prefix or from the
 * "EditChild" marker. For an editor's hover it either builds a file hint or evaluates the hovered
 * expression.
 */
#include "ide/editor/CodeCompletion.h"

#include <QFileInfo>

#include "ide/base/KVNFormat.h"
#include "ide/editor/SourceScanner.h"

namespace korvane {

// Scans left from the caret and right from it until a delimiter, after first clamping the caret to
// the line's length; a negative caret gives an empty word. With delimiters " ," and the line "ld
// a,b", caret 4 stops at the blank on the left and at the comma on the right, giving "a".
QString WordAtCaret(const QString& line, int caret, const QString& delimiters) {
  if (caret < 0) return {};
  qsizetype start = std::min<qsizetype>(caret, line.size());
  while (start > 0 && !delimiters.contains(line[start - 1])) --start;
  qsizetype end = std::min<qsizetype>(caret, line.size());
  while (end < line.size() && !delimiters.contains(line[end])) ++end;
  return line.mid(start, end - start);
}

// A negative caret is clamped to 0 here, not rejected. The end is scanned from the word's start,
// so the range covers the whole word around the caret.
void ReplaceRangeAtCaret(const QString& line, int caret, int& start, int& end, const QString& delimiters) {
  qsizetype s = std::clamp<qsizetype>(caret, 0, line.size());
  while (s > 0 && !delimiters.contains(line[s - 1])) --s;
  qsizetype e = s;
  while (e < line.size() && !delimiters.contains(line[e])) ++e;
  start = int(s);
  end = int(e);
}

QStringList CompletionItems(const TSourceLists& window) {
  return window.MacroList + window.LabelList;
}

// Matching is a case-insensitive prefix test that returns the first hit. Macros come before labels
// in CompletionItems, so a macro wins over a label with the same prefix.
int MatchCompletionItem(const QStringList& items, const QString& word) {
  if (word.isEmpty()) return -1;
  const QString upper = word.toUpper();
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i].toUpper().startsWith(upper)) return int(i);
  return -1;
}

// Keeps the entry up to its first blank: "PUTCHR (a) x" gives "PUTCHR".
QString CompletionInsertText(const QString& entry) {
  const qsizetype blank = entry.indexOf(' ');
  return blank < 0 ? entry : entry.left(blank);
}

// The name ends just after the first blank that is not followed by "(", and it keeps that blank.
// The scan starts at index 1, so a leading blank does not end the name. The file part runs through
// the first "]" after the name. "LOOP [main.asm] 12" splits into "LOOP ", "[main.asm]" and " 12".
TCompletionItemParts SplitCompletionItem(const QString& entry) {
  const QString s = TrimControl(entry);
  TCompletionItemParts parts;
  qsizetype nameEnd = s.size();
  for (qsizetype i = 1; i < s.size(); ++i) {
    if (s[i] == ' ' && (i + 1 >= s.size() || s[i + 1] != '(')) {
      nameEnd = i + 1;
      break;
    }
  }
  parts.Name = s.left(nameEnd);
  qsizetype restStart = nameEnd;
  const qsizetype bracket = s.indexOf(']', nameEnd);
  if (bracket >= 0) {
    parts.File = s.mid(nameEnd, bracket + 1 - nameEnd);
    restStart = bracket + 1;
  }
  parts.Rest = s.mid(restStart);
  return parts;
}

// Lines are separated by '\r'. The line, macro and label counts are given only when the edit info
// table knows the path.
QString FileHintText(const QString& path, bool exists, const TEditInfoTable& table) {
  if (!exists) return "File not found!";
  const QFileInfo fi(path);
  QString hint = path + "\r\r";
  hint += "Size          : " + FormatThousands(fi.size()) + " bytes\r";
  hint += "Last modified : " + KVNFormatDateTime("dd-mm-yyyy @ hh:nn:ss", fi.lastModified()) + "\r\r";
  const int index = table.FindEditInfo(path);
  if (index < 0) {
    hint += "No extra file info available (use ctrl+space)...";
  } else {
    const TEditInfo& info = table[index];
    hint += QString::number(info.LineCount) + " lines\r";
    hint += QString::number(info.Macros.size()) + " macro's\r";
    hint += QString::number(info.Labels.size()) + " labels";
  }
  return hint;
}

// Text with the "LISTBOX" prefix loses its seven prefix characters and stays up longer. Any other
// text, or "EditChild" with no editor, is taken as it is. "EditChild" with an editor uses the
// editor's hover text.
THintDecision DispatchHint(const QString& hintText, TEditorHintSource* editor, const TEditInfoTable& table) {
  THintDecision d;
  if (hintText.startsWith(QLatin1String("LISTBOX"))) {
    d.Text = hintText.mid(7);
    d.HidePause = 50000;
    d.ReshowPause = 100;
  } else if (!editor || hintText != QLatin1String("EditChild")) {
    d.Text = hintText;
  } else {
    d.FromEditor = true;
    // Returns before Show is computed, with FromEditor already set.
    if (editor->HoverText.isEmpty()) return d;
    d.CourierFont = true;
    d.ReshowPause = 100;
    d.HidePause = 10000;
    const QString& h = editor->HoverText;
    // A quoted name needs more than two characters, so a bare "" is evaluated as an expression.
    if (h.size() > 2 && h.startsWith('"') && h.endsWith('"')) {
      d.Text = FileHintText(editor->HoverFile, editor->HoverFileExists, table);
    } else {
      d.Expression = EvaluateHint(h, editor->Lists, editor->Rescan);
      d.Text = d.Expression.Text;
    }
  }
  // A hint that is empty, or that equals "EditChild" in any letter case, is not shown. This
  // catches "EditChild" arriving with no editor through the plain-text branch.
  d.Show = !d.Text.isEmpty() && d.Text.compare(QLatin1String("EditChild"), Qt::CaseInsensitive) != 0;
  return d;
}

QString HoverFileOf(const QString& hoverText, const QString& dir, const QStringList& includeFolders) {
  // Drops the first and last characters, the quotes; text shorter than two characters gives an
  // empty name.
  const QString inner = hoverText.size() >= 2 ? hoverText.mid(1, hoverText.size() - 2) : QString();
  return ResolveIncludeName(inner, dir, includeFolders);
}

// The width is the widest '\r'-separated line plus five blanks of padding. The height is one line
// spacing per line, so a three-line tip is three line spacings tall.
QSize CodeTipBoxSize(const QString& tip, const QFontMetrics& metrics) {
  int width = 0, height = 0;
  for (const QString& line : tip.split('\r')) {
    width = std::max(width, metrics.horizontalAdvance(line + "     "));
    // A line as the box draws it: with the font's leading, or a long tip loses its last lines.
    height += metrics.lineSpacing();
  }
  return {width, height};
}

}  // namespace korvane
