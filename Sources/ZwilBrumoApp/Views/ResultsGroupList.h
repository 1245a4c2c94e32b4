#pragma once
// The list of the duplicate groups the filter shows, for results of any size: every group head
// and file line has a place computed from its height, but only those in or near the visible part
// exist as widgets; scrolling makes the ones coming into view and drops the ones leaving it.
// Follows the groups the filter shows (the scan session's filtered results tree) by its signals
// alone: a reset builds the list again; a new layout (another filter over the same result) puts
// groups in or takes them out, while the lines of the groups that stay are kept; a change of
// ticks refreshes the lines of the changed rows only.
// A header above the groups and a footer below them, when given, scroll with them: the list is
// the screen's one scrolling part. What lies wholly out of view (the rows made ahead, the header
// or the footer) is hidden, unless it holds the keyboard, so a screen reader takes neither it nor
// anything in it as showing. When the view shrinks (a message taking room below it), the control
// with the keyboard stays in view.
// The keyboard goes through the rows in reading order: Tab and Shift+Tab move from control to
// control across the header, the rows and the footer, bringing each one into view (and so making
// it); past the first or last control the window's order goes on (the list's parents decide);
// coming in, the keyboard lands on the list's very first or very last control. The row holding
// the focus is kept while it is away.
// GUI thread.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QHash>
#include <QModelIndex>
#include <QPointer>

#include "ZwilCore/Engine/DupGroup.h"

namespace zwil {

class ScanSession;
class ResultsFilterModel;
class FileLine;
class GroupRow;
class ThumbnailLoader;

class ResultsGroupList : public QAbstractScrollArea {
  Q_OBJECT

 public:
  ResultsGroupList(ScanSession& scan, ThumbnailLoader* loader, QWidget* parent = nullptr);

  // The groups laid out, in order (those the filter shows).
  std::vector<const DupGroup*> groups() const;
  // The widgets that exist now, top to bottom.
  std::vector<GroupRow*> rows() const;
  std::vector<FileLine*> lines() const;
  // The height of the whole list's content.
  int contentHeight() const { return contentHeight_; }
  // Shown above the groups and below them, in the list and at its width (null: none). The list
  // becomes their parent; to take one back, set another (or null) first.
  void setHeader(QWidget* header);
  void setFooter(QWidget* footer);

  bool focusNextPrevChild(bool next) override;
  // Gives the keyboard to the list's first control (the header's, else the first group's), or
  // its last (the footer's), brought into view. False when the list has none.
  bool enter(bool first);
  // Gives the keyboard to the first control in view, or the last, without scrolling. False when
  // none is in view.
  bool enterInView(bool first);

  static constexpr int kMinimumHeight = 220;
  static constexpr int kInset = 10;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void appendGroup(int row);
  void ticksChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                    const QList<int>& roles);
  void refreshLine(const DupGroup* group, int file);
  // Lays out the items anew from the top.
  void relayout();
  void measure();
  // Measures again at the same width, keeping the scroll: the header or footer changed height.
  void remeasure();
  void place();
  void dropWidgets();
  // Hides and deletes a row's widget later: the press that changed the list may come from it.
  void drop(QWidget* widget);
  QWidget* make(const Item& item);
  size_t firstItemAt(int y) const;
  // The keyboard's stops: 0 the header, 1... the items, after them the footer.
  static constexpr size_t kNowhere = static_cast<size_t>(-1);
  size_t stopOf(const QWidget* widget) const;
  // Top and height of a stop in the content.
  std::pair<int, int> extentOf(size_t stop) const;
  // The controls of a stop that take the keyboard, in order; an item is made if needed.
  std::vector<QWidget*> controlsAt(size_t stop);
  // Scrolls as little as needed to show a stop whole.
  void bringIntoView(size_t stop);
  void focusOn(QWidget* control, bool next);
  void watchControls(QWidget* holder);
  void unwatch(QWidget* holder);
  // A control of the list took the keyboard.
  void controlFocused(QWidget* control, Qt::FocusReason reason);
  int footerTop() const;
  int heightAt(QWidget* widget, int width) const;
  // A header or footer that is shown, or hidden here while out of view.
  bool present(const QWidget* holder) const;
  // Shows `widget` (a row, the header or the footer, `height` high at `y` in the viewport) when
  // any of it is in view or it holds the keyboard, else hides it.
  void showIfInView(QWidget* widget, int y, int height, const QWidget* focus);
  // The live widgets of one type, top to bottom.
  template <class T>
  std::vector<T*> live() const;

  ScanSession& scan_;
  const ResultsFilterModel& shown_;
  ThumbnailLoader* loader_;
  std::vector<Item> items_;
  // The groups in the filtered tree's order, and where each one's head is in items_.
  std::vector<const DupGroup*> groups_;
  std::unordered_map<const DupGroup*, size_t> headAt_;
  int contentHeight_ = 0;
  int measuredWidth_ = -1;
  QWidget* header_ = nullptr;
  QWidget* footer_ = nullptr;
  int headerHeight_ = 0;
  int footerHeight_ = 0;
  bool moving_ = false;  // while the list itself moves the keyboard
  bool parking_ = false;  // while the list itself shows or hides a row, the header or the footer
  std::unordered_set<const QWidget*> parked_;  // the header or footer hidden while out of view
  // The widget that has had the keyboard last: while a widget takes it, the one losing it.
  QPointer<QWidget> lastFocus_;
  std::unordered_map<Key, QWidget*, KeyHash> live_;
  struct Reason {
    QString text;
    int height = 0;
  };
  // By the engine's text: results repeat a handful of reasons over thousands of groups.
  std::unordered_map<std::string, Reason> reasons_;
};

}  // namespace zwil
