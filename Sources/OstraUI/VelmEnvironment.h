#pragma once
// What the kit's views are drawn for: the colour scheme, the contrast, reduced motion and
// reduced transparency, combining what the desktop reports (see VelmPortalSettings) with the
// appearance forced by OSTRA_APPEARANCE. Keeps the application palette in step with it and draws
// the scroll bars' handles in the kit's way (VelmStyle).
// One per process; main thread only; needs a QApplication.

#include <optional>

#include <QObject>

namespace ostra {

class VelmPortalSettings;

// The desktop's settings. Without a desktop to ask: light, normal contrast, motion on.
struct VelmSystemAppearance {
  bool dark = false;
  bool highContrast = false;
  bool reduceMotion = false;
  bool operator==(const VelmSystemAppearance&) const = default;
};

// An appearance forced by OSTRA_APPEARANCE.
struct VelmForcedAppearance {
  bool dark = false;
  bool highContrast = false;
  bool operator==(const VelmForcedAppearance&) const = default;
};

class VelmEnvironment : public QObject {
  Q_OBJECT

 public:
  static VelmEnvironment& instance();

  // What the desktop says now; a change repaints every window.
  void setSystemAppearance(const VelmSystemAppearance& appearance);
  const VelmSystemAppearance& systemAppearance() const { return system_; }

  // Forces an appearance over the desktop's. Only ever set, never cleared.
  void forceAppearance(const VelmForcedAppearance& appearance);
  const std::optional<VelmForcedAppearance>& forcedAppearance() const { return forced_; }

  bool dark() const;
  // The colour scheme's contrast is increased (desktop setting or forced appearance).
  bool contrastIncreased() const;
  // The desktop asks for less motion, or OSTRA_REDUCE_MOTION=1 (read at every call).
  bool reduceMotion() const;
  bool reduceTransparency() const { return reduceTransparency_; }
  void setReduceTransparency(bool on);

  // Starts following the desktop's settings through the portal on the session bus; without a
  // portal the fallbacks stay.
  void followDesktop();

 signals:
  void changed();

 private:
  VelmEnvironment();
  void applyPalette();

  VelmSystemAppearance system_;
  std::optional<VelmForcedAppearance> forced_;
  bool reduceTransparency_ = false;
  VelmPortalSettings* portal_ = nullptr;
};

}  // namespace ostra
