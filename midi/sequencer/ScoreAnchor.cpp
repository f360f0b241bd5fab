// The score anchor's fields, copies, images, keys and endings.

#include "midi/sequencer/ScoreAnchor.h"

#include <algorithm>
#include <bit>
#include <new>

#include "midi/sequencer/MidiTrack.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

// Holds the opposite of the enable state that SetScoreLinkLock takes and returns.
bool g_scoreLinkLocked = false;

}  // namespace

CScoreAnchor::~CScoreAnchor() {
    // Only the anchor its track's list holds is linked; copies (the saved
    // states of undo) and anchors already taken out leave the links alone.
    const CMidiTrack* track = m_nNode ? GetTrackObject() : nullptr;
    // The node number alone is not enough, as a copy may carry its original's; only the object the
    // list really holds at that node may touch its neighbours' links. Nothing is reparented, and
    // the removal is not started again from within the destructor.
    if (track && track->m_objects.GetAt(m_nNode) == this) Unlink(false, false);
}

// Part 1, page 2, system 3, staff 4 pack to 0x01020304, so keys of one part sort by page, then
// system, then staff. The shifts run on unsigned values; a part of 128 or more sets the top bit
// and makes the key negative.
std::int32_t CScoreAnchor::GetKey(std::uint8_t* part, std::uint8_t* page, std::uint8_t* system,
                                  std::uint8_t* staff) const {
    if (part) *part = m_byScorePart;
    if (page) *page = m_byPage;
    if (system) *system = m_bySystem;
    if (staff) *staff = m_byStaff;
    return static_cast<std::int32_t>(std::uint32_t{m_byScorePart} << 24 | std::uint32_t{m_byPage} << 16 |
                                     std::uint32_t{m_bySystem} << 8 | m_byStaff);
}

// With 0xFF for the others, a caller can change one byte alone; 0xFF itself can't be stored this
// way. Only the fields change: the anchor, leader and page linkings are not updated here.
void CScoreAnchor::SetKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff) {
    if (part != 0xFF) m_byScorePart = part;
    if (page != 0xFF) m_byPage = page;
    if (system != 0xFF) m_bySystem = system;
    if (staff != 0xFF) m_byStaff = staff;
}

// The array references fix the sizes at compile time, so each source fills its member exactly.
void CScoreAnchor::CopyPlacement(const std::uint8_t (&four)[4], const std::uint8_t (&sixteen)[16]) {
    std::copy(std::begin(four), std::end(four), m_placement4.begin());
    std::copy(std::begin(sixteen), std::end(sixteen), m_placement16.begin());
}

void CScoreAnchor::GetMeter(std::uint8_t* numerator, std::uint8_t* denominator) const {
    if (numerator) *numerator = m_byMeterNum;
    if (denominator) *denominator = m_byMeterDen;
}

void CScoreAnchor::SetMeter(std::uint8_t numerator, std::uint8_t denominator) {
    m_byMeterNum = numerator;
    m_byMeterDen = denominator;
}

void CScoreAnchor::SetMeasureCount(std::int32_t count) {
    if (count != 0) m_nMeasureCount = count;
}

// The width of the mask is the number of its highest pass: 0b101 (passes 1 and 3) gives 3. With
// flag bit 0 set the answer is at least 2, even for an empty mask; without it an empty mask gives
// 0.
int CScoreAnchorEx::GetEndingLastPass() const {
    const int last = std::bit_width(m_dwEndingMask);
    return (m_byEndingFlags & 1) != 0 && last <= 2 ? 2 : last;
}

// The first pass stays and the bits after it are replaced by an unbroken run, so gaps are lost:
// mask 0b1010 with count 3 becomes 0b1110, passes 2 to 4. An empty mask has no first pass and
// stays empty.
void CScoreAnchorEx::NormalizeEnding(int count) {
    if (m_dwEndingMask == 0) return;
    const int first = std::countr_zero(m_dwEndingMask);
    // The upper limit keeps the run within the 32 bits: from pass 31 (first = 30) a count of 5 is
    // cut to 2.
    const int passes = std::clamp(count, 1, 32 - first);
    // Shifting a 32-bit value by 32 is undefined, so the full mask is given directly.
    const std::uint32_t bits = passes == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << passes) - 1;
    m_dwEndingMask = bits << first;
}

void CScoreAnchorEx::AddEndingPass(int pass) {
    // Passes count from 1 and bits from 0, so pass 3 sets bit 2. Other numbers are ignored, which
    // also keeps the shift within the width of the mask.
    if (pass >= 1 && pass <= 32) m_dwEndingMask |= std::uint32_t{1} << (pass - 1);
}

// Null passes through each step, so callers may hand in any object or none. An extended anchor
// qualifies too, since it is built with the same kind.
CScoreAnchor* AsScoreAnchor(CMidiObject* object) {
    CMidiEvent* event = object ? object->AsEvent() : nullptr;
    CScoreAnchor* anchor = event ? event->AsAnchorEvent() : nullptr;
    return anchor && anchor->m_byKind == CScoreAnchor::kKind ? anchor : nullptr;
}

const CScoreAnchor* AsScoreAnchor(const CMidiObject* object) {
    // The cast only lets both overloads share one lookup; the return type makes the result const
    // again.
    return AsScoreAnchor(const_cast<CMidiObject*>(object));
}

// False sets the lock and true clears it. There is one flag and no count, so a nested bulk edit
// should put back the returned state: passing a plain true would end the outer edit's lock early.
bool SetScoreLinkLock(bool enable) {
    const bool previous = !g_scoreLinkLocked;
    g_scoreLinkLocked = !enable;
    return previous;
}

bool IsScoreLinkLocked() { return g_scoreLinkLocked; }

// Copies and images. A copy keeps the links (the saved state of an undo
// record puts them back); an image holds none.

CMidiObject* CScoreAnchor::NewCopy() const { return new (std::nothrow) CScoreAnchor(*this); }
// Each class makes its own copy, so the ending fields are not cut off. Without memory the result
// is null instead of an exception.
CMidiObject* CScoreAnchorEx::NewCopy() const { return new (std::nothrow) CScoreAnchorEx(*this); }

void CScoreAnchor::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    const auto* other = dynamic_cast<const CScoreAnchor*>(&source);
    // A source that is no score anchor has given its event fields by now; the anchor fields keep
    // their values.
    if (!other) return;
    // Only this side of the links is copied: the neighbours still point to the anchor they had.
    m_pNextAnchor = other->m_pNextAnchor;
    m_pPrevAnchor = other->m_pPrevAnchor;
    m_pNextLeader = other->m_pNextLeader;
    m_pPrevLeader = other->m_pPrevLeader;
    m_byMode = other->m_byMode;
    m_bySpanBits = other->m_bySpanBits;
    m_byKeySig = other->m_byKeySig;
    m_byMeterNum = other->m_byMeterNum;
    m_byMeterDen = other->m_byMeterDen;
    m_nLength = other->m_nLength;
    m_byScorePart = other->m_byScorePart;
    m_byPage = other->m_byPage;
    m_bySystem = other->m_bySystem;
    m_byStaff = other->m_byStaff;
    m_nValue = other->m_nValue;
    m_placement4 = other->m_placement4;
    m_placement16 = other->m_placement16;
    m_abyBytes = other->m_abyBytes;
    m_abyVoiceA = other->m_abyVoiceA;
    m_abyVoiceB = other->m_abyVoiceB;
    m_anVoiceC = other->m_anVoiceC;
    m_anVoiceD = other->m_anVoiceD;
    m_byState = other->m_byState;
    m_wMarkFlags = other->m_wMarkFlags;
    m_nMeasureCount = other->m_nMeasureCount;
    m_wAnchorId = other->m_wAnchorId;
}

void CScoreAnchorEx::CopyFieldsFrom(const CMidiObject& source) {
    CScoreAnchor::CopyFieldsFrom(source);
    const auto* other = dynamic_cast<const CScoreAnchorEx*>(&source);
    // From a plain anchor the shared fields are taken and this anchor's own ending stays.
    if (!other) return;
    m_dwEndingMask = other->m_dwEndingMask;
    m_byEndingFlags = other->m_byEndingFlags;
}

// The anchor's id is not in its image: an image stands on its own, outside
// any track, and a pasted anchor gets an id from its new track.
// Image after the event's 26 bytes: 26 four links (written 0), 42 mode,
// 43 span bits, 44 key, 45 meter numerator, 46 denominator, 47 length,
// 51 part, 52 page, 53 system, 54 staff, 55 value, 59 placement (4 + 16),
// 79 two bytes, 81 voice sets (4 + 4 + 8 + 4), 101 state, 102 mark flags,
// 104 measure count; the extended anchor: 110 ending mask, 114 ending flags.

void CScoreAnchor::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 42, m_byMode);
    WriteLE<std::uint8_t>(image, 43, m_bySpanBits);
    WriteLE<std::uint8_t>(image, 44, m_byKeySig);
    WriteLE<std::uint8_t>(image, 45, m_byMeterNum);
    WriteLE<std::uint8_t>(image, 46, m_byMeterDen);
    WriteLE<std::int32_t>(image, 47, m_nLength);
    WriteLE<std::uint8_t>(image, 51, m_byScorePart);
    WriteLE<std::uint8_t>(image, 52, m_byPage);
    WriteLE<std::uint8_t>(image, 53, m_bySystem);
    WriteLE<std::uint8_t>(image, 54, m_byStaff);
    WriteLE<std::int32_t>(image, 55, m_nValue);
    // These copies write straight through iterators, so the image must reach at least to byte 81.
    std::copy(m_placement4.begin(), m_placement4.end(), image.begin() + 59);
    std::copy(m_placement16.begin(), m_placement16.end(), image.begin() + 63);
    std::copy(m_abyBytes.begin(), m_abyBytes.end(), image.begin() + 79);
    for (std::size_t v = 0; v < 4; ++v) {
        WriteLE<std::uint8_t>(image, 81 + v, m_abyVoiceA[v]);
        WriteLE<std::uint8_t>(image, 85 + v, m_abyVoiceB[v]);
        // Two bytes per entry: the last one starts at 95 and ends just before the next set at 97.
        WriteLE<std::int16_t>(image, 89 + 2 * v, m_anVoiceC[v]);
        WriteLE<std::int8_t>(image, 97 + v, m_anVoiceD[v]);
    }
    WriteLE<std::uint8_t>(image, 101, m_byState);
    WriteLE<std::uint16_t>(image, 102, m_wMarkFlags);
    WriteLE<std::int32_t>(image, 104, m_nMeasureCount);
}

// The fallbacks for missing fields equal the members' initial values, so a field the image lacks
// reads as in a new anchor, for example length -1 for unset.
void CScoreAnchor::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    // Pointers mean nothing outside the track they came from, so the anchor starts unlinked.
    m_pNextAnchor = m_pPrevAnchor = m_pNextLeader = m_pPrevLeader = nullptr;
    m_byMode = ReadLE<std::uint8_t>(image, 42).value_or(1);
    m_bySpanBits = ReadLE<std::uint8_t>(image, 43).value_or(0);
    m_byKeySig = ReadLE<std::uint8_t>(image, 44).value_or(0);
    m_byMeterNum = ReadLE<std::uint8_t>(image, 45).value_or(4);
    m_byMeterDen = ReadLE<std::uint8_t>(image, 46).value_or(2);
    m_nLength = ReadLE<std::int32_t>(image, 47).value_or(-1);
    m_byScorePart = ReadLE<std::uint8_t>(image, 51).value_or(0);
    m_byPage = ReadLE<std::uint8_t>(image, 52).value_or(0);
    m_bySystem = ReadLE<std::uint8_t>(image, 53).value_or(0);
    m_byStaff = ReadLE<std::uint8_t>(image, 54).value_or(0);
    m_nValue = ReadLE<std::int32_t>(image, 55).value_or(0);
    // Raw copies have no fallback, so they need the full plain size; with a shorter image the
    // placement and the two bytes stay as they were.
    if (image.size() >= kImageSize) {
        std::copy_n(image.begin() + 59, 4, m_placement4.begin());
        std::copy_n(image.begin() + 63, 16, m_placement16.begin());
        std::copy_n(image.begin() + 79, 2, m_abyBytes.begin());
    }
    for (std::size_t v = 0; v < 4; ++v) {
        m_abyVoiceA[v] = ReadLE<std::uint8_t>(image, 81 + v).value_or(0);
        m_abyVoiceB[v] = ReadLE<std::uint8_t>(image, 85 + v).value_or(0);
        m_anVoiceC[v] = ReadLE<std::int16_t>(image, 89 + 2 * v).value_or(0);
        m_anVoiceD[v] = ReadLE<std::int8_t>(image, 97 + v).value_or(0);
    }
    m_byState = ReadLE<std::uint8_t>(image, 101).value_or(0);
    m_nMeasureCount = ReadLE<std::int32_t>(image, 104).value_or(1);
    m_wAnchorId = 0;
    // Through the class's own setter: a plain anchor keeps only the replay mark.
    SetMarkFlags(ReadLE<std::uint16_t>(image, 102).value_or(0));
}

void CScoreAnchorEx::WriteImage(std::span<std::uint8_t> image) const {
    CScoreAnchor::WriteImage(image);
    // The extended fields start where the plain image of 110 bytes ends.
    WriteLE<std::uint32_t>(image, 110, m_dwEndingMask);
    WriteLE<std::uint8_t>(image, 114, m_byEndingFlags);
}

void CScoreAnchorEx::ReadImage(std::span<const std::uint8_t> image) {
    // The marks are restored in this call through this class's SetMarkFlags, which keeps all bits.
    // Only the ending is left to read, and an image without it gives no passes and no flags.
    CScoreAnchor::ReadImage(image);
    m_dwEndingMask = ReadLE<std::uint32_t>(image, 110).value_or(0);
    m_byEndingFlags = ReadLE<std::uint8_t>(image, 114).value_or(0);
}

}  // namespace lyr
