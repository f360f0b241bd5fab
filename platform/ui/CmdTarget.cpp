/*
 * Keeps a target's command and update handlers in one list and runs the one that fits a message.
 * The Map functions add entries for an inclusive id range, and DispatchOwn searches from the
 * newest back, so later mappings win. The base OnCmdMsg looks no further than this list.
 */
#include "platform/ui/CmdTarget.h"

#include <algorithm>

#include "platform/ui/CmdUI.h"

namespace lyr {

bool CCmdTarget::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) { return DispatchOwn(nID, code, pCmdUI); }

void CCmdTarget::MapCommand(UINT nID, std::function<void()> handler) {
    Add({nID, nID, false, [h = std::move(handler)](UINT) { h(); }, {}});
}

void CCmdTarget::MapCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> handler) {
    Add({nFirst, nLast, false, std::move(handler), {}});
}

void CCmdTarget::MapUpdate(UINT nID, std::function<void(CCmdUI&)> handler) {
    Add({nID, nID, true, {}, std::move(handler)});
}

void CCmdTarget::MapUpdateRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI&)> handler) {
    Add({nFirst, nLast, true, {}, std::move(handler)});
}

void CCmdTarget::Add(Entry entry) {
    // A single id mapped again replaces the earlier handler of the same kind.
    if (entry.nFirst == entry.nLast) {
        // Ranges that cover the id stay: with 10 to 20 mapped and then 15 alone, 15 reaches the
        // new handler and the others still reach the range's.
        std::erase_if(m_entries, [&](const Entry& e) {
            return e.nFirst == entry.nFirst && e.nLast == entry.nLast && e.bUpdate == entry.bUpdate;
        });
    }
    m_entries.push_back(std::move(entry));
}

bool CCmdTarget::DispatchOwn(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    // QueryHandler therefore searches the command entries, and a match answers true without
    // running anything.
    const bool bUpdate = code == CmdCode::UpdateUI;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->bUpdate != bUpdate || nID < it->nFirst || nID > it->nLast) continue;
        switch (code) {
            case CmdCode::Command: {
                // Copy: the handler may map or unmap commands of this target.
                auto handler = it->command;
                handler(nID);
                return true;
            }
            case CmdCode::UpdateUI: {
                if (pCmdUI == nullptr) return true;
                // Copied for the same reason as the command handler: a change to the list could
                // destroy the function while it runs.
                auto handler = it->update;
                handler(*pCmdUI);
                return true;
            }
            case CmdCode::QueryHandler: return true;
        }
    }
    return false;
}

}  // namespace lyr
