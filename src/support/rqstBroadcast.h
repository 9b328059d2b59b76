// Hands a request to every bridge on its list, in the order they were added.
#pragma once

#include "support/RqstrBridge.h"

#include <vector>

class TRqstBroadcaster {
public:
    // A bridge is listed once; the list does not own it.
    void Add(BaseRequestorBridge* bridge);
    void Remove(BaseRequestorBridge* bridge);
    int Count() const { return static_cast<int>(m_bridges.size()); }

    // Calls HandleRequest of each listed bridge that is still listed when its
    // turn comes (a handler may remove others). An error raised by a handler
    // ends the round and comes back as EStackTrace naming the request.
    void Notify(TRequest* Request);

private:
    std::vector<BaseRequestorBridge*> m_bridges;
};
