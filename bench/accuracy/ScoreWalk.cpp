#include "bench/accuracy/ScoreWalk.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/OpenScores.h"
#include "notation/layout/GlyphTables.h"
#include "notation/layout/TextBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr::accuracy {
namespace {

constexpr int kWholeValue = 2;  // the duration code of a whole note or rest

char ClefFamily(int clefKind) {
    switch (clefKind & rec::clef::kKindMask) {
        case rec::clef::kBass:
        case rec::clef::kBass8va:
        case rec::clef::kBass8vb: return 'F';
        case rec::clef::kMezzoSoprano:
        case rec::clef::kAlto:
        case rec::clef::kTenor: return 'C';
        case rec::clef::kPercussion: return 'P';
        default: return 'G';
    }
}

CRational Plus(const CRational& a, const CRational& b) {
    CRational sum = a.Sum(b.Numerator(), b.Denominator());
    sum.Reduce();
    return sum;
}

bool Same(const CRational& a, const CRational& b) { return a.Equals(b.Numerator(), b.Denominator()); }

// One staff's place in every system, walked system after system.
struct StaffState {
    CRational timeSignature = Whole(1, 1);
    bool timeKnown = false;
    int measure = 1;
    CRational measureStart;
    std::array<CRational, 4> voiceTime{};
    std::array<bool, 4> voiceUsed{};
    // The measure's stems so far, and its whole rest (an index into the
    // staff's rests and its voice) when it holds one without dots.
    int measureStems = 0;
    std::optional<std::pair<std::size_t, int>> wholeRest;
};

void AddWords(const std::string& text, std::vector<std::string>& words) {
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
}

// The lyrics of one staff in one system, verse by verse, a syllable that a
// hyphen follows joined to the next.
class StaffLyrics {
public:
    void Add(const char* lyric) {
        const CStringItem item(lyric);
        const int lines = std::min(CTextBlock::GetLineCount(item), kMaxRuns);
        for (int n = 0; n < lines; ++n) {
            std::string text;
            char code = 0;
            CTextBlock::GetLine(item, &text, n);
            CTextBlock::GetLineCode(item, &code, n);
            std::vector<std::string> syllables;
            AddWords(text, syllables);
            auto& verse = m_verses[static_cast<std::size_t>(n)];
            for (std::size_t s = 0; s < syllables.size(); ++s) {
                if (s == 0 && m_open[static_cast<std::size_t>(n)] && !verse.empty()) verse.back() += syllables[s];
                else verse.push_back(syllables[s]);
            }
            if (!syllables.empty()) m_open[static_cast<std::size_t>(n)] = (code & kLyricEndMask) == kLyricHyphen;
        }
    }
    void MoveTo(std::vector<std::string>& words) {
        for (auto& verse : m_verses) words.insert(words.end(), verse.begin(), verse.end());
    }

private:
    std::array<std::vector<std::string>, kMaxRuns> m_verses;
    std::array<bool, kMaxRuns> m_open{};
};

class Walker {
public:
    Walker(ScoreData data, ReadWords* words)
        : m_data(data), m_words(words), m_score(words != nullptr ? GetScoreOfData(data) : nullptr) {}
    PageContent Run();

private:
    void WalkStaff(int position);
    void CloseMeasure(StaffState& state, StaffContent& content);
    void ReadWordsOf(std::uint32_t tag, std::span<const std::uint8_t> record, int at, StaffLyrics& lyrics);

    ScoreData m_data;
    ReadWords* m_words;
    CEMFScore* m_score;
    PageContent m_page;
    std::vector<StaffState> m_states;
};

// A text item's lines, a tempo word as the score prints it, a chord's lyrics.
void Walker::ReadWordsOf(std::uint32_t tag, std::span<const std::uint8_t> record, int at, StaffLyrics& lyrics) {
    if (m_words == nullptr || m_score == nullptr) return;
    if (tag == tag::kText) {
        const char* text = CTextElement(m_score, kEditRow, at).GetText();
        const CStringItem item(text != nullptr ? text : "");
        for (int n = 0; n < CTextBlock::GetLineCount(item); ++n) {
            std::string line;
            AddWords(*CTextBlock::GetLine(item, &line, n), m_words->text);
        }
    } else if (tag == tag::kTemp) {
        if (const TextSymbol* word = TextSymbolOf(kTextSymbolFirst + GetField(record, rec::temp::kIndex) - 1))
            AddWords(word->text, m_words->text);
    } else if (tag == tag::kVrte) {
        if (const char* lyric = CVrteElement(m_score, kEditRow, at).GetLyric()) lyrics.Add(lyric);
    }
}

void Walker::CloseMeasure(StaffState& state, StaffContent& content) {
    // A whole rest alone in its measure is the measure's rest, whatever the
    // time signature: the score fills an empty measure with one, and
    // engravers print one for a rest that fills a 3/8 or 6/8 measure.
    if (state.measureStems == 1 && state.wholeRest && state.timeKnown) {
        content.rests[state.wholeRest->first].duration = state.timeSignature;
        state.voiceTime[static_cast<std::size_t>(state.wholeRest->second)] = state.timeSignature;
    }
    state.measureStems = 0;
    state.wholeRest.reset();
    CRational longest;
    bool complete = state.timeKnown;
    bool any = false;
    for (std::size_t v = 0; v < state.voiceTime.size(); ++v) {
        if (!state.voiceUsed[v]) continue;
        any = true;
        if (state.voiceTime[v].IsGreaterThan(longest.Numerator(), longest.Denominator())) longest = state.voiceTime[v];
        if (!Same(state.voiceTime[v], state.timeSignature)) complete = false;
    }
    // A first measure shorter than its time signature in every voice is a
    // pickup, as engraved: the next measure starts where it ends.
    const bool pickup = state.measure == 1 && any && state.timeKnown &&
                        state.timeSignature.IsGreaterThan(longest.Numerator(), longest.Denominator());
    if (state.measure == 1 && any && state.timeKnown) {
        content.firstSignature = state.timeSignature;
        content.firstLength = longest;
    }
    if (any && (complete || pickup)) ++content.completeMeasures;
    ++content.measures;
    // Onsets go on by the time signature, so that a missed note does not
    // move the measures after it.
    state.measureStart = Plus(state.measureStart, state.timeKnown && !pickup ? state.timeSignature : longest);
    state.voiceTime = {};
    state.voiceUsed = {};
    ++state.measure;
}

void Walker::WalkStaff(int position) {
    StaffState& state = m_states[static_cast<std::size_t>(position)];
    StaffContent& content = m_page[static_cast<std::size_t>(position)];
    const StaffStreamView view = EmfStaffStreamView(m_data, kEditRow);
    const std::span<const std::uint8_t> stream = view.Stream();
    // The stem being read: its length waits until its tuplet, which follows
    // its heads, is known.
    bool stemHeads = false;  // a chord's stem, not a rest
    CRational stemDuration;
    CRational stemStart;  // from the measure's start
    int stemVoice = 0;
    bool stemWhole = false;  // a whole note or rest without dots
    // The stems of one chord stand at the same time: per voice, where the
    // chord starts, once one of its stems is met.
    std::array<CRational, 4> chordStart{};
    std::array<bool, 4> chordStartKnown{};
    bool inStem = false;
    bool anyStem = false;  // a barline before the system's first chord (joining the staves) ends no measure
    // Clefs met since the last chord: a clef change engraved just before a
    // barline (as at the end of a system) takes effect in the next measure.
    std::size_t clefsAfterChord = content.clefs.size();
    auto closeStem = [&] {
        if (!inStem) return;
        inStem = false;
        const CRational onset = Plus(state.measureStart, stemStart);
        // A voice with two stems in one chord goes on after the longer.
        CRational& voiceTime = state.voiceTime[static_cast<std::size_t>(stemVoice)];
        const CRational end = Plus(stemStart, stemDuration);
        if (!voiceTime.IsGreaterThan(end.Numerator(), end.Denominator())) voiceTime = end;
        state.voiceUsed[static_cast<std::size_t>(stemVoice)] = true;
        ++state.measureStems;
        if (!stemHeads) {
            if (stemWhole) state.wholeRest = std::make_pair(content.rests.size(), stemVoice);
            content.rests.push_back({onset, stemDuration});
        }
        stemHeads = false;
    };
    StaffLyrics lyrics;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::span<const std::uint8_t> r = stream.subspan(static_cast<std::size_t>(at));
        const std::uint32_t tag = view.TagAt(at);
        ReadWordsOf(tag, r, at, lyrics);
        if (tag == tag::kStem) {
            closeStem();
            const int value = GetField(r, rec::stem::kDuration);
            if ((value & rec::stem::kMultiMeasureRest) != 0) {
                stemDuration = CRational::Scale(static_cast<std::uint32_t>(value & 0x7F), state.timeSignature);
                stemDuration.Reduce();
            } else {
                stemDuration = ValueDuration(value & rec::stem::kValueMask, GetField(r, rec::stem::kDots) & 0x0F);
            }
            stemWhole = (value & (rec::stem::kMultiMeasureRest | rec::stem::kTupletMember | rec::stem::kValueMask)) ==
                            kWholeValue &&
                        (GetField(r, rec::stem::kDots) & 0x0F) == 0;
            stemVoice = GetField(r, rec::stem::kVoice) & rec::stem::kVoiceMask;
            const auto voice = static_cast<std::size_t>(stemVoice);
            if (!chordStartKnown[voice]) {
                chordStart[voice] = state.voiceTime[voice];
                chordStartKnown[voice] = true;
            }
            stemStart = chordStart[voice];
            inStem = true;
            anyStem = true;
            clefsAfterChord = content.clefs.size();
        } else if ((tag == tag::kTupl || tag == tag::kTupMember) && inStem) {
            // A tuplet's "tupl" stands behind its first stem, a "tup~" behind each further one.
            const bool first = tag == tag::kTupl;
            const int actual = GetField(r, first ? rec::tupl::kTupletNumber : rec::tupMember::kTupletNumber);
            const int normal = GetField(r, first ? rec::tupl::kNormalNumber : rec::tupMember::kNormalNumber);
            if (actual > 0 && normal > 0) {
                stemDuration = stemDuration.Multiply(Whole(normal, actual));
                stemDuration.Reduce();
            }
        } else if (tag == tag::kNote && inStem) {
            stemHeads = true;
        } else if (tag == tag::kVrte || tag == tag::kGrcn) {
            closeStem();
            chordStartKnown = {};
        } else if (tag == tag::kBarl) {
            closeStem();
            chordStartKnown = {};
            if (!anyStem) continue;
            CloseMeasure(state, content);
            for (std::size_t c = clefsAfterChord; c < content.clefs.size(); ++c) content.clefs[c].measure = state.measure;
            clefsAfterChord = content.clefs.size();
        } else if (tag == tag::kClef) {
            closeStem();
            const int kind = GetField(r, rec::clef::kKind) & rec::clef::kKindMask;
            content.clefs.push_back({state.measure, std::string(1, ClefFamily(kind))});
        } else if (tag == tag::kKysg) {
            closeStem();
            const int count = GetField(r, rec::kysg::kAccidentalCount);
            const int fifths = GetField(r, rec::kysg::kKeyType) == rec::kysg::kFlats ? -count : count;
            if (count != 0) content.keys.push_back({state.measure, std::to_string(fifths)});
        } else if (tag == tag::kTmsg) {
            closeStem();
            int numerator = GetField(r, rec::tmsg::kNumerator);
            const int denominator = GetField(r, rec::tmsg::kDenominator);
            if (numerator == 0) numerator = denominator;  // common and cut time
            if (numerator > 0 && denominator > 0) {
                state.timeSignature = Whole(numerator, denominator);
                state.timeKnown = true;
                // A change announced after a system's last barline and repeated
                // at the next system's start is one change, as the listings give it.
                const std::string value = std::to_string(numerator) + "/" + std::to_string(denominator);
                const bool repeated = !content.times.empty() && content.times.back().measure == state.measure &&
                                      content.times.back().value == value;
                if (!repeated) content.times.push_back({state.measure, value});
            }
        }
    }
    closeStem();
    if (m_words != nullptr) lyrics.MoveTo(m_words->lyrics);
}

PageContent Walker::Run() {
    EmfResetCursor(m_data, kEditRow);
    if (EmfPartCount(m_data, kEditRow) == 0 || !EmfSeekPart(m_data, kEditRow, 0)) return {};
    const int pages = EmfPageCount(m_data, kEditRow);
    for (int page = 0; page < pages; ++page) {
        EmfSeekPage(m_data, kEditRow, page);
        const int systems = EmfSystemCount(m_data, kEditRow);
        for (int system = 0; system < systems; ++system) {
            EmfSeekSystem(m_data, kEditRow, system);
            const int staves = EmfStaffCount(m_data, kEditRow);
            if (m_page.size() < static_cast<std::size_t>(staves)) {
                m_page.resize(static_cast<std::size_t>(staves));
                m_states.resize(static_cast<std::size_t>(staves));
            }
            for (int staff = 0; staff < staves; ++staff) {
                EmfSeekStaff(m_data, kEditRow, staff);
                WalkStaff(staff);
            }
        }
        EmfReleaseSystem(m_data, kEditRow);
    }
    EmfResetCursor(m_data, kEditRow);
    return m_page;
}

}  // namespace

CRational ValueDuration(int value, int dots) {
    if (value < 1 || value > 9) return {};
    // 1 breve = 2 wholes, 2 whole, ... 9 = 1/128.
    std::int64_t numerator = value == 1 ? 2 : 1;
    std::int64_t denominator = value == 1 ? 1 : (std::int64_t{1} << (value - 2));
    // Each dot adds half the last part: (2 - 1/2^dots) times the value.
    const int d = std::min(dots, 4);
    numerator = numerator * ((std::int64_t{2} << d) - 1);
    denominator = denominator << d;
    return Whole(numerator, denominator);
}

// The score's tempo, when recognition read it from a metronome mark (a
// shown tempo): its beat unit in whole notes and beats of it per minute.
std::optional<Sign> ReadTempo(ScoreData data) {
    const auto bytes = ResolveScoreData(data).Bytes();
    if (bytes.size() < layout::data::kSize) return std::nullopt;
    const int quarters = fld::I16(bytes, layout::data::kTempo);
    const int unit = fld::I16(bytes, layout::data::kTempoUnit);
    const int ticks = TicksOfBeatUnit(unit);
    if (quarters <= 0 || ticks <= 0) return std::nullopt;
    constexpr int kWholeTicks = 0x10000;
    const int common = std::gcd(ticks, kWholeTicks);
    const int bpm = (quarters * (kWholeTicks / 4) + ticks / 2) / ticks;
    return Sign{1, std::to_string(ticks / common) + "/" + std::to_string(kWholeTicks / common) + "=" + std::to_string(bpm)};
}

PageContent WalkScore(ScoreData data, ReadWords* words) {
    PageContent page = Walker(data, words).Run();
    if (const std::optional<Sign> tempo = ReadTempo(data); tempo && !page.empty()) page.front().tempos.push_back(*tempo);
    return page;
}

}  // namespace lyr::accuracy
