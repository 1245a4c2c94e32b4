#pragma once
// The first element of the results: a ring with the bytes ticked now, what the identical extra
// copies would free, how many extra copies were found and their bytes by kind, and Smart Clean
// (the act it is handed: BrumoModel::smartClean). The texts follow the result it was made for;
// the ring follows the session's selection. GUI thread.

#include <functional>
#include <string>
#include <vector>

#include "OstraUI/VelmSurface.h"
#include "ZwilCore/Engine/ScanResult.h"

namespace ostra {
class VelmLabel;
class VelmPrimaryPushButton;
class VelmRing;
}

namespace zwil {

class ScanSession;

class SummaryCard : public ostra::VelmSurface {
  Q_OBJECT

 public:
  // One entry of the kinds line.
  struct Kind {
    std::string label;
    std::string symbol;
    int64_t bytes = 0;
    bool operator==(const Kind&) const = default;
  };

  SummaryCard(const ScanSession& session, std::function<void()> smartClean,
              const ScanResult& result, QWidget* parent = nullptr);

  // The kinds with extra bytes, in the order photos, videos, audio, other.
  static std::vector<Kind> kinds(const ScanResult& result);
  // The ring's share: ticked bytes over all extra bytes (at least 1), not limited.
  static double progress(int64_t selectedBytes, int64_t reclaimBytes);

  ostra::VelmRing* ring() const { return ring_; }
  ostra::VelmLabel* selectedLabel() const { return selected_; }
  ostra::VelmLabel* headline() const { return headline_; }
  ostra::VelmLabel* countsLine() const { return counts_; }
  QWidget* kindsLine() const { return kindsLine_; }
  ostra::VelmPrimaryPushButton* smartCleanButton() const { return smartClean_; }

  static constexpr int kRingSize = 128;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  void refreshLook();

  const ScanSession& session_;
  std::function<void()> smartCleanAct_;
  int64_t reclaimBytes_;
  ostra::VelmRing* ring_;
  ostra::VelmLabel* selected_;
  ostra::VelmLabel* selectedCaption_;
  ostra::VelmLabel* headline_;
  ostra::VelmLabel* counts_;
  QWidget* kindsLine_;
  ostra::VelmLabel* review_;
  ostra::VelmPrimaryPushButton* smartClean_;
};

}  // namespace zwil
