#pragma once
// A child window whose text can be printed (the editor, the list-file view). The print
// command asks the active child for it; the window needs to know nothing of printing.
#include <QString>
#include <QStringList>

namespace korvane {

struct TPrintDocument {
  QStringList Lines;
  QString FileName;       // as the window holds it ("Untitled 1" for a new file)
  bool Source = false;    // Z80 source, printed with syntax colouring
  bool Untitled = false;  // a new file, never saved
};

class IPrintable {
 public:
  virtual ~IPrintable() = default;
  // Whether there is anything to print (an empty editor has nothing).
  virtual bool CanPrint() const = 0;
  virtual TPrintDocument PrintDocument() const = 0;
};

}  // namespace korvane
