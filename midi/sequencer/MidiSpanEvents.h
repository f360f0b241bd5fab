#pragma once
// Objects of a score rendering that act on the other objects of their track
// instead of sounding themselves:
// - a route change (kind 4) switches, while playback passes it, the route of
//   one channel slot of its track to another port and channel;
// - a hairpin is two objects (kind 4 its start, kind 5 its end) that grade
//   the velocities of one voice's notes between two levels;
// - a velocity ramp (kind 6) grades the velocities of every note within its
//   length.
// Levels are bytes on a scale where 85 leaves a velocity as it is: a graded
// note gets its rendered velocity (the release velocity) plus level - 85,
// held within 0 to 127. Grading always starts from the rendered velocity, so
// a reset restores it and applying twice equals applying once.
//
// None of them is drawn in the MIDI views or written to a Standard MIDI File.
// Kind 4 is shared by route changes and hairpin starts: callers cast with the
// As... helpers below, which check the class as well as the kind.

#include <cstdint>

#include "midi/sequencer/MidiChannelEvent.h"

namespace lyr {

class CRouteChangeEvent final : public CChannelEvent {
public:
    static constexpr std::uint32_t kImageSize = 30;
    static constexpr std::uint8_t kKind = 4;
    static constexpr std::uint8_t kUnset = 0xFF;

    CRouteChangeEvent() : CChannelEvent(kKind, 0) {}
    // Ports and channels above 15 are unset: a missing port takes the other
    // one (else 0), a missing channel the other one (else `channel`).
    CRouteChangeEvent(std::uint8_t channel, std::uint8_t portBefore, std::uint8_t channelBefore,
                      std::uint8_t portAfter, std::uint8_t channelAfter);

    // Port in bits 4-7, channel in bits 0-3.
    std::uint8_t m_byRouteBefore = kUnset;
    std::uint8_t m_byRouteAfter = kUnset;

    MidiClassTag GetClassTag() const override { return MidiClassTag::RouteChange; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    // Applies the route to the track's slot (forward: the route after, a
    // negative direction: the route before, 0: nothing) and refreshes the
    // console rows of that route. No MIDI message: 0.
    std::uint32_t GetMessage(int direction) const override;
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    bool WriteData(MidiRecordWriter& /*out*/, std::int32_t /*timeBase*/, int /*pass*/) const override { return true; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & kKindOther) != 0; }
    // Never counted as a channel's use.
    void AddChannelUse(CMidiTrack& /*track*/) override {}
    void RemoveChannelUse(CMidiTrack& /*track*/) override {}

protected:
    CRouteChangeEvent(const CRouteChangeEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

class CHairpinEvent final : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 36;
    static constexpr std::uint8_t kStartKind = 4;
    static constexpr std::uint8_t kEndKind = 5;
    static constexpr std::uint8_t kStart = 1;  // m_byFlags
    static constexpr std::uint16_t kNoKey = 0xFFFF;
    static constexpr std::uint8_t kNoVoice = 255;

    CHairpinEvent() : CMidiEvent(kEndKind) {}
    CHairpinEvent(bool start, std::uint8_t voice, std::uint16_t key, std::uint8_t level);

    CMidiEvent* m_pPartner = nullptr;
    std::uint8_t m_byLevel = 85;
    std::uint8_t m_byFlags = 0;
    std::uint16_t m_wKey = kNoKey;  // 0 matches any
    std::uint8_t m_byVoice = kNoVoice;

    MidiClassTag GetClassTag() const override { return MidiClassTag::Hairpin; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    std::uint8_t GetVoice() const override { return m_byVoice; }
    // Resets the velocities it graded, leaves the track and unlinks the partner.
    bool RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) override;
    bool WriteData(MidiRecordWriter& /*out*/, std::int32_t /*timeBase*/, int /*pass*/) const override { return true; }
    // Ticks to the partner; kNoTime without one.
    std::int32_t GetDuration() const override;
    // Moves the partner (recorded for undo) to this tick + n from a start,
    // this tick - n from an end.
    void SetDuration(std::int32_t duration) override;
    void SetNoteOn(bool on) override;
    std::int32_t ApplySpan(std::uint8_t voice, bool reset) override { return Apply(voice, reset); }
    std::uint16_t GetSpanKey() const override { return m_wKey; }
    void SetSpanKey(std::uint16_t key) override { m_wKey = key; }
    bool IsDynamicsSpan() const override { return true; }
    bool IsSpanStart() const override { return (m_byFlags & kStart) != 0; }
    bool IsSpanEnd() const override { return (m_byFlags & kStart) == 0; }
    CMidiEvent* GetNoteOff() const override { return IsSpanStart() ? m_pPartner : nullptr; }
    CMidiEvent* GetNoteOn() const override { return IsSpanStart() ? nullptr : m_pPartner; }
    CMidiEvent* GetPartner() const override { return m_pPartner; }
    void SetPartner(CMidiEvent* partner) override { m_pPartner = partner; }
    bool SetsSameAs(const CMidiEvent& other) const override;

    // Grades the notes of this end's voice between this end and the partner
    // (see the definition); with `reset` they get their rendered velocities
    // back and the score is left alone. 1 when it walked, 0 when it could not.
    std::int32_t Apply(std::uint8_t voice, bool reset);

protected:
    CHairpinEvent(const CHairpinEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

class CVelocityRampEvent final : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 32;
    static constexpr std::uint8_t kKind = 6;

    CVelocityRampEvent() : CMidiEvent(kKind) {}
    CVelocityRampEvent(std::uint8_t startLevel, std::uint8_t endLevel, std::int32_t length)
        : CMidiEvent(kKind), m_byStartLevel(startLevel), m_byEndLevel(endLevel), m_nLength(length) {}

    std::uint8_t m_byStartLevel = 85;
    std::uint8_t m_byEndLevel = 85;
    std::int32_t m_nLength = 0;

    MidiClassTag GetClassTag() const override { return MidiClassTag::VelocityRamp; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    // Resets the velocities it graded, then leaves the track.
    bool RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) override;
    bool WriteData(MidiRecordWriter& /*out*/, std::int32_t /*timeBase*/, int /*pass*/) const override { return true; }
    std::int32_t GetDuration() const override { return m_nLength; }
    void SetDuration(std::int32_t duration) override { m_nLength = duration; }
    std::int32_t ApplySpan(std::uint8_t voice, bool reset) override { return Apply(voice, reset); }
    bool IsDynamicsSpan() const override { return true; }
    bool SetsSameAs(const CMidiEvent& other) const override;

    // Grades every note start within the ramp's length (the voice is not
    // used); with `reset` the notes get their rendered velocities back. 1
    // when it walked, 0 when it could not (no track, length not positive).
    std::int32_t Apply(std::uint8_t voice, bool reset);

protected:
    CVelocityRampEvent(const CVelocityRampEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

// The object when it is of that class (and kind); null otherwise.
CRouteChangeEvent* AsRouteChange(CMidiObject* object);
CHairpinEvent* AsHairpin(CMidiObject* object);
CVelocityRampEvent* AsVelocityRamp(CMidiObject* object);

}  // namespace lyr
