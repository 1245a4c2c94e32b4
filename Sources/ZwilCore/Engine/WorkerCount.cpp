/*
 * Counts the CPUs in the affinity mask and clamps that count to a pool size.
 */
#include "ZwilCore/Engine/WorkerCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zwil {

unsigned usableCpus() {
  unsigned cpus = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
  // Used when the mask can't be read; it may return 0 too, hence the floor below.
  if (cpus == 0) cpus = std::thread::hardware_concurrency();
  return std::max(cpus, 1u);
}

unsigned workerCount() { return std::clamp(usableCpus(), 2u, 8u); }

}  // namespace zwil
