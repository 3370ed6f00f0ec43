#pragma once
// Command-line texts as the IDE passes them around: the one text a later instance hands
// to the first, and the walk that takes paths out of such a text again.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace korvane {

// Each argument followed by one blank, an argument holding a blank enclosed in double
// quotes, the final blank removed.
QString BuildForwardedCommandLine(const QStringList& arguments);

// Takes the paths out of a command-line text in order and hands each to openPath:
// blanks separate paths, a double quote starts a path that runs to the next double
// quote. An empty text or "(empty)" hands nothing. An exception thrown by openPath for
// one path does not stop the walk.
void OpenCommandLine(const QString& text, const std::function<void(const QString&)>& openPath);
// The same walk, collecting the paths.
QStringList SplitCommandLine(const QString& text);

// The links of "-SPAWN MAIL|HTTPBKW|HTTPKVN" (any case); an empty URL for any other word.
QUrl SpawnLinkUrl(const QString& word);
// The addresses also used by the Help menu.
QUrl KVNFeedbackMailUrl(const QString& subject);
QUrl KVNMakerHomeUrl();
QUrl KVNProductHomeUrl();

}  // namespace korvane
