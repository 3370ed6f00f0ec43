/*
 * Builds the editor's eight default colour records in TEditorColorIndex order. Each one uses the
 * default background, and uses the default foreground only when it is given clNone.
 */
#include "ide/core/KVNSettings.h"

TEditorColors DefaultEditorColors() {
  auto rec = [](uint32_t fg, uint8_t style) {
    TEditorColor c;
    c.UseDefaultFG = fg == clNone;
    c.Foreground = fg;
    c.UseDefaultBG = true;
    c.Background = clNone;
    c.Style = style;
    return c;
  };
  const uint32_t red = 0x0000FF, navy = 0x800000, fuchsia = 0xFF00FF, blue = 0xFF0000;
  TEditorColors colors = {rec(red, 0), rec(navy, 2), rec(red, 0), rec(clNone, 0),
                          rec(fuchsia, 0), rec(red, 0), rec(clNone, 1), rec(blue, 0)};
  // "Definitions" keeps a stored silver background behind its use-default flag.
  colors[ecDefinitions].Background = 0xC0C0C0;
  return colors;
}
