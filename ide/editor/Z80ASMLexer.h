#pragma once
// Lets the editor control colour a document with TZ80ASMSyn: each line is tokenised on
// its own and every token gets the style of its kind (style number = token kind).
#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>

#include "ide/editor/Z80ASM.h"

namespace korvane {

class TZ80ASMLexer : public QsciLexerCustom {
  Q_OBJECT
 public:
  explicit TZ80ASMLexer(QObject* parent = nullptr);

  TZ80ASMSyn& Highlighter() { return FSyn; }
  const TZ80ASMSyn& Highlighter() const { return FSyn; }

  // Replaces the highlighter's attributes from the colour records and turns them into
  // styles: a "none" colour side shows fontColor / paperColor (Windows 0x00BBGGRR values).
  void ApplyColors(const TEditorColors& colors, uint32_t fontColor, uint32_t paperColor);
  // Base font of every style; bold/italic/underline/strike-out come from the attributes.
  void ApplyFont(const QFont& font);
  // Rebuilds the styles from the current attributes (after they were changed directly).
  void RefreshStyles();

  const char* language() const override;
  QString description(int style) const override;
  const char* wordCharacters() const override;
  void styleText(int start, int end) override;

  static QColor WinColor(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  }

 private:
  const TSynHighlighterAttributes* AttributeOfStyle(int style) const;

  TZ80ASMSyn FSyn;
  uint32_t FFontColor = 0;
  uint32_t FPaperColor = 0xFFFFFF;
  QFont FBaseFont;
};

}  // namespace korvane
