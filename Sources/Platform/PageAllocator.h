#pragma once
// An allocator that takes whole pages from the kernel and gives them straight back when freed,
// for large lists that live a short while: freed heap memory stays in the process (see
// HeapTuning.h), so a list copied out of them would otherwise count twice in its peak.
// Thread-safe: no state.

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace platform {

template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void* p =
        ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { ::munmap(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
