/*
 * Stores sent messages in order of arrival under one mutex; Messages returns a copy, which later
 * sends or a Clear leave unchanged.
 */
#include "platform/midi/MidiOutput.h"

namespace lyr {

void RecordingOutput::Send(std::uint32_t word, std::int64_t timeUs) {
    const std::lock_guard lock(m_mutex);
    m_sent.push_back({word, timeUs});
}

std::vector<RecordingOutput::Sent> RecordingOutput::Messages() const {
    const std::lock_guard lock(m_mutex);
    return m_sent;
}

void RecordingOutput::Clear() {
    const std::lock_guard lock(m_mutex);
    m_sent.clear();
}

}  // namespace lyr
