// BrumoModel: the application's side of the bridge. The pump runs once at start, on every
// command signal of the session bus (connected by the application) and every 2 s; it serves the
// inbox one command at a time, in the order sent, and answers each exactly once.
#include <QTimer>

#include <exception>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

namespace zwil {

void BrumoModel::startBridge() {
  bridgeTimer_ = new QTimer(this);
  bridgeTimer_->setInterval(2000);
  connect(bridgeTimer_, &QTimer::timeout, this, &BrumoModel::pumpBridge);
  bridgeTimer_->start();
  // The first pump is part of the start: waiting commands are taken before the window shows.
  const AppBridge here(store_, true);
  here.heartbeat();
  serveBatch(here.takeCommands());
}

void BrumoModel::setBridgeInterval(std::chrono::milliseconds interval) {
  bridgeTimer_->setInterval(static_cast<int>(interval.count()));
}

void BrumoModel::pumpBridge() {
  // The files are written and read on a worker: while a cleanup fills the disk with its journal,
  // a rename in the data folder can wait long, and the window must not wait with it. The
  // heartbeat goes on while a batch runs (a long action must not make the tool waiting behind it
  // conclude that the application stopped responding); the inbox waits for the batch's end.
  if (pumping_) return;
  pumping_ = true;
  jobs_.run(
      [store = store_, take = !bridgeBusy_](const CancelFlag&) {
        const AppBridge here(store, true);
        here.heartbeat();
        return take ? here.takeCommands() : std::vector<AppBridge::Command>{};
      },
      [this](std::vector<AppBridge::Command> commands) {
        pumping_ = false;
        serveBatch(std::move(commands));
      },
      [this](const std::string&) { pumping_ = false; });
}

void BrumoModel::serveBatch(std::vector<AppBridge::Command> commands) {
  if (commands.empty()) return;
  bridgeBusy_ = true;
  batch_.assign(std::make_move_iterator(commands.begin()), std::make_move_iterator(commands.end()));
  serveNextCommand();
}

void BrumoModel::serveNextCommand() {
  if (batch_.empty()) {
    setPhotoScan(store_.loadPhotos("latest"));
    bridgeBusy_ = false;
    return;
  }
  AppBridge::Command command = std::move(batch_.front());
  batch_.pop_front();
  setPhotoStatus(ostra::ostraL("Working on a request from your AI assistant…", "Đang làm theo yêu cầu từ trợ lý AI…"));
  // The action, its reply and a fresh heartbeat on the worker; the status line here.
  struct Answer {
    bool ok = true;
    std::string text;
  };
  jobs_.run(
      [&registry = actions_, store = store_, command = std::move(command)](const CancelFlag&) {
        Answer answer;
        try {
          answer.text = registry.run(command.name, command.arguments).text;
        } catch (const std::exception& e) {
          answer = {false, e.what()};
        }
        const AppBridge here(store, true);
        here.reply({command.id, answer.ok, answer.text});
        here.heartbeat();
        return answer;
      },
      [this](Answer answer) {
        setPhotoStatus(answer.ok ? answer.text.substr(0, answer.text.find('\n')) : answer.text);
        serveNextCommand();
      },
      [this](const std::string&) { serveNextCommand(); });
}

}  // namespace zwil
