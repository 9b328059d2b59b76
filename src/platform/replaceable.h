// "The current X": a service the program reaches through one accessor and has
// one real implementation of, which a test may replace for a scope.
#pragma once

#include <atomic>

template <class Service>
class TReplaceable {
public:
    // The service in force: the real one unless an Override is alive.
    static Service& Current()
    {
        Service* replacement = Slot().load();
        return replacement ? *replacement : Real();
    }

    // Puts `service` in force for its own lifetime, then restores the one before.
    class Override {
    public:
        explicit Override(Service& service) : m_saved(Slot().exchange(&service)) {}
        ~Override() { Slot().store(m_saved); }
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Service* m_saved;
    };

    // The program's own implementation; defined beside it, declared in the
    // service's header. A test puts it back in force with an Override.
    static Service& Real();

private:
    static std::atomic<Service*>& Slot()
    {
        static std::atomic<Service*> slot{nullptr};
        return slot;
    }
};
