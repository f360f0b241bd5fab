#pragma once
// Little- and big-endian integer fields over byte spans, bounds-checked.
//
// Two ways in: random access at an offset (ReadLE/ReadBE answer nothing and
// WriteLE/WriteBE answer false when the field does not fit), and sequential
// ByteReader/ByteWriter whose failure is sticky, so a parser reads a whole
// header and checks Ok() once.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace lyr {

enum class Endian { Little, Big };

template <typename T>
concept FieldInt = std::integral<T> && !std::same_as<T, bool> && sizeof(T) <= 8;

namespace detail {

// With the byte order fixed at compile time a field is one load or store,
// byte-swapped when the order is not the machine's.
template <typename U>
U SwapBytes(U value) {
    if constexpr (sizeof(U) == 1) {
        return value;
    } else if constexpr (sizeof(U) == 2) {
        return static_cast<U>(__builtin_bswap16(value));
    } else if constexpr (sizeof(U) == 4) {
        return static_cast<U>(__builtin_bswap32(value));
    } else {
        return static_cast<U>(__builtin_bswap64(value));
    }
}

template <Endian E>
constexpr bool IsNative() {
    return (E == Endian::Little) == (std::endian::native == std::endian::little);
}

template <FieldInt T, Endian E>
T DecodeAs(const std::uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U value;
    std::memcpy(&value, p, sizeof(U));
    if constexpr (!IsNative<E>()) value = SwapBytes(value);
    return static_cast<T>(value);
}

template <FieldInt T, Endian E>
void EncodeAs(std::uint8_t* p, T field) {
    using U = std::make_unsigned_t<T>;
    U value = static_cast<U>(field);
    if constexpr (!IsNative<E>()) value = SwapBytes(value);
    std::memcpy(p, &value, sizeof(U));
}

template <FieldInt T>
T Decode(const std::uint8_t* p, Endian endian) {
    return endian == Endian::Little ? DecodeAs<T, Endian::Little>(p) : DecodeAs<T, Endian::Big>(p);
}

template <FieldInt T>
void Encode(std::uint8_t* p, T field, Endian endian) {
    if (endian == Endian::Little) {
        EncodeAs<T, Endian::Little>(p, field);
    } else {
        EncodeAs<T, Endian::Big>(p, field);
    }
}

inline bool Fits(std::size_t spanSize, std::size_t offset, std::size_t count) {
    return offset <= spanSize && count <= spanSize - offset;
}

}  // namespace detail

template <FieldInt T>
std::optional<T> ReadField(std::span<const std::uint8_t> bytes, std::size_t offset, Endian endian) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return std::nullopt;
    return detail::Decode<T>(bytes.data() + offset, endian);
}

template <FieldInt T>
bool WriteField(std::span<std::uint8_t> bytes, std::size_t offset, T value, Endian endian) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return false;
    detail::Encode<T>(bytes.data() + offset, value, endian);
    return true;
}

template <FieldInt T>
std::optional<T> ReadLE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return std::nullopt;
    return detail::DecodeAs<T, Endian::Little>(bytes.data() + offset);
}
template <FieldInt T>
std::optional<T> ReadBE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return std::nullopt;
    return detail::DecodeAs<T, Endian::Big>(bytes.data() + offset);
}
template <FieldInt T>
bool WriteLE(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return false;
    detail::EncodeAs<T, Endian::Little>(bytes.data() + offset, value);
    return true;
}
template <FieldInt T>
bool WriteBE(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
    if (!detail::Fits(bytes.size(), offset, sizeof(T))) return false;
    detail::EncodeAs<T, Endian::Big>(bytes.data() + offset, value);
    return true;
}

// Reads fields one after another. After the first read that does not fit,
// Ok() is false and every further read answers zero without moving.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, Endian endian = Endian::Little)
        : m_bytes(bytes), m_endian(endian) {}

    template <FieldInt T>
    T Read() {
        if (!m_ok || !detail::Fits(m_bytes.size(), m_pos, sizeof(T))) return Fail<T>();
        const T value = detail::Decode<T>(m_bytes.data() + m_pos, m_endian);
        m_pos += sizeof(T);
        return value;
    }
    std::uint8_t U8() { return Read<std::uint8_t>(); }
    std::uint16_t U16() { return Read<std::uint16_t>(); }
    std::uint32_t U32() { return Read<std::uint32_t>(); }
    std::int16_t I16() { return Read<std::int16_t>(); }
    std::int32_t I32() { return Read<std::int32_t>(); }

    // The next `count` bytes, or an empty span (and failure) when fewer remain.
    std::span<const std::uint8_t> Bytes(std::size_t count);
    // `count` bytes as text, up to the first NUL (fixed-width name fields).
    std::string FixedString(std::size_t count);
    bool Skip(std::size_t count) {
        Bytes(count);
        return m_ok;
    }
    bool Seek(std::size_t pos);

    void SetEndian(Endian endian) { m_endian = endian; }
    std::size_t Pos() const { return m_pos; }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool Ok() const { return m_ok; }

private:
    template <typename T>
    T Fail() {
        m_ok = false;
        return T{};
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    Endian m_endian;
    bool m_ok = true;
};

// Writes fields one after another into a fixed span; sticky failure as above.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> bytes, Endian endian = Endian::Little)
        : m_bytes(bytes), m_endian(endian) {}

    template <FieldInt T>
    bool Write(T value) {
        if (!m_ok || !detail::Fits(m_bytes.size(), m_pos, sizeof(T))) return m_ok = false;
        detail::Encode<T>(m_bytes.data() + m_pos, value, m_endian);
        m_pos += sizeof(T);
        return true;
    }
    bool U8(std::uint8_t v) { return Write(v); }
    bool U16(std::uint16_t v) { return Write(v); }
    bool U32(std::uint32_t v) { return Write(v); }
    bool I16(std::int16_t v) { return Write(v); }
    bool I32(std::int32_t v) { return Write(v); }

    bool Bytes(std::span<const std::uint8_t> bytes);
    // Writes `text` into a field of `count` bytes, cut or padded with NULs.
    bool FixedString(std::string_view text, std::size_t count);
    bool Seek(std::size_t pos);

    void SetEndian(Endian endian) { m_endian = endian; }
    std::size_t Pos() const { return m_pos; }
    bool Ok() const { return m_ok; }

private:
    std::span<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    Endian m_endian;
    bool m_ok = true;
};

}  // namespace lyr
