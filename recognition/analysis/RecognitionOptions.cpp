/*
 * Translates between the options a dialog shows and the bytes and option word of a settings block.
 * Loading and storing are not mirror images: hymnal and heavy beams are written but not read back,
 * and storing also resets the run kind. Auto Preview has its own setter and survives a store of
 * the other options.
 */
#include "recognition/analysis/RecognitionOptions.h"

#include "model/score/DocumentSettings.h"

namespace lyr {

namespace rs = recognitionsettings;

namespace {

// Every bit that StoreRecognitionOptions sets must be listed here, or it could be switched on but
// not off again.
constexpr std::uint16_t kOptionBits = kRecognizeEndings | kRecognizeClearedOnStore | kRecognizeHymnal |
                                      kRecognizeText | kRecognizePedals | kRecognizeTriplets | kRecognizeBowings |
                                      kRecognizeImplied | kRecognizeLyrics;

}  // namespace

RecognitionOptionValues LoadRecognitionOptions(const VovDocumentSettings& settings) {
    const std::uint16_t bits = settings.Word(rs::kOptions);
    // Hymnal and heavy beams keep their false defaults, so storing freshly loaded values switches
    // both off.
    RecognitionOptionValues v;
    v.endings = (bits & kRecognizeEndings) != 0;
    v.text = (bits & kRecognizeText) != 0;
    v.triplets = (bits & kRecognizeTriplets) != 0;
    v.pedals = (bits & kRecognizePedals) != 0;
    v.bowings = (bits & kRecognizeBowings) != 0;
    v.implied = (bits & kRecognizeImplied) != 0;
    v.lyrics = (bits & kRecognizeLyrics) != 0;
    v.joinVoices = settings.Byte(rs::kJoinVoices);
    v.language = settings.Byte(rs::kLanguage);
    v.partLinking = settings.Byte(rs::kPartLinking);
    v.strings = settings.Byte(rs::kStrings);
    return v;
}

void StoreRecognitionOptions(VovDocumentSettings& settings, const RecognitionOptionValues& v) {
    // A stored word of 0x0015 with only lyrics chosen becomes 0x0801: Auto Preview stays, while
    // 0x0004 and text go.
    std::uint16_t bits = settings.Word(rs::kOptions) & static_cast<std::uint16_t>(~kOptionBits);
    auto put = [&bits](bool on, std::uint16_t bit) {
        if (on) bits |= bit;
    };
    put(v.endings, kRecognizeEndings);
    put(v.text, kRecognizeText);
    put(v.lyrics, kRecognizeLyrics);
    put(v.triplets, kRecognizeTriplets);
    put(v.implied, kRecognizeImplied);
    put(v.hymnal, kRecognizeHymnal);
    put(v.pedals, kRecognizePedals);
    put(v.bowings, kRecognizeBowings);
    settings.SetWord(rs::kOptions, bits);
    settings.SetByte(rs::kHeavyBeams, v.heavyBeams ? 1 : 0);
    // Each index gets one byte, so only values from 0 to 255 are kept whole.
    settings.SetByte(rs::kJoinVoices, static_cast<std::uint8_t>(v.joinVoices));
    settings.SetByte(rs::kLanguage, static_cast<std::uint8_t>(v.language));
    settings.SetByte(rs::kPartLinking, static_cast<std::uint8_t>(v.partLinking));
    settings.SetByte(rs::kRunKind, 0);
    // A stored 0 stays 0 whatever the dialog passes, which keeps the control hidden.
    if (settings.Byte(rs::kStrings) != 0) settings.SetByte(rs::kStrings, static_cast<std::uint8_t>(v.strings));
}

void StoreAutoPreview(VovDocumentSettings& settings, bool on) {
    const std::uint16_t bits = settings.Word(rs::kOptions);
    settings.SetWord(rs::kOptions, on ? bits | kRecognizeAutoPreview
                                      : static_cast<std::uint16_t>(bits & ~kRecognizeAutoPreview));
}

int PartLinkingSetting() { return DocumentSettings().Byte(rs::kPartLinking); }

}  // namespace lyr
