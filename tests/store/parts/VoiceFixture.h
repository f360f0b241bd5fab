#pragma once
// A score with score parts whose part and voice tables, instrument table and
// MIDI state the tests read and write directly.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/OutputChannels.h"
#include "store/parts/VoiceLayout.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

// Spans of store bytes (the MIDI tests' Bytes are vectors of file bytes).
using StoreBytes = std::span<std::uint8_t>;

class VoiceFixture : public ScoreFixture {
protected:
    using Bytes = StoreBytes;

    void SetUp() override {
        m_savedOutDevs = GetOutDevs();
        SetOutDevs(1);
        ScoreFixture::SetUp();
    }

    void TearDown() override {
        ScoreFixture::TearDown();
        SetOutDevs(m_savedOutDevs);
    }

    // Score parts with `count` parts each (the count of their staff tables);
    // row 1 is left on the first, row 2 on the second.
    void AddScoreParts(int scoreParts, int count, const std::vector<int>& stavesPerSystem = {1}) {
        for (int i = 0; i < scoreParts; ++i) {
            AddPart("Score part", 1, stavesPerSystem);
            SetPartCount(i, count);
        }
        for (int row = 1; row <= 2 && row <= scoreParts; ++row) ASSERT_NE(SeekTo(row, row - 1), 0);
    }

    Bytes PartBlock(int scorePart) {
        return ChildrenOfBlock(data.Bytes(), layout::kLevelPart).Child(scorePart).Bytes();
    }
    Bytes Table(int scorePart) { return PartBlock(scorePart).subspan(layout::part::kStaffTable, layout::parttable::kSize); }
    void SetPartCount(int scorePart, int count) {
        fld::SetI16(Table(scorePart), layout::stafftable::kCount, static_cast<std::int16_t>(count));
    }
    Bytes Entry(int scorePart, int part, int voice) {
        using namespace layout;
        const std::size_t at = parttable::kVoices + static_cast<std::size_t>(part * kVoicesPerPart + voice) * voiceentry::kSize;
        return Table(scorePart).subspan(at, voiceentry::kSize);
    }
    int Field(int scorePart, int part, int voice, std::size_t field) { return Entry(scorePart, part, voice)[field]; }
    // Puts a voice on a pair without counting it (as a file would hold it).
    void Place(int scorePart, int part, int voice, int port, int channel, bool active = false) {
        Bytes entry = Entry(scorePart, part, voice);
        entry[layout::voiceentry::kPort] = static_cast<std::uint8_t>(port);
        entry[layout::voiceentry::kChannel] = static_cast<std::uint8_t>(channel);
        entry[layout::voiceentry::kActive] = active ? 1 : 0;
    }
    void SetVoiceInstrument(int scorePart, int part, int voice, int index) {
        using namespace layout;
        Table(scorePart)[stafftable::Entry(part) + stafftable::kInstruments + static_cast<std::size_t>(voice)] =
            static_cast<std::uint8_t>(index);
    }

    // The MIDI state.
    Bytes State() { return data.Bytes().subspan(layout::data::kMidiState, layout::data::kMidiStateSize); }
    int UseCount(int port, int channel) {
        return State()[layout::midistate::kUseCounts + static_cast<std::size_t>(port * 16 + channel)];
    }
    void SetUseCount(int port, int channel, int count) {
        State()[layout::midistate::kUseCounts + static_cast<std::size_t>(port * 16 + channel)] =
            static_cast<std::uint8_t>(count);
    }
    std::pair<int, int> SoloMark() {
        return {State()[layout::midistate::kSoloPort], State()[layout::midistate::kSoloChannel]};
    }

    // Appends an instrument to the score's table.
    int AddInstrument(std::string_view name, std::string_view abbreviation, int program, int transposition) {
        using namespace layout;
        Bytes table = EmfInstrumentTable(data);
        const int index = fld::I16(table, instrument::kCount);
        Bytes entry = table.subspan(instrument::Entry(index), instrument::kEntrySize);
        StoreFixedText(entry.subspan(instrument::kName, instrument::kNameSize), name);
        StoreFixedText(entry.subspan(instrument::kAbbreviation, instrument::kAbbreviationSize), abbreviation);
        fld::SetU16(entry, instrument::kProgram, static_cast<std::uint16_t>(program));
        fld::SetI16(entry, instrument::kTransposition, static_cast<std::int16_t>(transposition));
        fld::SetI16(table, instrument::kCount, static_cast<std::int16_t>(index + 1));
        return index;
    }
    void SetInstrumentCount(int count) {
        fld::SetI16(EmfInstrumentTable(data), layout::instrument::kCount, static_cast<std::int16_t>(count));
    }

    // Staff s of a system of score part 0: its part (system staff table) and voice stem counters.
    void SetStaff(int scorePart, int systemIndex, int staffIndex, int part, std::initializer_list<int> voices) {
        using namespace layout;
        Bytes page = ChildrenOfBlock(PartBlock(scorePart), kLevelPage).Child(0).Bytes();
        Bytes systemBlock = ChildrenOfBlock(page, kLevelSystem).Child(systemIndex).Bytes();
        systemBlock[system::kStaffTable + stafftable::Entry(staffIndex) + stafftable::kPartNumber] =
            static_cast<std::uint8_t>(part);
        Bytes staffBlock = ChildrenOfBlock(systemBlock, kLevelStaff).Child(staffIndex).Bytes();
        for (int v : voices) fld::SetU16(staffBlock, staff::kVoiceCounters + 2 * static_cast<std::size_t>(v), 1);
    }

private:
    std::uint8_t m_savedOutDevs = 1;
};

}  // namespace lyr::test
