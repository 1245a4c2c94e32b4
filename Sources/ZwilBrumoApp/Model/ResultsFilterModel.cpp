#include "ZwilBrumoApp/Model/ResultsFilterModel.h"

#include "ZwilBrumoApp/Model/ResultsModel.h"

namespace zwil {

void ResultsFilterModel::setFilter(GroupFilter value) {
  if (value == filter_) return;
  filter_ = value;
  // One new layout, not a removal or insertion per run of rows: similar groups sit among the
  // identical ones, and a view that answers each run alone would redo its work thousands of times.
  invalidate();
}

bool ResultsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid() || filter_ == GroupFilter::all) return true;
  const auto kind = static_cast<DupGroup::Kind>(
      sourceModel()->index(sourceRow, 0).data(ResultsModel::kindRole).toInt());
  return filter_ == GroupFilter::identical ? kind == DupGroup::Kind::exact
                                           : kind == DupGroup::Kind::similar;
}

}  // namespace zwil
