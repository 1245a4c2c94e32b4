#pragma once
// The results' filter: three joined segments (All, Identical, Similar photos), at most 360
// points wide, bound both ways to the scan session's filter. The chosen segment is filled with the
// brand's colour and titled in bold white: a sunken face alone hardly shows in the dark appearance.
// GUI thread.

#include <QWidget>

#include "ZwilBrumoApp/Model/ResultsFilterModel.h"

class QButtonGroup;
class QPushButton;

namespace zwil {

class ScanSession;

class ResultsFilter : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsFilter(ScanSession& scan, QWidget* parent = nullptr);

  QPushButton* segment(GroupFilter value) const;

  static constexpr int kMaximumWidth = 360;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void follow();

  ScanSession& scan_;
  QButtonGroup* group_;
};

}  // namespace zwil
