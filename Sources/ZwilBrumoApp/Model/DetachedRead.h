#pragma once
// A read of the file system on a thread of its own that nobody ever waits for, its answer brought
// to the owner's thread as a queued call.
//
// For reads that may reach a slow or hung network folder: an open or stat waiting on a server
// that is gone cannot be interrupted, so a joined worker would hold the window's close with it.
// When the owner goes, a read still running is left to end on its own and its answer is dropped.
// The read itself must touch no static state, so a thread left running at exit reads nothing
// that is gone. Created and used on the owner's thread.

#include <QObject>

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "ZwilBrumoApp/Model/QueuedCall.h"

namespace zwil {

class DetachedRead {
 public:
  explicit DetachedRead(QObject* owner) : link_(std::make_shared<Link>()) { link_->owner = owner; }
  // Once this returns no answer reaches the owner; one already posted goes with the owner.
  ~DetachedRead() {
    const std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
  }
  DetachedRead(const DetachedRead&) = delete;
  DetachedRead& operator=(const DetachedRead&) = delete;

  // Runs `read()` on a thread of its own; `arrived` gets its answer on the owner's thread, none
  // when the read threw. False when no thread could be had (nothing arrives then).
  template <class Read, class Arrived>
  bool start(Read read, Arrived arrived) {
    using Answer = std::optional<decltype(read())>;
    try {
      std::thread([link = link_, read = std::move(read), arrived = std::move(arrived)]() mutable {
        // A read that fails answers none; the thread must not end the process.
        Answer answer;
        try {
          answer = read();
        } catch (...) {
        }
        const std::lock_guard lock(link->mutex);
        if (!link->owner) return;
        postQueued(link->owner,
                   [arrived = std::move(arrived), answer = std::move(answer)]() mutable {
                     arrived(std::move(answer));
                   });
      }).detach();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

 private:
  // What a reading thread shares with its owner: the owner to answer, none once it has gone.
  struct Link {
    std::mutex mutex;
    QObject* owner = nullptr;
  };
  std::shared_ptr<Link> link_;
};

}  // namespace zwil
