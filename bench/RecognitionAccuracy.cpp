// How right and how fast recognition is on the engraved pages of known
// content in tests/data/recognition/corpus, page by page as its index lists
// them (LilyPond, MuseScore in each of its music fonts, abcm2ps): every page
// as engraved at 300 and 200 dpi, as scanned (turned, blurred, speckled and
// thresholded when it was made), and the 200-dpi page turned by 1 and 2
// degrees and speckled here. Each page goes through the recognition job with
// the program's hooks installed; its notes, rests and signs are compared with
// the page's MIDI file and listing, and the notes missed are told by kind.
// Prints a line per page and the tables by engraver; --detail prints what did
// not match; --table writes docs/recognition-accuracy.md's tables from the
// same run (of the project's corpus only); --floors prints the figures as
// the corpus test records them; --text reads every page for English text
// first (the job's Text and language, the options' Text bit and lyrics
// under the systems' last staves), with the
// text pass's seconds, and the words a page prints (its .words file, made
// with the fresh-seed corpus) against those recognition wrote, by kind;
// --turn makes the turned copies at the angles given instead of 1 and 2
// degrees (a scan may be off by any small angle, either way); --save writes
// each page's recognised score into a folder as a score file, so that a
// change meant to make recognition faster can be checked to read the same.
//
// Usage: recognition_accuracy [--table] [--detail] [--floors] [--text] [--copy 300|200|scan|turned]...
//                             [--turn <degrees>]... [--corpus <folder>] [--save <folder>] [pages or folders...]

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CompositionRoot.h"
#include "bench/accuracy/AccuracyMatch.h"
#include "bench/accuracy/CorpusIndex.h"
#include "bench/accuracy/CorpusPageRun.h"
#include "bench/accuracy/CorpusTruth.h"
#include "bench/accuracy/WordMatch.h"

namespace {

namespace fs = std::filesystem;
using lyr::accuracy::CorpusEntry;
using lyr::accuracy::CorpusPageRun;
using lyr::accuracy::MissKind;
using lyr::accuracy::PageScores;
using lyr::accuracy::Tally;
using lyr::accuracy::WordKind;

bool g_detail = false;  // print what did not match
bool g_text = false;    // read the pages for text first
fs::path g_save;        // when set, each page's recognised score is written there

// The copies of a page, each a group of the tables.
struct Group {
    const char* name;     // in the group table
    const char* copy;     // in the page table and --copy
    double noteGoal;      // share of notes right (recall and precision)
    double completeGoal;  // share of measures complete; 0: none
};
const Group kGroups[] = {{"clean 300 dpi", "300", 0.97, 0.97},
                         {"clean 200 dpi", "200", 0.95, 0.0},
                         {"scanned", "scan", 0.90, 0.0},
                         {"turned noisy 200 dpi", "turned", 0.90, 0.0}};
constexpr int kGroupCount = 4;
constexpr double kSecondsGoal = 0.5;

struct Row {
    std::string page;
    std::string engraver;
    std::string copy;
    int group = 0;
    CorpusPageRun run;
    PageScores scores;
    std::string problems;  // failure, leftovers
    double Seconds() const { return run.analysisSeconds + run.symbolSeconds; }
};

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}

std::string Count(const Tally& tally) { return std::to_string(tally.matched) + "/" + std::to_string(tally.truth); }

// The slowest row of the step table the page went through, "name (seconds)".
std::string SlowestStep(const CorpusPageRun& run) {
    std::pair<std::string, double> slowest{"", -1.0};
    for (const auto& step : run.steps)
        if (step.second > slowest.second) slowest = step;
    if (slowest.second < 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%s (%.2f s)", slowest.first.c_str(), slowest.second);
    return text;
}

Row RunPage(const fs::path& corpus, const CorpusEntry& entry, const std::string& copy, int group,
            const fs::path& image) {
    Row row{entry.page, entry.engraver, copy, group, {}, {}, {}};
    std::string error;
    const lyr::accuracy::PageContent truth =
        lyr::accuracy::ReadCorpusTruth(corpus / (entry.truth + ".midi"), corpus / (entry.truth + ".listing"), error);
    if (!error.empty()) {
        row.problems = error;
        return row;
    }
    // The words the engraving printed, beside the page; a page without them
    // has its words not measured.
    lyr::accuracy::WordLists words;
    bool wordsPrinted = false;
    if (!lyr::accuracy::ReadCorpusWords(corpus / (entry.page + ".words"), words, wordsPrinted, error)) {
        row.problems = error;
        return row;
    }
    std::vector<std::uint8_t> saved;
    row.run = lyr::accuracy::RecognizeCorpusPage(image, true, true, g_text, g_save.empty() ? nullptr : &saved);
    if (!g_save.empty()) {
        // One file a page and copy: "abc/wedding" "200 dpi 1°" -> abc_wedding-200dpi1°.vov
        std::string name = entry.page + "-" + copy + ".vov";
        std::replace(name.begin(), name.end(), '/', '_');
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        std::ofstream out(g_save / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
    }
    row.scores = lyr::accuracy::ComparePage(truth, row.run.content);
    if (wordsPrinted) lyr::accuracy::CompareWords(words, row.run.words, row.scores);
    if (g_detail) {
        for (const std::string& line : lyr::accuracy::Differences(truth, row.run.content))
            std::printf("%s %s: %s\n", entry.page.c_str(), copy.c_str(), line.c_str());
        if (wordsPrinted && g_text) {
            for (const std::string& line : lyr::accuracy::WordDifferences(words, row.run.words))
                std::printf("%s %s: %s\n", entry.page.c_str(), copy.c_str(), line.c_str());
            // What was read, for the words not read.
            for (const auto& [name, list] : {std::pair{"texts", &row.run.words.text}, std::pair{"lyrics", &row.run.words.lyrics}}) {
                std::string joined;
                for (const std::string& word : *list) joined += (joined.empty() ? "" : " | ") + word;
                std::printf("%s %s: %s read: %s\n", entry.page.c_str(), copy.c_str(), name, joined.c_str());
            }
        }
        // The rows of the step table the page went through, with their seconds.
        for (const auto& [step, seconds] : row.run.steps)
            std::printf("%s %s: step %s %.3f s\n", entry.page.c_str(), copy.c_str(), step.c_str(), seconds);
    }
    if (row.run.pages != 1) row.problems += "not recognised; ";
    if (row.run.pages == 1 && !row.run.rendered) row.problems += "not rendered; ";
    if (row.run.localizerStaves != 0) row.problems += "localizer not empty; ";
    if (row.run.content.size() != truth.size())
        row.problems += std::to_string(row.run.content.size()) + " staves of " + std::to_string(truth.size()) + "; ";
    for (const std::string& message : row.run.messages) row.problems += message + "; ";
    return row;
}

void Print(const Row& row) {
    const PageScores& s = row.scores;
    std::printf("%-30s %-12s notes %6s/%6s rests %5s clefs %5s keys %5s times %5s measures %3d/%3d complete %6s"
                "  %.3f s (processor %.3f s)%s%s%s\n",
                row.page.c_str(), row.copy.c_str(), Percent(s.notes.Recall()).c_str(),
                Percent(s.notes.Precision()).c_str(), Count(s.rests).c_str(), Count(s.clefs).c_str(),
                Count(s.keys).c_str(), Count(s.times).c_str(), s.measures.found, s.measures.truth,
                Percent(s.CompleteShare()).c_str(), row.Seconds(), row.run.cpuSeconds, row.run.retries ? " (turned level)" : "",
                row.problems.empty() ? "" : "  ", row.problems.c_str());
    if (s.tempos.truth > 0 || s.tempos.found > 0)
        std::printf("          metronome marks read as tempo %s, tempos read %d\n", Count(s.tempos).c_str(), s.tempos.found);
    if (s.wordPages > 0 && g_text) {
        std::printf("          words right:");
        for (int k = 0; k < lyr::accuracy::kWordKinds; ++k)
            if (s.words[static_cast<std::size_t>(k)].truth > 0)
                std::printf(" %s %s", lyr::accuracy::WordKindName(static_cast<WordKind>(k)),
                            Count(s.words[static_cast<std::size_t>(k)]).c_str());
        std::printf("\n");
    }
    if (row.Seconds() > kSecondsGoal) std::printf("          slowest step: %s\n", SlowestStep(row.run).c_str());
    if (g_text) std::printf("          text pass: %.3f s\n", row.run.textSeconds);
}

// The text pass over every page: its mean and slowest seconds.
void PrintTextPass(const std::vector<Row>& rows) {
    double total = 0;
    double slowest = 0;
    for (const Row& row : rows) {
        total += row.run.textSeconds;
        slowest = std::max(slowest, row.run.textSeconds);
    }
    if (!rows.empty())
        std::printf("\ntext pass: %.3f s a page on average, %.3f s the slowest (%zu pages)\n",
                    total / static_cast<double>(rows.size()), slowest, rows.size());
}

// The engravers in the order of the index.
std::vector<std::string> Engravers(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows)
        if (std::find(names.begin(), names.end(), row.engraver) == names.end()) names.push_back(row.engraver);
    return names;
}

struct Sum {
    PageScores scores;
    int pages = 0;
    int signsRight = 0;  // pages whose every time and key was read
    double slowest = 0;
};

Sum Summed(const std::vector<Row>& rows, int group, const std::string& engraver) {
    Sum sum;
    for (const Row& row : rows) {
        if (row.group != group || (!engraver.empty() && row.engraver != engraver)) continue;
        sum.scores.Add(row.scores);
        ++sum.pages;
        const PageScores& s = row.scores;
        if (s.times.matched == s.times.truth && s.keys.matched == s.keys.truth) ++sum.signsRight;
        sum.slowest = std::max(sum.slowest, row.Seconds());
    }
    return sum;
}

// The metronome marks of the pages that print any, read as the score's
// tempo (beat unit and number), by engraver and copy.
void PrintTempoTable(const std::vector<Row>& rows) {
    if (std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row.scores.tempos.truth > 0; })) return;
    std::printf("\n| Engraver | Copy | Pages | Metronome marks read as tempo | Tempos read | Notes precision |\n"
                "|---|---|---|---|---|---|\n");
    for (const std::string& engraver : Engravers(rows)) {
        for (int g = 0; g < kGroupCount; ++g) {
            const Sum sum = Summed(rows, g, engraver);
            if (sum.pages == 0) continue;
            const PageScores& s = sum.scores;
            std::printf("| %s | %s | %d | %s | %d | %s |\n", engraver.c_str(), kGroups[g].name, sum.pages,
                        Count(s.tempos).c_str(), s.tempos.found, Percent(s.notes.Precision()).c_str());
        }
    }
}

// A kind's words right of those printed, "12/13 (92.3 %)"; "–" when none were printed.
std::string WordCell(const Tally& tally) {
    return tally.truth > 0 ? Count(tally) + " (" + Percent(tally.Recall()) + ")" : "–";
}

// The printed words read right, by kind, engraver and copy, of the pages
// that have their words (a .words file) and were read for text.
std::string WordTable(const std::vector<Row>& rows) {
    if (std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row.scores.wordPages > 0; })) return "";
    if (!g_text) return "\nThe pages' words were not read: --text reads them.\n";
    std::ostringstream out;
    out << "\n| Engraver | Copy | Pages | Title words | Composer words | Tempo words | Lyrics words | All words |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const std::string& engraver : Engravers(rows)) {
        for (int g = 0; g < kGroupCount; ++g) {
            const Sum sum = Summed(rows, g, engraver);
            if (sum.scores.wordPages == 0) continue;
            Tally all;
            out << "| " << engraver << " | " << kGroups[g].name << " | " << sum.scores.wordPages;
            for (const Tally& tally : sum.scores.words) {
                out << " | " << WordCell(tally);
                all.Add(tally);
            }
            out << " | " << WordCell(all) << " |\n";
        }
    }
    return out.str();
}

std::string Table(const std::vector<Row>& rows) {
    std::ostringstream out;
    char seconds[32];
    out << "| Engraver | Copy | Pages | Notes recall | Notes precision | Complete measures | Times | Keys | Pages with "
           "times and keys right | Clefs | Rests | Measures | Slowest page s |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& engraver : Engravers(rows)) {
        for (int g = 0; g < kGroupCount; ++g) {
            const Sum sum = Summed(rows, g, engraver);
            if (sum.pages == 0) continue;
            const PageScores& s = sum.scores;
            std::snprintf(seconds, sizeof seconds, "%.3f", sum.slowest);
            out << "| " << engraver << " | " << kGroups[g].name << " | " << sum.pages << " | "
                << Percent(s.notes.Recall()) << " | " << Percent(s.notes.Precision()) << " | "
                << Percent(s.CompleteShare()) << " | " << Count(s.times) << " | " << Count(s.keys) << " | "
                << sum.signsRight << "/" << sum.pages << " | " << Count(s.clefs) << " | " << Count(s.rests) << " | "
                << s.measures.found << "/" << s.measures.truth << " | " << seconds << " |\n";
        }
    }
    out << "\n| Engraver | Copy | Notes missed | Time shift | Semitone | Line | Value | Not found | Extra notes |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& engraver : Engravers(rows)) {
        for (int g = 0; g < kGroupCount; ++g) {
            const Sum sum = Summed(rows, g, engraver);
            if (sum.pages == 0) continue;
            const PageScores& s = sum.scores;
            const int explained = s.misses.Total() - s.misses[MissKind::NotFound];
            out << "| " << engraver << " | " << kGroups[g].name << " | " << s.misses.Total() << " | "
                << s.misses[MissKind::TimeShift] << " | " << s.misses[MissKind::Semitone] << " | "
                << s.misses[MissKind::Line] << " | " << s.misses[MissKind::Value] << " | "
                << s.misses[MissKind::NotFound] << " | " << s.notes.found - s.notes.matched - explained << " |\n";
        }
    }
    out << WordTable(rows);
    out << "\n| Group | Notes recall | Notes precision | Goal | Complete measures | Goal | Slowest page s | Goal |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (int g = 0; g < kGroupCount; ++g) {
        const Sum sum = Summed(rows, g, "");
        if (sum.pages == 0) continue;
        const PageScores& s = sum.scores;
        std::snprintf(seconds, sizeof seconds, "%.3f", sum.slowest);
        out << "| " << kGroups[g].name << " (" << sum.pages << " pages) | " << Percent(s.notes.Recall()) << " | "
            << Percent(s.notes.Precision()) << " | "
            << (kGroups[g].noteGoal > 0 ? "≥ " + Percent(kGroups[g].noteGoal) : std::string("–")) << " | "
            << Percent(s.CompleteShare()) << " | "
            << (kGroups[g].completeGoal > 0 ? "≥ " + Percent(kGroups[g].completeGoal) : std::string("–")) << " | "
            << seconds << " | < " << kSecondsGoal << " s |\n";
    }
    out << "\n| Page | Engraver | Copy | Notes recall | Notes precision | Rests | Clefs | Keys | Times | Measures | "
           "Complete measures | Analysis s | Symbols s | Slowest step |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        const PageScores& s = row.scores;
        char times[64];
        std::snprintf(times, sizeof times, "%.3f | %.3f", row.run.analysisSeconds, row.run.symbolSeconds);
        out << "| " << row.page << " | " << row.engraver << " | " << row.copy
            << (row.problems.empty() ? "" : " (" + row.problems + ")") << " | " << Percent(s.notes.Recall()) << " | "
            << Percent(s.notes.Precision()) << " | " << Count(s.rests) << " | " << Count(s.clefs) << " | "
            << Count(s.keys) << " | " << Count(s.times) << " | " << s.measures.found << "/" << s.measures.truth
            << " | " << Percent(s.CompleteShare()) << " | " << times << " | " << SlowestStep(row.run) << " |\n";
    }
    return out.str();
}

// The figures as the corpus test records them: a line per page and copy.
void PrintFloors(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // The test makes the turned copies itself, with the same turns and specks.
        const char* copy = row.group != 3 ? kGroups[row.group].copy
                           : row.copy.find("1°") != std::string::npos ? "turned 1"
                                                                       : "turned 2";
        std::printf("    {\"%s\", \"%s\", %.1f, %.1f},\n", row.page.c_str(), copy,
                    std::max(0.0, 100.0 * row.scores.notes.Recall() - 0.05),
                    std::max(0.0, 100.0 * row.scores.notes.Precision() - 0.05));
    }
}

// Replaces what stands between the table markers of the document, keeping the rest.
bool WriteTable(const fs::path& doc, const std::string& table) {
    const std::string begin = "<!-- table: written by bench/recognition_accuracy --table -->\n";
    const std::string end = "<!-- end of table -->\n";
    std::string text;
    if (std::ifstream in(doc); in) text.assign(std::istreambuf_iterator<char>(in), {});
    std::size_t from = text.find(begin);
    std::size_t to = text.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from) {
        // No tables yet: they go first.
        text = "# Recognition accuracy\n\n" + begin + end + text;
        from = text.find(begin);
        to = text.find(end);
    }
    text = text.substr(0, from + begin.size()) + table + text.substr(to);
    std::ofstream out(doc);
    out << text;
    return static_cast<bool>(out);
}

bool Chosen(const CorpusEntry& entry, const std::vector<std::string>& pages) {
    if (pages.empty()) return true;
    for (const std::string& name : pages)
        if (entry.page == name || (name.back() == '/' && entry.page.rfind(name, 0) == 0)) return true;
    return false;
}

}  // namespace

// "1", "-1.5": whole degrees without a fraction, as the floors name them.
std::string TurnName(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, degrees == std::trunc(degrees) ? "%.0f" : "%.1f", degrees);
    return text;
}

int main(int argc, char** argv) {
    fs::path corpus = fs::path(LYR_SOURCE_DIR) / "tests/data/recognition/corpus";
    bool table = false;
    bool floors = false;
    std::vector<std::string> pages;
    std::vector<int> groups;
    std::vector<double> turns;
    const char* usage =
        "usage: recognition_accuracy [--table] [--detail] [--floors] [--text] [--copy 300|200|scan|turned]... "
        "[--turn <degrees>]... [--corpus <folder>] [--save <folder>] [pages or folders/...]\n";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--table") {
            table = true;
        } else if (arg == "--detail") {
            g_detail = true;
        } else if (arg == "--floors") {
            floors = true;
        } else if (arg == "--text") {
            g_text = true;
        } else if (arg == "--turn" && i + 1 < argc) {
            char* end = nullptr;
            const double degrees = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || degrees == 0.0 || std::abs(degrees) > 45.0) {
                std::fprintf(stderr, "%s", usage);
                return 2;
            }
            turns.push_back(degrees);
        } else if (arg == "--save" && i + 1 < argc) {
            g_save = argv[++i];
            fs::create_directories(g_save);
        } else if (arg == "--corpus" && i + 1 < argc) {
            corpus = argv[++i];
        } else if (arg == "--copy" && i + 1 < argc) {
            const std::string copy = argv[++i];
            const auto* found = std::find_if(std::begin(kGroups), std::end(kGroups),
                                             [&](const Group& g) { return copy == g.copy; });
            if (found == std::end(kGroups)) {
                std::fprintf(stderr, "%s", usage);
                return 2;
            }
            groups.push_back(static_cast<int>(found - std::begin(kGroups)));
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "%s", usage);
            return 2;
        } else {
            pages.push_back(arg);
        }
    }
    if (groups.empty()) groups = {0, 1, 2, 3};
    // The document's tables and the test's floors are those of the copies
    // turned by 1 and 2 degrees.
    if (!turns.empty() && (table || floors)) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    if (turns.empty()) turns = {1.0, 2.0};
    std::vector<CorpusEntry> entries;
    {
        std::ifstream in(corpus / "pages", std::ios::binary);
        std::string error;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.is_open() || !lyr::accuracy::ParseCorpusIndex(text, entries, error)) {
            std::fprintf(stderr, "%s: %s\n", (corpus / "pages").string().c_str(),
                         error.empty() ? "cannot be read" : error.c_str());
            return 1;
        }
    }
    // The program's hooks reach Qt widgets: an application without a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    auto hooks = lyr::InstallProgramHooks();
    const fs::path temp = fs::temp_directory_path() / ("lyr-accuracy-" + std::to_string(getpid()));
    fs::create_directories(temp);
    std::vector<Row> rows;
    for (const int group : groups) {
        for (const CorpusEntry& entry : entries) {
            if (!Chosen(entry, pages)) continue;
            const fs::path base = corpus / entry.page;
            const fs::path clean = fs::path(base.string() + ".tif");
            const fs::path low = fs::path(base.string() + "-200.tif");
            const fs::path scan = fs::path(base.string() + "-scan.tif");
            if (group == 0 && fs::exists(clean)) rows.push_back(RunPage(corpus, entry, "300 dpi", 0, clean));
            if (group == 1 && fs::exists(low)) rows.push_back(RunPage(corpus, entry, "200 dpi", 1, low));
            if (group == 2 && fs::exists(scan)) rows.push_back(RunPage(corpus, entry, "scanned", 2, scan));
            if (group != 3 || !fs::exists(low)) continue;
            for (const double degrees : turns) {
                const fs::path copy = temp / "turned.tif";
                const std::string name = "200 dpi " + TurnName(degrees) + "°";
                if (!lyr::accuracy::MakeCorpusTurnedCopy(low, degrees, copy)) {
                    std::fprintf(stderr, "%s: cannot make the turned copy\n", entry.page.c_str());
                    continue;
                }
                rows.push_back(RunPage(corpus, entry, name, 3, copy));
            }
        }
    }
    fs::remove_all(temp);
    for (const Row& row : rows) Print(row);
    const std::string summary = Table(rows);
    std::printf("\n%s", summary.c_str());
    PrintTempoTable(rows);
    if (floors) PrintFloors(rows);
    if (g_text) PrintTextPass(rows);
    // The document's tables are those of the project's corpus: the tables of
    // another corpus (a fresh-seed run) are printed above, never written there.
    std::error_code same;
    const bool ownCorpus = fs::equivalent(corpus, fs::path(LYR_SOURCE_DIR) / "tests/data/recognition/corpus", same);
    if (table && !ownCorpus) std::fprintf(stderr, "--table: docs/recognition-accuracy.md holds the project corpus's tables; left as it is\n");
    if (table && ownCorpus && !WriteTable(fs::path(LYR_SOURCE_DIR) / "docs/recognition-accuracy.md", summary)) {
        std::fprintf(stderr, "cannot write docs/recognition-accuracy.md\n");
        return 1;
    }
    return 0;
}
