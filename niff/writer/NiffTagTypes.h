/*
 * Builds the small attributes that hang on a tagged chunk. A tag is made with its final size and
 * zeroed data, so setters only overwrite bytes, and fields not set stay zero. The chunk takes the
 * tag over through AddTag, which counts its padded size once; no setter changes that size. A tag
 * without data tells what it has to tell by being present.
 */
#pragma once
// The typed tags of the catalogue: each class is a view on its catalogue
// entry (id and data size) with one setter per field, high byte first.

#include <cstdint>

#include "niff/writer/NiffCatalogue.h"
#include "niff/writer/NiffChunk.h"

namespace lyr {

template <std::uint8_t TagId, int OffsetBytes = 2>
class CNiffTagOf : public CNiffTag {
public:
    static constexpr std::uint8_t kId = TagId;
    static constexpr int kSize = NiffTagSize(TagId, OffsetBytes);
    // NiffTagSize answers -1 for an id not in the catalogue, so CNiffTagOf<4> does not compile.
    static_assert(kSize >= 0 && kSize <= kMaxData, "a tag of the catalogue");

    CNiffTagOf() : CNiffTag(TagId, static_cast<std::uint8_t>(kSize)) {}
};

class CNiffAbsPlacementTag : public CNiffTagOf<1> {
public:
    // Two bytes in two's complement: -3 is stored as FF FD.
    void SetHorizontalOffset(int value) { Put(0, 2, value); }
    void SetVerticalOffset(int value) { Put(2, 2, value); }
};

class CNiffAltEndingTag : public CNiffTagOf<2> {
public:
    void SetEndingNumber(int value) { Put(0, 1, value); }
};

class CNiffAnchorOverrideTag : public CNiffTagOf<3> {
public:
    // Takes a NiffCode value, whose first character is the most significant byte, so the code's
    // characters are written in reading order.
    void SetChunkTag(std::uint32_t code) { Put(0, 4, code); }
};

class CNiffBezierIncomingTag : public CNiffTagOf<5> {
public:
    void SetHorizontal(int value) { Put(0, 2, value); }
    void SetVertical(int value) { Put(2, 2, value); }
};

class CNiffBezierOutgoingTag : public CNiffTagOf<6> {
public:
    void SetHorizontal(int value) { Put(0, 2, value); }
    void SetVertical(int value) { Put(2, 2, value); }
};

class CNiffFontIdTag : public CNiffTagOf<13> {
public:
    void SetFontIndex(int value) { Put(0, 2, value); }
};

class CNiffGraceNoteTag : public CNiffTagOf<14> {
public:
    // Fills all four data bytes: 1/8 gives 00 01 00 08.
    void SetDuration(int numerator, int denominator) { PutRational(0, numerator, denominator); }
};

class CNiffHeightTag : public CNiffTagOf<17> {
public:
    void SetHeight(int value) { Put(0, 2, value); }
};

class CNiffIdTag : public CNiffTagOf<18> {
public:
    void SetObjectId(int value) { Put(0, 2, value); }
};

// Written as two bytes, the id and a size of 0.
class CNiffInvisibleTag : public CNiffTagOf<19> {};

class CNiffLogicalPlacementTag : public CNiffTagOf<22> {
public:
    void SetHorizontal(int value) { Put(0, 1, value); }
    void SetVertical(int value) { Put(1, 1, value); }
    // The last of 3 data bytes; the odd size adds a pad, so the tag takes 6 bytes with its id and
    // size.
    void SetProximity(int value) { Put(2, 1, value); }
};

class CNiffLyricVerseOffsetTag : public CNiffTagOf<23> {
public:
    void SetVerseNumber(int value) { Put(0, 1, value); }
    // Two bytes, starting right after the one-byte verse number.
    void SetOffset(int value) { Put(1, 2, value); }
};

class CNiffMultiNodeEndOfSystemTag : public CNiffTagOf<25> {};
class CNiffMultiNodeStartOfSystemTag : public CNiffTagOf<26> {};

class CNiffNumberOfFlagsTag : public CNiffTagOf<27> {
public:
    void SetCount(int value) { Put(0, 1, value); }
};

class CNiffNumberOfNodesTag : public CNiffTagOf<28> {
public:
    void SetCount(int value) { Put(0, 2, value); }
};

class CNiffPartIdTag : public CNiffTagOf<32> {
public:
    void SetPartId(int value) { Put(0, 2, value); }
};

class CNiffRefPointOverrideTag : public CNiffTagOf<33> {
public:
    // One byte each in argument order; a larger value keeps its low byte only.
    void SetReferencePoints(int first, int second, int third, int fourth) {
        Put(0, 1, first);
        Put(1, 1, second);
        Put(2, 1, third);
        Put(3, 1, fourth);
    }
};

class CNiffRestNumeralTag : public CNiffTagOf<35> {
public:
    void SetNumber(int value) { Put(0, 2, value); }
};

class CNiffSlashedStemTag : public CNiffTagOf<37> {};
class CNiffSmallSizeTag : public CNiffTagOf<38> {};
class CNiffStaffNameTag : public CNiffTagOf<41> {};

class CNiffThicknessTag : public CNiffTagOf<43> {
public:
    void SetThickness(int value) { Put(0, 2, value); }
};

class CNiffTieDirectionTag : public CNiffTagOf<44> {
public:
    void SetDirection(int value) { Put(0, 1, value); }
};

class CNiffTupletDescriptionTag : public CNiffTagOf<45> {
public:
    // The ratios take bytes 0 to 3 and 4 to 7 and the flag bytes 8 and 9, ten in all, which is the
    // full kMaxData.
    void SetFirstRatio(int numerator, int denominator) { PutRational(0, numerator, denominator); }
    void SetSecondRatio(int numerator, int denominator) { PutRational(4, numerator, denominator); }
    void SetFirstFlagByte(int value) { Put(8, 1, value); }
    void SetSecondFlagByte(int value) { Put(9, 1, value); }
};

class CNiffVoiceIdTag : public CNiffTagOf<47> {
public:
    void SetVoiceId(int value) { Put(0, 2, value); }
};

class CNiffWidthTag : public CNiffTagOf<48> {
public:
    void SetWidth(int value) { Put(0, 2, value); }
};

class CNiffScorePartCountTag : public CNiffTagOf<160> {
public:
    void SetNumberOfScoreParts(int value) { Put(0, 2, value); }
};

template <int W>
class CNiffScorePartTagOf : public CNiffTagOf<161, W> {
    // Two bytes of index plus the offset, 4 or 6 in all. Tag 161 is the only one in the catalogue
    // whose size depends on the width.
    static_assert(2 + W == CNiffTagOf<161, W>::kSize);

public:
    void SetScorePartIndex(int value) { this->Put(0, 2, value); }
    // CNiffTagOf has no PutOffset, so the width is passed here; -1 gives all one bits, as it does
    // in the chunks.
    void SetScorePartName(std::int32_t offset) { this->Put(2, W, offset); }
};
using CNiffScorePartTag16 = CNiffScorePartTagOf<2>;
using CNiffScorePartTag32 = CNiffScorePartTagOf<4>;

}  // namespace lyr
