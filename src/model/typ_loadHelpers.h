// Threads that help one step of a load. A helper that cannot start (no
// memory, no threads left) is simply missing: whoever starts helpers does
// itself whatever no helper took, so a load never waits for a thread that
// does not run.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <vector>

class TLoadHelpers {
public:
    TLoadHelpers() = default;
    ~TLoadHelpers() { Join(); }
    TLoadHelpers(const TLoadHelpers&) = delete;
    TLoadHelpers& operator=(const TLoadHelpers&) = delete;

    // Starts up to `count` more threads, each running `work`, which must
    // catch its own faults; those that cannot start are left out.
    void Start(int count, const std::function<void()>& work);
    // Waits until every started helper has returned.
    void Join();

private:
    std::vector<pthread_t> m_threads;
};

// Whether the process runs under an address-space limit (ulimit -v). Each
// helper takes an allocator arena of its own that reserves tens of MiB of
// address space, so under a limit helpers could fail a load that the loading
// thread alone finishes: such a load keeps to one thread.
bool AddressSpaceLimited();

// How many more files the process may open now: its limit of open files
// less the descriptors in use below it (none when they cannot be counted).
// Helpers that read files take no more than this leaves beside the loading
// thread's own, so that no load fails for a descriptor a helper holds.
int FreeDescriptors();

// A place in a helper's work where it allocates: calls the test hook, which
// may throw (std::bad_alloc). Nothing on the loading thread.
void LoadHelperFaultPoint();

// A load that read ahead ended without an error, with the bytes of files
// read ahead that the loading thread never took (none, when every file a
// helper read was one it met): calls the test hook.
void LoadAheadEnded(uint64_t heldBytes);

// --- fault injection for tests; the program sets no hook ------------------
// Asked before each helper starts: false makes the start fail as a full
// system would.
void SetLoadThreadStartHook(std::function<bool()> hook);
// Called at each LoadHelperFaultPoint on a helper thread.
void SetLoadHelperFaultHook(std::function<void()> hook);
// Called at each LoadAheadEnded.
void SetLoadAheadEndHook(std::function<void(uint64_t heldBytes)> hook);
