#pragma once
// A small read-only editor with a sample source, shown the way the settings being edited
// would show it: the editor font, the syntax colours and the control characters.
#include <Qsci/qsciscintilla.h>

#include <QStringList>

#include "ide/base/KVNSettings.h"

namespace korvane {

class TZ80ASMLexer;

class TSourcePreview : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TSourcePreview(QWidget* parent = nullptr);

  // The sample: fifteen lines touching every kind of token.
  static QStringList SampleLines();

  // Font, colour records and default text colours of these settings.
  void ApplySettings(const TKVNSettings& settings, const TEditorColors& colors);
  void SetControlChars(bool spaces, bool tabs, bool eol);
  bool ShowsSpaces() const { return FSpaces; }
  bool ShowsTabs() const { return FTabs; }

  TZ80ASMLexer* Lexer = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FSpaces = false;
  bool FTabs = false;
};

}  // namespace korvane
