/*
 * PushCursor saves what the screen shows before showing the new cursor; PopCursor brings back the
 * last saved one, or DefaultCursor once the stack is empty.
 */
#include "support/Cursrmn.h"

int Cursor_Manager::PushCursor(TCursor cursor)
{
    const int depth = Depth();
    m_stack.push_back(ScreenCursor().Cursor());
    ScreenCursor().SetCursor(cursor);
    return depth;
}

void Cursor_Manager::PopCursor()
{
    TCursor c = DefaultCursor;
    if (!m_stack.empty()) {
        c = m_stack.back();
        m_stack.pop_back();
    }
    if (ScreenCursor().Cursor() != c)
        ScreenCursor().SetCursor(c);
}

Cursor_Manager& CursorManager()
{
    static Cursor_Manager manager;
    return manager;
}
