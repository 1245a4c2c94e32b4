// BrumoModel: the application's side of the bridge. The pump runs once at start, on every
// command signal of the session bus (connected by the application) and every 2 s; it serves the
// inbox one command at a time, in the order sent, and answers each exactly once.
#include <QTimer>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

namespace zwil {

void BrumoModel::startBridge() {
  bridgeTimer_ = new QTimer(this);
  bridgeTimer_->setInterval(2000);
  connect(bridgeTimer_, &QTimer::timeout, this, &BrumoModel::pumpBridge);
  bridgeTimer_->start();
  pumpBridge();
}

void BrumoModel::setBridgeInterval(std::chrono::milliseconds interval) {
  bridgeTimer_->setInterval(static_cast<int>(interval.count()));
}

void BrumoModel::pumpBridge() {
  // The heartbeat goes on while a batch runs: a long action must not make the tool waiting
  // behind it conclude that the application stopped responding.
  const AppBridge here(store_, true);
  here.heartbeat();
  if (bridgeBusy_) return;
  std::vector<AppBridge::Command> commands = here.takeCommands();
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
  runAction(command.name, std::move(command.arguments),
            [this, id = command.id](bool ok, const std::string& text) {
              const AppBridge here(store_, true);
              here.reply({id, ok, text});
              here.heartbeat();
              setPhotoStatus(ok ? text.substr(0, text.find('\n')) : text);
              serveNextCommand();
            });
}

}  // namespace zwil
