/*
 * Converts between score and MIDI document names by swapping extensions, and applies this to
 * documents of the link table. One shared routine does the replacement; two wrappers supply the
 * accepted extensions and the new one. Setting names goes from a score to its linked document,
 * reading them from the current document back to score names.
 */
#include "midi/playback/link/MidiDocNames.h"

#include <algorithm>
#include <cctype>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"

namespace lyr {
namespace {

// The first extension of each kind of document, as their templates give them.
constexpr std::string_view kMidiExtension = ".mid";
constexpr std::string_view kScoreExtension = ".vov";
constexpr std::string_view kImageExtension = ".tif";

bool SameWithoutCase(std::string_view a, std::string_view b) {
    // Sizes are compared first, so the walk over a cannot run past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower needs a value in unsigned char range, so a char that may be negative is
               // cast first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string ReplaceDocExtension(std::string_view name, std::initializer_list<std::string_view> extensions,
                                std::string_view replacement) {
    const std::size_t slash = name.find_last_of('/');
    // Dots in folder names must not count: in a.b/song the file starts at 4 and the last dot is at
    // 1, so the name stays whole and the replacement is added.
    const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    std::string_view stem = name;
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string_view::npos && dot > fileStart) {
        const std::string_view extension = name.substr(dot);
        if (std::any_of(extensions.begin(), extensions.end(),
                        [&](std::string_view known) { return SameWithoutCase(extension, known); }))
            stem = name.substr(0, dot);
    }
    return std::string(stem) + std::string(replacement);
}

std::string MidiNameForScore(std::string_view name) {
    return ReplaceDocExtension(name, {kScoreExtension, kImageExtension}, kMidiExtension);
}

std::string ScoreNameForMidi(std::string_view name) {
    return ReplaceDocExtension(name, {kMidiExtension, kImageExtension}, kScoreExtension);
}

int MidiLink_SetDocNames(ScoreHeader header, ScoreData data, const std::string& path, const std::string& title) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    // An empty path stays empty; converted, it would become a bare .mid.
    doc->SetNames(path.empty() ? std::string() : MidiNameForScore(path), MidiNameForScore(title));
    return 1;
}

int GetScoreNamesFromMidi(std::string& path, std::string& title) {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) return 0;
    const std::string midiPath = doc->PathName();
    path = midiPath.empty() ? std::string() : ScoreNameForMidi(midiPath);
    title = ScoreNameForMidi(doc->Title());
    return 1;
}

}  // namespace lyr
