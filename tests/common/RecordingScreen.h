// A screen cursor without a display: it shows what it was last asked to and
// remembers every cursor it was asked to show.
#pragma once

#include "platform/screenCursor.h"

#include <vector>

class RecordingScreen : public IScreenCursor {
public:
    TCursor Cursor() const override { return m_cursor; }
    void SetCursor(TCursor cursor) override
    {
        m_cursor = cursor;
        Sets.push_back(cursor);
    }
    std::vector<TCursor> Sets;

private:
    TCursor m_cursor = crDefault;
};
