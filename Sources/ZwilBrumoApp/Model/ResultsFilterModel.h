#pragma once
// The groups the results' filter shows, over a ResultsModel: every group, identical groups
// only, or similar groups only; a shown group keeps all its files. The one place the filter is
// applied; a change of filter is announced as one new layout. GUI thread.

#include <QSortFilterProxyModel>

namespace zwil {

enum class GroupFilter { all, identical, similar };

class ResultsFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  GroupFilter filter() const { return filter_; }
  void setFilter(GroupFilter value);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  GroupFilter filter_ = GroupFilter::all;
};

}  // namespace zwil
