#pragma once
// Objects that take part in command routing: the application, documents,
// views and frames. Each keeps a command map of handlers by command id or id
// range; OnCmdMsg looks in the map and the overrides pass the command on
// along the route (view -> document -> child frame -> main frame -> application).

#include <functional>
#include <vector>

#include "platform/ui/WinDefs.h"

namespace lyr {

class CCmdUI;

enum class CmdCode {
    Command,       // run the command handler
    UpdateUI,      // run the update handler with the item's CCmdUI
    QueryHandler,  // only answer whether a command handler exists
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Answers true when this target (or, in overrides, the rest of its route) handled it.
    virtual bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI);

    // Handlers. A later entry for the same id wins over an earlier one, so a
    // derived class maps over what its base mapped.
    void MapCommand(UINT nID, std::function<void()> handler);
    void MapCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> handler);
    void MapUpdate(UINT nID, std::function<void(CCmdUI&)> handler);
    void MapUpdateRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI&)> handler);

    // Only this target's own map, without routing.
    bool DispatchOwn(UINT nID, CmdCode code, CCmdUI* pCmdUI);

private:
    struct Entry {
        UINT nFirst;
        UINT nLast;
        bool bUpdate;
        std::function<void(UINT)> command;
        std::function<void(CCmdUI&)> update;
    };
    void Add(Entry entry);

    std::vector<Entry> m_entries;
};

}  // namespace lyr
