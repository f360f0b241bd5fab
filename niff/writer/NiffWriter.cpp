/*
 * Builds the chunk tree and the index of pages, systems and staves in step with each other. Each
 * Open method records the new list in the index first, then hands it to the tree, and takes the
 * entry back if the tree does not accept it; the selection moves only after both have succeeded.
 * Pages come before systems and systems before staves, since each level looks up its parent in the
 * index. Bytes serialises the tree alone, so the selection has no effect on the output.
 */
#include "niff/writer/NiffWriter.h"

#include <new>

namespace lyr {

// Children are appended, so adding "setp" first puts the setup list ahead of the data list in the
// file. A list that cannot be made leaves its pointer null and the error flag set.
CNiffWriter::CNiffWriter(std::uint32_t formType) : CNiffList(formType, NiffCode("RIFX")) {
    m_setup = AddList(this, NiffCode("setp"));
    m_data = AddList(this, NiffCode("data"));
}

NiffBytes CNiffWriter::Bytes() const {
    NiffBytes out;
    // Reserves the padded size up front so that appending in Write need not regrow the buffer.
    out.reserve(PaddedSize());
    Write(out);
    return out;
}

bool CNiffWriter::TakeChild(CNiffList* parent, std::unique_ptr<CNiffChunk> chunk) {
    // A parent given by the caller wins; the selection is consulted only for null.
    CNiffList* into = parent ? parent : CurrentStaffList();
    // The slot in the parent's list is an allocation of its own.
    if (!into || !niffalloc::Allow()) return false;
    try {
        into->AddChild(std::move(chunk));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CNiffWriter::TakeTag(CNiffTaggedChunk& chunk, std::unique_ptr<CNiffTag> tag) {
    try {
        chunk.AddTag(std::move(tag));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

CNiffList* CNiffWriter::AddList(CNiffList* parent, std::uint32_t listType) {
    return Adopt(parent, NewNiffObject<CNiffList>(listType));
}

// Tests all three indices on each call because the Select methods store whatever number they are
// given. An index of -1 or past the end at any level yields null.
CNiffList* CNiffWriter::CurrentStaffList() const {
    if (m_page < 0 || m_page >= GetPageCount()) return nullptr;
    const NiffWriterPageEntry& page = m_pages[static_cast<std::size_t>(m_page)];
    if (m_system < 0 || m_system >= static_cast<int>(page.systems.size())) return nullptr;
    const NiffWriterSystemEntry& system = page.systems[static_cast<std::size_t>(m_system)];
    if (m_staff < 0 || m_staff >= static_cast<int>(system.staves.size())) return nullptr;
    return system.staves[static_cast<std::size_t>(m_staff)];
}

NiffWriterPageEntry* CNiffWriter::PageAt(int page) {
    if (page < 0) page = m_page;
    if (page < 0 || page >= GetPageCount()) return nullptr;
    return &m_pages[static_cast<std::size_t>(page)];
}

NiffWriterSystemEntry* CNiffWriter::SystemAt(int page, int system) {
    NiffWriterPageEntry* entry = PageAt(page);
    if (!entry) return nullptr;
    if (system < 0) system = m_system;
    if (system < 0 || system >= static_cast<int>(entry->systems.size())) return nullptr;
    return &entry->systems[static_cast<std::size_t>(system)];
}

CNiffList* CNiffWriter::OpenPage() {
    auto list = NewNiffObject<CNiffList>(NiffCode("page"));
    CNiffList* page = list.get();
    // m_data is tested here because a null parent would make TakeChild fall back to the current
    // staff and put the page inside it.
    if (!list || !m_data || !niffalloc::Allow()) return Failed<CNiffList>();
    try {
        m_pages.push_back(NiffWriterPageEntry{page, {}});
    } catch (const std::bad_alloc&) {
        return Failed<CNiffList>();
    }
    if (!TakeChild(m_data, std::move(list))) {
        // Without this the index would keep a pointer to a list already destroyed with the
        // unique_ptr.
        m_pages.pop_back();
        return Failed<CNiffList>();
    }
    m_page = GetPageCount() - 1;
    m_system = -1;
    m_staff = -1;
    return page;
}

CNiffList* CNiffWriter::OpenSystem(int page) {
    // Resolved before the lookup so that the real index, not -1, ends up in m_page on success.
    if (page < 0) page = m_page;
    NiffWriterPageEntry* entry = PageAt(page);
    auto list = NewNiffObject<CNiffList>(NiffCode("syst"));
    CNiffList* system = list.get();
    if (!entry || !list || !niffalloc::Allow()) return Failed<CNiffList>();
    try {
        entry->systems.push_back(NiffWriterSystemEntry{system, {}});
    } catch (const std::bad_alloc&) {
        return Failed<CNiffList>();
    }
    if (!TakeChild(entry->list, std::move(list))) {
        entry->systems.pop_back();
        return Failed<CNiffList>();
    }
    m_page = page;
    // The new system is the last one, so its index is the count less one: the third system gets 2.
    m_system = static_cast<int>(entry->systems.size()) - 1;
    m_staff = -1;
    return system;
}

CNiffList* CNiffWriter::OpenStaff(int page, int system) {
    if (page < 0) page = m_page;
    if (system < 0) system = m_system;
    NiffWriterSystemEntry* entry = SystemAt(page, system);
    auto list = NewNiffObject<CNiffList>(NiffCode("staf"));
    CNiffList* staff = list.get();
    if (!entry || !list || !niffalloc::Allow()) return Failed<CNiffList>();
    try {
        entry->staves.push_back(staff);
    } catch (const std::bad_alloc&) {
        return Failed<CNiffList>();
    }
    if (!TakeChild(entry->list, std::move(list))) {
        entry->staves.pop_back();
        return Failed<CNiffList>();
    }
    m_page = page;
    m_system = system;
    m_staff = static_cast<int>(entry->staves.size()) - 1;
    return staff;
}

int CNiffWriter::GetSystemCount(int page) const {
    if (page < 0) page = m_page;
    if (page < 0 || page >= GetPageCount()) return -1;
    return static_cast<int>(m_pages[static_cast<std::size_t>(page)].systems.size());
}

int CNiffWriter::GetStaffCount(int system, int page) const {
    if (page < 0) page = m_page;
    if (system < 0) system = m_system;
    if (page < 0 || page >= GetPageCount()) return -1;
    const auto& systems = m_pages[static_cast<std::size_t>(page)].systems;
    if (system < 0 || system >= static_cast<int>(systems.size())) return -1;
    return static_cast<int>(systems[static_cast<std::size_t>(system)].staves.size());
}

bool CNiffWriter::SelectNextSystem() {
    // Without a valid page the count is -1, and 0 >= -1 stops even a selection of -1. With two
    // systems, calls starting from -1 select 0, then 1, then answer false and leave 1 selected.
    if (m_system + 1 >= GetSystemCount()) return false;
    ++m_system;
    m_staff = -1;
    return true;
}

bool CNiffWriter::SelectNextStaff() {
    if (m_staff + 1 >= GetStaffCount()) return false;
    ++m_staff;
    return true;
}

void CNiffWriter::SelectPage(int page) {
    // Stored without a range test, which is left to the lookups. The inner selection is dropped
    // because its numbers counted within the former page.
    m_page = page;
    ClearSystemSelection();
}

void CNiffWriter::SelectSystem(int system) {
    m_system = system;
    m_staff = -1;
}

void CNiffWriter::SelectStaff(int staff) { m_staff = staff; }

void CNiffWriter::ClearSelection() {
    m_page = -1;
    ClearSystemSelection();
}

void CNiffWriter::ClearSystemSelection() {
    m_system = -1;
    m_staff = -1;
}

void CNiffWriter::ClearStaffSelection() { m_staff = -1; }

}  // namespace lyr
