#pragma once
// Walks the objects of several tracks of a song as one stream in time order:
// one cursor per track, merged by time, filtered by track, channel and time
// range, forward and backward. In repeat mode it follows the measure table's
// repeats, endings and jumps by placing every cursor anew when a jump is
// due; inside a track, a score anchor with the replay mark makes its cursor
// play the stretch before it once more, shifted in time.
//
// The usual loop: construct at the start time, then take Current (skipping
// null) and call Next until it answers false. Cursors keep node indices, so
// the tracks must not lose or renumber objects while an iterator lives.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/sequencer/HandleList.h"

namespace lyr {

class CMeasureTable;
class CMidiEvent;
class CMidiSong;
class CMidiTrack;

// A position between two objects of one track.
class CTrackCursor {
public:
    // Parts of the object at a node: 1 a note-on (a starting part), 2 a
    // note-off (an ending part).
    static constexpr std::uint8_t kStartingPart = 1;
    static constexpr std::uint8_t kEndingPart = 2;
    // Filter bits: 0-15 channel objects by channel, 16 objects without one.
    static constexpr std::uint32_t kAllObjects = 0x1FFFF;
    // The time ahead after running off the end.
    static constexpr std::int32_t kNoTimeAhead = 2147483647;

    explicit CTrackCursor(CMidiTrack* track) : m_pTrack(track) {}
    virtual ~CTrackCursor() = default;

    CMidiTrack* m_pTrack;
    // kNoNode: not started; kEndNode: ran off that end.
    MidiNode m_nBackNode = kNoNode;
    MidiNode m_nForeNode = kNoNode;
    std::int32_t m_nBackTime = 0;
    std::int32_t m_nForeTime = 0;  // with the time shift
    std::uint8_t m_byBackParts = 0;
    std::uint8_t m_byForeParts = 0;
    std::int32_t m_nRepeatCount = 0;  // replay marks still to pass without replaying
    std::int32_t m_nTimeShift = 0;    // added to the times ahead while replaying

    // One object forward (backward) among those the filter admits (0: all);
    // true while the cursor stands on an object.
    bool Forward(std::uint32_t filter);
    bool Backward(std::uint32_t filter);
    // Places the cursor so that the object behind lies before the tick and
    // the object ahead at or after it.
    bool Seek(std::int32_t tick, std::uint32_t filter);

    static bool Positioned(MidiNode node) { return node && node != kEndNode; }
    // Whether the filter admits the object: bit (channel mod 32).
    static bool Admits(const CMidiEvent& event, std::uint32_t filter);

private:
    // The step both directions share: the side left takes the position the
    // cursor stood on, the side moved toward the next admitted object.
    const CMidiEvent* Step(bool forward, std::uint32_t filter);
};

class CEventIterator {
public:
    // filter bit 17: the song's first track joins a range that starts later.
    static constexpr std::uint32_t kWithFirstTrack = 1u << 17;
    static constexpr std::uint16_t kNoCursor = 0xFFFF;
    static constexpr std::int32_t kNoTime = 2147483647;
    static constexpr int kStackSize = 16;

    // A repeat being played: passes made, passes to make (bit 7: pushed on
    // top of an unfinished one), the measure it starts at.
    struct RepeatEntry {
        std::uint8_t pass = 1;
        std::uint8_t times = 2;
        std::int32_t measure = 0;
        int Times() const { return times & 0x7F; }
    };

    // Tracks first..last (lowered to the song's last track) whose
    // flags AND trackMask equal trackValue; position not 0 places every
    // cursor there. A null song gives an iterator that delivers nothing.
    CEventIterator(CMidiSong* song, std::uint16_t firstTrack, std::uint16_t lastTrack, std::uint32_t filter,
                   std::int32_t position, std::int32_t startTime, std::int32_t endTime, std::uint16_t trackMask,
                   std::uint16_t trackValue, bool repeatMode);
    virtual ~CEventIterator();
    CEventIterator(const CEventIterator&) = delete;
    CEventIterator& operator=(const CEventIterator&) = delete;

    // The object ahead; null at the end, and at endTime for any object but
    // an ending part.
    CMidiEvent* Current() const;
    // The object behind; null before the start, and at startTime for any
    // object but a starting part.
    CMidiEvent* CurrentBack() const;
    // Past the current object; true while an object ahead lies in range.
    bool Next();
    // One object back; true while an object behind lies at startTime or later.
    bool Prev();
    // Places every cursor at the tick and enters the measure holding it;
    // true when any cursor stands on an object.
    bool SeekAll(std::int32_t tick);
    // The time shift of the cursor holding the current object.
    std::int32_t GetTrackShift() const;
    // The pass of the repeat being played that the tick belongs to.
    int GetPass(std::int32_t tick) const;

    std::int32_t CurrentMeasure() const { return m_nCurrentMeasure; }
    // The player walks without repeats while the position is scrubbed.
    void SetRepeatMode(bool on) { m_bRepeatMode = on; }
    // After a measure jump: the target's start minus the end of the measure
    // left, and the target's start (kNoTime when none; the player resets it).
    std::int32_t m_nJumpOffset = 0;
    std::int32_t m_nJumpTarget = kNoTime;

private:
    // The object ahead of (behind) the cursor at the index, null where none counts.
    CMidiEvent* ObjectAt(std::uint16_t index, bool ahead) const;
    void SelectCurrent();
    // Repeat mode's part of Next; false when playing has ended.
    bool FollowRepeats(std::int32_t fore, std::int32_t back);
    void Push(std::int32_t measure);
    RepeatEntry& Top() { return m_stack[m_nDepth]; }
    bool UpperEntriesDone() const;
    int MeasureOf(std::int32_t tick) const;
    // The measure a jump of measure `e` leads to.
    int JumpTarget(int e) const;

    CMidiSong* m_pSong;
    CMeasureTable* m_pMeasures = nullptr;
    std::uint16_t m_nFirstTrack;
    std::uint16_t m_nLastTrack;
    std::uint32_t m_dwFilter;
    std::int32_t m_nStartTime;
    std::int32_t m_nEndTime;
    std::uint16_t m_nTrackMask;
    std::uint16_t m_nTrackValue;
    bool m_bRepeatMode;
    bool m_bFinished = false;
    std::uint16_t m_nBackIndex = kNoCursor;
    std::uint16_t m_nForeIndex = kNoCursor;
    std::int32_t m_nPreviousMeasure = 0;
    std::int32_t m_nCurrentMeasure = 0;
    bool m_bAtStart = false;
    bool m_bAtEnd = false;
    int m_nDepth = 0;
    std::uint16_t m_wStopMask = 0;
    std::array<RepeatEntry, kStackSize> m_stack{};
    std::int32_t m_nBestFore = kNoTime;
    std::int32_t m_nBestBack = 0;
    std::vector<std::unique_ptr<CTrackCursor>> m_cursors;
};

}  // namespace lyr
