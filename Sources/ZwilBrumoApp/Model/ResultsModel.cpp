/*
 * Serves the scan result and the ticked paths to views as a two-level tree, without a copy of
 * either. An index carries its row and, for a file, its group in the internal id; group() and
 * file() turn that back into entries. A tick travels from setData through the owner's toggle and
 * comes back as pathTicked, which emits the change. A new result must be swapped in between
 * resultAboutToChange and resultChanged.
 */
#include "ZwilBrumoApp/Model/ResultsModel.h"

namespace zwil {

namespace {

// A file row's internal id is its group's row + 1; a group row's is 0.
constexpr quintptr kGroupRow = 0;

}  // namespace

const FileEntry& ResultsModel::member(const DupGroup& group, int file) {
  // Not checked here: file must lie between 0 and others.size(), so 1 gives others[0].
  return file == 0 ? group.keeper : group.others[static_cast<size_t>(file - 1)];
}

ResultsModel::ResultsModel(const std::optional<ScanResult>& result,
                           const std::set<std::string>& ticked, Toggle toggle, QObject* parent)
    : QAbstractItemModel(parent), result_(result), ticked_(ticked), toggle_(std::move(toggle)) {}

const DupGroup* ResultsModel::group(int row) const {
  if (!result_ || row < 0 || static_cast<size_t>(row) >= result_->groups.size()) return nullptr;
  return &result_->groups[static_cast<size_t>(row)];
}

const FileEntry* ResultsModel::file(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kGroupRow) return nullptr;
  const DupGroup* owner = group(static_cast<int>(index.internalId() - 1));
  // The keeper takes row 0, so a row equal to others.size() is still valid: two others give rows
  // 0, 1 and 2.
  if (!owner || index.row() < 0 || static_cast<size_t>(index.row()) > owner->others.size())
    return nullptr;
  return &member(*owner, index.row());
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
  // File row 2 of group row 4 gets id 5, which parent() turns back into row 4. Without the added
  // one, the files of group row 0 would pass for group rows.
  return createIndex(row, 0,
                     parent.isValid() ? static_cast<quintptr>(parent.row()) + 1 : kGroupRow);
}

QModelIndex ResultsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kGroupRow) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupRow);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return result_ ? static_cast<int>(result_->groups.size()) : 0;
  if (parent.internalId() != kGroupRow) return 0;
  const DupGroup* owner = group(parent.row());
  return owner ? static_cast<int>(owner->others.size()) + 1 : 0;
}

int ResultsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool isGroup = index.internalId() == kGroupRow;
  // Looked up for both kinds of row, so a file answers the two group roles below with its group's
  // values.
  const DupGroup* owner = group(isGroup ? index.row() : static_cast<int>(index.internalId() - 1));
  if (!owner) return {};
  if (role == kindRole) return static_cast<int>(owner->kind);
  if (role == groupIdRole) return static_cast<qlonglong>(owner->id);
  if (isGroup) {
    if (role == Qt::DisplayRole)
      // Numbered as shown, from 1 without gaps; the id stays in groupIdRole.
      return QStringLiteral("#%1").arg(index.row() + 1);
    if (role == bytesRole) return static_cast<qlonglong>(owner->reclaimBytes());
    return {};
  }
  const FileEntry* entry = file(index);
  if (!entry) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(entry->path);
    case Qt::CheckStateRole: return ticked_.contains(entry->path) ? Qt::Checked : Qt::Unchecked;
    case bytesRole: return static_cast<qlonglong>(entry->size);
    default: return {};
  }
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const FileEntry* entry = file(index);
  if (role != Qt::CheckStateRole || !entry) return false;
  const bool want = value.toInt() == Qt::Checked;
  // The toggle flips a tick rather than setting it, so it is called only when the wanted state
  // differs. It may refuse, so the answer comes from reading the ticks again, and it must leave
  // the result in place, since entry is used afterwards.
  if (want != ticked_.contains(entry->path))
    toggle_(*entry, *group(static_cast<int>(index.internalId() - 1)));
  return ticked_.contains(entry->path) == want;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (index.internalId() != kGroupRow) flags |= Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
  return flags;
}

ResultsModel::RowIndex ResultsModel::rowsOf(const ScanResult& result) {
  RowIndex rows;
  // The inner bound includes others.size() because member() counts the keeper as 0. The keys view
  // the result's own path strings, so the index must not outlive them.
  for (size_t g = 0; g < result.groups.size(); ++g)
    for (size_t f = 0; f <= result.groups[g].others.size(); ++f)
      rows[member(result.groups[g], static_cast<int>(f)).path].emplace_back(static_cast<int>(g),
                                                                             static_cast<int>(f));
  return rows;
}

ResultsModel::RowIndex ResultsModel::resultAboutToChange() {
  beginResetModel();
  return std::move(rowsByPath_);
}

void ResultsModel::resultChanged(RowIndex rows) {
  // Stored before the reset ends, so a view reacting to it finds the new index; left empty,
  // pathTicked builds it.
  rowsByPath_ = std::move(rows);
  endResetModel();
}

void ResultsModel::pathTicked(const std::string& path) {
  if (rowsByPath_.empty() && result_) rowsByPath_ = rowsOf(*result_);
  const auto found = rowsByPath_.find(path);
  if (found == rowsByPath_.end()) return;
  for (const auto& [g, f] : found->second) {
    const QModelIndex at = index(f, 0, index(g, 0));
    emit dataChanged(at, at, {Qt::CheckStateRole});
  }
}

void ResultsModel::ticksReset() {
  // One change over the group rows rather than one per group's files: a result of tens of
  // thousands of groups would otherwise send as many signals through every proxy.
  const int groups = rowCount();
  // With no groups the last row would be -1, which has no valid index.
  if (groups > 0) emit dataChanged(index(0, 0), index(groups - 1, 0), {Qt::CheckStateRole});
}

}  // namespace zwil
