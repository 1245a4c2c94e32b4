#pragma once
// The list of the duplicate groups the filter shows, for results of any size: every group head
// and file line has a place computed from its height, but only those in or near the visible part
// exist as widgets; scrolling makes the ones coming into view and drops the ones leaving it.
// Follows the model: a new result or filter lays the list out again, a new selection updates the
// lines on screen. GUI thread.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QHash>

#include "ZwilCore/Engine/DupGroup.h"

namespace zwil {

class BrumoModel;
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

  void rebuild();
  void measure();
  void place();
  void refreshTicks();
  void dropWidgets();
  QWidget* make(const Item& item);
  size_t firstItemAt(int y) const;
  // The live widgets of one type, top to bottom.
  template <class T>
  std::vector<T*> live() const;

  BrumoModel& model_;
  ThumbnailLoader* loader_;
  std::vector<Item> items_;
  int contentHeight_ = 0;
  int measuredWidth_ = -1;
  std::unordered_map<size_t, QWidget*> live_;
  struct Reason {
    QString text;
    int height = 0;
  };
  // By the engine's text: results repeat a handful of reasons over thousands of groups.
  std::unordered_map<std::string, Reason> reasons_;
};

}  // namespace zwil
