#pragma once
// A numbered checklist. The step due now is the first that is neither done nor optional; it and
// any optional step with no open required step before it can be acted on (primary button);
// later required steps show disabled buttons; finished steps show a check mark and "Done".
// Pressing a step's button emits `stepActivated` with its id. Rows keep their "Why?" popover
// state across a new list with the same ids. Main thread.

#include <map>
#include <optional>
#include <vector>

#include <QWidget>

namespace ostra {

class VelmStepRow;

// One step, a plain value identified by `id`; built with named fields, e.g.
// `VelmStep{.id = "photos", .title = …, .actionTitle = …, .optional = true}`.
struct VelmStep {
  QString id{};
  QString title{};  // already in the user's language
  bool done = false;
  QString actionTitle{};
  std::optional<QString> why = std::nullopt;  // absent: no "Why?" link
  bool optional = false;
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

 signals:
  // The button of the step `id` was pressed; only a step that can be acted on has one enabled.
  void stepActivated(const QString& id);

 private:
  std::vector<VelmStep> steps_;
  std::map<QString, VelmStepRow*> rows_;
};

}  // namespace ostra
