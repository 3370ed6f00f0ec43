// The plug-in host: loading the example and the fixture libraries, the libraries it must
// refuse without harm, the "&Plug-Ins" menu, the information window and the notifications.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/plugins/FormPluginInfo.h"
#include "ide/plugins/PluginCommands.h"
#include "ide/plugins/PluginManager.h"

using namespace korvane;

namespace {

// Host that answers queries with fixed values and records, in call order, every text a plug-in
// inserts and every message it shows, so each test can compare those lists afterwards.
class TFakeHost : public IPluginHost {
 public:
  // The fixed 1234 is what QueriesAnswerAsTheContractSays expects back through the host API.
  qint64 MillisecondsSinceStart() const override { return 1234; }
  QString ActiveFileName() const override { return QStringLiteral("/src/game.asm"); }
  QString ProjectFileName() const override { return {}; }
  // Always reports success and appends, so Inserted holds one entry per command run, in the order
  // the commands were triggered.
  bool InsertTextInActiveEditor(const QString& text) override {
    Inserted << text;
    return true;
  }
  // Caption and text are joined with ": ", which is why the Configure check looks for a "Build
  // Counter: " prefix.
  void ShowPluginMessage(const QString& caption, const QString& text) override {
    Messages << caption + ": " + text;
  }
  QStringList Inserted;
  QStringList Messages;
};

// Builds a fixture path from the configured folder, e.g. Fixture("recorder") gives
// ".../fx_recorder.so"; the "fx_" prefix is what the file names and name order in
// NamesDecideTheEntries depend on.
QString Fixture(const QString& kind) {
  return QStringLiteral(KORVANE_PLUGIN_FIXTURES) + "/fx_" + kind + ".so";
}

// The example plug-in is taken from the Plug-Ins folder beside the test binaries, not from the
// fixture folder.
QString Example() {
  return testsupport::binDir() + "/Plug-Ins/BuildCounter.so";
}

class PluginsTest : public testing::Test {
 protected:
  // The program folder points into the temporary directory, and the fake host is set before any
  // library is loaded, so registration and later commands reach FHost.
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FServices.ProgramFolder = FFolder.path() + "/";
    FManager.SetHost(&FHost);
    FManager.CheckProgram = testsupport::binPath("korvane-plugin-check");
  }
  // Copies libraries into a plug-ins folder of the test's own and loads it into the menu.
  void LoadFolder(const QStringList& libraries) {
    const QString folder = FFolder.path() + "/Plug-Ins/";
    QDir().mkpath(folder);
    // Each copy keeps its file name, so FileName() and the name order seen by Load match the
    // source library, e.g. fx_duplicate.so.
    for (const QString& lib : libraries) QFile::copy(lib, folder + QFileInfo(lib).fileName());
    // Load adds entries under FPluginsMenu for the plug-ins it accepts and writes a line to the
    // event log for each library it skips.
    FMenu.Load(FManager, &FPluginsMenu, folder, FServices.EventLog);
  }
  QStringList EntryTitles() const {
    QStringList titles;
    for (QMenu* m : FMenu.Entries()) titles << m->title();
    return titles;
  }
  // Runs a command of a menu entry by its caption.
  void Run(QMenu* entry, const QString& caption) {
    // Every action with a matching caption is triggered; an unknown caption triggers nothing, so a
    // wrong caption shows up only as a missing line in Inserted.
    for (QAction* a : entry->actions())
      if (a->text() == caption) a->trigger();
  }

  // Members are built in declaration order and destroyed in reverse; FManager takes FServices in
  // its initializer, so FServices must stay declared before it.
  QTemporaryDir FFolder;
  TKVNServices FServices;
  TFakeHost FHost;
  TPluginManager FManager{FServices};
  QMenu FPluginsMenu;
  TPluginMenu FMenu;
};

TEST_F(PluginsTest, TheExamplePluginGetsItsEntryAndCommandsAndCountsABuild) {
  LoadFolder({Example()});
  ASSERT_EQ(FManager.Count(), 1);
  EXPECT_EQ(FManager.Plugin(0).Name(), "KVN.Build Counter");
  EXPECT_EQ(FManager.Plugin(0).FileName(), "BuildCounter.so");
  ASSERT_EQ(EntryTitles(), QStringList({"Build Counter"}));
  QMenu* entry = FMenu.Entries().first();
  // The entry's object name only has to start with "mntmCPS"; what follows the prefix is not
  // checked.
  EXPECT_TRUE(entry->objectName().startsWith("mntmCPS"));
  ASSERT_EQ(entry->actions().size(), 2);
  EXPECT_EQ(entry->actions()[0]->text(), "Insert build count");
  EXPECT_EQ(entry->actions()[0]->statusTip(),
            "Inserts the number of builds and assembled files as a comment...");
  EXPECT_TRUE(FPluginsMenu.actions().contains(entry->menuAction()));

  // A build as the compile driver tells it.
  FServices.Notifier.Notify(kvnBuildStarting, {"/p/game.cap"});
  FServices.Notifier.Notify(kvnFileAssembling, {"/p/a.asm"});
  // This notice starts with FALSE, and the expected text below counts this file as one with
  // errors.
  FServices.Notifier.Notify(kvnFileAssembled, {"FALSE\n\rerrors"});
  // This notice also starts with FALSE, and the expected text counts the build as one of 0 without
  // errors.
  FServices.Notifier.Notify(kvnBuildFinished, {"FALSE\r\n/p/a.asm\r\n1"});
  Run(entry, "Insert build count");
  Run(entry, "Insert last build's notifications");
  EXPECT_EQ(FHost.Inserted,
            QStringList({"; Builds: 1 (0 without errors), files assembled: 1 (1 with errors)\r\n",
                         "; Last build: 1004 1002 1003 1005\r\n"}));
  // Configure answers through the host's message call, so exactly one message must arrive, with
  // the plug-in's caption in front.
  FManager.Plugin(0).Configure();
  ASSERT_EQ(FHost.Messages.size(), 1);
  EXPECT_TRUE(FHost.Messages[0].startsWith("Build Counter: Builds counted: 1"))
      << FHost.Messages[0].toStdString();
}

TEST_F(PluginsTest, LibrariesThatCannotServeAreSkippedWithAMessageInTheLog) {
  const QString folder = FFolder.path() + "/Plug-Ins/";
  QDir().mkpath(folder);
  // The junk file stays in the folder, so the folder load later also meets it.
  testsupport::writeFile(folder + "junk.so", "this is no library");
  struct TCase {
    QString Library;  // empty: the junk file
    QString Message;  // after the quoted path
  };
  const TCase cases[] = {
      {QString(), "Error loading Plug-in \"%1\""},
      {Fixture("no_register"), "\"%1\" is not a valid Plug-in"},
      {Fixture("other_version"), "\"%1\" is a Plug-in for contract version 99, Korvane speaks version 1"},
      {Fixture("throws"), "\"%1\" failed in its registration"},
      {Fixture("crashes"), "\"%1\" crashed in its registration"},
      {Fixture("init_fails"), "\"%1\" failed initialization."},
  };
  // Each library is loaded directly and must throw EPluginLoadError; its message has the library's
  // path put into the case's %1, e.g. "\"/x/fx_throws.so\" failed in its registration".
  for (const TCase& c : cases) {
    const QString path = c.Library.isEmpty() ? folder + "junk.so" : c.Library;
    try {
      FManager.LoadPlugin(path);
      // Reaching this line means a library that must be refused was accepted.
      ADD_FAILURE() << "loaded " << path.toStdString();
    } catch (const EPluginLoadError& e) {
      EXPECT_EQ(e.Message(), c.Message.arg(path));
    }
  }
  // A refused library must not stay counted, even when it failed after registration had started.
  EXPECT_EQ(FManager.Count(), 0);

  // From the plug-ins folder: each is logged, none gets an entry, the good one still loads.
  QStringList libraries = {Example()};
  // The junk case has no library path, but junk.so is already in the folder, so the folder holds
  // the example plus all six refused files.
  for (const TCase& c : cases)
    if (!c.Library.isEmpty()) libraries << c.Library;
  LoadFolder(libraries);
  EXPECT_EQ(EntryTitles(), QStringList({"Build Counter"}));
  int skipped = 0;
  // A bool adds 0 or 1, so this counts the lines holding the skip marker; one is expected per
  // refused library, six in all.
  for (const QString& line : FServices.EventLog.Lines()) skipped += line.contains(" - Plug-in skipped: ");
  EXPECT_EQ(skipped, int(std::size(cases)));
}

TEST_F(PluginsTest, NamesDecideTheEntries) {
  // A library that registers nothing, a repeated name, a name without "KVN." and a long name.
  LoadFolder({Fixture("recorder"), Fixture("nothing"), Fixture("duplicate"), Fixture("plain"),
              Fixture("long_name")});
  QStringList names;
  for (int i = 0; i < FManager.Count(); ++i) names << FManager.Plugin(i).Name();
  // Loaded in name order: the duplicate's library comes first and wins the name.
  EXPECT_EQ(names,
            QStringList({"KVN.Recorder", "KVN.A display name much longer than twenty", "Plain plug-in"}));
  // Three plug-ins come out of five libraries: fx_nothing registers none, and fx_recorder's name
  // is already held by fx_duplicate.
  EXPECT_EQ(FManager.Plugin(0).FileName(), "fx_duplicate.so");
  // Only names starting "KVN." get an entry, shown without the prefix and cut to twenty
  // characters, so "A display name much " keeps its trailing blank and "Plain plug-in" gets none.
  EXPECT_EQ(EntryTitles(), QStringList({"Recorder", "A display name much "}));
  // The duplicate has one command, so its entry shows it alone.
  EXPECT_EQ(FMenu.Entries().first()->actions().size(), 1);

  TfrmPluginInfo info(FManager);
  // The information window lists the same two plug-ins that have menu entries, not all three
  // loaded.
  ASSERT_EQ(info.lstvwPlugins->topLevelItemCount(), 2);
  EXPECT_EQ(info.lstvwPlugins->topLevelItem(1)->text(0), "A display name much ");
  EXPECT_EQ(info.lstvwPlugins->topLevelItem(1)->text(1), "fx_long_name.so");
  EXPECT_EQ(info.windowTitle(), "Korvane");
}

TEST_F(PluginsTest, AnEmptyOrMissingFolderLeavesTheMenuAlone) {
  FPluginsMenu.addAction("Information");
  FPluginsMenu.addSeparator();
  // The first load meets a missing folder, the second an empty one; neither may add, remove or
  // separate anything in the menu.
  FMenu.Load(FManager, &FPluginsMenu, FFolder.path() + "/Plug-Ins/", FServices.EventLog);
  QDir().mkpath(FFolder.path() + "/Plug-Ins");
  FMenu.Load(FManager, &FPluginsMenu, FFolder.path() + "/Plug-Ins/", FServices.EventLog);
  // Only the two items added by hand remain.
  EXPECT_EQ(FPluginsMenu.actions().size(), 2);
  EXPECT_EQ(FManager.Count(), 0);
}

TEST_F(PluginsTest, NotificationsReachPluginsUntilUnloadedAndInitializationRunsTwice) {
  LoadFolder({Fixture("recorder")});
  ASSERT_EQ(FManager.Count(), 1);
  // Loading already initialized the recorder once, so this second run makes the count it inserts
  // below "2".
  FManager.InitializeAll();
  FServices.Notifier.Notify(kvnFileSaved, {"/src/a.asm"});
  FServices.Notifier.Notify(kvnProjectSaved, {"/src/p.cap"});
  // Three events are sent here, but the recorder's inserted list below holds only two numbers.
  FServices.EventLog.WriteLog("a line");
  QMenu* entry = FMenu.Entries().first();
  Run(entry, "Insert notifications");
  Run(entry, "Insert initializations");
  EXPECT_EQ(FHost.Inserted, QStringList({"; 1000 1001\r\n", "; 2\r\n"}));

  // Unloaded, it hears nothing more and its entries are gone with the menu's.
  FMenu.Clear();
  // After UnloadAll the count drops to zero, and the notify that follows must not reach the
  // unloaded library.
  FManager.UnloadAll();
  EXPECT_EQ(FManager.Count(), 0);
  FServices.Notifier.Notify(kvnFileSaved, {"/src/a.asm"});
  EXPECT_TRUE(FPluginsMenu.actions().isEmpty());
}

TEST_F(PluginsTest, TheInformationWindowShowsTheSelectedPluginAndConfiguresIt) {
  LoadFolder({Example()});
  TfrmPluginInfo info(FManager);
  EXPECT_EQ(info.lstvwPlugins->headerItem()->text(0), "Name");
  ASSERT_EQ(info.lstvwPlugins->topLevelItemCount(), 1);
  // Configure stays disabled until a row is selected.
  EXPECT_FALSE(info.btnConfigure->isEnabled());
  EXPECT_EQ(info.lblNoneSelected->text(), "None selected");
  info.lstvwPlugins->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(info.lblFileName->text(), "BuildCounter.so");
  const qint64 size = QFileInfo(Example()).size();
  // Over 1000 bytes guarantees at least one group separator in the expected text.
  ASSERT_GT(size, 1000);
  QString grouped = QString::number(size);
  // Inserts a dot every three digits from the right, e.g. 1234567 becomes "1234.567" and then
  // "1.234.567".
  for (int at = grouped.size() - 3; at > 0; at -= 3) grouped.insert(at, '.');
  EXPECT_EQ(info.lblSize->text(), grouped + " bytes");
  EXPECT_EQ(info.lblAuthor->text(), "The Korvane developers");
  EXPECT_TRUE(info.btnConfigure->isEnabled());
  info.btnConfigure->click();
  EXPECT_EQ(FHost.Messages.size(), 1);
}

TEST_F(PluginsTest, QueriesAnswerAsTheContractSays) {
  const KvnHostApi& api = FManager.HostApi();
  EXPECT_EQ(api.abiVersion, KVN_PLUGIN_ABI_VERSION);
  // The host structure carries its own size and the contract version, so both are compared against
  // this build's definitions.
  EXPECT_EQ(api.structSize, sizeof(KvnHostApi));
  FServices.EventLog.Clear();
  FServices.EventLog.WriteLog("first");
  FServices.EventLog.WriteLog("second");
  const QByteArray log = FServices.EventLog.Lines().join("\r\n").toUtf8();
  // Asked with a small buffer: cut and terminated, the whole length returned.
  char small[8];
  // The 8-byte buffer takes seven characters and a terminating zero, while the return value is the
  // full log length.
  EXPECT_EQ(api.EventLog(api.host, small, sizeof small), size_t(log.size()));
  EXPECT_EQ(QByteArray(small), log.left(7));
  // A null buffer with zero size still returns the length, so the call can be used just to ask for
  // it.
  EXPECT_EQ(api.EventLog(api.host, nullptr, 0), size_t(log.size()));
  // One extra byte for the terminator; the '?' filling would survive anywhere the host failed to
  // write.
  std::string big(log.size() + 1, '?');
  api.EventLog(api.host, big.data(), big.size());
  EXPECT_EQ(QByteArray(big.c_str()), log);
  char text[256];
  api.ProgramFolder(api.host, text, sizeof text);
  EXPECT_EQ(QString::fromUtf8(text), FServices.ProgramFolder);
  api.ActiveFileName(api.host, text, sizeof text);
  EXPECT_STREQ(text, "/src/game.asm");
  EXPECT_EQ(api.MillisecondsSinceStart(api.host), 1234);
  // InsertText returns 1 after handing the text to the host, which records it unchanged.
  EXPECT_EQ(api.InsertText(api.host, "\tnop\r\n"), 1);
  EXPECT_EQ(FHost.Inserted, QStringList({"\tnop\r\n"}));
  // Without a main window the answers are empty.
  FManager.SetHost(nullptr);
  // With no host set, the name query writes an empty string and returns 0, and the other calls
  // answer 0.
  EXPECT_EQ(api.ActiveFileName(api.host, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(api.InsertText(api.host, "x"), 0);
  EXPECT_EQ(api.MillisecondsSinceStart(api.host), 0);
}

}  // namespace
