// The user's gestures as the application delivers them: a press of a mouse
// button or a key, a turn of the wheel or a shortcut, with all the program
// does while that input is delivered and until the next input comes.
#pragma once

class QEvent;

// Counts the deliveries under way; the application object wraps each one.
class TEventDelivery {
public:
    explicit TEventDelivery(const QEvent& event);
    ~TEventDelivery();
    TEventDelivery(const TEventDelivery&) = delete;
    TEventDelivery& operator=(const TEventDelivery&) = delete;
};

// The gesture under way: 0 outside any delivery (a call that no input made,
// a test's own), else a number that changes with each new input the user
// makes. Input to a modal box is delivered inside the gesture that showed it.
unsigned CurrentGesture();

// True while the event being delivered arrives inside the handling of
// another (a modal box's or a menu's own event loop): that handler's code is
// still running, so nothing it may use is to be freed now.
bool HandlerUnderWay();
