// The music of a real score (the editing fixture's) exported by our NIFF
// export and imported again into a fresh score: per staff, the records must
// compare field by field.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/elements/ElementGroups.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/TaggedElements.h"
#include "niff/export/NiffExporter.h"
#include "niff/import/NiffImporter.h"
#include "notation/edit/EditingHooks.h"
#include "notation/layout/TextBlock.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/StaffWalk.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/parts/PartNames.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tests/niff/NiffDump.h"
#include "tests/notation/support/EditingFixture.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

std::string TagText(std::uint32_t tag) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

// Free-standing symbols: their order among records at the same x is no part of the music.
bool IsSymbol(std::uint32_t tag) {
    return tag == tag::kDyns || tag == tag::kTemp || tag == tag::kRepe || tag == tag::kCres || tag == tag::kText ||
           tag == tag::kGuch || tag == tag::kPedd || tag == tag::kPedEnd || tag == tag::kPedl || tag == tag::kFing ||
           tag == tag::kTemk || tag == tag::kBowg || tag == tag::kBrth;
}

std::string FixedText(std::span<const std::uint8_t> record, std::size_t at, std::size_t size) {
    std::string text;
    for (std::size_t i = at; i < at + size && i < record.size() && record[i] != 0; ++i) text += static_cast<char>(record[i]);
    return text;
}

// The records of one staff as text, one a line, with the fields that must survive a round trip:
// the music in stream order, then the free-standing symbols sorted.
std::string Describe(std::span<const std::uint8_t> block) {
    std::ostringstream music;
    std::vector<std::string> symbols;
    const StaffStreamView view(block);
    const auto stream = view.Stream();
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const auto r = stream.subspan(static_cast<std::size_t>(at));
        if (tag == tag::kSbeg || tag == tag::kSend) continue;
        // A crescendo word is written as a dynamic of its kind: it reads back as that dynamic.
        if (tag == tag::kCreEnd) continue;
        if (tag == tag::kCres) {
            symbols.push_back("dyns kind " + std::to_string(r[20] == 1 ? 1 : 2));
            continue;
        }
        std::ostringstream line;
        std::ostringstream& out = IsSymbol(tag) ? line : music;
        out << TagText(tag);
        if (tag == tag::kStem) {
            out << " value " << (r[16] & 0x8F) << " dots " << (r[17] & 0x0F) << " dir " << (r[18] & 0x0C) << " notes "
                << (r[18] >> 4) << " voice " << (r[19] & 0x03) << " beam " << int(r[20]) << " marks " << int(r[21]) << ","
                << int(r[22]) << "," << int(r[23]) << "," << int(r[24]) << "," << int(r[25] & 0x03) << " arpeggio "
                << (r[27] & 0x80) << " hidden " << (r[5] & 0x02);
        } else if (tag == tag::kNote) {
            out << " step " << int(r[9]) << " accidental " << int(r[12] & 0xFC);
        } else if (tag == tag::kBarl) {
            out << " kind " << int(r[22]) << " endings " << int(r[24]) << "/" << int(r[25]);
        } else if (tag == tag::kSlur || tag == tag::kSluEnd) {
            // Which way it bends: its first inner point above or below its first end.
            out << (GetField(r, CurvePointY(1)) < GetField(r, CurvePointY(0)) ? " up" : " down");
        } else if (tag == tag::kDyns || tag == tag::kTemp || tag == tag::kRepe) {
            out << " kind " << int(r[16]);
        } else if (tag == tag::kDyna) {
            out << " kind " << int(r[18] & 0x01);
        } else if (tag == tag::kTupl) {
            out << " " << int(r[24]) << ":" << int(r[25]);
        } else if (tag == tag::kGuch) {
            // The name's parts, the diagram with every string's fret, and where its box stands.
            out << " root " << int(r[16]) << " bass " << int(r[17]) << " name " << FixedText(r, 18, 4) << "|"
                << FixedText(r, 22, 6) << "|" << FixedText(r, 28, 10) << " diagram " << int(r[38]) << " frets";
            for (std::size_t string = 0; string < static_cast<std::size_t>(r[38] >> 4); ++string) {
                out << " " << (r[40 + 2 * string] | r[41 + 2 * string] << 8);
            }
            out << " at " << view.BoxAt(at).left << "," << view.BoxAt(at).bottom;
        } else if (tag == tag::kPedd) {
            const CShortRect box = view.BoxAt(at);
            out << " kind " << int(r[20]) << " box " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        } else if (tag == tag::kPedEnd) {
            out << " distance " << GetField(r, rec::pedEnd::kDistance) << " kind " << int(r[14]);
        } else if (tag == tag::kTemk) {
            out << " unit " << GetField(r, rec::temk::kBeatUnit) << " bpm " << GetField(r, rec::temk::kBeatsPerMinute)
                << " at " << view.BoxAt(at).left << "," << view.BoxAt(at).bottom;
        } else if (tag == tag::kPedl || tag == tag::kFing) {
            out << " kind " << int(r[16]) << " at " << view.BoxAt(at).left << "," << view.BoxAt(at).bottom;
        } else if (tag == tag::kBowg || tag == tag::kBrth) {
            out << " kind " << int(r[16]) << " at " << view.BoxAt(at).left << "," << view.BoxAt(at).top;
        }
        if (IsSymbol(tag)) symbols.push_back(line.str());
        else out << "\n";
    }
    std::sort(symbols.begin(), symbols.end());
    for (const std::string& symbol : symbols) music << symbol << "\n";
    return music.str();
}

std::vector<std::string> PartStaves(ScoreData data, int part) {
    std::vector<std::string> staves;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        if (place.part == part) staves.push_back(Describe(block.Bytes()));
        return true;
    });
    return staves;
}

// Where the chords and barlines of each staff stand (their boxes' left edges).
std::vector<std::vector<int>> PartPlaces(ScoreData data, int part) {
    std::vector<std::vector<int>> staves;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        if (place.part != part) return true;
        const StaffStreamView view(block.Bytes());
        std::vector<int>& places = staves.emplace_back();
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kVrte || view.TagAt(at) == tag::kBarl) places.push_back(view.BoxAt(at).left);
        }
        return true;
    });
    return staves;
}

// The lyric of every chord of the score part, staff by staff, as the chord keeps it.
std::vector<std::string> PartLyrics(CEMFScore& score, int part) {
    std::vector<std::string> lyrics;
    score.ReleaseLevel(kEditRow, layout::kDepthScore);
    if (!score.SeekPart(kEditRow, part)) return lyrics;
    for (int page = 0; page < score.GetPageCount(kEditRow) && score.SeekPage(kEditRow, page); ++page) {
        for (int system = 0; system < score.GetSystemCount(kEditRow) && score.SeekSystem(kEditRow, system); ++system) {
            for (int staff = 0; staff < score.GetStaffCount(kEditRow) && score.SeekStaff(kEditRow, staff); ++staff) {
                std::string& text = lyrics.emplace_back();
                const StaffStreamView view(EmfCurrentStaffBlock(score.GetData(), kEditRow));
                for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                    if (view.TagAt(at) != tag::kVrte) continue;
                    const char* lyric = CVrteElement(&score, kEditRow, at).GetLyric();
                    text += std::string(lyric ? lyric : "") + "|";
                }
            }
        }
    }
    score.ReleaseLevel(kEditRow, layout::kDepthScore);
    return lyrics;
}

class NiffMusicImportTest : public test::EditingFixture {
protected:
    // The editing calls the program installs at start-up, which the import's ties and layout go through.
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    ScopedHook<NotationLayoutHooks> storeLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};

    void SetUp() override {
        EditingFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-music-in-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Each staff's part plays an instrument of its own (a file needs its parts).
        auto table = EmfInstrumentTable(data);
        for (int i = 0; i < 2; ++i) {
            namespace in = layout::instruments;
            const auto entry = table.subspan(in::Entry(i), in::kEntrySize);
            fld::SetU16(table, in::kCount, static_cast<std::uint16_t>(i + 1));
            fld::SetI16(entry, in::kOwnIndex, static_cast<std::int16_t>(i));
            StoreFixedText(entry.subspan(in::kName, in::kNameSize), i == 0 ? "Flute" : "Cello");
        }
        OnStaff(0, 0);
        // C and D's beam as note input writes it: one beam to the right of C, one to the left of D.
        RecordAt(At(0, 0, tag::kStem, 2))[20] = 0x01;
        RecordAt(At(0, 0, tag::kStem, 3))[20] = 0x10;
        for (int part = 0; part < 2; ++part) ASSERT_EQ(EmfSetPartInstrument(data, kEditRow, part, part), 1);
        AddMarksAndSymbols();
        target = EmfAllocScoreHeader();
        ASSERT_TRUE(target);
        ASSERT_TRUE(EmfInitScoreHeader(target));
    }
    void TearDown() override {
        imported.reset();
        EmfFreeScoreHeader(target);
        SetCurrentScore(header);
        fs::remove_all(folder);
        EditingFixture::TearDown();
    }

    // Exports the fixture's score as `options` say and imports the file into the target score.
    bool RoundTrip(const NiffExportOptions& options, int type) {
        const fs::path path = folder / ("music_type" + std::to_string(type) + ".nif");
        CNiffExporter exporter;
        EXPECT_EQ(exporter.ExportNiff(*score, path.string(), options), kNiffExported) << exporter.FailureCause();
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const NiffDump dump = DumpNiff(bytes);
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front());
        if (const char* seeds = getenv("LYR_NIFF_SEEDS")) {
            fs::copy_file(path, fs::path(seeds) / path.filename(), fs::copy_options::overwrite_existing);
        }
        SetCurrentScore(target);
        imported = std::make_unique<CEMFEditScore>(target, EmfActiveScore(target));
        CNiffImporter importer(*imported);
        const bool done = importer.Import(path.string());
        SetCurrentScore(header);
        return done;
    }

    // Marks on stems, a lyric word over two chords, a hairpin, a tempo word and a dynamic.
    void AddMarksAndSymbols() {
        OnStaff(0, 0);
        RecordAt(At(0, 0, tag::kStem, 1))[21] = 0x80;         // B: staccato above
        RecordAt(At(0, 0, tag::kStem, 2))[25] = 0x02;         // C: fermata above
        RecordAt(At(0, 0, tag::kStem, 0))[22] = 0x80 | 0x02;  // A: mordent above with a sharp
        for (const auto& [chord, syllable, code] : {std::tuple{0, "fa", 14}, std::tuple{1, "mous", 13}}) {
            CStringItem item;
            const char kind[2] = {static_cast<char>(code), 0};
            CTextBlock::ReplaceLine(item, 0, syllable, kind);
            CVrteElement(score.get(), 0, At(0, 0, tag::kVrte, chord)).SetLyric(item.m_text.c_str());
        }
        NotationLayoutCalls().FixLyricHyphens(data, 0);  // as lyric entry leaves them
        const POINT word = PagePoint(0, 0, 20, -30);
        ASSERT_NE(EmfInsertTempo(data, PackStaffPoint(word.x, word.y), 5) & 0xFFFF, 0xFFFF);
        OnStaff(1, 1);
        const POINT forte = PagePoint(1, 1, 100, 60);
        ASSERT_NE(EmfInsertDynamic(data, PackStaffPoint(forte.x, forte.y), 5) & 0xFFFF, 0xFFFF);
        // A hairpin under I and J, bound to them.
        OnStaff(1, 0);
        for (int chord : AllOf(1, 0, tag::kVrte)) RecordAt(chord)[5] |= rec::hdr::kRecordSelected;
        const POINT from = PagePoint(1, 0, 100, 50), to = PagePoint(1, 0, 500, 70);
        const CShortRect hairpin{static_cast<std::int16_t>(from.x), static_cast<std::int16_t>(from.y),
                                 static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y)};
        ASSERT_NE(EmfInsertMark(data, hairpin, kTypeDyna, 1, false, false, 0), -1);
        for (int chord : AllOf(1, 0, tag::kVrte)) RecordAt(chord)[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
        fld::SetI16(data.Bytes(), layout::data::kTempo, 96);
        fld::SetU16(data.Bytes(), layout::data::kTempoUnit, 4);
        AddPedalsChordsAndFingerings();
        OnStaff(0, 0);
    }

    // A pedal line that changes once and a pedal mark under system 1's lower staff, a
    // metronome mark over its upper staff; a guitar chord with its diagram and name and one
    // with a name alone, a fingering, a bowing and a breath mark on system 0's lower staff.
    void AddPedalsChordsAndFingerings() {
        OnStaff(1, 1);
        const POINT from = PagePoint(1, 1, 100, 50), to = PagePoint(1, 1, 500, 70);
        CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
        ASSERT_GE(pedal.Insert(RECT{from.x, from.y, to.x, to.y}, 16), 0);
        ASSERT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(PagePoint(1, 1, 300, 60)), 0);
        const POINT ped = PagePoint(1, 1, 700, 55);
        CTaggedElement mark(tag::kPedl, score.get(), 0, -1);
        const int pedOffset = mark.Insert(RECT{ped.x, ped.y, ped.x, ped.y}, 1);
        ASSERT_GT(pedOffset, 0);
        ASSERT_GE(ElementLayout().PlaceGlyphSymbol(score.get(), 0, tag::kPedl, pedOffset), 0);  // as the palette tool sizes it

        OnStaff(0, 1);
        auto chord = [&](int x, int diagram, const std::vector<int>& frets, int root, int bass, const char* kind,
                         const char* suffix, const char* alteration) {
            const POINT at = PagePoint(0, 1, x, -30);
            CGuitarChordElement element(score.get(), 0, -1);
            const int offset = element.Insert(RECT{at.x, at.y, at.x, at.y}, tag::kGuch, CGuitarChordElement::kSize);
            ASSERT_GE(offset, 0);
            element.SetName(root, bass, kind, suffix, alteration);
            std::uint8_t* record = RecordAt(offset);
            record[38] = static_cast<std::uint8_t>(diagram);
            for (std::size_t string = 0; string < frets.size(); ++string) {
                record[40 + 2 * string] = static_cast<std::uint8_t>(frets[string] & 0xFF);
                record[41 + 2 * string] = static_cast<std::uint8_t>(frets[string] >> 8);
            }
            ASSERT_GE(PlaceGuitarChord(*score, 0, offset, x, true, false), 0);
        };
        // F#m7b5/C on ten fret lines: frets on rows 3, 10 (hex in the file), 1 and 9 (stored as 16 alone).
        chord(300, 0x6A, {0, 0x13, 0x1A, 0, 0x11, 16}, 4 + 0x40, 1, "m", "7", "b5");
        chord(550, 0, {}, 7 + 0x80, 0, "M", "9", "");                                     // Bbmaj9
        // A metronome mark after the score's own tempo.
        OnStaff(1, 0);
        CTempoMarkElement tempoMark(score.get(), 0, -1);
        const POINT metronome = PagePoint(1, 0, 450, -20);
        const int markOffset = tempoMark.Insert(RECT{metronome.x, metronome.y, metronome.x, metronome.y}, 260, 60);
        ASSERT_GE(markOffset, 0);
        ASSERT_GE(PlaceTempoMark(*score, 0, markOffset, 450, true), 0);
        OnStaff(0, 1);
        // A fingering, an up bow and a breath mark, sized as the palette tools size them.
        for (const auto& [symbol, kind, x, y] : {std::tuple{tag::kFing, 3, 320, 70}, std::tuple{tag::kBowg, 1, 120, -25},
                                                 std::tuple{tag::kBrth, 0, 420, -15}}) {
            const POINT at = PagePoint(0, 1, x, y);
            CTaggedElement element(symbol, score.get(), 0, -1);
            const int offset = element.Insert(RECT{at.x, at.y, at.x, at.y}, kind);
            ASSERT_GT(offset, 0);
            ASSERT_GE(ElementLayout().PlaceGlyphSymbol(score.get(), 0, symbol, offset), 0);
        }
    }

    fs::path folder;
    ScoreHeader target;
    std::unique_ptr<CEMFEditScore> imported;
};

TEST_F(NiffMusicImportTest, EveryStaffReadsBackRecordForRecordFromEachSaveType) {
    // The NIFF save types 4 (version "6a"), 5 (NIFF for Sibelius) and 6 (version "6b").
    const struct {
        int type;
        NiffExportOptions options;
    } types[] = {{4, {false, false, false, false}}, {5, {true, true, true, true}}, {6, {true, false, false, false}}};
    for (const auto& saved : types) {
        SCOPED_TRACE("save type " + std::to_string(saved.type));
        ASSERT_TRUE(RoundTrip(saved.options, saved.type));
        const std::vector<std::string> from = PartStaves(data, 0);
        const std::vector<std::string> to = PartStaves(imported->GetData(), imported->GetPartCount(kEditRow) - 1);
        ASSERT_EQ(to.size(), from.size());
        for (std::size_t staff = 0; staff < from.size(); ++staff) EXPECT_EQ(to[staff], from[staff]) << "staff " << staff;
        SetCurrentScore(target);
        std::vector<std::string> lyricsTo = PartLyrics(*imported, imported->GetPartCount(kEditRow) - 1);
        std::vector<std::string> lyricsFrom = PartLyrics(*score, 0);
        if (saved.type == 5) {
            // Type 5 writes every syllable alone with an ID: the hyphen kinds between them are not carried.
            for (auto* lyrics : {&lyricsTo, &lyricsFrom}) {
                for (std::string& text : *lyrics) {
                    for (std::size_t at = text.find('\x04'); at != std::string::npos && at + 1 < text.size(); at = text.find('\x04', at + 1)) {
                        text[at + 1] = '?';
                    }
                }
            }
        }
        EXPECT_EQ(lyricsTo, lyricsFrom);
        EXPECT_EQ(ReadLE<std::int16_t>(imported->GetData().Bytes(), layout::data::kTempo).value_or(0), 96) << "the initial tempo";
        SetCurrentScore(header);
        // Places survive within a few units (the file keeps the stems' and barlines' x, not the boxes').
        const auto fromPlaces = PartPlaces(data, 0);
        const auto toPlaces = PartPlaces(imported->GetData(), imported->GetPartCount(kEditRow) - 1);
        ASSERT_EQ(toPlaces.size(), fromPlaces.size());
        for (std::size_t staff = 0; staff < fromPlaces.size(); ++staff) {
            ASSERT_EQ(toPlaces[staff].size(), fromPlaces[staff].size());
            for (std::size_t i = 0; i < fromPlaces[staff].size(); ++i) {
                EXPECT_NEAR(toPlaces[staff][i], fromPlaces[staff][i], 8) << "staff " << staff << " place " << i;
            }
        }
        imported.reset();
        EmfFreeScoreHeader(target);
        target = EmfAllocScoreHeader();
        ASSERT_TRUE(target && EmfInitScoreHeader(target));
    }
}

}  // namespace
}  // namespace lyr
