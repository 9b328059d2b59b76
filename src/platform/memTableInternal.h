// What the files of TMemTable share: the empty-value rule and the way the
// table tells its links about a change.
#pragma once

#include "platform/memTable.h"

inline bool IsEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Inside a TMemTable member: `call`, a TMemTableLink member call, made on
// every link unless controls are disabled.
#define VRNK_TELL(call)                            \
    do {                                           \
        if (m_disableCount == 0) {                 \
            const auto links_ = m_links;           \
            for (TMemTableLink* link_ : links_)    \
                link_->call;                       \
        }                                          \
    } while (false)
