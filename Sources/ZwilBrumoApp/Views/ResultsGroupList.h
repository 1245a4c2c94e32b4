#pragma once
// The list of the duplicate groups the filter shows, for results of any size: every group head
// and file line has a place computed from its height, but only those in or near the visible part
// exist as widgets; scrolling makes the ones coming into view and drops the ones leaving it.
// Follows the groups the filter shows (the model's filtered results tree) by its signals alone: a
// reset builds the list again; a new layout (another filter over the same result) and groups
// added or removed put groups in or take them out, while the lines of the groups that stay are
// kept; a change of ticks refreshes the lines of the changed rows only. GUI thread.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QHash>
#include <QModelIndex>

#include "ZwilCore/Engine/DupGroup.h"

namespace zwil {

class BrumoModel;
class ResultsFilterModel;
class FileLine;
class GroupRow;
class ThumbnailLoader;

class ResultsGroupList : public QAbstractScrollArea {
  Q_OBJECT

 public:
  ResultsGroupList(BrumoModel& model, ThumbnailLoader* loader, QWidget* parent = nullptr);

  // The groups laid out, in order (those the filter shows).
  std::vector<const DupGroup*> groups() const;
  // The widgets that exist now, top to bottom.
  std::vector<GroupRow*> rows() const;
  std::vector<FileLine*> lines() const;
  // The height of the whole list's content.
  int contentHeight() const { return contentHeight_; }

  static constexpr int kMinimumHeight = 220;
  static constexpr int kInset = 10;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Item {
    const DupGroup* group;
    int file;  // -1 for the group's head, else 0 for the keeper, 1... for the others
    int top;
    int height;
  };
  // A live widget is known by its group and file, which stay while other groups come and go.
  using Key = std::pair<const DupGroup*, int>;
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return std::hash<const void*>()(key.first) ^ std::hash<int>()(key.second);
    }
  };

  void rebuild();
  // The groups shown now, over the same result: the lines of groups still shown stay.
  void refill();
  // The head and file items of the group at the filtered tree's `row`.
  void appendGroup(int row, std::vector<Item>& into);
  void groupsInserted(const QModelIndex& parent, int first, int last);
  void groupsRemoved(const QModelIndex& parent, int first, int last);
  void ticksChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                    const QList<int>& roles);
  void refreshLine(const DupGroup* group, int file);
  // Lays out the items anew from the top.
  void relayout();
  void measure();
  void place();
  void dropWidgets();
  QWidget* make(const Item& item);
  size_t firstItemAt(int y) const;
  // The live widgets of one type, top to bottom.
  template <class T>
  std::vector<T*> live() const;

  BrumoModel& model_;
  const ResultsFilterModel& shown_;
  ThumbnailLoader* loader_;
  std::vector<Item> items_;
  // The groups in the filtered tree's order, and where each one's head is in items_.
  std::vector<const DupGroup*> groups_;
  std::unordered_map<const DupGroup*, size_t> headAt_;
  int contentHeight_ = 0;
  int measuredWidth_ = -1;
  std::unordered_map<Key, QWidget*, KeyHash> live_;
  struct Reason {
    QString text;
    int height = 0;
  };
  // By the engine's text: results repeat a handful of reasons over thousands of groups.
  std::unordered_map<std::string, Reason> reasons_;
};

}  // namespace zwil
