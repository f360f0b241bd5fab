// Texts of a staff: text items (their first line), guitar chords with their
// diagrams, tempo marks, and the lyrics under each chord with their hyphens.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "model/elements/ChordElements.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/TaggedElements.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "notation/layout/TextBlock.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// Gives lowercase digits without padding, so values up to 15 take one character, which the diagram
// text relies on; 10 gives "a".
std::string Hex(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", value);
    return digits;
}

// The lyric verses of a chord: each line's syllable and its code.
struct Verse {
    std::string syllable;
    int code = 0;
    // The code holds two separate halves: 0x1E is a hyphen (14) and also of the second kind (1).
    bool Hyphen() const { return (code & 0x0F) == 14; }
    bool SecondKind() const { return (code >> 4) == 1; }
};

// Splits a chord's lyric into its lines, at most kMaxRuns of them. A chord without lyrics gives an
// empty list, and an empty line keeps its place, so the index remains the verse number.
std::vector<Verse> VersesOf(CEMFScore* score, int row, int chord) {
    std::vector<Verse> verses;
    const char* text = CVrteElement(score, row, chord).GetLyric();
    if (!text) return verses;
    const CStringItem item{std::string(text)};
    const int lines = std::min(CTextBlock::GetLineCount(item), kMaxRuns);
    for (int line = 0; line < lines; ++line) {
        Verse verse;
        std::string syllable;
        CTextBlock::GetLine(item, &syllable, line);
        char code[2] = {0, 0};
        CTextBlock::GetLineCode(item, code, line);
        verse.syllable = syllable;
        // Read as unsigned, because a negative char would give a wrong high half when shifted.
        verse.code = static_cast<unsigned char>(code[0]);
        verses.push_back(verse);
    }
    return verses;
}

}  // namespace

// Writes the first line of a text item, placed by the record's words 8 and 14, with a font tag if
// it has a style. An item without text writes nothing.
bool CNiffExporter::WriteText(StaffWalk& walk, int offset) {
    const CTextElement element(m_score, walk.row, offset);
    const char* text = element.GetText();
    const Record record = RecordAt(walk.stream, offset);
    if (!text) return true;
    std::string line;
    CTextBlock::GetLine(CStringItem(std::string(text)), &line, 0);
    std::int32_t string = -1;
    if (!AddString(line, string)) return false;
    // The lambda is generic because the 16 and 32 chunks are different types with the same
    // setters; only the chosen kind is added to the output.
    auto fill = [&](auto* chunk) {
        if (!chunk) return false;
        chunk->SetText(string);
        if (!Place(chunk, walk, Word(record, 8), Word(record, 14), record)) return false;
        const int style = element.GetStyleIndex(false);
        if (style < 0) return true;
        CNiffFontIdTag* font = m_writer->AddFontIdTag(chunk);
        if (font) font->SetFontIndex(style);
        return font != nullptr;
    };
    return m_options.version6b ? fill(m_writer->AddText32(nullptr)) : fill(m_writer->AddText16(nullptr));
}

// Writes a chord's diagram, if it has one, and then its name. The order matters: a name with a
// diagram is anchored to the grid chunk and takes its place from it, while a name alone is placed
// by itself in the time slice.
bool CNiffExporter::WriteGuitarChord(StaffWalk& walk, int offset) {
    const Record record = RecordAt(walk.stream, offset);
    if (record.size() < 72) return true;
    const CGuitarChordElement chord(m_score, walk.row, offset, 3, 90);
    std::string name;
    chord.FormatName(name);
    std::replace(name.begin(), name.end(), 'b', '@');
    std::int32_t nameOffset = -1;
    if (!AddString(name, nameOffset)) return false;
    CNiffWriter& writer = *m_writer;
    const int left = Word(record, 8), bottom = Word(record, 14);
    const int diagram = record[38];
    if (diagram != 0) {
        // Byte 38 holds both sizes: 0x64 means 6 strings and 4 frets.
        const int strings = diagram >> 4;
        std::string grid, extra;
        for (int string = 0; string < strings && 40 + 2 * string + 1 < static_cast<int>(record.size()); ++string) {
            // The mask drops a possible sign, since the top four bits are read below as a number
            // from 0 to 15.
            const int word = Word(record, static_cast<std::size_t>(40 + 2 * string)) & 0xFFFF;
            int fret = 0;
            if (m_ffin && (word & 0x20) != 0) fret = 10;
            else if ((word & 0x30) == 0x10) fret = (word & 0x0F) == 0 ? 9 : word & 0x0F;
            grid += Hex(fret);
            // The additions are gathered apart so that the string digits stay together in front.
            // For string 2, the word 0x3193 adds the digit 3 to the grid and "\231" to the
            // additions: string 2, then the halves 3 and 1 of the high byte.
            if (m_ffin && (word & 0x80) != 0) extra += "\\" + Hex(string) + Hex(word >> 12) + Hex((word >> 8) & 0x0F);
        }
        grid += extra;
        // The suffix comes last and is left out for 0 and 1; a 5 there gives "/5".
        if (m_ffin && (record[39] & 0x0F) > 1) grid += "/" + Hex(record[39] & 0x0F);
        std::transform(grid.begin(), grid.end(), grid.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        std::int32_t gridOffset = -1;
        if (!AddString(grid, gridOffset)) return false;
        auto fill = [&](auto* chunk) {
            if (!chunk) return false;
            chunk->SetNumberOfFrets(diagram & 0x0F);
            chunk->SetNumberOfStrings(strings);
            chunk->SetText(gridOffset);
            return Place(chunk, walk, left, bottom, record);
        };
        if (!(m_options.version6b ? fill(writer.AddGuitarGrid32(nullptr)) : fill(writer.AddGuitarGrid16(nullptr)))) return false;
    }
    auto fill = [&](auto* chunk) {
        if (!chunk) return false;
        chunk->SetText(nameOffset);
        CNiffAnchorOverrideTag* anchor = writer.AddAnchorOverrideTag(chunk);
        if (!anchor) return false;
        anchor->SetChunkTag(diagram != 0 ? NiffCode("gtgr") : NiffCode("tmsl"));
        // A name anchored to the grid skips Place, so the invisible tag has to be added here.
        if (diagram != 0) return !Hidden(record) || writer.AddInvisibleTag(chunk);
        return Place(chunk, walk, left, bottom, record);
    };
    return m_options.version6b ? fill(writer.AddChordSymbol32(nullptr)) : fill(writer.AddChordSymbol16(nullptr));
}

// Writes a tempo mark from its beat unit and its beats per minute in word 18. The beat starts as
// 1/4 before GetBeatFraction is asked, and -1 is set as the text because no string is added.
bool CNiffExporter::WriteTempoMark(StaffWalk& walk, int offset) {
    const CTempoMarkElement mark(m_score, walk.row, offset);
    const std::uint8_t* bytes = mark.GetTempoMark();
    if (!bytes) return true;
    const Record record(bytes, CTempoMarkElement::kSize);
    int numerator = 1, denominator = 4;
    mark.GetBeatFraction(&numerator, &denominator);
    auto fill = [&](auto* marking) {
        if (!marking) return false;
        marking->SetText(-1);
        marking->SetBeatUnit(numerator, denominator);
        marking->SetBeatsPerMinute(Word(record, 18));
        return Place(marking, walk, Word(record, 8), Word(record, 14), record);
    };
    return m_options.version6b ? fill(m_writer->AddTempoMarking32(nullptr)) : fill(m_writer->AddTempoMarking16(nullptr));
}

// Writes one lyric chunk for each verse line with a syllable under this chord. A hyphenated word
// is written whole at its first chord; m_lyricGoesOn then tells the following chords that their
// syllable is already in that text, so they carry only the shared id. For "glo", "ri" and "a" the
// first text is "glo\-ri\-a", and with m_ffin it has a node count of 3. Chords must therefore come
// in stream order.
bool CNiffExporter::WriteLyrics(StaffWalk& walk, int offset) {
    const std::vector<Verse> verses = VersesOf(m_score, walk.row, offset);
    CNiffWriter& writer = *m_writer;
    for (std::size_t line = 0; line < m_lyricGoesOn.size(); ++line) {
        if (line >= verses.size()) {
            // A chord without this line ends the word, so a later syllable starts a text of its
            // own.
            m_lyricGoesOn[line] = false;
            continue;
        }
        const Verse& verse = verses[line];
        if (verse.syllable.empty()) {
            m_lyricGoesOn[line] = false;
            continue;
        }
        // Verse numbers start at 0 with m_ffin and at 1 without it.
        const int verseNumber = m_ffin ? static_cast<int>(line) : static_cast<int>(line) + 1;
        std::int32_t text = -1;
        int joined = 1;
        const bool continued = m_lyricGoesOn[line];
        if (!continued) {
            std::string syllables = verse.syllable;
            if (verse.Hyphen() && !m_options.lyricIds) {
                // The following chords' syllables of this line, each after "\-".
                ForEachRecord(walk.stream, offset + walk.stream[static_cast<std::size_t>(offset) + 4], [&](int at, Record record) {
                    if (TagOf(record) != tag::kVrte) return true;
                    const std::vector<Verse> next = VersesOf(m_score, walk.row, at);
                    // A missing or empty syllable ends the word here just as it does in the main
                    // loop, which keeps the count equal to the chunks that follow.
                    if (line >= next.size() || next[line].syllable.empty()) return false;
                    syllables += "\\-" + next[line].syllable;
                    ++joined;
                    return next[line].Hyphen();
                });
            }
            if (!AddString(syllables, text)) return false;
            // The id is stored per line, so the chords that continue the word can find it after
            // this call has returned.
            if (m_ffin && joined > 1) m_lyricIds[line] = NewObjectId();
            if (!m_ffin) joined = 1;
        }
        auto fill = [&](auto* lyric) -> bool {
            if (!lyric) return false;
            lyric->SetText(text);
            lyric->SetVerseId(verseNumber);
            CNiffAnchorOverrideTag* anchor = writer.AddAnchorOverrideTag(lyric);
            if (!anchor) return false;
            anchor->SetChunkTag(NiffCode("tmsl"));
            if (continued || joined > 1 || m_options.lyricIds) {
                CNiffIdTag* id = writer.AddIdTag(lyric);
                if (!id) return false;
                id->SetObjectId(m_lyricIds[line]);
            }
            if (!continued && joined > 1) {
                CNiffNumberOfNodesTag* nodes = writer.AddNumberOfNodesTag(lyric);
                if (!nodes) return false;
                nodes->SetCount(joined);
            }
            if (verse.SecondKind()) {
                CNiffRefPointOverrideTag* reference = writer.AddRefPointOverrideTag(lyric);
                if (!reference) return false;
                reference->SetReferencePoints(0, 1, 0, 0);
            }
            // A continuing chunk has no text of its own and so gets no font.
            if (continued) return true;
            const int style = CVrteElement(m_score, walk.row, offset).GetLyricStyleIndex();
            if (style < 0) return true;
            CNiffFontIdTag* font = writer.AddFontIdTag(lyric);
            if (font) font->SetFontIndex(style);
            return font != nullptr;
        };
        if (!(m_options.version6b ? fill(writer.AddLyric32(nullptr)) : fill(writer.AddLyric16(nullptr)))) return false;
        // With lyricIds no word is ever marked as going on, so every chord writes its own
        // syllable.
        m_lyricGoesOn[line] = verse.Hyphen() && !m_options.lyricIds;
    }
    return true;
}

}  // namespace lyr
