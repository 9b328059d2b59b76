#include "model/typ_loadHelpers.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

namespace {
std::function<bool()>& StartHook()
{
    static std::function<bool()> hook;
    return hook;
}
std::function<void()>& FaultHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void(uint64_t)>& AheadEndHook()
{
    static std::function<void(uint64_t)> hook;
    return hook;
}
thread_local bool t_helper = false;

// A helper's stack: its work (splitting one file, looking up one section's
// parents) nests only a few calls deep, far below a thread's 8 MiB. Small
// stacks also stay in the C library's cache of stacks from one load to the
// next, so a helper starts without mapping memory.
constexpr size_t HelperStack = 1u << 20;

void* RunHelper(void* arg)
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
    t_helper = true;
    (*work)();
    return nullptr;
}
}  // namespace

void TLoadHelpers::Start(int count, const std::function<void()>& work)
{
    pthread_attr_t attr;
    if (count <= 0 || ::pthread_attr_init(&attr) != 0)
        return;
    ::pthread_attr_setstacksize(&attr, HelperStack);
    for (int started = 0; started < count; ++started) {
        if (StartHook() && !StartHook()())
            break;
        try {
            m_threads.reserve(m_threads.size() + 1);
            auto copy = std::make_unique<std::function<void()>>(work);
            pthread_t id;
            if (::pthread_create(&id, &attr, RunHelper, copy.get()) != 0)
                break;
            copy.release();  // the thread owns it now
            m_threads.push_back(id);
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    ::pthread_attr_destroy(&attr);
}

void TLoadHelpers::Join()
{
    for (pthread_t id : m_threads)
        ::pthread_join(id, nullptr);
    m_threads.clear();
}

int FreeDescriptors()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    // A new descriptor takes the lowest free number, and only numbers below
    // the limit are given out.
    const rlim_t cap = std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max());
    DIR* d = ::opendir("/proc/self/fd");
    if (!d)
        return 0;
    const int own = ::dirfd(d);
    rlim_t used = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec == std::errc() && fd != own &&
            static_cast<rlim_t>(fd) < cap)
            ++used;
    }
    ::closedir(d);
    return static_cast<int>(cap - std::min(used, cap));
}

bool AddressSpaceLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

void LoadHelperFaultPoint()
{
    if (t_helper && FaultHook())
        FaultHook()();
}

void SetLoadThreadStartHook(std::function<bool()> hook)
{
    StartHook() = std::move(hook);
}

void SetLoadHelperFaultHook(std::function<void()> hook)
{
    FaultHook() = std::move(hook);
}

void LoadAheadEnded(uint64_t heldBytes)
{
    if (AheadEndHook())
        AheadEndHook()(heldBytes);
}

void SetLoadAheadEndHook(std::function<void(uint64_t heldBytes)> hook)
{
    AheadEndHook() = std::move(hook);
}
