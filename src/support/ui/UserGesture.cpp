#include "support/ui/UserGesture.h"

#include <QEvent>

namespace {
int Depth = 0;
unsigned Gesture = 0;  // the last one begun

bool BeginsGesture(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}
}  // namespace

TEventDelivery::TEventDelivery(const QEvent& event)
{
    // Only input that reaches the program from outside begins one: what the
    // program delivers while it handles input belongs to that input.
    if (Depth == 0 && BeginsGesture(event.type()) && ++Gesture == 0)
        Gesture = 1;
    ++Depth;
}

TEventDelivery::~TEventDelivery()
{
    --Depth;
}

unsigned CurrentGesture()
{
    return Depth > 0 ? Gesture : 0;
}

bool HandlerUnderWay()
{
    return Depth > 1;
}
