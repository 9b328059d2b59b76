// The screen-wide cursor: while it is not the default it overrides the cursor
// of every control (the hourglass of a long operation). One replaceable
// service, so that tests can watch it without a display.
#pragma once

#include "platform/replaceable.h"

// Cursor identifiers as the program names them.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;

class IScreenCursor {
public:
    virtual ~IScreenCursor() = default;
    virtual TCursor Cursor() const = 0;
    virtual void SetCursor(TCursor cursor) = 0;
};

// The service in force: the application's override cursor unless a
// ScreenCursorOverride is alive.
template <>
IScreenCursor& TReplaceable<IScreenCursor>::Real();
inline IScreenCursor& ScreenCursor()
{
    return TReplaceable<IScreenCursor>::Current();
}
using ScreenCursorOverride = TReplaceable<IScreenCursor>::Override;
