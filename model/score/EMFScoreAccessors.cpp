// The small score accessors the document's commands share: the blocks a row
// holds, the page's image path, and the header texts and score-part values
// the Score Header and structure commands write.

#include "model/score/EMFScore.h"

#include <algorithm>
#include <string>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

using namespace layout;

namespace {

// The row's score-part block when it is whole, else empty.
std::span<std::uint8_t> PartBlock(ScoreData data, int row) {
    const auto bytes = CursorRow(data, row).LevelBytes(kLevelPart);
    return bytes.size() >= part::kSize ? bytes : std::span<std::uint8_t>{};
}

// A 48-character header string of the score data, up to its first zero.
std::string HeaderString(ScoreData data, std::size_t at) {
    const auto bytes = ResolveScoreData(data).Bytes();
    if (bytes.size() < at + data::kTitleSize) return {};
    const auto field = bytes.subspan(at, data::kTitleSize);
    return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

}  // namespace

std::span<std::uint8_t> CEMFScore::GetRowPartBlock(int row) const {
    SelectContext();
    return CursorRow(Data(), row).LevelBytes(kLevelPart);
}

std::span<std::uint8_t> CEMFScore::GetRowSystemBlock(int row) const {
    SelectContext();
    return CursorRow(Data(), row).LevelBytes(kLevelSystem);
}

std::span<std::uint8_t> CEMFScore::GetRowPtr(int row) const {
    SelectContext();
    return CursorRow(Data(), row).LevelBytes(kLevelStaff);
}

std::span<std::uint8_t> CEMFScore::GetRowRecord(int row) const {
    const auto staffBytes = GetRowPtr(row);
    return staffBytes.size() > staff::kStream ? staffBytes.subspan(staff::kStream) : std::span<std::uint8_t>{};
}

std::span<std::uint8_t> CEMFScore::GetPageImagePath(int row) const {
    SelectContext();
    return EmfPageImagePath(Data(), row);
}

std::string CEMFScore::GetTitle() const {
    SelectContext();
    return HeaderString(Data(), data::kTitle);
}

std::string CEMFScore::GetSubtitle() const {
    SelectContext();
    return HeaderString(Data(), data::kTitle2);
}

void CEMFScore::SetTitle(std::string_view text) const {
    SelectContext();
    const auto bytes = ResolveScoreData(Data()).Bytes();
    if (bytes.size() >= data::kTitle + data::kTitleSize)
        StoreFixedText(bytes.subspan(data::kTitle, data::kTitleSize), text);
}

void CEMFScore::SetSubtitle(std::string_view text) const {
    SelectContext();
    const auto bytes = ResolveScoreData(Data()).Bytes();
    if (bytes.size() >= data::kTitle2 + data::kTitleSize)
        StoreFixedText(bytes.subspan(data::kTitle2, data::kTitleSize), text);
}

void CEMFScore::MarkPartForLayout(int row) const {
    SelectContext();
    // Bits 0x04 and 0x08 tell the relayout that the part's pages are flowed.
    if (const auto bytes = PartBlock(Data(), row); !bytes.empty()) bytes[part::kFlags] &= 0xF3;
}

void CEMFScore::SetPartValue(int row, int value) const {
    SelectContext();
    if (const auto bytes = PartBlock(Data(), row); !bytes.empty())
        bytes[part::kShowFlags] = static_cast<std::uint8_t>(value & 0xFF);
}

void CEMFScore::SetPartName(int row, std::string_view text) const {
    SelectContext();
    if (const auto bytes = PartBlock(Data(), row); !bytes.empty())
        StoreFixedText(bytes.subspan(part::kName, part::kNameSize), text);
}

}  // namespace lyr
