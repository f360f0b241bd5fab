#pragma once
// Pins a handle list's block for one operation when nobody has pinned it yet:
// neither the caller (CHandleList::Lock) nor an operation further out. A
// block that the operation itself allocates is unpinned at the end as well.

#include "midi/sequencer/HandleList.h"

namespace lyr {

class CHandleList::Pin {
public:
    explicit Pin(const CHandleList& list) : m_list(list), m_bOuter(list.m_pNodes == nullptr) {
        if (m_bOuter && list.m_hBlock) list.m_pNodes = list.m_hBlock.Lock();
    }
    ~Pin() {
        if (m_bOuter && m_list.m_nLockCount == 0 && m_list.m_pNodes) {
            m_list.m_hBlock.Unlock();
            m_list.m_pNodes = nullptr;
        }
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

private:
    const CHandleList& m_list;
    bool m_bOuter;
};

}  // namespace lyr
