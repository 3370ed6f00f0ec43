#pragma once
// "Velmox I/O Map": the chips' registers and ports in groups, filled when emulation stops.
#include <QTreeWidget>
#include <QWidget>
#include <vector>

#include "emulator/debugger/IOMap.h"

namespace velmox {

class TfrmIOMap : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmIOMap(QWidget* parent = nullptr);
  void Fill(const std::vector<TIOGroup>& map);
  // The value shown for a label of a group ("" when there is none).
  QString Value(const QString& group, const QString& label) const;

  QTreeWidget* tvMap;
};

}  // namespace velmox
