#pragma once
// "Complete error list": every error of the last compile or build, one line each; a
// double-click leads to the line in its source.
#include "ide/base/KVNMDIForm.h"
#include "ide/build/BuildViewCommands.h"

class QListWidgetItem;

namespace korvane {

class TLineTipListBox;

class TfrmErrorList : public TKVNMDIForm {
  Q_OBJECT
 public:
  explicit TfrmErrorList(const TBuildViewContext& context, QWidget* parent = nullptr);

  TLineTipListBox* lstbxErrors = nullptr;

  // Rebuilds the list from the compiler output model.
  void Fill();
  void LineDoubleClicked(QListWidgetItem* item);

 private:
  TBuildViewContext FContext;
};

}  // namespace korvane
