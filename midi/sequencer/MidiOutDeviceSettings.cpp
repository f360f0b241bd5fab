// An output device's instrument settings: its bank entries.

#include <algorithm>

#include "midi/sequencer/InstrumentNames.h"

namespace lyr {

// One entry exists from the start because Entry falls back to the front one, which an empty list
// would not have.
CMidiOutDeviceSettings::CMidiOutDeviceSettings() : m_entries(1) {}

// The list gets its one entry before the assignment, which reads the current size.
CMidiOutDeviceSettings::CMidiOutDeviceSettings(const CMidiOutDeviceSettings& other) : m_entries(1) { *this = other; }

CMidiOutDeviceSettings& CMidiOutDeviceSettings::operator=(const CMidiOutDeviceSettings& other) {
    if (this == &other) return *this;
    m_deviceName = other.m_deviceName;
    m_deviceBytes = other.m_deviceBytes;
    if (m_entries.size() < other.m_entries.size()) m_entries.resize(other.m_entries.size());
    std::copy(other.m_entries.begin(), other.m_entries.end(), m_entries.begin());
    return *this;
}

// An index outside 0 to EntryCount() - 1 yields the first entry, so callers get a valid reference
// even for -1.
const MidiBankEntry& CMidiOutDeviceSettings::Entry(int index) const {
    return index >= 0 && index < EntryCount() ? m_entries[static_cast<std::size_t>(index)] : m_entries.front();
}

MidiBankEntry& CMidiOutDeviceSettings::Entry(int index) {
    return index >= 0 && index < EntryCount() ? m_entries[static_cast<std::size_t>(index)] : m_entries.front();
}

}  // namespace lyr
