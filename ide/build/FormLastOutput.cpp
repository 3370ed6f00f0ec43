/*
 * The compiler-output window: Fill throws away every page and builds one tab per entry of
 * LastOutputPages, each a TLineTipListBox holding that page's lines, so long lines can still be
 * read through their tooltips.
 */
#include "ide/build/FormLastOutput.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "ide/build/BuildViews.h"
#include "ide/build/LineTipListBox.h"

namespace korvane {

TfrmOutput::TfrmOutput(QWidget* parent) : TKVNMDIForm(parent) {
  setObjectName(QStringLiteral("frmOutput"));
  setWindowTitle(QStringLiteral("Compiler output (last build / compile)..."));
  pgcntrlOutput = new QTabWidget(this);
  pgcntrlOutput->setObjectName(QStringLiteral("pgcntrlOutput"));
  pgcntrlOutput->setTabPosition(QTabWidget::South);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pgcntrlOutput);
  setFocusProxy(pgcntrlOutput);
  resize(600, 300);
}

// removeTab only takes a page out of the tab widget, so each page is deleted here as well before
// the new ones are built.
void TfrmOutput::Fill(const TCompilerOutput& output) {
  while (pgcntrlOutput->count() > 0) {
    QWidget* page = pgcntrlOutput->widget(0);
    pgcntrlOutput->removeTab(0);
    delete page;
  }
  for (const TOutputPage& page : LastOutputPages(output)) {
    auto* list = new TLineTipListBox(pgcntrlOutput);
    list->setObjectName(QStringLiteral("lstbxOutput"));
    QPalette pal = list->palette();
    // The list background takes the button colour, making the output pages look different from
    // editable text.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    list->setPalette(pal);
    list->addItems(page.Lines);
    pgcntrlOutput->addTab(list, page.Caption);
  }
  // The first page is shown; with no pages there is nothing to select.
  if (pgcntrlOutput->count() > 0) pgcntrlOutput->setCurrentIndex(0);
}

}  // namespace korvane
