#pragma once
// Where the window's Settings… and About commands lead. Main thread.

class QWidget;

namespace zwil {

// The settings window.
void openSettings(QWidget* parent);
// The application's name, version and privacy promise.
void openAbout(QWidget* parent);

}  // namespace zwil
