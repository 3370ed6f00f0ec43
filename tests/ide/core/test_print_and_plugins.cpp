// The main window's print command and its plug-ins: what "&Print..." prints for each kind of
// child, and the example plug-in seeing a real build from the "&Plug-Ins" menu.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "DialogCloser.h"
#include "MainWindowFixture.h"
#include "ide/build/FormCompile.h"
#include "ide/build/FormViewListFile.h"
#include "ide/editor/EditControl.h"
#include "ide/printing/FormPreview.h"

using testsupport::writeFile;

namespace {

using PrintAndPluginsTest = MainCommandsTest;

TEST_F(PrintAndPluginsTest, PrintIsForEditorsWithTextAndListFileViews) {
  EXPECT_FALSE(Enabled("acnPrint"));
  EXPECT_EQ(FFrame->Action("acnPrint")->statusTip(),
            "Prints the current file (will show a preview first)...");
  TfrmEditChild* editor = FFrame->NewDocument();
  editor->SynEdit->setText(QString());
  EXPECT_FALSE(Enabled("acnPrint"));
  editor->SynEdit->setText("\tld a,1\r\n\tret\r\n");
  ASSERT_TRUE(Enabled("acnPrint"));

  // What the preview "&Print..." opened was given: its job name, its text, and colouring.
  struct TPrinted {
    QString Job, Text;
    bool Coloured = false;
    QStringList Windows;
  };
  auto print = [this] {
    TPrinted printed;
    DialogCloser closer([&](QDialog* d) {
      if (auto* preview = qobject_cast<TfrmPreview*>(d))
        printed = {preview->Printer().docName(), preview->PrintEditor()->text(),
                   preview->PrintEditor()->lexer() != nullptr};
    });
    Trigger("acnPrint");
    printed.Windows = closer.Titles;
    return printed;
  };

  // The editor prints coloured, titled by its name.
  TPrinted printed = print();
  EXPECT_EQ(printed.Windows, QStringList({"Print preview"}));
  EXPECT_EQ(printed.Job, "KVN print job (" + editor->Document().FileName() + ")");
  EXPECT_EQ(printed.Text, "\tld a,1\n\tret");
  EXPECT_TRUE(printed.Coloured);

  // A list-file view prints its listing as it is.
  writeFile(Work("game.lst"), "0001   4000  3E 01   ld a,1\r\n");
  FFrame->ShowListFile(Work("game.lst"));
  ASSERT_TRUE(Enabled("acnPrint"));
  printed = print();
  EXPECT_EQ(printed.Job, "KVN print job (" + Work("game.lst") + ")");
  EXPECT_EQ(printed.Text, "0001   4000  3E 01   ld a,1");
  EXPECT_FALSE(printed.Coloured);
  // The page settings were kept beside the program when the preview closed.
  EXPECT_TRUE(QFile::exists(FCore.ProgramFolder + "Printer settings.dat"));
}

TEST_F(PrintAndPluginsTest, TheExamplePluginHearsARealBuildInOrder) {
  FFrame->PluginScanFolder = Work("Plug-Ins/");
  QDir().mkpath(FFrame->PluginScanFolder);
  ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/Plug-Ins/BuildCounter.so",
                          FFrame->PluginScanFolder + "BuildCounter.so"));
  FCore.Plugins.CheckProgram = testsupport::binPath("korvane-plugin-check");
  FFrame->LoadPlugins();
  QStringList titles = MenuTexts(FFrame->mnPlugins);
  EXPECT_EQ(titles, QStringList({"Information", "-", "Build Counter"}));
  QMenu* entry = FFrame->PluginMenu().Entries().value(0);
  ASSERT_NE(entry, nullptr);

  FCore.Settings.TASMLocation = testsupport::binPath("tasm");
  FCore.Settings.AutoSaveFilesOnCompile = true;
  writeFile(Work("one.asm"), "\t.org $4000\r\n\tnop\r\n\t.end\r\n");
  writeFile(Work("two.asm"), "\t.org $4000\r\n\tld hl,\r\n\t.end\r\n");
  FCore.Project.AddProjectFileWith(Work("one.asm"), Work("one.bin"), true);
  FCore.Project.AddProjectFileWith(Work("two.asm"), Work("two.bin"), true);
  FCore.Project.FileName = Work("game.cap");
  FCore.Project.NeverSaved = false;
  QTimer okPresser;
  QObject::connect(&okPresser, &QTimer::timeout, [&] {
    auto* compile = qobject_cast<TfrmCompile*>(QApplication::activeModalWidget());
    if (compile && !compile->Busy() && compile->btnCancel->text() == "&OK") compile->btnCancel->click();
  });
  okPresser.start(50);
  ASSERT_TRUE(Enabled("acnBuildProject"));
  Trigger("acnBuildProject");
  ASSERT_TRUE(WaitFor([&] { return FFrame->CaptionColor == 0x0000FFu; }, 20000));

  TfrmEditChild* editor = FFrame->NewDocument();
  editor->SynEdit->setText(QString());
  for (QAction* a : entry->actions()) a->trigger();
  const QString text = editor->SynEdit->text();
  EXPECT_TRUE(text.contains("; Builds: 1 (0 without errors), files assembled: 2 (1 with errors)"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("; Last build: 1004 1002 1003 1002 1003 1005")) << text.toStdString();
  EXPECT_TRUE(editor->Modified());

  // The window's close steps unload it and take its entry away.
  editor->SetModified(false);
  FFrame->close();
  EXPECT_EQ(FCore.Plugins.Count(), 0);
  EXPECT_TRUE(FFrame->PluginMenu().Entries().isEmpty());
}

}  // namespace
