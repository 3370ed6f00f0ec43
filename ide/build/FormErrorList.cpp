/*
 * The "Complete error list" window: Fill replaces the list with ErrorListLines of the compiler
 * output in its build-view context, and a double-click parses the clicked line back into a source
 * path and line number and jumps there.
 */
#include "ide/build/FormErrorList.h"

#include <QVBoxLayout>

#include "ide/build/BuildViews.h"
#include "ide/build/LineTipListBox.h"

namespace korvane {

TfrmErrorList::TfrmErrorList(const TBuildViewContext& context, QWidget* parent)
    : TKVNMDIForm(parent), FContext(context) {
  setObjectName(QStringLiteral("frmErrorList"));
  setWindowTitle(QStringLiteral("Complete error list"));
  lstbxErrors = new TLineTipListBox(this);
  lstbxErrors->setObjectName(QStringLiteral("lstbxErrors"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lstbxErrors);
  setFocusProxy(lstbxErrors);
  connect(lstbxErrors, &QListWidget::itemDoubleClicked, this, &TfrmErrorList::LineDoubleClicked);
  resize(600, 250);
}

// Clears first, so calling Fill again after each run leaves no lines from an earlier one.
void TfrmErrorList::Fill() {
  lstbxErrors->clear();
  lstbxErrors->addItems(ErrorListLines(FContext.Output));
}

// Lines that do not parse into a target, such as headings, do nothing when double-clicked.
void TfrmErrorList::LineDoubleClicked(QListWidgetItem* item) {
  if (!item) return;
  const TErrorLineTarget target = ErrorListLineTarget(item->text());
  if (target.Valid) GoToErrorLine(FContext, target.Path, target.Line);
}

}  // namespace korvane
