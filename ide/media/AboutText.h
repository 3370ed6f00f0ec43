#pragma once
// The About box's scrolling text: the product, paragraph by paragraph, then the credits.
#include <QStringList>

namespace korvane {

// One entry a row, empty entries for the blank rows; the last reads "(This text will loop)".
const QStringList& AboutTextLines();

}  // namespace korvane
