#pragma once
// When an application that nobody can see ends on its own. The tool starts the application in
// the background to serve its requests; on Qt's offscreen platform (no display) it has no window
// a person could use or close, so it quits once it has been quiet for a while with nothing in
// flight, or once its session bus is gone (the login session it served has ended). An application
// on a real display is the user's to close, and never quits here. A plain value, GUI thread only.

#include <chrono>

#include "ZwilCore/Engine/Date.h"

namespace zwil {

class BridgeLinger {
 public:
  // Five minutes: long enough to carry an assistant's follow-up request (an album or a
  // deletion after the user looked at the groups) without a new start, while a new start costs
  // only a second or two; short enough that an idle application (about 100 MB) does not stay.
  static constexpr std::chrono::milliseconds quietPeriod{5 * 60 * 1000};

  BridgeLinger() = default;
  // `unseen`: the application runs where nobody can see it. `hadBus`: it is on a session bus.
  BridgeLinger(bool unseen, bool hadBus, Date now, std::chrono::milliseconds period = quietPeriod);

  void setPeriod(std::chrono::milliseconds period) { period_ = period; }
  std::chrono::milliseconds period() const { return period_; }

  // Something came in or went out; the quiet period starts again.
  void activity(Date now);

  // Whether the application should quit now. Never while `busy` (a request, a photo action or a
  // question is in flight: that counts as activity), never when it can be seen.
  bool shouldQuit(Date now, bool busy, bool busConnected);

 private:
  bool unseen_ = false;
  bool hadBus_ = false;
  Date last_ = kDistantPast;
  std::chrono::milliseconds period_ = quietPeriod;
};

}  // namespace zwil
