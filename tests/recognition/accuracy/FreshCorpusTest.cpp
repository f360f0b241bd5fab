// The fresh-seed corpus' own parts: the piece generator (scripts/fresh_corpus)
// makes the same piece from the same seed, and the truth it writes reads back
// through the accuracy tool's readers with the notes it generated (and its
// words file with the words); the
// scanner-made copies are the same for the same seed and keep the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "bench/accuracy/CorpusTruth.h"
#include "bench/accuracy/ScannerCopies.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImagingEntryPoints.h"

namespace {

namespace fs = std::filesystem;
using namespace lyr::accuracy;

const fs::path kGenerator = fs::path(LYR_SOURCE_DIR) / "scripts/fresh_corpus/generate.py";

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FreshCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("lyr-fresh-corpus-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the generator; its standard output.
    std::string Generate(const std::string& arguments) {
        const fs::path out = m_dir / "stdout.txt";
        const std::string command = std::string(LYR_PYTHON) + " " + kGenerator.string() + " " + arguments + " > " +
                                    out.string() + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(out);
        return ReadBytes(out);
    }

    fs::path m_dir;
};

TEST_F(FreshCorpusTest, ASeedMakesTheSamePieceEveryTime) {
    fs::create_directories(m_dir / "a");
    fs::create_directories(m_dir / "b");
    Generate("--seed 90210 --out " + (m_dir / "a").string() + " --name p");
    Generate("--seed 90210 --out " + (m_dir / "b").string() + " --name p");
    Generate("--seed 90211 --out " + m_dir.string() + " --name other");
    for (const char* extension : {".ly", ".musicxml", ".abc", ".midi", ".listing"}) {
        const std::string first = ReadBytes(m_dir / "a" / (std::string("p") + extension));
        EXPECT_FALSE(first.empty()) << extension;
        EXPECT_EQ(first, ReadBytes(m_dir / "b" / (std::string("p") + extension))) << extension;
    }
    EXPECT_NE(ReadBytes(m_dir / "a/p.midi"), ReadBytes(m_dir / "other.midi"));
}

// "<staff> <key> <onset> <duration>" lines of --notes, as notes per staff.
std::vector<std::vector<std::tuple<int, std::string, std::string>>> GeneratedNotes(const std::string& text) {
    std::vector<std::vector<std::tuple<int, std::string, std::string>>> staves;
    std::istringstream in(text);
    int staff = 0;
    int key = 0;
    std::string onset, duration;
    while (in >> staff >> key >> onset >> duration) {
        if (staves.size() < static_cast<std::size_t>(staff)) staves.resize(static_cast<std::size_t>(staff));
        staves[static_cast<std::size_t>(staff - 1)].emplace_back(key, onset, duration);
    }
    return staves;
}

std::string Text(const lyr::CRational& value) {
    lyr::CRational reduced = value;
    reduced.Reduce();
    if (reduced.Denominator() == 1) return std::to_string(reduced.Numerator());
    return std::to_string(reduced.Numerator()) + "/" + std::to_string(reduced.Denominator());
}

TEST_F(FreshCorpusTest, TheTruthReadsBackWithTheNotesGenerated) {
    // Pieces of one to six staves, pickups, ties, triplets, clef, key and time changes among them.
    for (const int seed : {1, 7, 12, 15, 22, 2024}) {
        SCOPED_TRACE(seed);
        const std::string name = "s" + std::to_string(seed);
        Generate("--seed " + std::to_string(seed) + " --out " + m_dir.string() + " --name " + name);
        const auto generated = GeneratedNotes(Generate("--seed " + std::to_string(seed) + " --notes"));
        std::string error;
        const PageContent truth = ReadCorpusTruth(m_dir / (name + ".midi"), m_dir / (name + ".listing"), error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(truth.size(), generated.size());
        for (std::size_t s = 0; s < truth.size(); ++s) {
            std::vector<std::tuple<int, std::string, std::string>> read;
            for (const Note& note : truth[s].notes) read.emplace_back(note.pitch, Text(note.onset), Text(note.duration));
            auto expected = generated[s];
            std::sort(read.begin(), read.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(read, expected) << "staff " << s + 1;
            // Every staff opens with its clef and time in measure 1 and ends measures at barlines.
            ASSERT_FALSE(truth[s].clefs.empty());
            EXPECT_EQ(truth[s].clefs.front().measure, 1);
            ASSERT_FALSE(truth[s].times.empty());
            EXPECT_EQ(truth[s].times.front().measure, 1);
            EXPECT_GT(truth[s].measures, 1);
            EXPECT_EQ(truth[s].measures, truth[0].measures);
        }
        // The words file reads back with a title, a composer and a tempo word.
        WordLists words;
        bool found = false;
        ASSERT_TRUE(ReadCorpusWords(m_dir / (name + ".words"), words, found, error)) << error;
        EXPECT_TRUE(found);
        for (int k = 0; k < 3; ++k) EXPECT_FALSE(words[static_cast<std::size_t>(k)].empty()) << k;
    }
    // A page made elsewhere has no words file: its words are not measured.
    WordLists none;
    bool found = true;
    std::string error;
    EXPECT_TRUE(ReadCorpusWords(m_dir / "elsewhere.words", none, found, error));
    EXPECT_FALSE(found);
    EXPECT_EQ(error, "");
}

// A gray page of white with a black staff line and a black square.
GrayPage TestPage() {
    GrayPage page;
    page.width = 600;
    page.height = 480;
    page.pixels.assign(static_cast<std::size_t>(page.width * page.height), 255);
    for (int x = 60; x < 540; ++x)
        for (int y = 200; y < 206; ++y) page.pixels[static_cast<std::size_t>(y * page.width + x)] = 0;
    for (int y = 300; y < 360; ++y)
        for (int x = 300; x < 360; ++x) page.pixels[static_cast<std::size_t>(y * page.width + x)] = 0;
    return page;
}

int BlackPixels(const std::vector<std::uint8_t>& bits) {
    int count = 0;
    for (const std::uint8_t byte : bits) count += __builtin_popcount(byte);
    return count;
}

TEST_F(FreshCorpusTest, ScannerCopiesKeepThePageAndFollowTheSeed) {
    const GrayPage page = TestPage();
    // Area averaging keeps the ink: a 6-pixel line is 3 pixels at half the resolution.
    const GrayPage half = AreaAverage(page, 2);
    EXPECT_EQ(half.width, 300);
    EXPECT_EQ(BlackPixels(Threshold(half, 128)), (480 / 2) * 3 + 30 * 30);
    // A turn moves the square's ink but keeps about as much of it, and turns
    // the page counterclockwise, as Rotate turns it: the line's left end goes
    // down and its right end up, the square's right side right.
    GrayPage turnedPage;
    std::string turnError;
    ASSERT_TRUE(Turn(page, 2.0, turnedPage, turnError)) << turnError;
    EXPECT_EQ(turnedPage.width, page.width);
    EXPECT_EQ(turnedPage.height, page.height);
    // As the scanned copy is made: turned, reduced, blurred.
    const GrayPage turnedHalf = SoftBlur(AreaAverage(turnedPage, 2));
    const std::vector<std::uint8_t> turnedBits = Threshold(turnedHalf, 128);
    // (Rotate takes each pixel's nearest source pixel: an edge moves by up to half a pixel.)
    EXPECT_NEAR(BlackPixels(turnedBits), (480 / 2) * 3 + 30 * 30, 162);
    const auto black = [&](int x, int y) {
        return (turnedBits[static_cast<std::size_t>(y * ((turnedHalf.width + 7) / 8) + x / 8)] & (0x80 >> (x % 8))) != 0;
    };
    // (x, y, black after the turn): the line stood in rows 100-102, the square in 150-179 both ways.
    for (const auto& [x, y, expected] : {std::tuple{35, 105, true}, {35, 101, false}, {265, 97, true},
                                         {265, 101, false}, {180, 176, true}, {150, 173, false}})
        EXPECT_EQ(black(x, y), expected) << x << "," << y;

    // An uneven threshold thins one side of a gray bar only.
    GrayPage gray = half;
    std::fill(gray.pixels.begin(), gray.pixels.end(), 120);
    const std::vector<std::uint8_t> uneven = Threshold(gray, 130, 20, 0);
    EXPECT_EQ(uneven.front() & 0x80, 0x80);  // the left edge: still black
    const int last = gray.width - 1;
    EXPECT_EQ(uneven[static_cast<std::size_t>(last / 8)] & (0x80 >> (last % 8)), 0);  // the right edge: white

    // The choices stay in their ranges, and a seed makes the same files.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const ScannerChoices c = ChooseScannerCopies(seed);
        EXPECT_GE(std::abs(c.degrees), 0.3);
        EXPECT_LE(std::abs(c.degrees), 2.5);
    }
    std::ofstream(m_dir / "page.pgm", std::ios::binary)
        << "P5\n600 480\n255\n" << std::string(page.pixels.begin(), page.pixels.end());
    ScannerChoices chosen;
    std::string error;
    ASSERT_TRUE(WriteScannerCopies(m_dir / "page.pgm", (m_dir / "a").string(), 5, chosen, error)) << error;
    ASSERT_TRUE(WriteScannerCopies(m_dir / "page.pgm", (m_dir / "b").string(), 5, chosen, error)) << error;
    for (const char* copy : {".tif", "-200.tif", "-scan.tif"}) {
        lyr::ImageObject* a = lyr::ImgLoadTiffFirstPage(m_dir / (std::string("a") + copy));
        lyr::ImageObject* b = lyr::ImgLoadTiffFirstPage(m_dir / (std::string("b") + copy));
        ASSERT_NE(a, nullptr) << copy;
        ASSERT_NE(b, nullptr) << copy;
        EXPECT_EQ(lyr::ImgGetWidth(a), std::string(copy) == "-200.tif" ? 200 : 300) << copy;
        EXPECT_EQ(lyr::ImgGetXDpi(a), std::string(copy) == "-200.tif" ? 200 : 300) << copy;
        // The same pixels (the files differ only in the time they were written).
        const int bytes = lyr::ImgGetBytesPerLine(a);
        for (int y = 0; y < lyr::ImgGetHeight(a); ++y)
            ASSERT_TRUE(std::equal(lyr::ImgGetRow(a, y), lyr::ImgGetRow(a, y) + bytes, lyr::ImgGetRow(b, y)))
                << copy << " row " << y;
        lyr::ImgDelete(a);
        lyr::ImgDelete(b);
    }

    // What is not a binary 8-bit PGM is refused, not read.
    GrayPage read;
    for (const std::string bad : {"P2\n2 2\n255\n0 0 0 0", "P5\n2 2\n255\n\x01", "P5\n2\n", "P5\n2 2\n65535\n........"}) {
        EXPECT_FALSE(ParsePgm(bad, read, error)) << bad;
    }
}

}  // namespace
