#include "ide/core/FormAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Korvane"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 14);

  auto* title = new QLabel(QStringLiteral("Korvane"), this);
  QFont big(QStringLiteral("Verdana"), 22);
  big.setBold(true);
  big.setItalic(true);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblVersion);

  auto* text = new QLabel(QStringLiteral("The Z80 assembly development environment for MSX.\n\n"
                                         "(c) Brackwater. All rights reserved."),
                          this);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(QFont(QStringLiteral("Verdana"), 8));
  layout->addWidget(text);

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // As the default button, OK also answers Enter.
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(btnOK, 0, Qt::AlignCenter);
  // The size hint's width is raised to at least 340 while its height stays; a hint of 280x190
  // becomes a fixed 340x190.
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

}  // namespace korvane
