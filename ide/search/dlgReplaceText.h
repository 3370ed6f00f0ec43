#pragma once
// The "Replace text" dialog: the search dialog with the replacement text and its history.
#include "ide/search/dlgSearchText.h"

namespace korvane {

class TdlgReplaceText : public TdlgSearchText {
  Q_OBJECT
 public:
  explicit TdlgReplaceText(QWidget* parent = nullptr);

  QComboBox* cbReplaceText = nullptr;

  void LoadState(const TSearchState& state) override;
  void StoreState(TSearchState& state) const override;

 protected:
  void accept() override;
};

}  // namespace korvane
