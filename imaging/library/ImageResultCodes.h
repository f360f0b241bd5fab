#pragma once
// The result codes of the image interface layer with their texts, and the
// text of the Error Report: the layer's error stack, entry by entry.

#include <cstdint>
#include <span>
#include <string>

namespace lyr {

struct ImageResultCode {
    std::int32_t m_nCode;
    const char* m_pszText;
};

inline constexpr std::int32_t kImageResultSuccess = 0;
inline constexpr std::int32_t kImageResultFailure = -1;
inline constexpr std::int32_t kImageResultPageOutOfRange = -2006;
inline constexpr std::int32_t kImageResultUnknownFormat = -2010;
inline constexpr std::int32_t kImageResultBmpCompressed = -2040;
// The code of the row that ends the table (its text is empty).
inline constexpr std::int32_t kImageResultTableEnd = -9999;

// The table's rows, the terminator row included as the last one. A code may
// occur twice; a lookup finds its first row.
std::span<const ImageResultCode> ImageResultCodeTable();

// The text of the first row with the code before the terminator; null when there is none.
const char* LookupImageResultText(std::int32_t code);

// One entry of the layer's error stack as the report lists it.
struct ErrorStackEntry {
    std::int32_t m_nCode = kImageResultFailure;
    std::string m_name;  // the failing function (up to 513 bytes)
    std::int32_t m_nValue = 0;
    std::int64_t m_lValue1 = 0;
    std::int64_t m_lValue2 = 0;
};

// The layer keeps no error stack: every entry reads code −1, an empty name and zeros.
ErrorStackEntry QueryErrorStackEntry(int index);

// "[i] name (value) Code=code (long 1, long 2)\r\n" then "Error-" and the
// code's text, or "Undefined Error" for a code not in the table, then "\r\n".
std::string FormatErrorStackEntry(int index, const ErrorStackEntry& entry);

// The report's list: every entry formatted and followed by an empty line.
std::string ErrorReportText(std::span<const ErrorStackEntry> entries);

// The list for the first `count` entries of the layer's stack; empty for a count below 1.
std::string ErrorReportText(int count);

}  // namespace lyr
