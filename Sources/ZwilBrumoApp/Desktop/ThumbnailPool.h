#pragma once
// Small pictures for file lines, made off the GUI thread: the desktop's thumbnail cache when it
// holds a valid one, else a thumbnail decoded through the image module. A pool of worker threads
// takes the newest request first (the lines the user looks at now); a request whose line is gone
// before its turn is never worked on. Lives on the GUI thread, where answers arrive.

#include <QObject>
#include <QThreadPool>

#include "ZwilBrumoApp/Views/ThumbnailLoader.h"

namespace zwil {

class ThumbnailPool : public QObject, public ThumbnailLoader {
  Q_OBJECT

 public:
  explicit ThumbnailPool(QObject* parent = nullptr);
  // Waits for the pictures being made.
  ~ThumbnailPool() override;

  std::shared_ptr<ThumbnailTicket> request(const std::string& path,
                                           std::function<void(const QImage&)> done) override;

  // Waits until every request has been worked on (tests, benchmarks).
  void waitForDone() { pool_.waitForDone(); }

 private:
  QThreadPool pool_;
  int order_ = 0;
};

}  // namespace zwil
