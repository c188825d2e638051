// Which processor cores this process may run on, and pinning a thread to one of them.
// Where the system has no such control, there are no cores to name and pinning fails,
// and callers leave the placing of threads to the system.
#pragma once

#include <thread>
#include <vector>

namespace lb {

/// The cores this process may run on, in ascending order; empty where that cannot be read.
std::vector<int> AllowedCores();

/// Keeps `thread` on `core` from now on. False if it cannot be done (no such core, the
/// thread has ended, or the system cannot pin threads).
bool PinThread(std::thread& thread, int core);

}  // namespace lb
