// Reads arbitrary bytes as the stored value of every settings block the
// program loads at start: each block is its built-in default with as much of
// the value copied over it as it holds, as the settings store makes it. Then
// the readers of the blocks' fields that need no user interface answer
// values in their ranges, whatever the bytes: the New Document defaults and
// the recognition's default paper (VOVDocument), the chord-symbol font
// (VOVView) and the score view's zoom index (ImageView). The other fields
// are flags and choices read by dialogs, or belong to parts not built yet.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "document/RecognitionPaper.h"
#include "document/view/ZoomTable.h"
#include "fuzz/FuzzCheck.h"
#include "model/setup/NewDocumentDefaults.h"
#include "recognition/analysis/PageAnalysisEntry.h"

using lyr::fuzz::Check;
using namespace lyr;

namespace {

// Loads the block as the settings store does and checks what the copy left.
void Load(UINT id, std::span<std::uint8_t> block, std::span<const std::uint8_t> stored) {
    const RcDataResource defaults(id, block);
    const std::vector<std::uint8_t> before(block.begin(), block.end());
    CopyStoredValue(stored, block);
    const std::size_t copied = std::min(stored.size(), block.size());
    Check(std::equal(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(copied), block.begin()));
    Check(std::equal(before.begin() + static_cast<std::ptrdiff_t>(copied), before.end(),
                     block.begin() + static_cast<std::ptrdiff_t>(copied)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> stored(data, size);
    ApplicationBlock application;
    ImageDocumentBlock imageDocument;
    ImageViewBlock imageView;
    VovDocumentSettings document;
    VovViewBlock view;
    ScannerBlock scanner;
    MidiViewBlock midiView;
    VdkBlock keys;
    DrumSetBlock drums;
    TranspBlock transpose;
    Load(ids::kProfileApplication, application.Span(), stored);
    Load(ids::kProfileImageDocument, imageDocument.Span(), stored);
    Load(ids::kProfileImageView, imageView.Span(), stored);
    Load(ids::kProfileVovDocument, document.bytes, stored);
    Load(ids::kProfileVovView, view.Span(), stored);
    Load(ids::kProfileScanner, scanner.Span(), stored);
    Load(ids::kProfileMidiView, midiView.Span(), stored);
    Load(ids::kProfileVdk, keys.Span(), stored);
    Load(ids::kProfileDrumSet, drums.Span(), stored);
    Load(ids::kProfileTransp, transpose.Span(), stored);

    // VOVDocument: a new score's settings and the default paper of a recognition.
    const NewScoreSettings score = NewDocumentDefaults(document);
    Check(score.staffTemplate >= 0 && score.staffTemplate <= kLastSystemType);
    Check(score.stavesPerSystem >= 1 && score.stavesPerSystem <= 36);
    Check(score.systems >= 1);
    RecognitionJob job;
    FillDefaultPaper(job, document);
    Check(std::isfinite(job.paperWidth) && std::isfinite(job.paperHeight));
    Check(job.paperWidth >= 0.0 && job.paperHeight >= 0.0);
    for (int level = -1; level <= 16; ++level) Check(document.DynamicVelocity(level) >= 0);
    Check(document.PlainLineCode() == 13 || document.PlainLineCode() == 29);

    // VOVView: the chord-symbol font.
    const ChordFontSpec font = ChordFontOf(view);
    Check(font.pixelSize >= 1 && font.pixelSize <= kMaxChordFontPixels);
    Check(font.weight >= 1 && font.weight <= 1000);
    Check(font.face.size() <= 32 && font.face.find('\0') == std::string::npos);

    // ImageView: the zoom of new score views.
    const int zoom = ZoomIndexFromByte(imageView.Byte(imageviewblock::kZoomIndex));
    Check(zoom >= 0 && zoom <= 11);
    return 0;
}
