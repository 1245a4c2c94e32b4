#pragma once
// The settings window of the application: one window, made on first use with the identity
// record and the application's update model, brought to the front each time it is asked for.
// Main thread.

namespace ostra {
class OstraSettingsView;
class UpdaterModel;
}

namespace zwil {

// Opens the settings window on its first tab, or on the About tab.
ostra::OstraSettingsView* openSettings(ostra::UpdaterModel& updater, bool about = false);

}  // namespace zwil
