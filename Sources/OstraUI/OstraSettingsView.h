#pragma once
// An application's settings window: tabs of a fixed 560 × 460, the application's own General
// content first (left out when it supplies none), then the AI-assistant tab and the About tab,
// which are the same for every application of the maker. Opens on its first tab. The update
// model belongs to the application, which keeps it alive while the window exists; the window
// only observes it. Escape and the desktop's Close keys (Ctrl+W) close it. Main thread.
//
//   auto* settings = new ostra::OstraSettingsView(info, updater);  // no parent: a window
//   ostra::velmRoot(settings, ostra::VelmBrands::zwilbrumo);
//   settings->present();

#include <QWidget>

#include "OstraUI/OstraAppInfo.h"

class QTabWidget;

namespace ostra {

class AboutView;
class ConnectAIView;
class UpdaterModel;

class OstraSettingsView : public QWidget {
  Q_OBJECT

 public:
  // Takes ownership of `general` (may be null).
  OstraSettingsView(OstraAppInfo info, UpdaterModel& updater, QWidget* general = nullptr,
                    QWidget* parent = nullptr);

  // Shows the window, raises it above the application's others and gives it the focus.
  void present();

  QTabWidget* tabs() const { return tabs_; }
  ConnectAIView* aiTab() const { return ai_; }
  AboutView* aboutTab() const { return about_; }

  static constexpr int kWidth = 560;
  static constexpr int kHeight = 460;

 private:
  QTabWidget* tabs_;
  ConnectAIView* ai_;
  AboutView* about_;
};

}  // namespace ostra
