/*
 * Builds the help window over a Qt Help collection. HelpCollectionFile chooses which collection
 * file to open. When the shipped help folder cannot be written, it first has CopyHelpCollection
 * copy the files into a per-user folder. TfrmHelp opens that file with a QHelpEngine and lays out
 * contents, index and search tabs beside a page browser, whose resource loads go through the same
 * engine. Every navigation widget is wired to ShowPage. The public Show methods pick a tab, look
 * up a page only when the collection opened (FValid), and then bring the window to the front.
 */
#include "ide/core/HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ide/base/KVNFolders.h"

namespace korvane {

namespace {
// A text browser that reads its pages (and their images) out of the help collection.
class THelpBrowser : public QTextBrowser {
 public:
  // Links to other schemes, such as http or mailto, are handed to the system's handler instead of
  // being loaded into this browser.
  THelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), FEngine(engine) {
    setOpenExternalLinks(true);
  }
  // Relative links inside a help page resolve against the current qthelp source URL, so they
  // arrive here as qthelp URLs too and are read from the compressed help files; anything else
  // falls back to QTextBrowser's own loading.
  QVariant loadResource(int type, const QUrl& name) override {
    if (name.scheme() == QLatin1String("qthelp")) return FEngine->fileData(name);
    return QTextBrowser::loadResource(type, name);
  }

 private:
  QHelpEngine* FEngine;
};
}  // namespace

// programFolder must end with '/', e.g. "/opt/kvn/" gives "/opt/kvn/help/korvane.qhc". With no
// help folder at all, the shipped path is still returned, and TfrmHelp then reports the collection
// as not valid.
QString HelpCollectionFile(const QString& programFolder) {
  const QString shipped = programFolder + QStringLiteral("help/");
  // The help engine writes into its collection and keeps its search index beside it: a help
  // folder the user cannot write is copied to the user's data folder and read from there.
  if (!QFileInfo(shipped).isDir() || FolderWritable(shipped)) return shipped + QStringLiteral("korvane.qhc");
  return CopyHelpCollection(shipped, StateFolder(programFolder, TStateKind::Index) + QStringLiteral("help/"));
}

QString CopyHelpCollection(const QString& shippedFolder, const QString& copyFolder) {
  QDir().mkpath(copyFolder);
  for (const QString& name : {QStringLiteral("korvane.qhc"), QStringLiteral("korvane.qch")}) {
    const QFileInfo from(shippedFolder + name), to(copyFolder + name);
    // A newer install brings newer pages: the old copy and its search index go.
    if (to.exists() && to.lastModified() >= from.lastModified()) continue;
    // QFile::copy does not overwrite an existing file, so the outdated copy has to be removed
    // before the new one is copied.
    QFile::remove(to.filePath());
    QDir(copyFolder + QStringLiteral(".korvane")).removeRecursively();
    QFile::copy(from.filePath(), to.filePath());
    // A copy keeps the permissions of its source, and a read-only install would leave it
    // read-only; the owner gets write access because the engine writes into its collection.
    QFile::setPermissions(to.filePath(), QFile::ReadOwner | QFile::WriteOwner);
  }
  // The collection path is returned whether or not the copies succeeded; the help window's own
  // checks then decide whether it is usable.
  return copyFolder + QStringLiteral("korvane.qhc");
}

TfrmHelp::TfrmHelp(const QString& collectionFile, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Korvane Help"));
  // Closing destroys the window, so a caller must not use its pointer after the window is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 620);

  Engine = new QHelpEngine(collectionFile, this);
  // The three checks short-circuit in order: the file must exist before the engine is set up, and
  // at least one documentation must be registered.
  FValid = QFileInfo(collectionFile).isFile() && Engine->setupData() &&
           !Engine->registeredDocumentations().isEmpty();
  // A collection can fail without the engine giving any error text (for example one with no
  // documentation), so a fixed message is used in that case.
  if (!FValid) FError = Engine->error().isEmpty() ? QStringLiteral("No help pages found") : Engine->error();

  auto* splitter = new QSplitter(this);
  tabsNavigation = new QTabWidget(splitter);
  tabsNavigation->setObjectName(QStringLiteral("tabsNavigation"));

  QHelpContentWidget* contents = Engine->contentWidget();
  tabsNavigation->addTab(contents, QStringLiteral("Contents"));

  auto* indexPage = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(2, 2, 2, 2);
  edtIndexFilter = new QLineEdit(indexPage);
  edtIndexFilter->setObjectName(QStringLiteral("edtIndexFilter"));
  edtIndexFilter->setPlaceholderText(QStringLiteral("Type a keyword..."));
  indexLayout->addWidget(edtIndexFilter);
  QHelpIndexWidget* index = Engine->indexWidget();
  indexLayout->addWidget(index);
  tabsNavigation->addTab(indexPage, QStringLiteral("Index"));

  auto* searchPage = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchPage);
  searchLayout->setContentsMargins(2, 2, 2, 2);
  QHelpSearchEngine* search = Engine->searchEngine();
  searchLayout->addWidget(search->queryWidget());
  searchLayout->addWidget(search->resultWidget());
  tabsNavigation->addTab(searchPage, QStringLiteral("Search"));

  brwsrPage = new THelpBrowser(Engine, splitter);
  brwsrPage->setObjectName(QStringLiteral("brwsrPage"));
  splitter->addWidget(tabsNavigation);
  splitter->addWidget(brwsrPage);
  // Only the page pane gets a stretch factor, so extra width on resizing goes mostly to the pages,
  // not to the navigation tabs.
  splitter->setStretchFactor(1, 3);
  setCentralWidget(splitter);

  connect(contents, &QHelpContentWidget::linkActivated, this, &TfrmHelp::ShowPage);
  // The contents tree is built asynchronously after createContents below, so it can only be
  // expanded once this signal arrives.
  connect(Engine->contentModel(), &QHelpContentModel::contentsCreated, contents, &QTreeView::expandAll);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { ShowPage(link.url); });
  connect(index, &QHelpIndexWidget::documentsActivated, this,
          [this](const QList<QHelpLink>& links, const QString&) {
            if (!links.isEmpty()) ShowPage(links.first().url);
          });
  // Typing narrows the index as each key is pressed, and Return opens the entry currently
  // selected.
  connect(edtIndexFilter, &QLineEdit::textChanged, index,
          [index](const QString& t) { index->filterIndices(t); });
  connect(edtIndexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  // The query widget's search signal carries no text, so the lambda reads the input itself and
  // starts the search.
  connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
          [search] { search->search(search->queryWidget()->searchInput()); });
  connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &TfrmHelp::ShowPage);
  // Only a valid collection is indexed and given contents and an index; otherwise all three tabs
  // stay empty.
  if (FValid) {
    search->scheduleIndexDocumentation();
    Engine->contentModel()->createContents(QString());
    Engine->indexModel()->createIndex(QString());
  }
}

void TfrmHelp::ShowPage(const QUrl& url) {
  brwsrPage->setSource(url);
}

QUrl TfrmHelp::CurrentPage() const {
  return brwsrPage->source();
}

void TfrmHelp::ShowContents() {
  // Tab indices follow the order of addTab in the constructor: 0 Contents, 1 Index, 2 Search.
  tabsNavigation->setCurrentIndex(0);
  if (FValid) {
    // The first page of the first registered documentation is the start page.
    const QString ns = Engine->registeredDocumentations().value(0);
    ShowPage(QUrl(QStringLiteral("qthelp://") + ns + QStringLiteral("/doc/index.html")));
  }
  // Raising and activating as well brings an already open window in front of others.
  show();
  raise();
  activateWindow();
}

void TfrmHelp::ShowIndex() {
  tabsNavigation->setCurrentIndex(1);
  // Clearing emits textChanged, which removes any earlier filter from the index.
  edtIndexFilter->clear();
  edtIndexFilter->setFocus();
  show();
  raise();
  activateWindow();
}

void TfrmHelp::ShowKeyword(const QString& keyword) {
  tabsNavigation->setCurrentIndex(1);
  // Setting the text filters the index list through textChanged even when the collection is not
  // valid, so the Index tab shows the matches.
  edtIndexFilter->setText(keyword);
  if (FValid) {
    // Exact keyword first, then the first index entry that begins with it.
    QList<QHelpLink> docs;
    // Each case form is looked up only while nothing has been found; for "Ld" that means "Ld",
    // then "ld", then "LD".
    for (const QString& k : {keyword, keyword.toLower(), keyword.toUpper()})
      if (docs.isEmpty()) docs = Engine->documentsForKeyword(k);
    if (docs.isEmpty()) {
      // The prefix scan follows the index model's own order and takes the first entry beginning
      // with the keyword, ignoring case.
      const QStringList all = Engine->indexModel()->stringList();
      for (const QString& k : all)
        if (k.startsWith(keyword, Qt::CaseInsensitive)) {
          docs = Engine->documentsForKeyword(k);
          break;
        }
    }
    if (!docs.isEmpty()) ShowPage(docs.first().url);
  }
  show();
  raise();
  activateWindow();
}

void TfrmHelp::ShowTopic(const QString& topic) {
  if (FValid) {
    // This is an identifier lookup with no prefix fallback; when nothing matches, the browser
    // keeps its previous page and the window is still shown.
    const QList<QHelpLink> docs = Engine->documentsForIdentifier(topic);
    if (!docs.isEmpty()) ShowPage(docs.first().url);
  }
  show();
  raise();
  activateWindow();
}

}  // namespace korvane
