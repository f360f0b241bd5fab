/*
 * Translates result codes into texts and builds the error report from stack entries. Each entry is
 * looked up in a fixed table, formatted as two lines and joined with the others. The version
 * taking a count first fetches its entries, which are identical default ones here, so its output
 * varies only in the index.
 */
#include "imaging/library/ImageResultCodes.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace lyr {

namespace {

constexpr std::size_t kMaxNameBytes = 513;

// The rows this program produces, after the one the table has always begun with.
constexpr ImageResultCode kTable[] = {
    {-2600, "Alpha channel is not present"},
    {kImageResultSuccess, "Success"},
    {kImageResultFailure, "Failure"},
    {kImageResultPageOutOfRange, "The specified page is outside the valid range"},
    {kImageResultUnknownFormat, "Could not detect the format of this file"},
    {kImageResultBmpCompressed, "BMP image is compressed"},
    {kImageResultTableEnd, ""},
};

}  // namespace

std::span<const ImageResultCode> ImageResultCodeTable() { return kTable; }

const char* LookupImageResultText(std::int32_t code) {
    for (const ImageResultCode& row : kTable) {
        // Stops before the terminator can match, so asking for its code gives null like any
        // unknown code.
        if (row.m_nCode == kImageResultTableEnd) break;
        if (row.m_nCode == code) return row.m_pszText;
    }
    return nullptr;
}

// A default entry has the failure code, so a report made from these reads "Error-Failure".
ErrorStackEntry QueryErrorStackEntry(int /*index*/) { return ErrorStackEntry{}; }

// Index 0 with a default entry gives "[0]  (0) Code=-1 (0, 0)", then "Error-Failure". The two
// spaces surround the empty name.
std::string FormatErrorStackEntry(int index, const ErrorStackEntry& entry) {
    const char* found = LookupImageResultText(entry.m_nCode);
    const std::string text = found ? std::string("Error-") + found : std::string("Undefined Error");
    const std::string name = entry.m_name.substr(0, kMaxNameBytes);
    const char* format = "[%d] %s (%d) Code=%d (%" PRId64 ", %" PRId64 ")\r\n%s\r\n";
    // The first pass only measures; the second writes into a buffer of exactly that length.
    const int length = std::snprintf(nullptr, 0, format, index, name.c_str(), entry.m_nValue, entry.m_nCode,
                                     entry.m_lValue1, entry.m_lValue2, text.c_str());
    if (length < 0) return {};
    // One byte more for the terminating zero, which the returned string leaves out.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, index, name.c_str(), entry.m_nValue, entry.m_nCode,
                  entry.m_lValue1, entry.m_lValue2, text.c_str());
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string ErrorReportText(std::span<const ErrorStackEntry> entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += FormatErrorStackEntry(static_cast<int>(i), entries[i]);
        text += "\r\n";
    }
    return text;
}

std::string ErrorReportText(int count) {
    std::vector<ErrorStackEntry> entries;
    // A count of 0 or less skips the loop and gives an empty report.
    for (int i = 0; i < count; ++i) entries.push_back(QueryErrorStackEntry(i));
    return ErrorReportText(entries);
}

}  // namespace lyr
