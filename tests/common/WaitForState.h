// Waiting for a state that the program's own timers or posted work bring
// about, never for a length of time: the events run until the state holds.
#pragma once

#include <QTest>
#include <QTimer>

// How long a wait may last before it fails: far past any of the program's
// timers, so that a machine under any load gets there; a passing test never
// waits that long, only a failing one does.
inline constexpr int StateWaitMs = 120000;

template <class State>
[[nodiscard]] bool WaitForState(State state)
{
    return QTest::qWaitFor(state, StateWaitMs);
}

// A timer a test holds runs out only when the test says: its interval is a
// day, longer than any test, and the program's own starts keep it.
inline constexpr int HeldTimerMs = 24 * 60 * 60 * 1000;

inline void Hold(QTimer* timer)
{
    timer->setInterval(HeldTimerMs);
}

// A timer runs out now, as though its time had come; nothing when it is idle.
inline void RunOut(QTimer* timer)
{
    if (!timer->isActive())
        return;
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}
