/*
 * Builds a modal tool dialog that shows one project file's source, its destination and its build
 * flag, and lets the user change the last two. The destination can be changed only through the
 * browse button's save dialog, which writes the chosen path back into edtDestination. After exec,
 * the caller reads the results with Destination() and Build().
 */
#include "ide/projects/FormChangePFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "ide/base/KVNDialogs.h"
#include "ide/projects/ProjectFilesModel.h"

namespace korvane {

TfrmChangePFile::TfrmChangePFile(const QString& source, const QString& destination, bool build,
                                 QWidget* parent)
    : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmChangePFile"));
  setWindowTitle(QStringLiteral("Change Properties for:") + u' ' + PathFileName(source));
  setModal(true);
  auto* grid = new QGridLayout(this);

  grid->addWidget(new QLabel(QStringLiteral("Source File:"), this), 0, 0, 1, 2);
  edtSource = new QLineEdit(source, this);
  edtSource->setObjectName(QStringLiteral("edtSource"));
  // Read-only, because the dialog offers only the destination and the build flag for change.
  edtSource->setReadOnly(true);
  grid->addWidget(edtSource, 1, 0, 1, 2);

  grid->addWidget(new QLabel(QStringLiteral("Destination file:"), this), 2, 0, 1, 2);
  edtDestination = new QLineEdit(destination, this);
  edtDestination->setObjectName(QStringLiteral("edtDestination"));
  // Also read-only, so a destination reaches this field only through BrowseDestination and never
  // by typing.
  edtDestination->setReadOnly(true);
  grid->addWidget(edtDestination, 3, 0);
  btnBrowse = new QToolButton(this);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  btnBrowse->setText(QStringLiteral("..."));
  btnBrowse->setToolTip(QStringLiteral("Select destination file"));
  connect(btnBrowse, &QToolButton::clicked, this, &TfrmChangePFile::BrowseDestination);
  grid->addWidget(btnBrowse, 3, 1);

  chkbxBuild = new QCheckBox(QStringLiteral("Compile file when building project"), this);
  chkbxBuild->setObjectName(QStringLiteral("chkbxBuild"));
  chkbxBuild->setChecked(build);
  grid->addWidget(chkbxBuild, 4, 0, 1, 2);

  grid->addWidget(OkCancelButtons(this, btnOK, btnCancel), 5, 0, 1, 2);
  resize(420, sizeHint().height());
  // Centres the dialog over the parent's top-level window rather than over the parent widget
  // itself.
  if (parent) move(parent->window()->geometry().center() - rect().center());
}

QString TfrmChangePFile::Destination() const {
  return edtDestination->text();
}

bool TfrmChangePFile::Build() const {
  return chkbxBuild->isChecked();
}

void TfrmChangePFile::BrowseDestination() {
  const QFileInfo current(edtDestination->text());
  // Starts in the folder of the current destination and preselects its file name, so accepting
  // without a change gives back the same path.
  QFileDialog dialog(this, QStringLiteral("Select destinbation file..."), current.absolutePath(),
                     QStringLiteral("All Files (*);;Binary Files (*.bin);;Data Files (*.dat)"));
  dialog.setObjectName(QStringLiteral("dlgDestination"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A typed name without a suffix gets ".bin" appended.
  dialog.setDefaultSuffix(QStringLiteral("bin"));
  // Clearing this option keeps the overwrite confirmation when the chosen file already exists.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(current.fileName());
  // A cancel or an empty selection leaves the destination as it was.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edtDestination->setText(dialog.selectedFiles().first());
}

}  // namespace korvane
