#pragma once
// The project's files as the project manager lists them: "File" (the source's name, with
// the build flag as its picture), "Location" (its folder with a trailing separator) and
// "Destination". The rows are read from the project when shown, so refilling the list
// after a change costs the same for ten files or ten thousand.
#include <QAbstractTableModel>
#include <QIcon>

namespace korvane {

class TProject;

// A path's folder with its trailing separator, and its name; '/' and '\' both separate.
QString PathLocation(const QString& path);
QString PathFileName(const QString& path);

class TProjectFilesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { colFile, colLocation, colDestination, colCount };

  explicit TProjectFilesModel(const TProject& project, QObject* parent = nullptr);

  // The project changed: every row is read again.
  void Refill();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The pictures of the build flag: 1 set, 0 clear.
  static QIcon BuildFlagIcon(bool build);

 private:
  const TProject& FProject;
};

}  // namespace korvane
