// The user's gestures as the application delivers them: a press of a mouse
// button or a key, a turn of the wheel or a shortcut, with all the program
// does while that input is delivered and until the next input comes.
//
// Input from outside begins a gesture in whatever event loop delivers it: the
// main loop, a modal dialog's or a box's own. What the program delivers while
// it handles input (a window passing an event on to its widget, a key an item
// view hands to its editor) belongs to that input, and so does a call it
// queues. Work that a timer does is a piece of its own, not part of the
// gesture before it.
// Only the GUI thread's deliveries count.
#pragma once

class QEvent;
class QObject;

// Marks one delivery while it lasts; the application object wraps each one.
class TEventDelivery {
public:
    TEventDelivery(const QObject* receiver, const QEvent& event);
    ~TEventDelivery();
    TEventDelivery(const TEventDelivery&) = delete;
    TEventDelivery& operator=(const TEventDelivery&) = delete;

private:
    bool m_counted;  // false on another thread than the GUI's
};

// The gesture under way: 0 outside any delivery (a call that no input made,
// a test's own), else a number that changes with each new input the user
// makes and with each timer the program runs. Input to a modal
// box begins a gesture of its own; once the box is closed, the code that
// showed it goes on in its own gesture again.
unsigned CurrentGesture();

// True when the gesture under way has told the user of a refusal already;
// false outside any delivery.
bool GestureToldRefusal();
// Notes that the gesture under way told the user of a refusal.
void NoteRefusalTold();
// How many refusals were told so far: a change between two moments means
// the user was told of one in between, by whatever gesture or work.
unsigned RefusalsTold();

// True while a timer of the program is delivered, rather than the user's
// input or what it set going.
bool WorkUnderWay();

// True while the event being delivered arrives inside the handling of
// another (a modal box's or a menu's own event loop): that handler's code is
// still running, so nothing it may use is to be freed now.
bool HandlerUnderWay();
