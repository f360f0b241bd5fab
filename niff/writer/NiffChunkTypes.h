/*
 * Gives the writer a class for each fixed layout, checked against the catalogue at compile time. A
 * setter only overwrites bytes of the fixed part held by CNiffTaggedChunk, which starts as zeros.
 * No length changes, so setters can run in any order, before or after the chunk joins its list, as
 * long as they come before Write. Fields not set go out as zero. In the classes templated on W a
 * string offset takes W bytes and pushes later fields back, so a file needs one width throughout,
 * the same as in its "clt " chunk.
 */
#pragma once
// The typed chunks of the catalogue: each class is a view on its catalogue
// entry (code and fixed-part size) with one setter per field, storing the
// value at the field's offset, high byte first. A chunk type with string
// offsets has one class per width: ...16 (2-byte offsets) and ...32 (4-byte).

#include <cstdint>
#include <string>

#include "niff/writer/NiffCatalogue.h"
#include "niff/writer/NiffChunk.h"

namespace lyr {

// The default width of 2 serves the types without string offsets, whose size is the same for both
// widths.
template <std::uint32_t Code, int OffsetBytes = 2>
class CNiffChunkOf : public CNiffTaggedChunk {
public:
    static constexpr std::uint32_t kCode = Code;
    static constexpr int kOffsetBytes = OffsetBytes;
    static constexpr int kFixedSize = NiffFixedSize(Code, OffsetBytes);
    // NiffFixedSize answers -2 for a code not in the catalogue and -1 for "clt " and "stbl"; both
    // stop the build here. The upper bound keeps the fixed part inside the m_fixed array.
    static_assert(kFixedSize >= 0 && kFixedSize <= kMaxFixed, "a chunk of the catalogue with a fixed layout");

    CNiffChunkOf() : CNiffTaggedChunk(Code, kFixedSize) {}

protected:
    // A string offset (AddString's answer); -1 (no string) gives all one bits.
    void PutOffset(int offset, std::int32_t value) { Put(offset, OffsetBytes, value); }
};

// ---- setup section ----

class CNiffNiffInfo : public CNiffChunkOf<NiffCode("nnfo")> {
public:
    // Cut or zero-filled to bytes 0 to 7: "1.0" is stored as three characters and five zeros.
    void SetVersion(const std::string& version) { PutText(0, 8, version); }
    void SetProgramType(int value) { Put(8, 1, value); }
    void SetStandardUnits(int value) { Put(9, 1, value); }
    void SetAbsoluteUnits(int value) { Put(10, 2, value); }
    void SetMidiClocksPerQuarter(int value) { Put(12, 2, value); }
};

template <int W>
class CNiffPartOf : public CNiffChunkOf<NiffCode("part"), W> {
    using Base = CNiffChunkOf<NiffCode("part"), W>;
    // Six bytes of fixed-width fields plus two offsets: 10 bytes for W = 2, 14 for W = 4. Only the
    // sum is checked, so a field put at a wrong place would still compile.
    static_assert(6 + 2 * W == Base::kFixedSize);

public:
    // The base class depends on W, so its members have to be reached through this->.
    void SetPartId(int value) { this->Put(0, 2, value); }
    void SetName(std::int32_t offset) { this->PutOffset(2, offset); }
    void SetAbbreviation(std::int32_t offset) { this->PutOffset(2 + W, offset); }
    // Follows both offsets, at byte 6 with W = 2 and byte 10 with W = 4; the next three fields
    // take the bytes after it.
    void SetNumberOfStaves(int value) { this->Put(2 + 2 * W, 1, value); }
    void SetMidiChannel(int value) { this->Put(3 + 2 * W, 1, value); }
    void SetMidiCable(int value) { this->Put(4 + 2 * W, 1, value); }
    // Only the low byte is kept, so -2 is stored as FE.
    void SetTranspose(int value) { this->Put(5 + 2 * W, 1, value); }
};
using CNiffPart16 = CNiffPartOf<2>;
using CNiffPart32 = CNiffPartOf<4>;

template <int W>
class CNiffFontDescriptionOf : public CNiffChunkOf<NiffCode("fntd"), W> {
    using Base = CNiffChunkOf<NiffCode("fntd"), W>;
    static_assert(7 + W == Base::kFixedSize);

public:
    void SetFontName(std::int32_t offset) { this->PutOffset(0, offset); }
    // Starts right after the name offset. With W = 2 the five fields lie at 0, 2, 4, 6 and 8, with
    // W = 4 at 0, 4, 6, 8 and 10.
    void SetSize(int value) { this->Put(W, 2, value); }
    void SetSpaceHeight(int value) { this->Put(W + 2, 2, value); }
    void SetWhere(int value) { this->Put(W + 4, 2, value); }
    void SetStyle(int value) { this->Put(W + 6, 1, value); }
};
using CNiffFontDescription16 = CNiffFontDescriptionOf<2>;
using CNiffFontDescription32 = CNiffFontDescriptionOf<4>;

class CNiffStaffGrouping : public CNiffChunkOf<NiffCode("stfg")> {
public:
    void SetGroupingType(int value) { Put(0, 1, value); }
    void SetFirstStaff(int value) { Put(1, 2, value); }
    void SetLastStaff(int value) { Put(3, 2, value); }
};

// ---- data section: headers ----

class CNiffPageHeader : public CNiffChunkOf<NiffCode("pghd")> {};
// Has no fixed part, like the page and staff headers: its length starts at 0 and grows as tags are
// added.
class CNiffSystemHeader : public CNiffChunkOf<NiffCode("syhd")> {};
class CNiffStaffHeader : public CNiffChunkOf<NiffCode("sthd")> {};

// ---- data section: notation ----

class CNiffTimeSlice : public CNiffChunkOf<NiffCode("tmsl")> {
public:
    void SetType(int value) { Put(0, 1, value); }
    // Numerator in bytes 1 and 2, denominator in 3 and 4, stored as given and not reduced: 2/4
    // gives 00 02 00 04.
    void SetStartTime(int numerator, int denominator) { PutRational(1, numerator, denominator); }
};

class CNiffAccidental : public CNiffChunkOf<NiffCode("acdl")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
};

template <int W>
class CNiffAltEndingGraphicOf : public CNiffChunkOf<NiffCode("altg"), W> {
    static_assert(1 + W == CNiffChunkOf<NiffCode("altg"), W>::kFixedSize);

public:
    void SetBracketShape(int value) { this->Put(0, 1, value); }
    // The offset comes last here, at byte 1 for either width, so its width moves no other field.
    void SetText(std::int32_t offset) { this->PutOffset(1, offset); }
};
using CNiffAltEndingGraphic16 = CNiffAltEndingGraphicOf<2>;
using CNiffAltEndingGraphic32 = CNiffAltEndingGraphicOf<4>;

// Its shape stays the zero it is made with.
class CNiffArpeggio : public CNiffChunkOf<NiffCode("arpg")> {};

class CNiffArticulation : public CNiffChunkOf<NiffCode("artc")> {
public:
    // Takes two bytes, unlike the one-byte shapes of notes, rests and clefs.
    void SetShape(int value) { Put(0, 2, value); }
};

class CNiffAugmentationDot : public CNiffChunkOf<NiffCode("augd")> {};

class CNiffBarline : public CNiffChunkOf<NiffCode("barl")> {
public:
    void SetType(int value) { Put(0, 1, value); }
    void SetExtendsTo(int value) { Put(1, 1, value); }
    void SetNumberOfStaves(int value) { Put(2, 2, value); }
};

class CNiffBeam : public CNiffChunkOf<NiffCode("beam")> {
public:
    void SetBeamPartsToLeft(int value) { Put(0, 1, value); }
    void SetBeamPartsToRight(int value) { Put(1, 1, value); }
};

template <int W>
class CNiffChordSymbolOf : public CNiffChunkOf<NiffCode("chrd"), W> {
    static_assert(W == CNiffChunkOf<NiffCode("chrd"), W>::kFixedSize);

public:
    void SetText(std::int32_t offset) { this->PutOffset(0, offset); }
};
using CNiffChordSymbol16 = CNiffChordSymbolOf<2>;
using CNiffChordSymbol32 = CNiffChordSymbolOf<4>;

class CNiffClef : public CNiffChunkOf<NiffCode("clef")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
    // One byte holds -128 to 127 in two's complement: -1 is stored as FF.
    void SetStaffStep(int value) { Put(1, 1, value); }
    void SetOctaveNumber(int value) { Put(2, 1, value); }
};

class CNiffDynamic : public CNiffChunkOf<NiffCode("dynm")> {
public:
    void SetCode(int value) { Put(0, 1, value); }
};

class CNiffFingering : public CNiffChunkOf<NiffCode("fing")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
};

class CNiffGlissando : public CNiffChunkOf<NiffCode("glis")> {};

template <int W>
class CNiffGuitarGridOf : public CNiffChunkOf<NiffCode("gtgr"), W> {
    static_assert(2 + W == CNiffChunkOf<NiffCode("gtgr"), W>::kFixedSize);

public:
    void SetNumberOfFrets(int value) { this->Put(0, 1, value); }
    void SetNumberOfStrings(int value) { this->Put(1, 1, value); }
    void SetText(std::int32_t offset) { this->PutOffset(2, offset); }
};
using CNiffGuitarGrid16 = CNiffGuitarGridOf<2>;
using CNiffGuitarGrid32 = CNiffGuitarGridOf<4>;

class CNiffHairpin : public CNiffChunkOf<NiffCode("hrpn")> {
public:
    void SetType(int value) { Put(0, 1, value); }
};

class CNiffKeySignature : public CNiffChunkOf<NiffCode("keys")> {
public:
    void SetStandardCode(int value) { Put(0, 1, value); }
};

template <int W>
class CNiffLyricOf : public CNiffChunkOf<NiffCode("lyrc"), W> {
    static_assert(1 + W == CNiffChunkOf<NiffCode("lyrc"), W>::kFixedSize);

public:
    void SetText(std::int32_t offset) { this->PutOffset(0, offset); }
    // Sits behind the offset, at byte 2 with W = 2 and byte 4 with W = 4.
    void SetVerseId(int value) { this->Put(W, 1, value); }
};
using CNiffLyric16 = CNiffLyricOf<2>;
using CNiffLyric32 = CNiffLyricOf<4>;

class CNiffNote : public CNiffChunkOf<NiffCode("note")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
    void SetStaffStep(int value) { Put(1, 1, value); }
    // Fills bytes 2 to 5: with shape 2, staff step 4 and duration 1/4 the fixed part reads 02 04
    // 00 01 00 04.
    void SetDuration(int numerator, int denominator) { PutRational(2, numerator, denominator); }
};

template <int W>
class CNiffOctaveSignOf : public CNiffChunkOf<NiffCode("octv"), W> {
    static_assert(3 + W == CNiffChunkOf<NiffCode("octv"), W>::kFixedSize);

public:
    void SetNumberOfOctaves(int value) { this->Put(0, 1, value); }
    void SetAboveOrBelow(int value) { this->Put(1, 1, value); }
    void SetType(int value) { this->Put(2, 1, value); }
    void SetText(std::int32_t offset) { this->PutOffset(3, offset); }
};
using CNiffOctaveSign16 = CNiffOctaveSignOf<2>;
using CNiffOctaveSign32 = CNiffOctaveSignOf<4>;

class CNiffOrnament : public CNiffChunkOf<NiffCode("ornm")> {
public:
    void SetShape(int value) { Put(0, 2, value); }
};

class CNiffParenthesis : public CNiffChunkOf<NiffCode("pren")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
};

class CNiffPedal : public CNiffChunkOf<NiffCode("pdlp")> {
public:
    void SetType(int value) { Put(0, 1, value); }
};

class CNiffRepeatSign : public CNiffChunkOf<NiffCode("rept")> {
public:
    // Takes bytes 0 and 1, so the logical code follows at 2. The part is 3 bytes long, an odd
    // length, so the chunk ends with a pad byte.
    void SetGraphicCode(int value) { Put(0, 2, value); }
    void SetLogicalCode(int value) { Put(2, 1, value); }
};

class CNiffRest : public CNiffChunkOf<NiffCode("rest")> {
public:
    void SetShape(int value) { Put(0, 1, value); }
    void SetStaffStep(int value) { Put(1, 1, value); }
    void SetDuration(int numerator, int denominator) { PutRational(2, numerator, denominator); }
};

class CNiffSlur : public CNiffChunkOf<NiffCode("slur")> {};
class CNiffStem : public CNiffChunkOf<NiffCode("stem")> {};

template <int W>
class CNiffTempoMarkingOf : public CNiffChunkOf<NiffCode("tmpo"), W> {
    static_assert(6 + W == CNiffChunkOf<NiffCode("tmpo"), W>::kFixedSize);

public:
    void SetText(std::int32_t offset) { this->PutOffset(0, offset); }
    // With W = 2, a beat unit of 1/4 at 120 gives 00 01 00 04 00 78 from byte 2 on; with W = 4 the
    // same bytes start at byte 4.
    void SetBeatUnit(int numerator, int denominator) { this->PutRational(W, numerator, denominator); }
    void SetBeatsPerMinute(int value) { this->Put(W + 4, 2, value); }
};
using CNiffTempoMarking16 = CNiffTempoMarkingOf<2>;
using CNiffTempoMarking32 = CNiffTempoMarkingOf<4>;

template <int W>
class CNiffTextOf : public CNiffChunkOf<NiffCode("text"), W> {
    static_assert(W == CNiffChunkOf<NiffCode("text"), W>::kFixedSize);

public:
    void SetText(std::int32_t offset) { this->PutOffset(0, offset); }
};
using CNiffText16 = CNiffTextOf<2>;
using CNiffText32 = CNiffTextOf<4>;

// The trailing space belongs to the code: NiffCode takes exactly four characters and the closing
// zero.
class CNiffTie : public CNiffChunkOf<NiffCode("tie ")> {};

class CNiffTimeSignature : public CNiffChunkOf<NiffCode("time")> {
public:
    // One byte for each number: 6/8 is stored as 06 08.
    void SetTopNumber(int value) { Put(0, 1, value); }
    void SetBottomNumber(int value) { Put(1, 1, value); }
};

class CNiffTremolo : public CNiffChunkOf<NiffCode("tmlo")> {
public:
    void SetFirstValue(int value) { Put(0, 1, value); }
    void SetSecondValue(int value) { Put(1, 1, value); }
};

// No fixed part, so a tuplet without tags is written as a bare 8-byte header.
class CNiffTuplet : public CNiffChunkOf<NiffCode("tupl")> {};

}  // namespace lyr
