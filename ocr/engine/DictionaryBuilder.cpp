/*
 * Turns word lists into the record graph of a dictionary and its bytes. Each word is first
 * converted to the stored form; the list is then sorted and stripped of repeats, and GraphBuilder
 * recurses over ranges of words with a common beginning, storing equal records once. Fitting to a
 * record limit builds whole graphs for trial lists until it finds a cut that fits. The builder
 * relies on sorted, distinct, non-empty words, which both public entry points prepare before using
 * it.
 */
#include "ocr/engine/DictionaryBuilder.h"

#include <algorithm>
#include <unordered_map>

#include "ocr/engine/Accents.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrAlphabet.h"

namespace lyr {

namespace {

constexpr std::uint8_t kOe = 0x9C;  // œ in Windows-1252

// The next code point of UTF-8 text, or −1 for a malformed sequence.
long NextCodePoint(std::string_view text, std::size_t* at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(*at);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence needing more bytes than remain is malformed; the added 1 exempts a single byte at
    // the very end of the text.
    if (extra < 0 || *at + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return -1;
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three following
    // bytes. The bytes C5 93 give 5, then 5 * 64 + 19 = 339, which is 0x153, the œ.
    long code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(*at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return -1;
        code = code << 6 | (next & 0x3F);
    }
    *at += static_cast<std::size_t>(extra) + 1;
    return code;
}

// Holds a reference to the caller's words, which must outlive it, and serves for one Build, since
// that moves the records out. The record added at construction fills index 0, so that 0 can mean
// no link.
class GraphBuilder {
public:
    explicit GraphBuilder(const std::vector<std::string>& words) : m_words(words) { m_records.emplace_back(); }

    std::vector<WordGraphRecord> Build() {
        const std::uint32_t first = m_words.empty() ? 0 : Chain(0, m_words.size(), 0);
        // The root is appended without Intern: an equal record found earlier would leave the root
        // somewhere other than last, where the loader looks for it.
        m_records.push_back({0, false, first, 0});  // the root
        return std::move(m_records);
    }

private:
    // The sibling chain of the letters at `depth` of words [lo, hi), which
    // share their first `depth` letters and are all longer than that.
    std::uint32_t Chain(std::size_t lo, std::size_t hi, std::size_t depth) {
        std::vector<std::size_t> starts;
        for (std::size_t k = lo; k < hi; ++k) {
            if (k == lo || m_words[k][depth] != m_words[k - 1][depth]) starts.push_back(k);
        }
        std::uint32_t sibling = 0;
        // Groups are taken from last to first because a record's key includes its sibling, which
        // must have its number already. For "an", "and", "at" the records come out as t, d, n
        // (child d, sibling t), a (child n), then the root.
        for (std::size_t g = starts.size(); g-- > 0;) {
            const std::size_t begin = starts[g];
            const std::size_t end = g + 1 < starts.size() ? starts[g + 1] : hi;
            // Since the words are distinct, at most one ends at this letter, and the recursion
            // skips it; this keeps the promise that all words passed down are longer than the
            // depth.
            const bool wordEnds = m_words[begin].size() == depth + 1;  // sorted: the shortest first
            const std::size_t longer = wordEnds ? begin + 1 : begin;
            const std::uint32_t child = longer < end ? Chain(longer, end, depth + 1) : 0;
            sibling = Intern({static_cast<std::uint8_t>(m_words[begin][depth]), wordEnds, child, sibling});
        }
        return sibling;
    }

    // One record for each distinct (character, end, child, sibling).
    std::uint32_t Intern(const WordGraphRecord& record) {
        // The fields occupy separate bits: character 0 to 7, word end 8, child 9 to 35, sibling
        // from 36. Distinct records get distinct keys while child numbers stay below 2^27 and
        // sibling numbers below 2^28.
        const std::uint64_t key = static_cast<std::uint64_t>(record.character) | static_cast<std::uint64_t>(record.endOfWord) << 8 |
                                  static_cast<std::uint64_t>(record.child) << 9 | static_cast<std::uint64_t>(record.sibling) << 36;
        const auto [found, added] = m_index.try_emplace(key, static_cast<std::uint32_t>(m_records.size()));
        if (added) m_records.push_back(record);
        return found->second;
    }

    const std::vector<std::string>& m_words;
    std::vector<WordGraphRecord> m_records;
    std::unordered_map<std::uint64_t, std::uint32_t> m_index;
};

std::size_t RecordCount(const std::vector<std::string>& sortedWords) {
    // Slot 0 is left out but the root is counted, so an empty list needs one record.
    return GraphBuilder(sortedWords).Build().size() - 1;
}

}  // namespace

std::optional<std::string> DictionaryWordFromUtf8(std::string_view utf8, int language) {
    std::string word;
    for (std::size_t at = 0; at < utf8.size();) {
        const long code = NextCodePoint(utf8, &at);
        std::uint8_t c = 0;
        // Code points 0x80 to 0x9F are refused because Windows-1252 uses those bytes for other
        // characters; œ is one of these and needs its own mapping. A malformed sequence, −1, falls
        // to the refusal as well.
        if (code == 0x153) {
            c = kOe;
        } else if (code > 0 && code < 0x100 && (code < 0x80 || code >= 0xA0)) {
            c = static_cast<std::uint8_t>(code);
        } else {
            return std::nullopt;
        }
        if (OcrSymbolIndex(c) == 255) return std::nullopt;
        word += static_cast<char>(c);
    }
    if (word.empty()) return std::nullopt;
    if (language == kLanguageEnglish && word.size() > 2 && word.ends_with("'s")) return std::nullopt;
    // Accents are split only after the symbol test, which therefore sees each accented letter
    // whole.
    if (language == kLanguageFrench) return DecomposeAccents(word);
    return word;
}

std::vector<WordGraphRecord> BuildWordGraph(std::vector<std::string> words) {
    std::erase(words, std::string());
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return GraphBuilder(words).Build();
}

std::vector<std::uint8_t> EncodeWordGraph(const std::vector<WordGraphRecord>& records) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * 6 + 1);
    for (std::size_t k = 1; k < records.size(); ++k) {
        const WordGraphRecord& r = records[k];
        bytes.push_back(r.character);
        // Three high bits of each link share the byte with the word end. A child link of 70196
        // (0x11234) on a word's last letter, with no sibling, gives flags 3 and low bytes 0x34,
        // 0x12. Links above 524287 do not fit in these 19 bits.
        bytes.push_back(static_cast<std::uint8_t>((r.endOfWord ? 1 : 0) | (r.child >> 16 & 7) << 1 | (r.sibling >> 16 & 7) << 4));
        bytes.push_back(static_cast<std::uint8_t>(r.child & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r.child >> 8 & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r.sibling & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r.sibling >> 8 & 0xFF));
    }
    bytes.push_back(255);
    return bytes;
}

FittedDictionary FitWordGraph(std::vector<std::string> words, std::size_t maxRecords) {
    std::erase(words, std::string());
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    FittedDictionary fitted;
    const auto keep = [&](const std::vector<std::string>& kept) {
        fitted.records = GraphBuilder(kept).Build();
        fitted.words = kept.size();
        std::map<std::size_t, std::size_t> all;
        // Counting all words and then taking off the kept ones leaves the number dropped for each
        // length; lengths that lost nothing are not reported.
        for (const std::string& w : words) ++all[w.size()];
        for (const std::string& w : kept) --all[w.size()];
        for (const auto& [length, count] : all) {
            if (count) fitted.droppedByLength[length] = count;
        }
    };
    if (RecordCount(words) <= maxRecords) {
        keep(words);
        return fitted;
    }
    const auto upTo = [&](std::size_t length, std::size_t extra) {
        // Words up to `length` letters, and the first `extra` of the next length.
        std::vector<std::string> kept;
        std::size_t added = 0;
        for (const std::string& w : words) {
            // The count of extras advances only for words of the next length, because the test
            // before it stops the evaluation for others.
            if (w.size() <= length || (w.size() == length + 1 && added++ < extra)) kept.push_back(w);
        }
        return kept;
    };
    // The loop ends because the full list is already known not to fit, so at the longest length,
    // if not before, the trial fails.
    std::size_t length = 0;
    while (RecordCount(upTo(length + 1, 0)) <= maxRecords) ++length;
    std::size_t lo = 0;  // fits
    std::size_t hi = static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const std::string& w) { return w.size() == length + 1; }));
    while (lo < hi) {
        // Rounding up is needed since lo takes the value of mid: with lo 3 and hi 4, rounding down
        // would give 3 again and the loop would never end.
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (RecordCount(upTo(length, mid)) <= maxRecords) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    keep(upTo(length, lo));
    return fitted;
}

}  // namespace lyr
