#include "ZwilBrumoApp/Model/BridgeService.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

BridgeService::BridgeService(Jobs& jobs, const ZwilStore& store,
                             const ostra::ActionRegistry& actions, PhotoController& photos)
    : jobs_(jobs), store_(store), actions_(actions), photos_(photos) {
  timer_.setInterval(2000);
  QObject::connect(&timer_, &QTimer::timeout, [this] { pump(); });
}

void BridgeService::start(std::function<void()> started) {
  timer_.start();
  // The first pump is part of the start, on a worker like every pump: on a slow network home the
  // window shows meanwhile. No other pump runs until it has answered.
  pumping_ = true;
  const auto taken = [this,
                      started = std::move(started)](std::vector<AppBridge::Command> commands) {
    pumping_ = false;
    serveBatch(std::move(commands));
    if (started) started();
  };
  jobs_.run(
      [store = store_](const Stop&) {
        const AppBridge here(store, AppBridge::Launch::never);
        here.heartbeat();
        here.sweep();
        return here.takeCommands();
      },
      taken, [taken](const std::string&) { taken({}); });
}

void BridgeService::quitWhenUnseenAndIdle(bool onBus, std::function<bool()> busUp) {
  linger_ = BridgeLinger(true, onBus, now(), linger_.period());
  busUp_ = std::move(busUp);
}

void BridgeService::setInterval(std::chrono::milliseconds interval) {
  timer_.setInterval(static_cast<int>(interval.count()));
}

void BridgeService::pump() {
  // The files are written and read on a worker: while a cleanup fills the disk with its journal,
  // a rename in the data folder can wait long, and the window must not wait with it. The
  // heartbeat goes on while a batch runs (a long action must not make the tool waiting behind it
  // conclude that the application stopped responding); the inbox waits for the batch's end.
  if (pumping_) return;
  pumping_ = true;
  jobs_.run(
      [store = store_, take = !serving_](const Stop&) {
        const AppBridge here(store, AppBridge::Launch::never);
        here.heartbeat();
        return take ? here.takeCommands() : std::vector<AppBridge::Command>{};
      },
      [this](std::vector<AppBridge::Command> commands) {
        pumping_ = false;
        if (commands.empty() &&
            linger_.shouldQuit(now(), serving_ || photos_.busy(), busUp_ && busUp_()))
          QCoreApplication::quit();
        serveBatch(std::move(commands));
      },
      [this](const std::string&) { pumping_ = false; });
}

void BridgeService::serveBatch(std::vector<AppBridge::Command> commands) {
  if (commands.empty()) return;
  linger_.activity(now());
  serving_ = true;
  batch_.assign(std::make_move_iterator(commands.begin()), std::make_move_iterator(commands.end()));
  serveNextCommand();
}

void BridgeService::serveNextCommand() {
  if (batch_.empty()) {
    photos_.showLatest();
    serving_ = false;
    return;
  }
  AppBridge::Command command = std::move(batch_.front());
  batch_.pop_front();
  std::string before = photos_.status();
  photos_.setStatus(ostra::ostraL("Working on a request from your AI assistant…",
                                  "Đang làm theo yêu cầu từ trợ lý AI…"));
  // The start, the action, its reply and a fresh heartbeat on the worker; the status line here.
  struct Answer {
    bool started = true;  // false: withdrawn by its sender (or refused), so it did not run
    bool ok = true;
    std::string text;
    std::optional<std::string> unanswered;  // why the reply could not be written
  };
  jobs_.run(
      [&registry = actions_, store = store_, command = std::move(command)](const Stop& stop) {
        Answer answer;
        const AppBridge here(store, AppBridge::Launch::never);
        const AppBridge::Start start = here.startCommand(command);
        if (start.outcome != AppBridge::Start::Outcome::run) {
          answer.started = false;
          // A command withdrawn has nobody waiting; one refused has its sender told why.
          if (start.outcome == AppBridge::Start::Outcome::refused)
            answer.unanswered = here.reply({command.id, false, start.reason});
          return answer;
        }
        try {
          // The job's stop (the application quits) reaches the action.
          answer.text = registry.run(command.name, command.arguments, stop).text;
        } catch (const std::exception& e) {
          answer = {true, false, e.what(), std::nullopt};
        }
        answer.unanswered = here.reply({command.id, answer.ok, answer.text});
        here.heartbeat();
        return answer;
      },
      [this, before = std::move(before)](Answer answer) {
        linger_.activity(now());
        if (answer.unanswered) {
          photos_.setStatus(*answer.unanswered);
        } else if (!answer.started) {
          photos_.setStatus(before);
        } else {
          photos_.setStatus(answer.ok ? answer.text.substr(0, answer.text.find('\n'))
                                      : answer.text);
        }
        serveNextCommand();
      },
      [this](const std::string&) { serveNextCommand(); });
}

}  // namespace zwil
