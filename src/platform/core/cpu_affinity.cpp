/*
 * On Linux, reads the calling thread's affinity mask as a list of cores and narrows another
 * thread's mask to one core; elsewhere both functions report failure.
 */
#include "platform/core/cpu_affinity.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace lb {

#if defined(__linux__)

std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

bool PinThread(std::thread& thread, int core) {
    // CPU_SET needs an index inside the fixed-size set, and an unjoinable thread has no handle to
    // use.
    if (core < 0 || core >= CPU_SETSIZE || !thread.joinable()) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return pthread_setaffinity_np(thread.native_handle(), sizeof one, &one) == 0;
}

#else

std::vector<int> AllowedCores() { return {}; }
bool PinThread(std::thread&, int) { return false; }

#endif

}  // namespace lb
