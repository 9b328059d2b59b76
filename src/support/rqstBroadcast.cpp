/*
 * Keeps a list of bridges that it does not own, with no repeats, and hands each request to them in
 * the order they were added. Add skips null and bridges already listed, and Remove drops any
 * match.
 */
#include "support/rqstBroadcast.h"

#include "support/Errlog.h"

#include <algorithm>
#include <exception>

void TRqstBroadcaster::Add(BaseRequestorBridge* bridge)
{
    if (bridge && std::find(m_bridges.begin(), m_bridges.end(), bridge) == m_bridges.end())
        m_bridges.push_back(bridge);
}

void TRqstBroadcaster::Remove(BaseRequestorBridge* bridge)
{
    m_bridges.erase(std::remove(m_bridges.begin(), m_bridges.end(), bridge), m_bridges.end());
}

void TRqstBroadcaster::Notify(TRequest* Request)
{
    if (m_bridges.empty())
        return;
    // The round walks a copy, so a handler that adds or removes bridges cannot invalidate the
    // loop. A bridge added during the round is not called until the next request.
    const std::vector<BaseRequestorBridge*> round = m_bridges;
    try {
        for (BaseRequestorBridge* bridge : round)
            if (std::find(m_bridges.begin(), m_bridges.end(), bridge) != m_bridges.end())
                bridge->HandleRequest(Request);
    } catch (const std::exception& e) {
        throw EStackTrace(e, "TRqstBroadcaster.Notify : " + (Request ? Request->Name : std::string()));
    }
}
