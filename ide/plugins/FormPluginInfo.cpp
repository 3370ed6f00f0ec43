/*
 * Builds a fixed-size modal dialog over a plug-in manager: a list of loaded plug-ins, a stacked
 * details area, and Configure and Close buttons. Each list row stores its plug-in's index in the
 * manager, which SelectionChanged and the Configure button read back. SelectionChanged switches
 * the details between the "None selected" page and the filled-in fields, and enables Configure
 * only for a single selected plug-in that can be configured. The manager is held by reference, so
 * it must outlive the dialog.
 */
#include "ide/plugins/FormPluginInfo.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNFormat.h"
#include "ide/plugins/PluginCommands.h"
#include "ide/plugins/PluginManager.h"

namespace korvane {

TfrmPluginInfo::TfrmPluginInfo(TPluginManager& manager, QWidget* parent)
    : QDialog(parent), FManager(manager) {
  setObjectName(QStringLiteral("frmPluginInfo"));
  setWindowTitle(QStringLiteral("Korvane"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(DialogHeaderPanel(this, QStringLiteral("Plug-in information"),
                                      QStringLiteral("Information on loaded KVN plug-ins...")));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 4, 8, 0);
  auto* listGroup = new QGroupBox(QStringLiteral(" Plug-in list "), this);
  auto* listLayout = new QVBoxLayout(listGroup);
  lstvwPlugins = new QTreeWidget(listGroup);
  lstvwPlugins->setObjectName(QStringLiteral("lstvwPlugins"));
  lstvwPlugins->setRootIsDecorated(false);
  lstvwPlugins->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("File")});
  lstvwPlugins->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstvwPlugins->header()->resizeSection(0, 180);
  // Only plug-ins whose name gives a caption get a row, so row numbers and manager indices can
  // differ; this is why the manager index goes into each row's UserRole data.
  for (int i = 0; i < manager.Count(); ++i) {
    const TPlugin& p = manager.Plugin(i);
    const QString caption = PluginMenuCaption(p.Name());
    if (caption.isEmpty()) continue;
    auto* row = new QTreeWidgetItem(lstvwPlugins, {caption, p.FileName()});
    row->setData(0, Qt::UserRole, i);
  }
  listLayout->addWidget(lstvwPlugins);
  body->addWidget(listGroup);

  auto* detailsGroup = new QGroupBox(QStringLiteral("Selected plug-in"), this);
  auto* detailsLayout = new QVBoxLayout(detailsGroup);
  FDetails = new QStackedWidget(detailsGroup);
  lblNoneSelected = new QLabel(QStringLiteral("None selected"), FDetails);
  lblNoneSelected->setObjectName(QStringLiteral("lblNoneSelected"));
  lblNoneSelected->setAlignment(Qt::AlignCenter);
  // Page 0 must be the "None selected" label and page 1 the form, because SelectionChanged
  // switches between them by index.
  FDetails->addWidget(lblNoneSelected);
  auto* form = new QWidget(FDetails);
  auto* fields = new QFormLayout(form);
  // Each field is a selectable, word-wrapping label added as one form row under its caption, with
  // its object name taken from the given text.
  auto field = [form, fields](const char* name, const QString& caption) {
    auto* label = new QLabel(form);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    fields->addRow(caption, label);
    return label;
  };
  lblFileName = field("lblFileName", QStringLiteral("Filename:"));
  lblSize = field("lblSize", QStringLiteral("Size:"));
  lblAuthor = field("lblAuthor", QStringLiteral("Author:"));
  lblCopyright = field("lblCopyright", QStringLiteral("Copyright notice:"));
  lblDescription = field("lblDescription", QStringLiteral("Description:"));
  FDetails->addWidget(form);
  detailsLayout->addWidget(FDetails);
  body->addWidget(detailsGroup);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnConfigure = new QPushButton(QStringLiteral("&Configure"), this);
  btnConfigure->setObjectName(QStringLiteral("btnConfigure"));
  btnConfigure->setStatusTip(QStringLiteral("Configure the selected plug-in..."));
  btnConfigure->setToolTip(btnConfigure->statusTip());
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  buttons->addWidget(btnConfigure);
  buttons->addWidget(btnClose);
  body->addLayout(buttons);
  layout->addLayout(body);

  connect(lstvwPlugins, &QTreeWidget::itemSelectionChanged, this, &TfrmPluginInfo::SelectionChanged);
  // The selection is read again at click time; with no row or several rows selected the index is
  // -1 and nothing runs.
  connect(btnConfigure, &QPushButton::clicked, this, [this] {
    const int index = SelectedPlugin();
    if (index >= 0) FManager.Plugin(index).Configure();
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // Called once here so the dialog opens on the "None selected" page with Configure disabled; the
  // fixed size is taken after resize, so the dialog keeps 440 x 460.
  SelectionChanged();
  resize(440, 460);
  setFixedSize(size());
}

int TfrmPluginInfo::SelectedPlugin() const {
  const QList<QTreeWidgetItem*> rows = lstvwPlugins->selectedItems();
  return rows.size() == 1 ? rows.first()->data(0, Qt::UserRole).toInt() : -1;
}

void TfrmPluginInfo::SelectionChanged() {
  const int index = SelectedPlugin();
  // With several rows selected, the details show the first entry of selectedItems() while index
  // stays -1, so Configure stays disabled and keeps its default tooltip.
  const QList<QTreeWidgetItem*> rows = lstvwPlugins->selectedItems();
  if (rows.isEmpty()) {
    FDetails->setCurrentIndex(0);
  } else {
    const TPlugin& p = FManager.Plugin(rows.first()->data(0, Qt::UserRole).toInt());
    lblFileName->setText(p.FileName());
    // The size is read from the file at Path() each time a row is chosen, grouped by
    // FormatThousands and followed by " bytes".
    lblSize->setText(FormatThousands(QFileInfo(p.Path()).size()) + QStringLiteral(" bytes"));
    lblAuthor->setText(p.Author());
    lblCopyright->setText(p.Copyright());
    lblDescription->setText(p.Description());
    FDetails->setCurrentIndex(1);
  }
  const bool canConfigure = index >= 0 && FManager.Plugin(index).CanConfigure();
  btnConfigure->setEnabled(canConfigure);
  // A plug-in without settings says so instead of offering a button that does nothing.
  btnConfigure->setToolTip(index >= 0 && !canConfigure
                               ? QStringLiteral("This plug-in has nothing to configure")
                               : QStringLiteral("Configure the selected plug-in..."));
}

}  // namespace korvane
