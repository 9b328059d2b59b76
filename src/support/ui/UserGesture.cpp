#include "support/ui/UserGesture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

// One delivery under way on the GUI thread.
struct TDelivery {
    unsigned Gesture;
    bool Work;      // a timer's or a queued call's, not the user's input
    bool ToWindow;  // to a window, which passes input on to its widgets
    bool Passed;    // passed on by the window of the delivery around it
};

std::vector<TDelivery> Deliveries;  // innermost last
unsigned LastNumber = 0;            // the last gesture or piece of work begun
unsigned LastInput = 0;             // the last gesture the user's input began
// The gestures that told a refusal and may go on: one under way, or the last
// input's, whose release or next event is still to come.
std::vector<unsigned> Told;
unsigned RefusalCount = 0;  // refusals told so far, whatever the gesture

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

unsigned NextNumber()
{
    if (++LastNumber == 0)
        LastNumber = 1;
    return LastNumber;
}

// Input that the user begins anew.
bool BeginsGesture(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Close:  // the window's close box
        return true;
    default:
        return false;
    }
}

// Input of any kind: a release, a move or the context menu that follows a
// press goes on with the press's gesture.
bool IsInput(QEvent::Type type)
{
    return BeginsGesture(type) || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
           type == QEvent::KeyRelease || type == QEvent::ContextMenu;
}

// The shortcut events come from the key that the window system delivers,
// but Qt sends them as events of its own.
bool FromOutside(const QEvent& event)
{
    return event.spontaneous() || event.type() == QEvent::ShortcutOverride || event.type() == QEvent::Shortcut;
}

TDelivery Classify(const QObject* receiver, const QEvent& event)
{
    const bool toWindow = receiver && receiver->isWindowType();
    const TDelivery* around = Deliveries.empty() ? nullptr : &Deliveries.back();
    const QEvent::Type type = event.type();
    if (around && around->ToWindow)
        return {around->Gesture, around->Work, toWindow, true};
    if (IsInput(type) && (!around || FromOutside(event))) {
        if (BeginsGesture(type))
            LastInput = NextNumber();
        return {LastInput, false, toWindow, false};
    }
    // A timer's work is a piece of its own; a queued call goes on with the
    // gesture that posted it, which is the last input in all but name.
    if (type == QEvent::Timer)
        return {NextNumber(), true, toWindow, false};
    if (type == QEvent::MetaCall)
        return {LastInput, false, toWindow, false};
    if (around)
        return {around->Gesture, around->Work, toWindow, false};
    return {LastInput, false, toWindow, false};
}

}  // namespace

TEventDelivery::TEventDelivery(const QObject* receiver, const QEvent& event)
    : m_counted(OnGuiThread())
{
    if (!m_counted)
        return;
    Deliveries.push_back(Classify(receiver, event));
}

TEventDelivery::~TEventDelivery()
{
    if (!m_counted)
        return;
    Deliveries.pop_back();
    std::erase_if(Told, [](unsigned gesture) {
        return gesture != LastInput && std::none_of(Deliveries.begin(), Deliveries.end(),
                                                    [gesture](const TDelivery& d) { return d.Gesture == gesture; });
    });
}

unsigned CurrentGesture()
{
    return Deliveries.empty() ? 0 : Deliveries.back().Gesture;
}

bool GestureToldRefusal()
{
    const unsigned gesture = CurrentGesture();
    return gesture != 0 && std::find(Told.begin(), Told.end(), gesture) != Told.end();
}

void NoteRefusalTold()
{
    ++RefusalCount;
    if (const unsigned gesture = CurrentGesture(); gesture != 0 && !GestureToldRefusal())
        Told.push_back(gesture);
}

unsigned RefusalsTold()
{
    return RefusalCount;
}

bool WorkUnderWay()
{
    return !Deliveries.empty() && Deliveries.back().Work;
}

bool HandlerUnderWay()
{
    // Deliveries that a window passed on to its widget are one handling.
    return std::count_if(Deliveries.begin(), Deliveries.end(), [](const TDelivery& d) { return !d.Passed; }) > 1;
}
