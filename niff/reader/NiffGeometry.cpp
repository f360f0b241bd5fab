// The page, system and staff tables of an opened file and their geometry:
// rectangles from the staff headers' tags, or, when one header lacks them,
// from a layout pass over the staves' time-slices.
#include <algorithm>
#include <array>
#include <cmath>

#include "niff/reader/NiffReader.h"

namespace lyr {

namespace {

// Turns the page, system and staff lists of the data section into three flat tables linked by
// indices, then gives their entries sizes and rectangles. BuildTables runs first. ComputeGeometry
// then takes the staff rectangles from header tags, or has LayOutStaves derive them for the whole
// file, and joins them into system rectangles. FixPageSizes comes last, since it compares those
// system rectangles with the page sizes. The steps share the member tables, and a negative result
// code from one of them ends the opening.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Half up: add one half and take the floor.
std::int64_t RoundHalfUp(std::int64_t numerator, std::int64_t denominator) {
    // Halves go up on both sides of zero: 81 / 2 gives 41 and -5 / 2 gives -2.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(numerator) / static_cast<double>(denominator) + 0.5));
}

std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    // Integer division cuts toward zero, so with a remainder and unlike signs the quotient is one
    // too high: -7 / 2 gives -3, which becomes -4.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

}  // namespace

int CNiffReader::BuildTables() {
    const NiffChunk setup = NiffChunkAt(m_image, 12, m_image.size());
    const NiffChunk data = NextChunk(setup);
    // A child walk ends the same way at a list's end and at bytes that hold no chunk, so a list is
    // tested for wholeness before its entries are trusted to be complete.
    if (!data.IsListOf(NiffId("data")) || !ListIsWhole(data)) return kNiffBadData;
    for (NiffChunk page = NextChild(data); page; page = NextChild(data, page)) {
        if (!page.IsListOf(NiffId("page"))) continue;
        if (!ListIsWhole(page)) return kNiffBadData;
        NiffPageEntry pageEntry;
        pageEntry.firstSystem = static_cast<int>(m_systems.size());
        pageEntry.list = page;
        for (NiffChunk system = NextChild(page); system; system = NextChild(page, system)) {
            if (!system.IsListOf(NiffId("syst"))) continue;
            if (!ListIsWhole(system)) return kNiffBadData;
            NiffSystemEntry systemEntry;
            // The page is pushed after its systems, so the present table size is the index it will
            // get. Staves find their system's index the same way.
            systemEntry.page = static_cast<int>(m_pages.size());
            systemEntry.firstStaff = static_cast<int>(m_staves.size());
            systemEntry.list = system;
            for (NiffChunk staff = NextChild(system); staff; staff = NextChild(system, staff)) {
                if (!staff.IsListOf(NiffId("staf"))) continue;
                if (!ListIsWhole(staff)) return kNiffBadData;
                NiffStaffEntry staffEntry;
                staffEntry.system = static_cast<int>(m_systems.size());
                staffEntry.list = staff;
                const NiffChunk header = NextChild(staff);
                // Asking for one data byte makes data[0] readable; without the tag the entry keeps
                // its default.
                if (const NiffTag lines = FindTag(header, nifftag::kStaffLines, 1)) staffEntry.lines = lines.data[0];
                staffEntry.partId = FindTag(header, nifftag::kPartId, 2).I16(0).value_or(-1);
                staffEntry.id = FindTag(header, nifftag::kId, 2).I16(0).value_or(-1);
                m_staves.push_back(staffEntry);
                ++systemEntry.staves;
            }
            m_systems.push_back(systemEntry);
            ++pageEntry.systems;
        }
        m_pages.push_back(pageEntry);
    }
    if (m_pages.empty() || m_systems.empty() || m_staves.empty()) return kNiffNoMemory;
    return 0;
}

int CNiffReader::ComputeGeometry() {
    for (NiffPageEntry& page : m_pages) {
        const NiffChunk header = NextChild(page.list);
        if (header.id != NiffId("pghd")) return kNiffBadData;
        const NiffTag width = FindTag(header, nifftag::kWidth, 2);
        const NiffTag height = FindTag(header, nifftag::kHeight, 2);
        if (!width || !height) return kNiffNoGraphics;
        page.width = width.I16(0).value_or(0);
        page.height = height.I16(0).value_or(0);
    }
    // The headers are checked ahead of the tag loop, because that loop stops at the first staff
    // lacking a tag and would leave later headers unseen.
    for (const NiffStaffEntry& staff : m_staves) {
        if (NextChild(staff.list).id != NiffId("sthd")) return kNiffBadData;
    }
    bool tagged = true;
    for (NiffStaffEntry& staff : m_staves) {
        const NiffChunk header = NextChild(staff.list);
        const NiffTag placement = FindTag(header, nifftag::kAbsPlacement, 4);
        const NiffTag width = FindTag(header, nifftag::kWidth, 2);
        const NiffTag height = FindTag(header, nifftag::kHeight, 2);
        // One incomplete header sends the whole file to the layout pass, which overwrites the
        // rectangles already set here, so tagged and laid-out staves do not mix.
        if (!placement || !width || !height) {
            tagged = false;
            break;
        }
        const std::int32_t x = placement.I16(0).value_or(0);
        const std::int32_t y = placement.I16(2).value_or(0);
        // Right and bottom are the last covered positions: x = 100 with width 50 gives right =
        // 149.
        staff.rect = {x, y, x + width.I16(0).value_or(0) - 1, y + height.I16(0).value_or(0) - 1};
    }
    if (!tagged) {
        const int laidOut = LayOutStaves();
        if (laidOut < 0) return laidOut;
    }
    for (NiffSystemEntry& system : m_systems) {
        // A system without staves keeps its zero rectangle.
        if (system.staves <= 0) continue;
        const auto first = m_staves.begin() + system.firstStaff;
        const auto last = first + (system.staves - 1);
        // Top and bottom come from the first and last staff in file order, while left and right
        // are the extremes over the system's staves.
        system.rect.top = first->rect.top;
        system.rect.bottom = last->rect.bottom;
        system.rect.left = INT32_MAX;
        system.rect.right = INT32_MIN;
        for (auto staff = first; staff <= last; ++staff) {
            system.rect.left = std::min(system.rect.left, staff->rect.left);
            system.rect.right = std::max(system.rect.right, staff->rect.right);
        }
    }
    // Has to follow the loop above, since staves that end short are extended to their system's
    // finished right edge.
    if (m_creatorFixUp) {
        for (NiffStaffEntry& staff : m_staves) staff.rect.right = m_systems[static_cast<std::size_t>(staff.system)].rect.right;
    }
    return 0;
}

int CNiffReader::LayOutStaves() {
    struct Measured {
        std::int64_t width = 0, height = 0;
    };
    for (const NiffPageEntry& page : m_pages) {
        // Tested before the last system is looked up, whose index would otherwise fall before the
        // page's first one.
        if (page.systems <= 0) return kNiffBadData;
        const NiffSystemEntry& firstSystem = m_systems[static_cast<std::size_t>(page.firstSystem)];
        const NiffSystemEntry& lastSystem = m_systems[static_cast<std::size_t>(page.firstSystem + page.systems - 1)];
        const int first = firstSystem.firstStaff;
        // A page's staves are contiguous in the table: first = 4 and a last system starting at 7
        // with 2 staves give 7 + 2 - 4 = 5.
        const int staves = lastSystem.firstStaff + lastSystem.staves - first;
        std::vector<Measured> sizes(static_cast<std::size_t>(std::max(staves, 0)));
        for (int i = 0; i < staves; ++i) {
            const NiffChunk list = m_staves[static_cast<std::size_t>(first + i)].list;
            if (!NextChild(list)) return kNiffBadData;
            // A measure tagged with an ending counts on that ending's path only.
            std::array<std::int64_t, 256> paths{};
            std::int64_t heights = 0;
            int count = 0;
            for (NiffChunk chunk = NextChild(list); chunk; chunk = NextChild(list, chunk)) {
                const int type = NiffChunkTypeOf(chunk.id);
                if (type == niffchunk::kTimeSlice) {
                    // A time-slice needs a placement even when its first byte is not 1 and it adds
                    // nothing to the sizes.
                    const NiffTag placement = FindTag(chunk, nifftag::kAbsPlacement, 4);
                    if (!placement) return kNiffNoGraphics;
                    if (chunk.U8(0).value_or(0) != 1) continue;
                    const std::int64_t x = placement.I16(0).value_or(0);
                    // An untagged slice lengthens all 256 paths, a tagged one a single path. With
                    // 100 and 120 untagged, 80 on ending 1 and 60 on ending 2, those paths reach
                    // 300 and 280, and the staff is 300 wide.
                    if (const NiffTag ending = FindTag(chunk, nifftag::kAltEnding, 1)) {
                        paths[ending.data[0]] += x;
                    } else {
                        for (std::int64_t& path : paths) path += x;
                    }
                    heights += placement.I16(2).value_or(0);
                    ++count;
                } else if (type == niffchunk::kStem) {
                    if (!FindTag(chunk, nifftag::kHeight) || !FindTag(chunk, nifftag::kLogicalPlacement)) {
                        return kNiffNoGraphics;
                    }
                }
            }
            // Also keeps the average height below from dividing by zero.
            if (count == 0) return kNiffBadData;
            sizes[static_cast<std::size_t>(i)] = {*std::max_element(paths.begin(), paths.end()), RoundHalfUp(heights, count)};
        }
        std::int64_t widest = 0, heightSum = 0;
        for (const Measured& size : sizes) {
            widest = std::max(widest, size.width);
            heightSum += size.height;
        }
        if (staves <= 0 || widest > page.width || heightSum > page.height) return kNiffBadData;
        const std::int64_t margin = FloorDivide(page.width - widest, 2);
        const std::int64_t room = page.height - 2 * margin - heightSum;
        // Staves within a system are one gap apart, systems two. Two systems of two staves need 1
        // + 2 + 1 gaps, which is 4 + 2 - 2.
        const std::int64_t gaps = staves + page.systems - 2;
        if (gaps <= 0) return kNiffBadData;
        const std::int64_t gap = RoundHalfUp(room, gaps);
        if (gap <= 0) return kNiffBadData;
        // Example: a 1000 x 1400 page with a widest staff of 800 and four staves of height 50 in
        // two systems has margin 100, room 1000 and gap 250. The tops are 100, 400, 950 and 1250,
        // and the last staff ends at 1300, one margin above the page's end.
        std::int64_t y = margin;
        for (int s = 0; s < page.systems; ++s) {
            const NiffSystemEntry& system = m_systems[static_cast<std::size_t>(page.firstSystem + s)];
            for (int k = 0; k < system.staves; ++k) {
                const Measured& size = sizes[static_cast<std::size_t>(system.firstStaff + k - first)];
                NiffStaffEntry& staff = m_staves[static_cast<std::size_t>(system.firstStaff + k)];
                // Staves share the right edge page.width - margin, so a narrower one starts
                // further right: 1000 - 700 - 100 = 200.
                const std::int64_t left = page.width - size.width - margin;
                staff.rect = {Clamp32(left), Clamp32(y), Clamp32(left + size.width), Clamp32(y + size.height)};
                y += size.height + gap;
            }
            y += gap;
        }
    }
    return 0;
}

void CNiffReader::FixPageSizes() {
    for (NiffPageEntry& page : m_pages) {
        if (page.systems <= 0) continue;
        NiffRect all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int s = 0; s < page.systems; ++s) {
            const NiffRect& rect = m_systems[static_cast<std::size_t>(page.firstSystem + s)].rect;
            all = {std::min(all.left, rect.left), std::min(all.top, rect.top), std::max(all.right, rect.right),
                   std::max(all.bottom, rect.bottom)};
        }
        // With a width of 1000 a right edge of 998 passes and 999 does not. Left and top are not
        // tested.
        const bool inside = all.right >= 0 && all.bottom >= 0 && std::int64_t{all.right} < std::int64_t{page.width} - 1 &&
                            std::int64_t{all.bottom} < std::int64_t{page.height} - 1;
        if (inside) continue;
        if (page.width == page.height) {
            // A square page is taken as cut short: it grows below its last staff.
            const NiffSystemEntry& last = m_systems[static_cast<std::size_t>(page.firstSystem + page.systems - 1)];
            std::int64_t staffHeight = 0;
            if (last.staves > 0) {
                const NiffRect& staff = m_staves[static_cast<std::size_t>(last.firstStaff + last.staves - 1)].rect;
                staffHeight = std::int64_t{staff.bottom} - staff.top;
            }
            // With the lowest system bottom at 1200 and a last staff 40 high, the height becomes
            // 1200 + 80 + 1 = 1281; the width stays.
            page.height = Clamp32(std::int64_t{all.bottom} + 2 * staffHeight + 1);
        } else {
            // Any other page is turned on its side, and the result is not tested again.
            std::swap(page.width, page.height);
        }
    }
}

}  // namespace lyr
