/*
 * Builds the modal recovery dialog from top to bottom: a white header, the report lines joined by
 * newlines in a read-only box, two clickable links, the action list and an OK button. The caller
 * shows it with exec and then reads Action. The e-mail link carries the same joined description in
 * its body. The dialog's size is fixed at its size hint once every widget has been added.
 */
#include "ide/core/FormRecovery.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace korvane {

// The subject and body become query items of the mailto URL, which a mail client reads to prefill
// a new message.
QUrl TfrmRecovery::ReportMailUrl(const QString& description) {
  QUrl url(QStringLiteral("mailto:report@brackwater.example"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Korvane - Auto recovery system report"));
  // The description rides along, so the report need not be copied by hand.
  query.addQueryItem(QStringLiteral("body"), description);
  url.setQuery(query);
  return url;
}

QUrl TfrmRecovery::SupportUrl() {
  return QUrl(QStringLiteral("https://www.brackwater.example/korvane/support/"));
}

TfrmRecovery::TfrmRecovery(const QStringList& description, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRecovery"));
  setWindowTitle(QStringLiteral("Brackwater recovery system..."));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 10);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("pnlHeader"));
  // Filling the background is needed for the palette's white window colour to be painted behind
  // the titles.
  header->setAutoFillBackground(true);
  QPalette white = header->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  header->setPalette(white);
  auto* headerLayout = new QVBoxLayout(header);
  lblTitle = new QLabel(QStringLiteral("Application recovery"), header);
  QFont bold = lblTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lblTitle->setFont(bold);
  lblSubTitle = new QLabel(QStringLiteral("Korvane has become instable..."), header);
  headerLayout->addWidget(lblTitle);
  headerLayout->addWidget(lblSubTitle);
  layout->addWidget(header);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 4, 10, 0);
  memDescription = new QPlainTextEdit(this);
  memDescription->setObjectName(QStringLiteral("memDescription"));
  memDescription->setReadOnly(true);
  memDescription->setPlainText(description.join(u'\n'));
  memDescription->setMinimumSize(420, 200);
  body->addWidget(memDescription);

  auto* note = new QLabel(
      QStringLiteral(
          "This description is probably not very 'descriptive'. Please check out the support site of "
          "KVN for updates or e-mail us with this description and tell us what you were doing."),
      this);
  note->setWordWrap(true);
  body->addWidget(note);

  // Each link shows its text but carries the URL in href. The URL is HTML-escaped so that quotes
  // or angle brackets in it cannot break the anchor. Activating the link hands the target back to
  // the desktop, which opens it in the mail client or browser.
  auto link = [this](const QUrl& url, const QString& text) {
    auto* label =
        new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString().toHtmlEscaped(), text), this);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(label, &QLabel::linkActivated, this,
            [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });
    return label;
  };
  auto* links = new QGridLayout;
  links->addWidget(new QLabel(QStringLiteral("e-mail:"), this), 0, 0);
  lblEMail = link(ReportMailUrl(description.join(u'\n')), QStringLiteral("report@brackwater.example"));
  lblEMail->setObjectName(QStringLiteral("lblEMail"));
  links->addWidget(lblEMail, 0, 1);
  links->addWidget(new QLabel(QStringLiteral("support:"), this), 1, 0);
  lblSupport = link(SupportUrl(), SupportUrl().toString());
  lblSupport->setObjectName(QStringLiteral("lblSupport"));
  links->addWidget(lblSupport, 1, 1);
  links->setColumnStretch(1, 1);
  body->addLayout(links);

  body->addWidget(new QLabel(QStringLiteral("What action would you like to take?"), this));
  cmbbxAction = new QComboBox(this);
  cmbbxAction->setObjectName(QStringLiteral("cmbbxAction"));
  cmbbxAction->addItems({QStringLiteral("Save and try to terminate application (Highly recommended)"),
                         QStringLiteral("Don't save and try to terminate application"),
                         QStringLiteral("Save and discard this window (Not recommended)"),
                         QStringLiteral("Don't save and discard this window (NOT AT ALL RECOMMENDED!)")});
  // Index 0, save and terminate, is preselected, so pressing OK straight away picks it.
  cmbbxAction->setCurrentIndex(0);
  body->addWidget(cmbbxAction);

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  body->addWidget(btnOK, 0, Qt::AlignRight);
  layout->addLayout(body);
  // This must stay last, because the size hint is right only after all widgets are in the layout.
  setFixedSize(sizeHint());
}

TRecoveryAction TfrmRecovery::Action() const {
  // The index is clamped to 0..3, so -1 from an empty list becomes 0. It is then cast straight to
  // TRecoveryAction: item i is enum value i, so the list and the enum must keep the same order.
  return static_cast<TRecoveryAction>(qBound(0, cmbbxAction->currentIndex(), 3));
}

}  // namespace korvane
