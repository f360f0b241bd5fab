/*
 * Builds and serialises the chunk tree. Each insertion passes its byte count up the m_parent
 * links, so Write can put out a header's length before the data it covers. A length leaves out the
 * chunk's own pad byte, which the parent counts instead, so list lengths stay even. String tables
 * and INFO texts can change parity after they are attached, so those two classes also correct
 * their ancestors by one.
 */
#include "niff/writer/NiffChunk.h"

#include <algorithm>

#include "niff/writer/NiffCatalogue.h"

namespace lyr {

void PutNiffU32(NiffBytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutNiffU16(NiffBytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

namespace {

void PutBigEndian(std::uint8_t* field, int bytes, std::int64_t value) {
    // The unsigned value keeps the two's complement bits: -1 in two bytes gives FF FF, 480 gives
    // 01 E0, and 300 in one byte keeps only 2C.
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < bytes; ++i) field[i] = static_cast<std::uint8_t>(bits >> (8 * (bytes - 1 - i)));
}

}  // namespace

// ---- CNiffChunk ----

void CNiffChunk::Write(NiffBytes& out) const {
    PutNiffU32(out, m_tag);
    PutNiffU32(out, m_length);
    WriteData(out);
    // The pad is not part of the written length: a chunk of length 5 takes 8 + 5 + 1 = 14 bytes,
    // as PaddedSize tells the parent.
    if ((m_length & 1U) != 0) out.push_back(0);
}

void CNiffChunk::AddTag(std::unique_ptr<CNiffTag> /*tag*/) {}

void CNiffChunk::AddToLength(int n) {
    for (CNiffChunk* chunk = this; chunk; chunk = chunk->m_parent) {
        chunk->m_length = static_cast<std::uint32_t>(static_cast<std::int64_t>(chunk->m_length) + n);
    }
}

void CNiffChunk::AddToAncestors(int n) {
    if (m_parent) m_parent->AddToLength(n);
}

// ---- CNiffList ----

void CNiffList::AddChild(std::unique_ptr<CNiffChunk> child) {
    child->m_parent = this;
    // Read before the move, which leaves child null. A subtree filled beforehand brings its whole
    // length here; later additions reach this list through m_parent.
    const auto added = static_cast<int>(child->PaddedSize());
    m_children.push_back(std::move(child));
    AddToLength(added);
}

void CNiffList::WriteData(NiffBytes& out) const {
    PutNiffU32(out, m_type);
    for (const auto& child : m_children) child->Write(out);
}

// ---- CNiffTag ----

void CNiffTag::Write(NiffBytes& out) const {
    out.push_back(m_id);
    out.push_back(m_size);
    out.insert(out.end(), m_data, m_data + m_size);
    if ((m_size & 1U) != 0) out.push_back(0);
}

void CNiffTag::Put(int offset, int bytes, std::int64_t value) { PutBigEndian(m_data + offset, bytes, value); }

void CNiffTag::PutRational(int offset, int numerator, int denominator) {
    Put(offset, 2, numerator);
    Put(offset + 2, 2, denominator);
}

// ---- CNiffTaggedChunk ----

CNiffTaggedChunk::CNiffTaggedChunk(std::uint32_t tag, int fixedSize)
    : CNiffChunk(tag, static_cast<std::uint32_t>(fixedSize)), m_fixedSize(fixedSize) {}

void CNiffTaggedChunk::AddTag(std::unique_ptr<CNiffTag> tag) {
    // A tag's padded size is even, so the chunk keeps the parity of its fixed part and the
    // ancestors' count of its pad needs no correction.
    const auto added = static_cast<int>(tag->PaddedSize());
    m_tags.push_back(std::move(tag));
    AddToLength(added);
}

void CNiffTaggedChunk::WriteData(NiffBytes& out) const {
    out.insert(out.end(), m_fixed, m_fixed + m_fixedSize);
    for (const auto& tag : m_tags) tag->Write(out);
}

void CNiffTaggedChunk::Put(int offset, int bytes, std::int64_t value) { PutBigEndian(m_fixed + offset, bytes, value); }

void CNiffTaggedChunk::PutRational(int offset, int numerator, int denominator) {
    Put(offset, 2, numerator);
    Put(offset + 2, 2, denominator);
}

void CNiffTaggedChunk::PutText(int offset, int bytes, const std::string& text) {
    const auto kept = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bytes));
    // Cleared first so that a shorter second text leaves nothing of the first; a text that fills
    // the field has no terminating zero.
    std::fill(m_fixed + offset, m_fixed + offset + bytes, std::uint8_t{0});
    std::copy_n(text.begin(), kept, m_fixed + offset);
}

// ---- CNiffStringTable ----

std::int32_t CNiffStringTable::Find(const std::string& text) const {
    std::int64_t offset = 0;
    for (const std::string& stored : m_strings) {
        if (stored == text) return static_cast<std::int32_t>(offset);
        offset += static_cast<std::int64_t>(stored.size()) + 1;
    }
    return -1;
}

std::int32_t CNiffStringTable::AddString(const std::string& text, bool wide) {
    const std::int32_t found = Find(text);
    if (found >= 0 && (wide || found <= 0x7FFF)) return found;
    if (!niffalloc::Allow()) return -1;
    try {
        // Stored before anything is counted, so a failure leaves offsets and lengths as they were.
        m_strings.push_back(text);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const auto result = static_cast<std::int32_t>(m_next);
    const auto added = static_cast<int>(text.size() + 1);
    m_next += static_cast<std::uint32_t>(added);
    AddToLength(added);
    // The pad byte of an odd table is the parent's to count.
    const bool odd = (m_next & 1U) != 0;
    // Adding "Flute" and then "Oboe" takes m_next to 6 and 11: the second makes the length odd and
    // the ancestors gain a pad. Another four-letter string makes it 16 and takes the pad back.
    // Without a parent this does nothing, and AddChild counts the pad later.
    if (odd && !m_odd) AddToAncestors(1);
    if (!odd && m_odd) AddToAncestors(-1);
    m_odd = odd;
    return result;
}

void CNiffStringTable::WriteData(NiffBytes& out) const {
    for (const std::string& text : m_strings) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
}

// ---- CNiffInfoText ----

void CNiffInfoText::SetText(const std::string& text) {
    if (m_hasText) {
        const int old = static_cast<int>(m_text.size()) + 1;
        // Takes out the old text with its zero and its pad. Going from 5 stored bytes to 4 changes
        // the ancestors by -6 and then +4.
        SubtractFromLength(old);
        if ((old & 1) != 0) AddToAncestors(-1);
    }
    m_text = text;
    m_hasText = true;
    const int added = static_cast<int>(m_text.size()) + 1;
    AddToLength(added);
    if ((added & 1) != 0) AddToAncestors(1);
}

void CNiffInfoText::WriteData(NiffBytes& out) const {
    out.insert(out.end(), m_text.begin(), m_text.end());
    out.push_back(0);
}

// ---- CNiffChunkLengthTable ----

CNiffChunkLengthTable::CNiffChunkLengthTable(bool wideOffsets)
    : CNiffChunk(NiffCode("clt "), static_cast<std::uint32_t>(kNiffChunkLayouts.size() * 8)), m_wide(wideOffsets) {}

void CNiffChunkLengthTable::WriteData(NiffBytes& out) const {
    for (const NiffChunkLayout& layout : kNiffChunkLayouts) {
        PutNiffU32(out, layout.code);
        // The step through int32 sign-extends, so the -1 of a variable chunk is written as FF FF
        // FF FF.
        PutNiffU32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(m_wide ? layout.size32 : layout.size16)));
    }
}

}  // namespace lyr
