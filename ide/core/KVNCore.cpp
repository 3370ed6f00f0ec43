#include "ide/core/KVNCore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

TKVNCore& TKVNCore::Instance() {
  static TKVNCore core;
  return core;
}

TKVNCore::TKVNCore() : EditorColors(DefaultEditorColors()) {
  if (QCoreApplication::instance()) ProgramFolder = QCoreApplication::applicationDirPath() + "/";
}

int TKVNCore::AddNotifyHandler(TNotifyHandler handler) {
  FNotifyHandlers.emplace_back(FNextHandlerId, std::move(handler));
  return FNextHandlerId++;
}

void TKVNCore::RemoveNotifyHandler(int id) {
  std::erase_if(FNotifyHandlers, [id](const auto& h) { return h.first == id; });
}

void TKVNCore::Notify(int code, const QVariantList& args) {
  // A handler may remove itself while being called: walk a copy.
  auto handlers = FNotifyHandlers;
  for (auto& h : handlers) h.second(code, args);
}

void WriteLog(const QString& message) {
  qDebug().noquote() << message;
  QString line = QDateTime::currentDateTime().toString("[dd-MM-yyyy][HH:mm:ss] - ") + message;
  KVNCore().EventLog.append(line);
  KVNCore().Notify(kvnEventLogLine, {line});
}

void NoteRecent(QStringList& list, const QString& path) {
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].compare(path, Qt::CaseInsensitive) == 0) {
      list.removeAt(i);
      break;
    }
  }
  list.insert(0, path);
}
