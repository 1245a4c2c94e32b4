#pragma once
// The application's run, shared by the program and the test build of it: one instance per
// session (a second start brings the running one's window forward and exits), Qt's offscreen
// platform for --background without a display, the forced appearance, the dialogs installed, the
// one model, its main window (shown without taking the focus for --background), the event loop.

#include <functional>

#include "ZwilBrumoApp/Model/Prompts.h"

namespace zwil {

// Everything that answers the user's questions, the photo library's two among them.
struct AppDialogs {
  Prompts prompts;
};

class BrumoModel;

// `dialogs` is called once Qt runs; `adjust`, when given, sees the model before the event loop
// starts. Returns the exit code.
int runApplication(int argc, char** argv, const std::function<AppDialogs()>& dialogs,
                   const std::function<void(BrumoModel&)>& adjust = {});

// Qt runs on its offscreen platform: no window or dialog of the run can be seen.
bool nobodyCanSee();

}  // namespace zwil
