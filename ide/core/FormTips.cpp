/*
 * Shows one tip at a time from a fixed list in a small dialog, starting at a random tip and
 * stepping with Previous and Next. ShowTip keeps the current index in FIndex and wraps it at both
 * ends, so the buttons never run off the list. The startup check box is only created here; nothing
 * in this file reads or sets it.
 */
#include "ide/core/FormTips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace korvane {

// The list is a function-local static, built on the first call and shared by every dialog. Its 18
// entries are the range ShowTip wraps over.
const QStringList& TfrmTips::Tips() {
  static const QStringList tips = {
      "Press F9 to build the whole project: every file with its build flag set is assembled and "
      "copied to its destination.",
      "Ctrl+F9 compiles only the file in the active window. Its binary stays next to the source "
      "unless the file is part of the project.",
      "The reopen list in the File menu and under the Open button numbers your recent projects and "
      "files: press the number or letter to open one.",
      "Choosing a single .cap file in the Open dialog opens it as a project; together with other "
      "files it opens as text.",
      "Ctrl+Alt+C shows or hides spaces, tabs and line ends at once. Ctrl+1, Ctrl+2 and Ctrl+3 switch "
      "them one by one.",
      "Type the name of a code template and press Ctrl+J to insert it. The Templates menu lists them "
      "all.",
      "Ctrl+Space lists the labels and macros of the file and of every file it includes.",
      "Hover over a number or an expression to see its value in decimal, hexadecimal and binary.",
      "F1 looks up the selected word, or the word at the caret, in the help index.",
      "Ctrl+Shift+N makes a new document and adds it to the project in one go.",
      "Ctrl+F1 adds the active window to the project, Ctrl+F2 removes it again.",
      "Saving a project also remembers the open windows, their places and their selections: "
      "opening it brings your workspace back.",
      "Close all open files (Ctrl+F12) asks once for all modified windows, and leaves viewers and "
      "tools open.",
      "F10 lists every error of the last compilation; Ctrl+F3 shows everything the assembler printed.",
      "Alt+F arranges the windows to fit the frame, Ctrl+Up, Ctrl+Down and Ctrl+= maximise, "
      "minimise and restore the active one.",
      "The toolbars can be dragged out of the frame and back; View, Toolbars shows or hides them.",
      "View, MACRO'S.ASM opens the macro library that comes with Korvane.",
      "korvane --build game.cap builds a project without opening any window, for scripts and "
      "make files.",
  };
  return tips;
}

TfrmTips::TfrmTips(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTips"));
  setWindowTitle(QStringLiteral("Tips & Tricks"));
  auto* layout = new QVBoxLayout(this);

  lblHeader = new QLabel(QStringLiteral("Did you know..."), this);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  QFont header(QStringLiteral("Verdana"), 14);
  header.setBold(true);
  lblHeader->setFont(header);
  layout->addWidget(lblHeader);

  lblTip = new QLabel(this);
  lblTip->setObjectName(QStringLiteral("lblTip"));
  lblTip->setWordWrap(true);
  lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblTip->setMinimumSize(380, 90);
  lblTip->setFont(QFont(QStringLiteral("Verdana"), 9));
  lblTip->setFrameShape(QFrame::StyledPanel);
  lblTip->setMargin(8);
  layout->addWidget(lblTip, 1);

  auto* row = new QHBoxLayout;
  chkbxShowOnStartup = new QCheckBox(QStringLiteral("&Show tips at startup"), this);
  chkbxShowOnStartup->setObjectName(QStringLiteral("chkbxShowOnStartup"));
  row->addWidget(chkbxShowOnStartup);
  row->addStretch();
  btnPrevious = new QPushButton(QStringLiteral("&Previous"), this);
  btnNext = new QPushButton(QStringLiteral("&Next"), this);
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  // Close is the default button, so Enter closes the dialog through accept.
  btnClose->setDefault(true);
  row->addWidget(btnPrevious);
  row->addWidget(btnNext);
  row->addWidget(btnClose);
  layout->addLayout(row);

  // The neighbours are passed unwrapped, e.g. -1 from the first tip, and ShowTip brings them back
  // into range.
  connect(btnPrevious, &QPushButton::clicked, this, [this] { ShowTip(FIndex - 1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { ShowTip(FIndex + 1); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // bounded(n) yields 0 to n-1, so the first tip shown can be any entry of the list.
  ShowTip(int(QRandomGenerator::global()->bounded(Tips().size())));
}

void TfrmTips::ShowTip(int index) {
  const int n = int(Tips().size());
  // The double modulo turns negative indices positive: with 18 tips, -1 gives (-1 + 18) % 18 = 17,
  // the last tip, and 18 gives 0, the first.
  FIndex = ((index % n) + n) % n;
  lblTip->setText(Tips()[FIndex]);
}

}  // namespace korvane
