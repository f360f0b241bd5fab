// How right and how fast recognition is on the engraved pages of known
// content in tests/data/recognition/corpus: every page as engraved at 300
// and 200 dpi, and the 200-dpi pages turned by 1 and 2 degrees and speckled
// as a scanner might deliver them. Each page goes through the recognition
// job with the program's hooks installed; its notes, rests and signs are
// compared with the page's MIDI file and listing. Prints a line per page;
// --detail prints what did not match; --table writes docs/recognition-accuracy.md's tables from the same run.
//
// Usage: recognition_accuracy [--table] [--detail] [--corpus <folder>] [page names...]

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CompositionRoot.h"
#include "bench/accuracy/AccuracyMatch.h"
#include "bench/accuracy/CorpusPageRun.h"
#include "bench/accuracy/CorpusTruth.h"

namespace {

namespace fs = std::filesystem;
using lyr::accuracy::CorpusPageRun;
using lyr::accuracy::PageScores;
using lyr::accuracy::Tally;

// The pages of the corpus, in the order of the table.
bool g_detail = false;  // print what did not match

const std::vector<std::string> kPages = {"melodies", "piano", "quartet", "changes", "marks", "song"};

struct Group {
    const char* name;
    double noteGoal;      // share of notes right (recall and precision)
    double completeGoal;  // share of measures complete; 0: none
};
const Group kGroups[] = {{"clean 300 dpi", 0.99, 0.98}, {"clean 200 dpi", 0.0, 0.0}, {"turned noisy 200 dpi", 0.95, 0.0}};
constexpr double kSecondsGoal = 1.0;

struct Row {
    std::string page;
    std::string copy;
    int group = 0;
    CorpusPageRun run;
    PageScores scores;
    std::string problems;  // failure, leftovers
};

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}

std::string Count(const Tally& tally) { return std::to_string(tally.matched) + "/" + std::to_string(tally.truth); }

// The slowest step of the page driver, "name (seconds)".
std::string SlowestStep(const CorpusPageRun& run) {
    std::pair<std::string, double> slowest{"", -1.0};
    for (const auto& step : run.steps)
        if (step.second > slowest.second) slowest = step;
    if (slowest.second < 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%s (%.2f s)", slowest.first.c_str(), slowest.second);
    return text;
}

Row RunPage(const fs::path& corpus, const std::string& page, const std::string& copy, int group,
            const fs::path& image) {
    Row row{page, copy, group, {}, {}, {}};
    std::string error;
    const lyr::accuracy::PageContent truth =
        lyr::accuracy::ReadCorpusTruth(corpus / (page + ".midi"), corpus / (page + ".listing"), error);
    if (!error.empty()) {
        row.problems = error;
        return row;
    }
    row.run = lyr::accuracy::RecognizeCorpusPage(image);
    row.scores = lyr::accuracy::ComparePage(truth, row.run.content);
    if (g_detail)
        for (const std::string& line : lyr::accuracy::Differences(truth, row.run.content))
            std::printf("%s %s: %s\n", page.c_str(), copy.c_str(), line.c_str());
    if (row.run.pages != 1) row.problems += "not recognised; ";
    if (row.run.localizerStaves != 0) row.problems += "localizer not empty; ";
    for (const std::string& message : row.run.messages) row.problems += message + "; ";
    return row;
}

void Print(const Row& row) {
    const PageScores& s = row.scores;
    std::printf("%-9s %-14s notes %6s/%6s rests %5s clefs %5s keys %5s times %5s measures %3d/%3d complete %6s"
                "  analysis %.3f s symbols %.3f s%s%s%s\n",
                row.page.c_str(), row.copy.c_str(), Percent(s.notes.Recall()).c_str(),
                Percent(s.notes.Precision()).c_str(), Count(s.rests).c_str(), Count(s.clefs).c_str(),
                Count(s.keys).c_str(), Count(s.times).c_str(), s.measures.found, s.measures.truth,
                Percent(s.CompleteShare()).c_str(), row.run.analysisSeconds, row.run.symbolSeconds,
                row.run.retries ? " (turned level)" : "", row.problems.empty() ? "" : "  ", row.problems.c_str());
    if (row.run.analysisSeconds + row.run.symbolSeconds > kSecondsGoal)
        std::printf("          slowest step: %s\n", SlowestStep(row.run).c_str());
}

std::string Table(const std::vector<Row>& rows) {
    std::ostringstream out;
    out << "| Page | Copy | Notes recall | Notes precision | Rests | Clefs | Keys | Times | Measures | Complete "
           "measures | Analysis s | Symbols s | Slowest step |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        const PageScores& s = row.scores;
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.3f | %.3f", row.run.analysisSeconds, row.run.symbolSeconds);
        out << "| " << row.page << " | " << row.copy << (row.problems.empty() ? "" : " (" + row.problems + ")")
            << " | " << Percent(s.notes.Recall()) << " | " << Percent(s.notes.Precision()) << " | "
            << Count(s.rests) << " | " << Count(s.clefs) << " | " << Count(s.keys) << " | " << Count(s.times)
            << " | " << s.measures.found << "/" << s.measures.truth << " | " << Percent(s.CompleteShare()) << " | "
            << seconds << " | " << SlowestStep(row.run) << " |\n";
    }
    out << "\n| Group | Notes recall | Notes precision | Goal | Complete measures | Goal | Slowest page s | Goal |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (int g = 0; g < 3; ++g) {
        PageScores sum;
        double slowest = 0;
        int pages = 0;
        for (const Row& row : rows) {
            if (row.group != g) continue;
            sum.Add(row.scores);
            slowest = std::max(slowest, row.run.analysisSeconds + row.run.symbolSeconds);
            ++pages;
        }
        if (pages == 0) continue;
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.3f", slowest);
        out << "| " << kGroups[g].name << " (" << pages << " pages) | " << Percent(sum.notes.Recall()) << " | "
            << Percent(sum.notes.Precision()) << " | "
            << (kGroups[g].noteGoal > 0 ? "≥ " + Percent(kGroups[g].noteGoal) : std::string("–")) << " | "
            << Percent(sum.CompleteShare()) << " | "
            << (kGroups[g].completeGoal > 0 ? "≥ " + Percent(kGroups[g].completeGoal) : std::string("–")) << " | "
            << secs << " | < 1 s |\n";
    }
    return out.str();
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

}  // namespace

int main(int argc, char** argv) {
    fs::path corpus = fs::path(LYR_SOURCE_DIR) / "tests/data/recognition/corpus";
    bool table = false;
    std::vector<std::string> pages;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--table") {
            table = true;
        } else if (arg == "--detail") {
            g_detail = true;
        } else if (arg == "--corpus" && i + 1 < argc) {
            corpus = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: recognition_accuracy [--table] [--detail] [--corpus <folder>] [page names...]\n");
            return 2;
        } else {
            pages.push_back(arg);
        }
    }
    if (pages.empty()) pages = kPages;
    // The program's hooks reach Qt widgets: an application without a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    auto hooks = lyr::InstallProgramHooks();
    const fs::path temp = fs::temp_directory_path() / ("lyr-accuracy-" + std::to_string(getpid()));
    fs::create_directories(temp);
    std::vector<Row> rows;
    for (int group = 0; group < 3; ++group) {
        for (const std::string& page : pages) {
            const fs::path clean = corpus / (page + ".tif");
            const fs::path low = corpus / (page + "-200.tif");
            if (group == 0 && fs::exists(clean)) rows.push_back(RunPage(corpus, page, "300 dpi", 0, clean));
            if (group == 1 && fs::exists(low)) rows.push_back(RunPage(corpus, page, "200 dpi", 1, low));
            if (group != 2 || !fs::exists(low)) continue;
            for (const double degrees : {1.0, 2.0}) {
                const fs::path copy = temp / (page + "-turned.tif");
                const std::string name = "200 dpi " + std::to_string(static_cast<int>(degrees)) + "°";
                if (!lyr::accuracy::MakeNoisyTurnedCopy(low, degrees, 7u + static_cast<unsigned>(degrees), copy)) {
                    std::fprintf(stderr, "%s: cannot make the turned copy\n", page.c_str());
                    continue;
                }
                rows.push_back(RunPage(corpus, page, name, 2, copy));
            }
        }
    }
    fs::remove_all(temp);
    for (const Row& row : rows) Print(row);
    const std::string summary = Table(rows);
    std::printf("\n%s", summary.c_str());
    if (table && !WriteTable(fs::path(LYR_SOURCE_DIR) / "docs/recognition-accuracy.md", summary)) {
        std::fprintf(stderr, "cannot write docs/recognition-accuracy.md\n");
        return 1;
    }
    return 0;
}
