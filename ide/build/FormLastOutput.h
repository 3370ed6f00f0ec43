#pragma once
// "Compiler output (last build / compile)...": everything the assembler printed for each
// file of the last run, one page per file with the tabs along the bottom.
#include "ide/base/KVNMDIForm.h"

class QTabWidget;

namespace korvane {

class TCompilerOutput;

class TfrmOutput : public TKVNMDIForm {
  Q_OBJECT
 public:
  explicit TfrmOutput(QWidget* parent = nullptr);

  QTabWidget* pgcntrlOutput = nullptr;

  // Rebuilds the pages from the model and shows the first.
  void Fill(const TCompilerOutput& output);
  QString ChildTitle() const override { return QStringLiteral("Compiler output"); }
};

}  // namespace korvane
