#pragma once
// A call from a worker thread to the thread of `context` (the GUI thread), queued through Qt's
// event loop. Qt's queue lives in libQt6Core, whose locks ThreadSanitizer cannot see; under
// ThreadSanitizer the hand-over is told to it, so what the worker wrote before posting counts as
// seen by the call, as it is.

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZWIL_TELL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZWIL_TELL_TSAN 1
#endif
#endif
#ifdef ZWIL_TELL_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace zwil {

template <class Call>
void postQueued(QObject* context, Call call) {
#ifdef ZWIL_TELL_TSAN
  auto handOver = std::make_shared<char>();
  __tsan_release(handOver.get());
  QMetaObject::invokeMethod(
      context,
      [handOver, call = std::move(call)]() mutable {
        __tsan_acquire(handOver.get());
        call();
      },
      Qt::QueuedConnection);
#else
  QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
#endif
}

}  // namespace zwil
