#include "model/typ_loadHelpers.h"

#include <new>
#include <system_error>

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
thread_local bool t_helper = false;
}  // namespace

int TLoadHelpers::Start(int count, const std::function<void()>& work)
{
    int started = 0;
    for (; started < count; ++started) {
        if (StartHook() && !StartHook()())
            break;
        try {
            m_threads.reserve(m_threads.size() + 1);
            m_threads.emplace_back([work] {
                t_helper = true;
                work();
            });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    return started;
}

void TLoadHelpers::Join()
{
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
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
