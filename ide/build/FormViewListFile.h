#pragma once
// A list-file viewer: the listing the assembler wrote for a source, read-only.
#include "ide/base/KVNMDIForm.h"
#include "ide/base/Printable.h"

class QsciScintilla;

namespace korvane {

class TfrmViewListFile : public TKVNMDIForm, public IPrintable {
  Q_OBJECT
 public:
  explicit TfrmViewListFile(const QString& path, QWidget* parent = nullptr);

  QsciScintilla* synListFile = nullptr;

  const QString& Path() const { return FPath; }
  // Reads the listing again; a file that cannot be read leaves a line saying so.
  void Reload();
  QString ChildTitle() const override;
  // IPrintable: the listing as shown, plain
  bool CanPrint() const override { return true; }
  TPrintDocument PrintDocument() const override;

 private:
  QString FPath;
};

}  // namespace korvane
