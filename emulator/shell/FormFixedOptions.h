#pragma once
// "Velmox Fixed Options": the choices made when the program was built, as read-only pairs.
#include <QDialog>

namespace velmox {

class TfrmFixedOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFixedOptions(QWidget* parent = nullptr);

  struct TPair {
    const char* First;
    const char* Second;
    bool SecondChosen;
  };
  static const TPair kPairs[11];
};

}  // namespace velmox
