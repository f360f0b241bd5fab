// ocr_trainer: trains the character classifier's eight networks from the
// faces of the training list and writes their generated source and a report
// of how well they read the training faces and the held-out face.
//
// ocr_trainer --weights <CharNetWeights.inc> --report <report.txt>
//             [--versions <file whose text goes into the report>]
//             [--per-symbol N] [--held-out N] [--dense-epochs N] [--pruned-epochs N] [--decay D]
//             [--italic-extra N] [--tailed-ys SHARE] [--italic-heights SHARE] [--upright-scanned SHARE]
//
// The defaults are the committed tables' (40 drawings of each symbol in each
// training face, 40 dense and 25 pruned epochs, decay 0.0001; in the italic
// set half the y drawn as a u with a tail, each symbol up to 8 % taller or
// lower than its line, and the italic symbols whose designs differ most
// between faces drawn 40 times more in each face). --upright-scanned draws
// that share of the upright training lines as a scanned copy shows them
// (drawn finer, turned there, resampled and thresholded again); none unless
// asked. The italic set is left without: drawn so, its l and â fell below
// 85 % on the held-out face.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/engine/CharNets.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/CharNetTrainer.h"
#include "ocr/train/CharSamples.h"
#include "ocr/train/GlyphRenderer.h"

namespace {

using namespace lyr;

constexpr std::uint64_t kTrainingSeeds[2] = {104001, 104002};
constexpr std::uint64_t kHeldOutSeeds[2] = {104101, 104102};
constexpr std::uint64_t kNetSeed = 104200;
constexpr std::uint64_t kItalicExtraSeed = 104003;

// Italic letters whose designs vary most from face to face (an l with or
// without a head, circumflexes from steep to flat, a y from a v or a u with a
// tail): the trained italics show few of each, so they are drawn more often.
constexpr std::string_view kItalicExtraSymbols = "l\xE2\xFBy";

struct Options {
    std::string weights;
    std::string report;
    std::string versions;
    int perSymbol = 40;
    int heldOut = 20;
    int italicExtra = 40;         // more drawings of kItalicExtraSymbols in each italic face
    double tailedYs = 0.5;        // share of the italic y drawn as a u with a tail
    double italicHeights = 0.08;  // each italic symbol drawn up to this share taller or lower than its line
    double uprightScanned = 0.0;  // share of the upright training lines drawn as scanned copies
    TrainingPlan plan{.denseEpochs = 40, .prunedEpochs = 25, .rate = 0.05, .decay = 0.0001, .seed = 1};
};

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string name = argv[k];
        const std::string value = argv[k + 1];
        if (name == "--weights") options.weights = value;
        else if (name == "--report") options.report = value;
        else if (name == "--versions") options.versions = value;
        else if (name == "--per-symbol") options.perSymbol = std::atoi(value.c_str());
        else if (name == "--held-out") options.heldOut = std::atoi(value.c_str());
        else if (name == "--dense-epochs") options.plan.denseEpochs = std::atoi(value.c_str());
        else if (name == "--pruned-epochs") options.plan.prunedEpochs = std::atoi(value.c_str());
        else if (name == "--decay") options.plan.decay = std::atof(value.c_str());
        else if (name == "--italic-extra") options.italicExtra = std::atoi(value.c_str());
        else if (name == "--tailed-ys") options.tailedYs = std::atof(value.c_str());
        else if (name == "--italic-heights") options.italicHeights = std::atof(value.c_str());
        else if (name == "--upright-scanned") options.uprightScanned = std::atof(value.c_str());
        else return false;
    }
    return argc % 2 == 1 && !options.weights.empty() && !options.report.empty() && options.perSymbol > 0 && options.heldOut > 0;
}

std::string Percent(int right, int samples) {
    if (samples == 0) return "   -  ";
    char text[16];
    std::snprintf(text, sizeof text, "%6.2f", 100.0 * right / samples);
    return text;
}

std::string Symbol(int index) {
    const auto code = static_cast<unsigned char>(OcrAlphabet()[static_cast<std::size_t>(index)]);
    // The report is UTF-8: œ and the accented small letters of Windows-1252.
    const unsigned unicode = code == 0x9C ? 0x153 : code;
    std::string text;
    if (unicode < 0x80) {
        text += static_cast<char>(unicode);
    } else {
        text += static_cast<char>(0xC0 | (unicode >> 6));
        text += static_cast<char>(0x80 | (unicode & 0x3F));
    }
    return text;
}

std::string ExtraSymbols() {
    std::string text;
    for (const char code : kItalicExtraSymbols) {
        text += ' ';
        text += Symbol(OcrSymbolIndex(static_cast<std::uint8_t>(code)));
    }
    return text;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: ocr_trainer --weights <file> --report <file> [--versions <file>] [--per-symbol N]\n"
                             "                   [--held-out N] [--dense-epochs N] [--pruned-epochs N] [--decay D]\n"
                             "                   [--italic-extra N] [--tailed-ys SHARE] [--italic-heights SHARE]\n"
                             "                   [--upright-scanned SHARE]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::ostringstream report;
    std::vector<std::int32_t> nets[8];
    const char* const setNames[2] = {"upright", "italic"};
    std::ostringstream figures;
    std::ostringstream summary;
    for (int set = 0; set < 2; ++set) {
        SampleRecipe training;
        training.faces = set == kUprightSet ? UprightTrainingFaces() : ItalicTrainingFaces();
        training.symbols = OcrAlphabet();
        training.perSymbol = options.perSymbol;
        training.seed = kTrainingSeeds[set];
        training.reshape = true;
        if (set == kUprightSet) {
            training.scanned = options.uprightScanned;
        } else {
            training.tailedYs = options.tailedYs;
            training.heights = options.italicHeights;
        }
        SampleRecipe heldOut;
        const FaceFile& heldOutFace = set == kUprightSet ? UprightHeldOutFace() : ItalicHeldOutFace();
        heldOut.faces = {&heldOutFace, 1};
        heldOut.symbols = OcrAlphabet();
        heldOut.perSymbol = options.heldOut;
        heldOut.smallestPoints = 9;
        heldOut.largestPoints = 14;
        heldOut.dpis = {300};
        heldOut.seed = kHeldOutSeeds[set];
        std::vector<CharSample> trainingSamples, heldOutSamples;
        std::string error;
        SampleRecipe extra = training;
        extra.symbols = kItalicExtraSymbols;
        extra.perSymbol = options.italicExtra;
        extra.seed = kItalicExtraSeed;
        const bool more = set == kItalicSet && options.italicExtra > 0;
        if (!MakeCharSamples(training, trainingSamples, &error) || (more && !MakeCharSamples(extra, trainingSamples, &error)) ||
            !MakeCharSamples(heldOut, heldOutSamples, &error)) {
            std::fprintf(stderr, "ocr_trainer: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "ocr_trainer: %s: %zu training samples, %zu held out\n", setNames[set], trainingSamples.size(),
                     heldOutSamples.size());
        for (int aspectClass = 0; aspectClass < kAspectClassCount; ++aspectClass) {
            const int net = set * 4 + aspectClass;
            TrainingPlan plan = options.plan;
            plan.seed = kNetSeed + static_cast<std::uint64_t>(net);
            nets[net] = TrainCharNet(set, aspectClass, trainingSamples, plan);
            const NetTally trained = TallyCharNet(set, aspectClass, nets[net], trainingSamples);
            const NetTally held = TallyCharNet(set, aspectClass, nets[net], heldOutSamples);
            int worstSymbol = -1;
            for (int s = 0; s < kOcrSymbolCount; ++s) {
                const SymbolTally& t = held.symbols[static_cast<std::size_t>(s)];
                if (t.samples == 0) continue;
                if (worstSymbol < 0 || t.right * held.symbols[static_cast<std::size_t>(worstSymbol)].samples <
                                           held.symbols[static_cast<std::size_t>(worstSymbol)].right * t.samples) {
                    worstSymbol = s;
                }
            }
            summary << setNames[set] << " " << aspectClass << ": training " << Percent(trained.right, trained.samples)
                    << " % of " << trained.samples << ", held out " << Percent(held.right, held.samples) << " % of " << held.samples
                    << " (strictly " << Percent(held.strictlyRight, held.samples) << " %; " << held.outside
                    << " of the class not among its symbols)";
            if (worstSymbol >= 0) {
                const SymbolTally& t = held.symbols[static_cast<std::size_t>(worstSymbol)];
                summary << ", weakest held-out symbol " << Symbol(worstSymbol) << " " << Percent(t.right, t.samples) << " %";
            }
            summary << "\n";
            figures << "\n" << setNames[set] << " " << aspectClass << " (symbol: training %, samples; held-out %, samples)\n";
            for (int s = 0; s < kOcrSymbolCount; ++s) {
                const SymbolTally& a = trained.symbols[static_cast<std::size_t>(s)];
                const SymbolTally& b = held.symbols[static_cast<std::size_t>(s)];
                if (a.samples == 0 && b.samples == 0) continue;
                figures << "  " << Symbol(s) << "  " << Percent(a.right, a.samples) << " " << a.samples << "  "
                        << Percent(b.right, b.samples) << " " << b.samples;
                // What the held-out face's misread drawings were taken for.
                const char* lead = "  read as";
                for (std::size_t as = 0; as < b.readAs.size(); ++as) {
                    if (b.readAs[as] == 0) continue;
                    figures << lead << " " << Symbol(static_cast<int>(as)) << " " << b.readAs[as];
                    lead = ",";
                }
                figures << "\n";
            }
            std::fprintf(stderr, "ocr_trainer: %s", summary.str().substr(summary.str().rfind('\n', summary.str().size() - 2) + 1).c_str());
        }
    }
    if (!WriteFile(options.weights, CharNetSource(nets))) {
        std::fprintf(stderr, "ocr_trainer: cannot write %s\n", options.weights.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report << "The character networks, trained by ocr_trainer (resources/ocr/train/make_weights.sh).\n"
           << "Accuracy counts a confusion group (l I 1, O o 0, S s 5 $, C c, K k, P p, U u, V v, W w, X x, Z z)\n"
           << "as one symbol. Held out: URW Bookman Light and Light Italic at 300 dpi, 9 to 14 pt.\n\n"
           << "Seeds: training samples " << kTrainingSeeds[0] << ", " << kTrainingSeeds[1] << "; held-out samples "
           << kHeldOutSeeds[0] << ", " << kHeldOutSeeds[1] << "; networks " << kNetSeed << " + index (0 to 7)\n"
           << "Samples: " << options.perSymbol << " drawings of each symbol in each training face, " << options.heldOut
           << " in the held-out face; epochs " << options.plan.denseEpochs << " dense, " << options.plan.prunedEpochs
           << " pruned, decay " << options.plan.decay << "\n"
           << "Italic: y drawn as a u with a tail in " << options.tailedYs * 100 << " % of its drawings; each symbol up to "
           << options.italicHeights * 100 << " % taller or lower than its line;" << ExtraSymbols()
           << " drawn " << options.italicExtra << " more times in each face (seed " << kItalicExtraSeed << ")\n";
    if (options.uprightScanned > 0.0) {
        report << "Upright: " << options.uprightScanned * 100
               << " % of the training lines drawn at 3/2 their resolution, turned there, resampled to it by blocks and"
                  " thresholded again at 35 to 65 % of a block inked\n";
    }
    report << "FreeType " << GlyphRenderer().FreeTypeVersion() << "\n";
    if (!options.versions.empty()) {
        std::ifstream versions(options.versions);
        report << std::string(std::istreambuf_iterator<char>(versions), {});
    }
    char time[64];
    std::snprintf(time, sizeof time, "Time: %.0f s on one thread\n", seconds);
    report << time << "\n" << summary.str() << figures.str();
    if (!WriteFile(options.report, report.str())) {
        std::fprintf(stderr, "ocr_trainer: cannot write %s\n", options.report.c_str());
        return 1;
    }
    return 0;
}
