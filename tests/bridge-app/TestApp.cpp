// The desktop application as the end-to-end tests run it: the real application, except that the
// questions a person would answer in a dialog are answered by ZWIL_TEST_ANSWER ("yes", else no),
// and ZWIL_TEST_APP_PUMP_SECONDS may slow its inbox timer, to show that the bus signal alone
// brings a command in. Built as a program named exactly ZwilBrumoApp beside a copy of the tool,
// in the test build only.
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "ZwilBrumoApp/Desktop/AppMain.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

int main(int argc, char** argv) {
  return zwil::runApplication(argc, argv, [] {
    const char* answer = std::getenv("ZWIL_TEST_ANSWER");
    const bool yes = answer && std::string_view(answer) == "yes";
    zwil::AppDialogs dialogs;
    dialogs.prompts.confirm = [yes](const zwil::Confirmation&) { return yes; };
    dialogs.photoAccess = [yes] { return yes ? platform::PhotoAccess::authorized : platform::PhotoAccess::denied; };
    dialogs.photoDeletion = [yes](const std::vector<std::string>&) { return yes; };
    return dialogs;
  }, [](zwil::BrumoModel& model) {
    const char* seconds = std::getenv("ZWIL_TEST_APP_PUMP_SECONDS");
    if (seconds && std::atof(seconds) > 0)
      model.setBridgeInterval(std::chrono::milliseconds(static_cast<long>(std::atof(seconds) * 1000)));
  });
}
