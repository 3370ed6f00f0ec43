#pragma once
// The completion list: a drop-down of the open file's macros and labels shown at the
// caret of the editor window that opened it. It floats in the frame, which holds at most
// one; it never takes the keyboard focus, the editor drives it.
#include <QListWidget>
#include <QPointer>

namespace korvane {

class TfrmEditChild;

class TfrmCompletionList : public QListWidget {
  Q_OBJECT
 public:
  TfrmCompletionList(TfrmEditChild* owner, QWidget* parent);
  ~TfrmCompletionList() override;

  // The list open in the frame window host, if any.
  static TfrmCompletionList* Current(QWidget* host);
  TfrmEditChild* Owner() const { return FOwner; }
  // The entries, in list order (kept beside the items for matching).
  QStringList Items;

  // Makes item the only selected one and scrolls it to the top.
  void SelectOnly(int row);
  // Rows of whole items that fit in the list's height.
  int ItemsPerPage() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<TfrmEditChild> FOwner;
};

}  // namespace korvane
