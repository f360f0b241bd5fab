#pragma once
// Handles on the records that stand alone in a staff stream: the tagged
// family (one class per tag, 18 bytes moved whatever the record's size), the
// text handle whose string lives in the staff text pool, and the tempo mark.
// The tempo mark is drawn by notation layout (notation/layout/TempoMarkDrawing.h).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/elements/ScoreElement.h"
#include "model/score/TextStyleLib.h"
#include "store/records/RecordTags.h"

namespace lyr {

class CTaggedElement : public CScoreElement {
public:
    static constexpr int kSize = 18;

    CTaggedElement() = default;
    CTaggedElement(std::uint32_t tag, CEMFScore* score, int row, int offset)
        : CScoreElement(score, row, offset), m_nTag(tag) {}

    std::uint32_t GetTag() const override { return m_nTag; }
    // 18 for every tag: an image made through a tagged handle holds the first 18 bytes.
    int GetSize() const override { return kSize; }
    // The 18 bytes of the source, then the box fitted to the symbol; 18.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;

    // A new record of the tag at the page rectangle with `value` in its symbol
    // byte; its offset, 0 or -1 when none went in. Only tags whose records
    // have 18 bytes are made here.
    int Insert(const RECT& pageBox, int value);
    // A private zero-filled record of the tag (18-byte tags only); true on success.
    bool CreatePrivate();
    using CScoreElement::Insert;
    using CScoreElement::CreatePrivate;
    // The record of the handle's tag whose box holds the page point; -1 when none.
    int FindAtPoint(int x, int y) { return FindAtStaffPoint(POINT{x, y}, m_nTag); }

    std::uint32_t m_nTag = 0;
};

// The subclasses fix the tag; their clones carry it.
template <std::uint32_t Tag>
class CTaggedElementOf : public CTaggedElement {
public:
    CTaggedElementOf() { m_nTag = Tag; }
    CTaggedElementOf(CEMFScore* score, int row, int offset) : CTaggedElement(Tag, score, row, offset) {}
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CTaggedElementOf>(); }
    // The next record of the class's tag.
    int FindNextOfTag() { return FindNext(Tag); }
};

// A begin record with an end record of the same id.
template <std::uint32_t Tag, std::uint32_t EndTag>
class CSpanElementOf : public CTaggedElementOf<Tag> {
public:
    using CTaggedElementOf<Tag>::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CSpanElementOf>(); }
    // The offset of the end record with this record's id (word 16); the handle stays.
    int FindEnd();
};

// Writes a byte or a word of the record (no check of the tag).
void SetRecordByte(CScoreElement& handle, int at, int value);
void SetRecordWord(CScoreElement& handle, int at, int value);
int RecordByte(const CScoreElement& handle, int at);

class CClefElement : public CTaggedElementOf<tag::kClef> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CClefElement>(); }
    bool IsMidStaff() const { return (RecordByte(*this, 16) & 0x80) != 0; }
};

class CDynamicMarkElement : public CTaggedElementOf<tag::kDyns> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CDynamicMarkElement>(); }
    int GetKind() const { return RecordByte(*this, 16); }
    void SetVelocity(int velocity) { SetRecordByte(*this, 17, velocity); }
};

class CTempoTextElement : public CTaggedElementOf<tag::kTemp> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CTempoTextElement>(); }
    int GetTempoIndex() const { return RecordByte(*this, 16); }
    void SetTempoValue(std::uint16_t value);
};

class CTrillElement : public CTaggedElementOf<tag::kTril> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CTrillElement>(); }
    void SetValue(int value) { SetRecordByte(*this, 19, value); }
};

class CHairpinElement : public CSpanElementOf<tag::kDyna, tag::kDynEnd> {
public:
    using CSpanElementOf::CSpanElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CHairpinElement>(); }
    void SetStartValue(int value) { SetRecordByte(*this, 19, value); }
    bool IsRising() const { return (RecordByte(*this, 18) & 1) != 0; }
};

class CHairpinEndElement : public CTaggedElementOf<tag::kDynEnd> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CHairpinEndElement>(); }
    void SetEndValue(int value) { SetRecordByte(*this, 19, value); }
};

// Byte 19 becomes the value, or the value with bit 7 set when `flag` is 0.
void SetSlurValue(CScoreElement& handle, int value, int flag);

class CSlurElement : public CSpanElementOf<tag::kSlur, tag::kSluEnd> {
public:
    using CSpanElementOf::CSpanElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CSlurElement>(); }
    void SetValue(int value, int flag) { SetSlurValue(*this, value, flag); }
};

class CSlurEndElement : public CTaggedElementOf<tag::kSluEnd> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CSlurEndElement>(); }
    void SetValue(int value, int flag) { SetSlurValue(*this, value, flag); }
};

class CCrescendoElement : public CSpanElementOf<tag::kCres, tag::kCreEnd> {
public:
    using CSpanElementOf::CSpanElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CCrescendoElement>(); }
    void SetStartValue(int value) { SetRecordWord(*this, 22, value); }
    bool IsRising() const { return (RecordByte(*this, 20) & 1) != 0; }
};

class CCrescendoEndElement : public CTaggedElementOf<tag::kCreEnd> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CCrescendoEndElement>(); }
    void SetEndValue(int value) { SetRecordWord(*this, 16, value); }
};

class CAccelerandoElement : public CSpanElementOf<tag::kAcct, tag::kAccEnd> {
public:
    using CSpanElementOf::CSpanElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CAccelerandoElement>(); }
    void SetStartValue(int value) { SetRecordWord(*this, 22, value); }
    bool IsSlowing() const { return (RecordByte(*this, 20) & 0x08) != 0; }
};

class CAccelerandoEndElement : public CTaggedElementOf<tag::kAccEnd> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CAccelerandoEndElement>(); }
    void SetEndValue(int value) { SetRecordWord(*this, 16, value); }
};

class CRitardandoElement : public CSpanElementOf<tag::kRitt, tag::kRitEnd> {
public:
    using CSpanElementOf::CSpanElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CRitardandoElement>(); }
    void SetStartValue(int value) { SetRecordWord(*this, 22, value); }
};

class CRitardandoEndElement : public CTaggedElementOf<tag::kRitEnd> {
public:
    using CTaggedElementOf::CTaggedElementOf;
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CRitardandoEndElement>(); }
    void SetEndValue(int value) { SetRecordWord(*this, 16, value); }
};

using CPedalMarkElement = CTaggedElementOf<tag::kPedl>;
using CFingeringElement = CTaggedElementOf<tag::kFing>;
using CBowingElement = CTaggedElementOf<tag::kBowg>;
using CBreathMarkElement = CTaggedElementOf<tag::kBrth>;
using CTupletElement = CTaggedElementOf<tag::kTupl>;

// A "text" record; its string and style live in the staff text pool (word 16).
class CTextElement : public CScoreElement {
public:
    static constexpr int kSize = 20;

    CTextElement() = default;
    CTextElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {}

    std::uint32_t GetTag() const override { return tag::kText; }
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CTextElement>(); }
    // The record, the style word and the string of an image.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;
    // The 20 record bytes, the style index as a word, the string with its NUL.
    int StoreRecord(std::uint8_t* buffer) const override;
    int GetStoredSize(const std::uint8_t* image, std::size_t remaining) const override;

    // The record when it is a "text" of 20 bytes.
    std::uint8_t* GetText20() const { return GetIf(tag::kText, kSize); }
    int CreatePrivate() { return CScoreElement::CreatePrivate(tag::kText, kSize); }
    using CScoreElement::CreatePrivate;

    // A new record over the page rectangle holding the string; its offset, <= 0 on failure.
    int InsertText(const RECT& pageBox, const char* text);
    int SetText(const char* text);
    const char* GetText() const;
    const std::uint8_t* GetTextEntry() const;
    int GetStyleIndex(bool check) const;
    const TextStyle* GetStyleRecord() const;
    int SetStyle(int style);
    int SetStyleByName(const char* face);
    int SetStyleRecord(const TextStyle& style);
    int DeleteText();
    int DeleteTextAt(POINT pagePoint);

private:
    int PoolIndex() const;
};

// A "temk" record: beat unit (word 16), dots (byte 17's low nibble) and beats
// per minute (word 18).
class CTempoMarkElement : public CScoreElement {
public:
    static constexpr int kSize = 20;

    CTempoMarkElement() = default;
    CTempoMarkElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {}

    std::uint32_t GetTag() const override { return tag::kTemk; }
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CTempoMarkElement>(); }
    // The source's record, then the box placed again from its left edge; 20.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;
    std::uint8_t* GetTempoMark() const { return GetData(); }

    // A new mark at the page rectangle (unit 4, 120 per minute when not
    // positive); its offset, -1.
    int Insert(const RECT& pageBox, int beatUnit, int bpm);
    using CScoreElement::Insert;
    bool CreatePrivate() { return CScoreElement::CreatePrivate(tag::kTemk, kSize) != 0; }
    using CScoreElement::CreatePrivate;
    // The mark whose box holds the page point; -1 when none.
    int FindAtPoint(int x, int y) { return FindAtStaffPoint(POINT{x, y}, tag::kTemk); }
    // Quarter notes per minute; -1 without a record.
    int GetBpm() const;
    // Stores the beat unit and the tempo given in quarters per minute,
    // converted into that unit; the stored beats per minute.
    int SetBeat(int quarterBpm, int beatUnit);
    // The beat unit as a fraction of a whole note (power-of-two denominator); false without a record.
    bool GetBeatFraction(int* numerator, int* denominator) const;
};

// Ticks of a beat unit code (low byte the note value, 4 a quarter of 0x4000
// ticks; bits 8-11 the dots; 0 counts as a quarter).
int TicksOfBeatUnit(int code);
// Beats per minute of that unit as quarters per minute.
int QuarterBpm(int bpm, int code);

}  // namespace lyr
