// The process-wide stack of screen cursors: a long operation pushes the
// hourglass and pops it when it ends, and after the last pop the screen shows
// again the cursor it showed before the first push.
#pragma once

#include "platform/screenCursor.h"

#include <vector>

class Cursor_Manager {
public:
    Cursor_Manager() = default;
    Cursor_Manager(const Cursor_Manager&) = delete;
    Cursor_Manager& operator=(const Cursor_Manager&) = delete;

    // Remembers the screen cursor, shows `cursor`; returns the depth before.
    int PushCursor(TCursor cursor);
    // Shows the cursor remembered by the last push (the default one when the
    // stack is empty); the screen is set only when it shows another cursor.
    void PopCursor();
    int Depth() const { return static_cast<int>(m_stack.size()); }

    const TCursor DefaultCursor = crDefault;

private:
    std::vector<TCursor> m_stack;
};

// The one instance every long operation uses.
Cursor_Manager& CursorManager();

// Shows the hourglass for its lifetime.
class THourGlass {
public:
    THourGlass() { CursorManager().PushCursor(crHourGlass); }
    ~THourGlass() { CursorManager().PopCursor(); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};
