/*
 * Descends through the child tables of the score data block, its parts, pages and systems, and
 * hands each staff block with its four indexes to a callback, keeping its position in a local
 * object.
 */
#include "store/blocks/StaffWalk.h"

#include "store/cursor/CursorRow.h"

namespace lyr {

using namespace layout;

void ForEachStaff(ScoreData data, const std::function<bool(const StaffPlace&, MemBlock)>& visit) {
    ChildTable parts = ChildrenOfBlock(data.Bytes(), kLevelPart);
    StaffPlace place;
    for (place.part = 0; place.part < parts.Count(); ++place.part) {
        ChildTable pages = ChildrenOfBlock(parts.Child(place.part).Bytes(), kLevelPage);
        for (place.page = 0; place.page < pages.Count(); ++place.page) {
            ChildTable systems = ChildrenOfBlock(pages.Child(place.page).Bytes(), kLevelSystem);
            for (place.system = 0; place.system < systems.Count(); ++place.system) {
                ChildTable staves = ChildrenOfBlock(systems.Child(place.system).Bytes(), kLevelStaff);
                for (place.staff = 0; place.staff < staves.Count(); ++place.staff) {
                    // Leaves all four loops at once. The same place object is reused for the next
                    // staff, so a visitor that wants to keep it must copy it.
                    if (!visit(place, staves.Child(place.staff))) return;
                }
            }
        }
    }
}

}  // namespace lyr
