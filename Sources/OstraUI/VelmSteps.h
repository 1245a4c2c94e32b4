#pragma once
// A numbered checklist. The step due now is the first that is neither done nor optional; it and
// any optional step with no open required step before it can be acted on (primary button);
// later required steps show disabled buttons; finished steps show a check mark and "Done".
// Rows keep their "Why?" popover state across a new list with the same ids. Main thread.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QWidget>

namespace ostra {

class VelmStepRow;

struct VelmStep {
  QString id;
  QString title;  // already in the user's language
  bool done = false;
  QString actionTitle;
  std::optional<QString> why;  // absent: no "Why?" link
  std::function<void()> action;
  bool optional = false;

  // Note the order: `optional` before `action`.
  VelmStep(QString id_, QString title_, bool done_, QString actionTitle_,
           std::optional<QString> why_, bool optional_, std::function<void()> action_)
      : id(std::move(id_)), title(std::move(title_)), done(done_),
        actionTitle(std::move(actionTitle_)), why(std::move(why_)), action(std::move(action_)),
        optional(optional_) {}
};

class VelmSteps : public QWidget {
  Q_OBJECT

 public:
  explicit VelmSteps(std::vector<VelmStep> steps, QWidget* parent = nullptr);

  void setSteps(std::vector<VelmStep> steps);
  const std::vector<VelmStep>& steps() const { return steps_; }

  // The id of the step that is due, if any.
  std::optional<QString> current() const;
  // Whether the step at `index` (from 0) can be acted on now; false outside the list.
  bool actionable(int index) const;

  VelmStepRow* row(const QString& id) const;

  static constexpr int kSpacing = 10;

 private:
  std::vector<VelmStep> steps_;
  std::map<QString, VelmStepRow*> rows_;
};

}  // namespace ostra
