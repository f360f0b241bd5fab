#pragma once
// The chunk tree of a NIFF file (the big-endian "RIFX" form of RIFF): lists
// that own their chunks, chunks with a fixed part and small tagged
// attributes, the string table and the INFO texts. Every insertion adds its
// bytes to the chunk that receives it and to every ancestor, so each length
// is right at all times and the tree is written front to back in one pass.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "niff/writer/NiffAllocation.h"

namespace lyr {

using NiffBytes = std::vector<std::uint8_t>;

// A four-character code as a 32-bit value, its first character the most significant byte.
constexpr std::uint32_t NiffCode(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

void PutNiffU32(NiffBytes& out, std::uint32_t value);
void PutNiffU16(NiffBytes& out, std::uint16_t value);

class CNiffList;
class CNiffTag;

class CNiffChunk {
public:
    CNiffChunk(std::uint32_t tag, std::uint32_t length) : m_tag(tag), m_length(length) {}
    virtual ~CNiffChunk() = default;
    CNiffChunk(const CNiffChunk&) = delete;
    CNiffChunk& operator=(const CNiffChunk&) = delete;

    std::uint32_t Tag() const { return m_tag; }
    // Data bytes after the 8-byte header, not counting the pad byte.
    std::uint32_t Length() const { return m_length; }
    CNiffList* Parent() const { return m_parent; }
    // What the chunk takes on the file: header, data and the pad of an odd length.
    std::uint32_t PaddedSize() const { return m_length + 8 + (m_length & 1U); }

    // Appends the chunk (header, data, pad) to `out`.
    void Write(NiffBytes& out) const;
    // Takes a tag into the chunk; only tagged chunks keep one (the tag is dropped elsewhere).
    virtual void AddTag(std::unique_ptr<CNiffTag> tag);

    // Adds `n` to the length of this chunk and of every ancestor.
    void AddToLength(int n);
    void SubtractFromLength(int n) { AddToLength(-n); }

protected:
    virtual void WriteData(NiffBytes& out) const = 0;
    // Adds `n` to the parent and every ancestor, not to this chunk (the pad
    // byte of this chunk's odd length, counted by its parent).
    void AddToAncestors(int n);

private:
    friend class CNiffList;
    std::uint32_t m_tag;
    std::uint32_t m_length;
    CNiffList* m_parent = nullptr;
};

// A LIST, or the root form "RIFX".
class CNiffList : public CNiffChunk {
public:
    explicit CNiffList(std::uint32_t listType, std::uint32_t tag = NiffCode("LIST")) : CNiffChunk(tag, 4), m_type(listType) {}

    std::uint32_t ListType() const { return m_type; }
    const std::vector<std::unique_ptr<CNiffChunk>>& Children() const { return m_children; }
    // Appends `child` (owned from now on) and counts its padded size in this list and every ancestor.
    void AddChild(std::unique_ptr<CNiffChunk> child);

protected:
    void WriteData(NiffBytes& out) const override;

private:
    std::uint32_t m_type;
    std::vector<std::unique_ptr<CNiffChunk>> m_children;
};

// A tagged attribute of a chunk: id, size and `size` bytes of data in file order.
class CNiffTag {
public:
    CNiffTag(std::uint8_t id, std::uint8_t size) : m_id(id), m_size(size) {}
    virtual ~CNiffTag() = default;
    CNiffTag(const CNiffTag&) = delete;
    CNiffTag& operator=(const CNiffTag&) = delete;

    std::uint8_t Id() const { return m_id; }
    std::uint8_t Size() const { return m_size; }
    std::uint32_t PaddedSize() const { return m_size + 2U + (m_size & 1U); }
    const std::uint8_t* Data() const { return m_data; }
    void Write(NiffBytes& out) const;

    static constexpr int kMaxData = 10;

protected:
    // Stores the low `bytes` bytes of `value` at `offset`, high byte first.
    void Put(int offset, int bytes, std::int64_t value);
    void PutRational(int offset, int numerator, int denominator);

private:
    std::uint8_t m_id;
    std::uint8_t m_size;
    std::uint8_t m_data[kMaxData] = {};
};

// A chunk with a fixed part of N bytes (0 to 14) followed by its tags.
class CNiffTaggedChunk : public CNiffChunk {
public:
    CNiffTaggedChunk(std::uint32_t tag, int fixedSize);

    int FixedSize() const { return m_fixedSize; }
    const std::uint8_t* FixedPart() const { return m_fixed; }
    const std::vector<std::unique_ptr<CNiffTag>>& Tags() const { return m_tags; }
    void AddTag(std::unique_ptr<CNiffTag> tag) override;

    static constexpr int kMaxFixed = 14;

protected:
    void WriteData(NiffBytes& out) const override;
    // Stores the low `bytes` bytes of `value` at `offset`, high byte first.
    void Put(int offset, int bytes, std::int64_t value);
    void PutRational(int offset, int numerator, int denominator);
    void PutCode(int offset, std::uint32_t code) { Put(offset, 4, code); }
    // A text field of `bytes` bytes: the text cut to fit, the rest zero.
    void PutText(int offset, int bytes, const std::string& text);

private:
    int m_fixedSize;
    std::uint8_t m_fixed[kMaxFixed] = {};
    std::vector<std::unique_ptr<CNiffTag>> m_tags;
};

// The "stbl" chunk: zero-terminated strings addressed by their byte offsets.
class CNiffStringTable : public CNiffChunk {
public:
    CNiffStringTable() : CNiffChunk(NiffCode("stbl"), 0) {}

    // The offset of `text`, stored now unless an equal string is stored
    // already; -1 when it cannot be stored. Without `wide` a string found
    // only at 32768 or beyond (out of reach of a 16-bit field) is stored again.
    std::int32_t AddString(const std::string& text, bool wide);
    // The offset of an equal stored string, or -1.
    std::int32_t Find(const std::string& text) const;
    std::uint32_t NextOffset() const { return m_next; }

protected:
    void WriteData(NiffBytes& out) const override;

private:
    std::vector<std::string> m_strings;
    std::uint32_t m_next = 0;
    bool m_odd = false;  // the pad of an odd length is counted in the ancestors
};

// A RIFF INFO text ("IART", "ICOP", "IENG", "INAM", "ISFT").
class CNiffInfoText : public CNiffChunk {
public:
    explicit CNiffInfoText(std::uint32_t tag) : CNiffChunk(tag, 0) {}
    void SetText(const std::string& text);
    const std::string& Text() const { return m_text; }

protected:
    void WriteData(NiffBytes& out) const override;

private:
    std::string m_text;
    bool m_hasText = false;
};

// The "clt " chunk: the fixed-part size of every chunk type, for one string-offset width.
class CNiffChunkLengthTable : public CNiffChunk {
public:
    explicit CNiffChunkLengthTable(bool wideOffsets);
    bool WideOffsets() const { return m_wide; }

protected:
    void WriteData(NiffBytes& out) const override;

private:
    bool m_wide;
};

}  // namespace lyr
