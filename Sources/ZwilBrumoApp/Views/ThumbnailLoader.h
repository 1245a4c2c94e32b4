#pragma once
// Where file lines get their small pictures: made off the GUI thread by the desktop layer (the
// desktop's thumbnail cache, else the image module), the answer delivered on the GUI thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QImage>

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

class ThumbnailLoader {
 public:
  virtual ~ThumbnailLoader() = default;

  // Asks for the picture of `path`; `done` runs on the GUI thread with it, unless the ticket
  // was cancelled first. Nothing comes back when no picture can be made (a file that vanished,
  // one that is not an image).
  virtual std::shared_ptr<ThumbnailTicket> request(const std::string& path,
                                                   std::function<void(const QImage&)> done) = 0;

  // The longer side of a made picture: 36-point pictures at twice the pixel density.
  static constexpr int kPixels = 144;
};

}  // namespace zwil
