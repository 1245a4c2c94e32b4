// The desktop application as the end-to-end tests run it: the real application, except that the
// questions a person would answer in a dialog are answered by ZWIL_TEST_ANSWER ("yes", else no),
// or "die" kills it when a deletion asks, or "stop" freezes it there (SIGSTOP; once continued, it
// answers yes); ZWIL_TEST_APP_PUMP_SECONDS may slow its inbox timer, to
// show that the bus signal alone brings a command in, and ZWIL_TEST_APP_QUIET_SECONDS shortens
// the quiet period after which an unseen application quits, and ZWIL_TEST_QUIT_FILE names a file
// whose appearance quits it as its Quit command does. Built as a program named exactly
// ZwilBrumoApp beside a copy of the tool, in the test build only.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/PhotoGrant.h"
#include "ZwilBrumoApp/Desktop/AppMain.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

int main(int argc, char** argv) {
  return zwil::runApplication(argc, argv, [] {
    const char* answer = std::getenv("ZWIL_TEST_ANSWER");
    const bool yes = answer && std::string_view(answer) == "yes";
    zwil::AppDialogs dialogs;
    dialogs.prompts.confirm = [yes](const zwil::Confirmation&) { return yes; };
    // "die": the application is killed while the deletion waits for its answer; "stop": it hangs
    // there until continued.
    const bool die = answer && std::string_view(answer) == "die";
    const bool stop = answer && std::string_view(answer) == "stop";
    dialogs.prompts.photos.access = [yes, die, stop] {
      return yes || die || stop ? platform::PhotoAccess::authorized : platform::PhotoAccess::denied;
    };
    dialogs.prompts.photos.deletion = [yes, die, stop](const std::vector<std::string>&) {
      if (die) ::raise(SIGKILL);
      if (stop) {
        ::raise(SIGSTOP);
        return true;
      }
      return yes;
    };
    return dialogs;
  }, [](zwil::BrumoModel& model) {
    const char* seconds = std::getenv("ZWIL_TEST_APP_PUMP_SECONDS");
    if (seconds && std::atof(seconds) > 0)
      model.setBridgeInterval(std::chrono::milliseconds(static_cast<long>(std::atof(seconds) * 1000)));
    const char* quiet = std::getenv("ZWIL_TEST_APP_QUIET_SECONDS");
    if (quiet && std::atof(quiet) > 0)
      model.setBridgeQuietPeriod(
          std::chrono::milliseconds(static_cast<long>(std::atof(quiet) * 1000)));
    const char* quitFile = std::getenv("ZWIL_TEST_QUIT_FILE");
    if (quitFile && *quitFile) {
      auto* look = new QTimer(&model);
      QObject::connect(look, &QTimer::timeout, [file = std::string(quitFile)] {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) QCoreApplication::quit();
      });
      look->start(20);
    }
  });
}
