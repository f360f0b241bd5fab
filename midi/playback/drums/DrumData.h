#pragma once
// A drum style: a drum pattern of one or more measures, kept in a ".qvd"
// style file (magic "QVDP", version 1, little-endian) in the "Style" folder
// of the user's data folder, or of the installed data folder for the demo
// styles. The automatic drum track repeats the pattern over the measures
// the score's drum plan gives it; the same object, with a range of
// measures, is one segment of the plan while it plays.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lyr {

// One drum stroke of a pattern. Positions and lengths are in thousandths of
// a beat, so a pattern fits any measure length.
struct DrumHit {
    std::uint16_t measure = 0;  // measure of the pattern
    std::uint8_t beat = 0;      // beat within the measure, from 0
    std::uint16_t fraction = 0;  // position within the beat (0..999)
    std::uint8_t key = 0;       // MIDI note of the drum sound
    std::uint16_t duration = 0;  // length
    std::uint8_t velocity = 0;

    bool operator==(const DrumHit&) const = default;
};

inline constexpr int kDrumStyleCount = 24;
inline constexpr std::string_view kDrumStyleExtension = ".qvd";

class CDrumData {
public:
    // What refuses a style file; Load catches it and keeps its text.
    class LoadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr std::int32_t kOpenEnd = 2147483647;

    std::string name;  // the file name without folder and ".qvd"; empty: silence
    std::vector<DrumHit> hits;
    std::uint8_t style = 0;  // index into the style names
    std::uint16_t beatsPerMeasure = 1;
    std::uint16_t measureCount = 1;
    std::int32_t firstMeasure = 0;
    std::int32_t lastMeasure = kOpenEnd;

    void SetName(std::string text) { name = std::move(text); }
    // The name of a listed file: its folder and the ".qvd" ending taken off
    // (only that ending: "a.b.qvd" is the style "a.b").
    void SetNameFromFileName(std::string_view fileName);

    // Appends the hit; the pattern's measures and beats grow to hold it.
    void AddHit(const DrumHit& hit);
    bool HasHits() const { return !hits.empty(); }
    // Empties the name and the hits.
    void Clear();

    // The style file's path in the user's "Style" folder, which is made
    // first with `createFolder`.
    std::string GetStylePath(bool createFolder) const;
    // The first readable file of the style in the style folders (empty:
    // none), and whether there is one.
    std::string FindStyleFile() const;
    bool Exists() const;
    // Writes the user's style file, replacing one of the same name; a file
    // that cannot be written completely is not left behind and the earlier
    // one stays. False on failure, with the reason in LastError().
    bool Save();
    bool SaveTo(const std::string& path);
    // Reads the style file: the user's, else a demo one. A silent segment
    // reads nothing and succeeds. On failure the pattern has no hits and
    // LastError() says why.
    bool Load(bool withHits);
    bool LoadFrom(const std::string& path, bool withHits);
    // The bytes of a style file; throws LoadError for bytes that are not one.
    void ReadBytes(std::span<const std::uint8_t> bytes, bool withHits);
    std::vector<std::uint8_t> WriteBytes() const;
    const std::string& LastError() const { return m_error; }

    // The hit iterator of the generator: StartMeasure picks the pattern
    // measure that plays in the score's measure; NextHit answers the hits of
    // that pattern measure in turn, then null.
    void StartMeasure(std::int32_t scoreMeasure);
    const DrumHit* NextHit();

    // Between hits and ticks: a beat is measureTicks / beats ticks.
    static void SetHitTiming(DrumHit& hit, std::int32_t offsetTicks, std::int32_t durationTicks,
                             std::int32_t measureTicks, int beats);
    static std::int32_t HitOffsetTicks(const DrumHit& hit, std::int32_t measureTicks, int beats);
    // At least 1.
    static std::int32_t HitDurationTicks(const DrumHit& hit, std::int32_t measureTicks, int beats);

    // The style names' table; "Unknown" past its end.
    static std::string GetStyleName(int index);
    // The plan line: "%3i - %-3i\t%s" with the 1-based range, or
    // "%3i - ...\t%s" for an open end.
    std::string FormatSegmentLine() const;

private:
    std::size_t m_nextHit = 0;
    std::uint32_t m_patternMeasure = 0xFFFFFFFF;  // all hits
    std::string m_error;
};

}  // namespace lyr
