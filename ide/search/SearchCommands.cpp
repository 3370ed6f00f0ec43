/*
 * Wires the search commands into the main window's actions. The editor commands act on the active
 * edit child. Find in files runs the dialog, the search with its progress window and the results
 * window, in that order. One update rule enables each command according to whether an editor, a
 * project file or an open file exists. The results window lives in a QPointer shared between
 * triggers, so a closed window is made again by the next search with hits.
 */
#include "ide/search/SearchCommands.h"

#include <QAction>
#include <QPointer>
#include <memory>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNServices.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/Project.h"
#include "ide/search/EditorSearch.h"
#include "ide/search/FormFindAnim.h"
#include "ide/search/FormFindText.h"
#include "ide/search/FormSearchResults.h"
#include "ide/search/SearchHost.h"
#include "ide/search/SearchState.h"

namespace korvane {

QString NoMatchesMessage(const QString& phrase, const std::vector<TSkippedFile>& skipped) {
  QString text = QStringLiteral("No mathes found for '") + phrase + QStringLiteral("'...");
  if (skipped.empty()) return text;
  // At most ten unreadable files are named. With 12 skipped, ten lines follow and a last "..."
  // line stands for the other two.
  constexpr size_t kNamed = 10;
  text += QStringLiteral("\r\rNot searched, could not be read:");
  for (size_t i = 0; i < skipped.size() && i < kNamed; ++i)
    text += u'\r' + skipped[i].FileName + QStringLiteral(" (") + skipped[i].Reason + u')';
  if (skipped.size() > kNamed) text += QStringLiteral("\r...");
  return text;
}

namespace {

// The dialog, then the search with its progress window, then the results (or the box
// saying there were none). The one results window lives in results.
void FindInFiles(const TSearchCommandContext& c, QPointer<TfrmSearchResults>& results) {
  TKVNSettings& settings = c.Services.Settings;
  TfrmFindText dialog(settings, c.Project.Count() > 0, !c.Editors.EditChildren().isEmpty(), c.Parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // However it closed, the dialog left its options and history in the settings.
  if (c.Parent) StoreMainWindowBounds(settings, *c.Parent);
  SaveSettings(settings, c.Services.EditorColors, c.Services.ProgramFolder);
  if (!accepted) return;

  // Open editors hand in their current texts, so unsaved edits can be searched. The dialog's Where
  // choice is passed on together with them and the project's sources.
  std::vector<TOpenText> open;
  for (TfrmEditChild* e : c.Editors.EditChildren())
    open.push_back({e->Document().FileName(), e->Document().Text()});
  QStringList files;
  for (const TProjectFile& f : c.Project.Files) files << f.Source;
  const TFindOptions options = dialog.Options();
  TFindInFiles search(options, FindInFilesSources(open, files, dialog.Where()));
  // Run tells whether the search finished. A search that was stopped and found nothing shows no
  // box at all.
  const bool finished = TfrmFindAnim(options.Phrase, c.Parent).Run(search);
  if (!search.Hits().empty()) {
    // The window is made without a parent; the host takes it in when it is shown.
    if (!results) results = new TfrmSearchResults(c.Editors, c.EditInfos);
    results->SetResults(options.Phrase, std::move(search.Hits()), search.Skipped(), search.Cancelled());
    c.Host.ShowSearchResults(results);
  } else if (finished) {
    ShowInformation(NoMatchesMessage(options.Phrase, search.Skipped()), c.Parent);
  }
}

}  // namespace

void RegisterSearchCommands(TMainActions& actions, const TSearchCommandContext& context) {
  // The action table and the search state are captured by reference, so they must outlive the
  // handlers registered here. The update is scheduled after every trigger, even when no edit child
  // is active and nothing ran.
  auto onEditor = [&actions, context](const char* name, std::function<void(TfrmEditChild&)> run) {
    actions.OnTrigger(name, [&actions, context, run = std::move(run)] {
      if (TfrmEditChild* c = context.Editors.ActiveEditChild()) run(*c);
      actions.ScheduleUpdate();
    });
  };
  TSearchState& state = context.State;
  QWidget* parent = context.Parent;
  // Until a text is confirmed in this run, the find box offers the recent searches kept in
  // "Recent Search List.dat".
  const TKVNSettings& settings = context.Services.Settings;
  // The mid call keeps at most kHistorySize entries. Once the run's own history holds an entry,
  // the stored list is no longer read.
  auto dialog = [&state, &settings, parent](TfrmEditChild& c, bool replace) {
    if (state.SearchHistory.isEmpty())
      state.SearchHistory = settings.RecentSearches.mid(0, TSearchState::kHistorySize);
    ShowSearchDialog(c, state, replace, parent);
  };
  onEditor("acnFind", [dialog](TfrmEditChild& c) { dialog(c, false); });
  onEditor("acnReplace", [dialog](TfrmEditChild& c) { dialog(c, true); });
  onEditor("acnFindNext", [&state, parent](TfrmEditChild& c) { FindAgain(c, state, false, parent); });
  onEditor("acnFindPrev", [&state, parent](TfrmEditChild& c) { FindAgain(c, state, true, parent); });
  onEditor("acnIncrementalSearch", [](TfrmEditChild& c) { StartIncrementalSearch(c); });
  onEditor("acnFindLine", [parent](TfrmEditChild& c) { GoToLine(c, parent); });

  // At most one results window: the next search with hits refills it.
  auto results = std::make_shared<QPointer<TfrmSearchResults>>();
  actions.OnTrigger("acnFindInFiles", [&actions, context, results] {
    FindInFiles(context, *results);
    actions.ScheduleUpdate();
  });

  actions.AddUpdateRule([&actions, context] {
    TfrmEditChild* ed = context.Editors.ActiveEditChild();
    // These commands are enabled exactly when an edit child is active. The incremental search also
    // needs its bar not to be shown yet.
    for (const char* name : {"acnFind", "acnFindNext", "acnFindPrev", "acnReplace", "acnFindLine"})
      actions.Enable(name, ed);
    actions.Enable("acnIncrementalSearch", ed && !IncrementalSearchShown(*ed));
    actions.Enable("acnFindInFiles",
                   context.Project.Count() > 0 || !context.Editors.EditChildren().isEmpty());
  });
}

}  // namespace korvane
