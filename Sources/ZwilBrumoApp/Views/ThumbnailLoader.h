#pragma once
// Small pictures for file lines, made off the GUI thread: the desktop's thumbnail cache when it
// holds a valid one, else a thumbnail decoded through the image module. A pool of worker threads
// takes the newest request first (the lines the user looks at now); a request whose line is gone
// before its turn is never worked on. Lives on the GUI thread, where answers arrive.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QObject>
#include <QThreadPool>

namespace zwil {

// One outstanding request: cancel() drops it if it has not started and keeps its answer from
// being delivered.
class ThumbnailTicket {
 public:
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_ = false;
};

class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  explicit ThumbnailLoader(QObject* parent = nullptr);
  // Waits for the pictures being made.
  ~ThumbnailLoader() override;

  // Asks for the picture of `path`; `done` runs on the GUI thread with it, unless the ticket
  // was cancelled first. Nothing comes back when no picture can be made (a file that vanished,
  // one that is not an image).
  std::shared_ptr<ThumbnailTicket> request(const std::string& path,
                                           std::function<void(const QImage&)> done);

  // Waits until every request has been worked on (tests, benchmarks).
  void waitForDone() { pool_.waitForDone(); }

  // The longer side of a made picture: 36-point pictures at twice the pixel density.
  static constexpr int kPixels = 144;

 private:
  QThreadPool pool_;
  int order_ = 0;
};

}  // namespace zwil
