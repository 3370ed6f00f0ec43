#pragma once
// Code templates: named Z80 snippets kept in "Code Templates.dat" beside the program.
#include <QString>
#include <vector>

namespace korvane {

struct TTemplate {
  QString Name;
  QString Description;
  QString Code;  // lines separated by CR LF; the first '|' marks the caret
};

class TTemplates {
 public:
  int Count() const { return int(FItems.size()); }
  bool Modified() const { return FModified; }
  const std::vector<TTemplate>& Items() const { return FItems; }

  int FindTemplate(const QString& name) const;
  TTemplate GetTemplate(int index) const;
  TTemplate GetTemplateByName(const QString& name) const;
  // Failures throw EKVNException with the user's message.
  void AddTemplate(const QString& name, const QString& description, const QString& code);
  void ChangeTemplate(const QString& oldName, const QString& newName, const QString& newCode,
                      const QString& newDescription);
  void DeleteTemplate(const QString& name);
  void LoadTemplates(const QString& fileName);
  void SaveTemplates(const QString& fileName);
  void Clear();

 private:
  std::vector<TTemplate> FItems;
  bool FModified = false;
};

// "Code Templates.dat" in the program folder (which ends with '/').
QString TemplatesFileName(const QString& programFolder);
// Removes trailing blanks and line breaks (every character up to the blank).
QString TrimRightControl(const QString& s);
// Caption of a template's menu item: "(name)" tab [tab] description.
QString TemplateMenuCaption(const TTemplate& t);
// The template name inside a menu caption: the text between the first character and ')'.
QString TemplateNameFromCaption(const QString& caption);
// Removes the first '|' from code; caretOffset gets its place (0 when there is none).
QString TemplateCodeWithoutCaret(const QString& code, int* caretOffset);
// The word Ctrl+J looks up: the run left of the caret (0-based column) back to a blank, a
// tab or the line start. False when the caret stands inside a word early in the line
// (its column from 1 is below the trimmed line's length minus one and the character right
// of it is no blank or tab). wordStart receives the word's first column.
bool TemplateWordAtCaret(const QString& line, int caret, QString& word, int& wordStart);

}  // namespace korvane
