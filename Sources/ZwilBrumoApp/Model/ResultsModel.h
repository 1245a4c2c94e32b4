#pragma once
// The shown scan result as a tree for views: each group a top-level row in the result's order,
// its files below it (the keeper first, then the others). A file's check state is its tick for
// removal; setting it asks the owner's `toggle` to tick or untick the file. Byte figures and the
// group's kind are roles. Reads the result and the ticked paths in place, and is told of each
// change by their owner: a new result resets it, one tick changes that file's rows alone (one
// dataChanged per row, a path listed in two groups has two rows), and a whole new selection is
// one dataChanged of the check state over every group row: the ticks below them all changed (a
// reset would make every view drop and rebuild its rows). GUI thread.

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"

namespace zwil {

class ResultsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    kindRole = Qt::UserRole + 1,  // the group's DupGroup::Kind, as an int (group and file rows)
    bytesRole,                    // a file's size; a group's bytes to reclaim
    groupIdRole,                  // the group's id (group and file rows)
  };

  // Asked to tick or untick one file of a group; it may refuse (the last unticked copy).
  using Toggle = std::function<void(const FileEntry& file, const DupGroup& group)>;
  // The rows of each path of a result (group row, file row), by views of its paths.
  using RowIndex = std::unordered_map<std::string_view, std::vector<std::pair<int, int>>>;
  // Safe on any thread.
  static RowIndex rowsOf(const ScanResult& result);

  // `result` and `ticked` are read in place and must outlive the model.
  ResultsModel(const std::optional<ScanResult>& result, const std::set<std::string>& ticked,
               Toggle toggle, QObject* parent = nullptr);

  // The group of a top-level row, and the file of a row below it; null when out of range.
  const DupGroup* group(int row) const;
  const FileEntry* file(const QModelIndex& index) const;
  // A group's file by its row below the group: 0 the keeper, 1... the others.
  static const FileEntry& member(const DupGroup& group, int file);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Called by the owner of the result and the ticks: around a change of the result, after one
  // path's tick changed, after the whole selection changed. The owner takes the old result's
  // row index to free and may give the new one's, made elsewhere (else it is made when first
  // needed).
  RowIndex resultAboutToChange();
  void resultChanged(RowIndex rows = {});
  void pathTicked(const std::string& path);
  void ticksReset();

 private:
  const std::optional<ScanResult>& result_;
  const std::set<std::string>& ticked_;
  Toggle toggle_;
  RowIndex rowsByPath_;
};

}  // namespace zwil
