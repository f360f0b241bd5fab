#pragma once
// An event class for the tests: what the event classes of notes, controllers
// and meta events do that the event base and the track rely on, each switched
// on by a field (counting its channel, replacing events of the same setting,
// being the End of Track, a score anchor or a meta event with text).

#include <new>
#include <string>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr::test {

class TestEvent : public CMidiEvent {
public:
    explicit TestEvent(int id = 0, std::int32_t time = 0, std::uint8_t kind = 0xB0) : CMidiEvent(kind), m_nId(id) {
        m_nOffset = time;
    }
    TestEvent(const TestEvent&) = default;

    int m_nId = 0;
    std::uint8_t m_byChannel = kNoChannel;
    bool m_bCountsChannel = false;  // counts its channel in the track (as note-ons do)
    int m_nSetting = 0;             // events with the same non-zero setting replace each other
    int m_nValue = 0;
    bool m_bEndOfTrack = false;
    bool m_bAnchor = false;
    std::int32_t m_nKey = -1;  // an anchor's score key
    int m_nMetaType = -1;
    mutable std::string m_data;

    std::uint8_t GetChannel() const override { return m_byChannel; }
    void AddChannelUse(CMidiTrack& track) override {
        if (m_bCountsChannel) track.AddChannelUse(m_byChannel, false);
    }
    void RemoveChannelUse(CMidiTrack& track) override {
        if (m_bCountsChannel) track.ReleaseChannelUse(m_byChannel, false);
    }
    bool SetsSameAs(const CMidiEvent& other) const override {
        const auto* event = dynamic_cast<const TestEvent*>(&other);
        return event && m_nSetting != 0 && event->m_nSetting == m_nSetting;
    }
    bool IsEndOfTrack() const override { return m_bEndOfTrack; }
    bool IsEndOfTrackMeta() const override { return m_bEndOfTrack; }
    bool IsAnchor() const override { return m_bAnchor; }
    std::int32_t GetScoreKey() const override { return m_bAnchor ? m_nKey : CMidiEvent::GetScoreKey(); }
    bool IsMetaType(int type) const override { return m_nMetaType >= 0 && m_nMetaType == type; }
    bool AllocData(std::uint32_t length) override {
        m_data.assign(length, '\0');
        return true;
    }
    std::uint32_t GetDataLength() const override { return static_cast<std::uint32_t>(m_data.size()); }
    std::uint8_t* GetDataPointer() const override {
        return m_data.empty() ? nullptr : reinterpret_cast<std::uint8_t*>(m_data.data());
    }

protected:
    CMidiObject* NewCopy() const override { return new (std::nothrow) TestEvent(*this); }
    void CopyFieldsFrom(const CMidiObject& source) override {
        CMidiEvent::CopyFieldsFrom(source);
        const auto* event = dynamic_cast<const TestEvent*>(&source);
        if (!event) return;
        m_nId = event->m_nId;
        m_byChannel = event->m_byChannel;
        m_bCountsChannel = event->m_bCountsChannel;
        m_nSetting = event->m_nSetting;
        m_nValue = event->m_nValue;
        m_bEndOfTrack = event->m_bEndOfTrack;
        m_bAnchor = event->m_bAnchor;
        m_nKey = event->m_nKey;
        m_nMetaType = event->m_nMetaType;
    }
};

inline TestEvent EndOfTrack(std::int32_t time, int id = 99) {
    TestEvent event(id, time, 0xFF);
    event.m_bEndOfTrack = true;
    return event;
}

inline TestEvent Controller(int id, std::int32_t time, int setting, int value = 0) {
    TestEvent event(id, time, 0xB0);
    event.m_nSetting = setting;
    event.m_nValue = value;
    return event;
}

inline TestEvent CountedOn(int id, std::int32_t time, std::uint8_t channel) {
    TestEvent event(id, time, 0x90);
    event.m_byChannel = channel;
    event.m_bCountsChannel = true;
    return event;
}

inline TestEvent Anchor(int id, std::int32_t time, std::int32_t key) {
    TestEvent event(id, time, 1);
    event.m_bAnchor = true;
    event.m_nKey = key;
    return event;
}

}  // namespace lyr::test
