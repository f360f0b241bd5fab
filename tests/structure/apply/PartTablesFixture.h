#pragma once
// Copies of a score part's part table and of an instrument table, as the
// structure dialogs hold them, built field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceLayout.h"

namespace lyr::test {

class PartTablesFixture : public ::testing::Test {
protected:
    static constexpr std::uint8_t kNoChannel = 255;

    std::vector<std::uint8_t> partTable = std::vector<std::uint8_t>(layout::voicetable::kSize);
    std::vector<std::uint8_t> instrumentBytes = std::vector<std::uint8_t>(layout::instruments::kSize);

    CInstrumentTable Instruments() { return CInstrumentTable(instrumentBytes); }
    CVoiceTable Parts() { return CVoiceTable(partTable); }
    CStaffTable Staves() { return Parts().Staves(); }

    // A template with its name, abbreviation and General MIDI program; its index.
    int AddInstrument(std::string_view name, std::string_view abbreviation, int program) {
        const int index = Instruments().Add();
        const auto entry = Instruments().EntryBytes(index);
        namespace in = layout::instruments;
        std::ranges::fill(entry.subspan(in::kName, in::kNameSize), 0);
        std::ranges::fill(entry.subspan(in::kAbbreviation, in::kAbbreviationSize), 0);
        std::ranges::copy(name, entry.begin() + in::kName);
        std::ranges::copy(abbreviation, entry.begin() + in::kAbbreviation);
        entry[in::kProgram] = static_cast<std::uint8_t>(program);
        return index;
    }

    // A part below the last one, named by its own texts; every voice on `voiceTemplate`.
    int AddPart(const char* name, const char* abbreviation, int voiceTemplate = 0) {
        const int part = NewPart(voiceTemplate);
        EXPECT_EQ(EmfSetPartNameOf(partTable, instrumentBytes, part, name, abbreviation), 1);
        return part;
    }
    // A part named by its template.
    int AddTemplatePart(int instrument) {
        const int part = NewPart(instrument);
        EXPECT_EQ(EmfSetPartInstrumentOf(partTable, instrumentBytes, part, instrument), 1);
        return part;
    }

    // The voice's MIDI record within the part table.
    std::span<std::uint8_t> VoiceRecord(int part, int voice) {
        return Parts().MidiRecord(part).subspan(static_cast<std::size_t>(voice) * layout::voiceentry::kSize,
                                                layout::voiceentry::kSize);
    }

private:
    int NewPart(int voiceTemplate) {
        const CStaffTable staves = Staves();
        const int part = staves.Count();
        staves.SetCount(part + 1);
        staves.InitEntry(part, part);
        staves.SetPartNumber(part, part);
        staves.SetInstruments(part, voiceTemplate);
        // Voices on no port and channel yet, playing their templates' programs.
        for (int voice = 0; voice < 4; ++voice) {
            const auto record = VoiceRecord(part, voice);
            record[layout::voiceentry::kPort] = kNoChannel;
            record[layout::voiceentry::kChannel] = kNoChannel;
            record[layout::voiceentry::kProgramFromInstrument] = 1;
        }
        return part;
    }
};

}  // namespace lyr::test
