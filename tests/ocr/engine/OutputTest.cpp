/*
 * Checks what the output stage sends to its receivers: notification order for a line in each
 * output mode, area ends, progress answers, text sizes, rules under words, and character boxes
 * mapped back to page coordinates. The receivers here are free functions that append to static
 * lists, which the tests compare with expected sequences. The fixture installs them and puts the
 * previous hooks back, since output mode, receivers and area image are state that outlives a
 * single test. A test that emits twice has to clear the lists in between.
 */
#include "ocr/engine/OcrOutput.h"

#include <cmath>
#include <numbers>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/Stretch.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/LineOutput.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::ImageGuard;
using test::OwnedList;

struct Note {
    int kind;
    std::intptr_t value;
    bool operator==(const Note&) const = default;
};

struct PageBox {
    int character, score, left, top, width, height;
    bool operator==(const PageBox&) const = default;
};

// Static because RecordNote is a plain function without a context argument. The list therefore
// outlives a test, and SetUp empties it.
std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}
std::vector<unsigned int>& WindowChars() {
    static std::vector<unsigned int> chars;
    return chars;
}
std::vector<PageBox>& Boxes() {
    static std::vector<PageBox> boxes;
    return boxes;
}

void RecordNote(int kind, std::intptr_t value) { Notes().push_back({kind, value}); }
void RecordWindow(unsigned int character) { WindowChars().push_back(character); }
void RecordBox(int character, int score, int left, int top, int width, int height) {
    Boxes().push_back({character, score, left, top, width, height});
}
// A nonzero answer asks for cancel, so 49 continues and 50 already cancels.
int CancelAt50(int percent) { return percent >= 50 ? 1 : 0; }

// SetUp stores what each OcrSet call returns, the setting that was active before, and TearDown
// hands those values back. Tests may thus change the mode or a receiver midway without restoring
// it themselves.
class OutputTest : public test::ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        Notes().clear();
        WindowChars().clear();
        Boxes().clear();
        m_mode = OcrSetOutputMode(kOcrOutputFull);
        m_window = OcrSetTargetWindow(&RecordWindow);
        m_receiver = OcrSetCharCallback(&RecordNote);
        // No shape receiver by default, so that the notification tests record no boxes. The box
        // test installs RecordBox itself.
        m_shapes = OcrSetShapeCallback(nullptr);
        m_area = OcrSetAreaImage(nullptr);
    }
    void TearDown() override {
        OcrSetOutputMode(m_mode);
        OcrSetTargetWindow(m_window);
        OcrSetCharCallback(m_receiver);
        OcrSetShapeCallback(m_shapes);
        OcrSetAreaImage(m_area);
        m_words.clear();
        ImagingTest::TearDown();
    }

    // A recognised word: one 3 × 5 shape per character, 5 pixels apart.
    const ShapeList* Word(const char* text) {
        // The fixture keeps ownership through m_words and the caller gets a borrowed pointer, so a
        // LineOutput built from it stays usable until TearDown. Character k covers columns 5k to
        // 5k + 2, which leaves two blank columns before the next one.
        ShapeList* word = NewShapeList();
        for (int k = 0; text[k]; ++k) {
            Shapestruct* shape = test::BoxShape(k * 5, 0, 3, 5);
            NewShapeResult(shape)->symbol = static_cast<std::uint8_t>(text[k]);
            AddShape(word, shape);
        }
        m_words.emplace_back(word);
        return word;
    }

    std::vector<OwnedList> m_words;
    int m_mode = 0;
    OcrWindowSink m_window = nullptr;
    OcrCharReceiver m_receiver = nullptr;
    OcrShapeReceiver m_shapes = nullptr;
    const ImageObject* m_area = nullptr;
};

std::vector<Note> Chars(const char* text) {
    std::vector<Note> notes;
    // The cast to unsigned char keeps a byte above 127 from turning into a negative value.
    for (int k = 0; text[k]; ++k) notes.push_back({kOcrCharacter, static_cast<unsigned char>(text[k])});
    return notes;
}

// Lets an expected sequence mix literal notes with the runs that Chars makes from text.
std::vector<Note> Join(std::initializer_list<std::vector<Note>> parts) {
    std::vector<Note> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// In the expected notes, kind 5 carries the text size and kind 1 whether the line is proportional.
// Of a word's last three fields, the number goes out as kind 6, the first flag as kind 2 and the
// second as kind 4. A style is sent only when it changes: between "cd" and "e" kind 4 closes
// before the space, kind 6 moves from 1 to 2 after it, and kind 2 stays open without a note.
TEST_F(OutputTest, ALineSendsItsNotificationsInOrder) {
    LineOutput styled;
    styled.size = 10;
    styled.words = {{Word("ab"), 0.9, 0, false, false},
                    {Word("cd"), 0.9, 1, true, true},
                    {Word("e"), 0.9, 2, true, false},
                    {Word("fg"), 0.9, 0, false, false},
                    {Word("h"), 0.9, 0, false, true}};
    styled.lineEnd = kOcrLineEnd;
    LineOutput lone;
    lone.size = 12;
    lone.proportional = false;
    lone.words = {{Word("i"), 0.9, 2, true, false}};
    lone.lineEnd = kOcrParagraphLine;
    LineOutput cut;  // a word of score 0 ends the line: no closings
    cut.size = 8;
    // "lm" has score 0, so neither it, the space before it nor "n" is sent. The line end still
    // follows "jk".
    cut.words = {{Word("jk"), 0.9, 1, true, false}, {Word("lm"), 0.0, 0, false, false}, {Word("n"), 0.9, 0, false, false}};
    cut.lineEnd = kOcrLineEnd;
    LineOutput last;  // the area's last line has no line end
    last.size = 10;
    last.words = {{Word("o"), 0.9, 0, false, false}};

    const struct {
        const char* name;
        // A reference, so the LineOutput objects above must outlive the table.
        const LineOutput& line;
        std::vector<Note> full;
        std::vector<Note> plain;
    } cases[] = {
        {"styles opened and closed", styled,
         Join({{{5, 10}, {1, 1}}, Chars("ab"),
               {{0, 32}, {6, 1}, {4, 1}, {2, 1}}, Chars("cd"),
               {{4, 0}, {0, 32}, {6, 2}}, Chars("e"),
               {{2, 0}, {0, 32}, {6, 0}}, Chars("fg"),
               {{0, 32}, {4, 1}}, Chars("h"),
               {{4, 0}, {8, 1}}}),
         Join({Chars("ab cd e fg h"), {{8, 1}}})},
        {"one word: no space, every open style closed", lone,
         Join({{{5, 12}, {1, 0}, {6, 2}, {2, 1}}, Chars("i"), {{2, 0}, {6, 0}, {7, 1}}}),
         Join({Chars("i"), {{7, 1}}})},
        {"a word of score 0", cut,
         Join({{{5, 8}, {1, 1}, {6, 1}, {2, 1}}, Chars("jk"), {{8, 1}}}),
         Join({Chars("jk"), {{8, 1}}})},
        {"last line of the area", last, Join({{{5, 10}, {1, 1}}, Chars("o")}), Chars("o")},
    };
    for (const auto& c : cases) {
        // Each line is emitted once per mode with the lists emptied first, because EmitLine
        // appends to whatever is already recorded.
        OcrSetOutputMode(kOcrOutputFull);
        Notes().clear();
        EmitLine(c.line);
        EXPECT_EQ(Notes(), c.full) << c.name;
        OcrSetOutputMode(kOcrOutputPlain);
        Notes().clear();
        EmitLine(c.line);
        EXPECT_EQ(Notes(), c.plain) << c.name;
        // Window mode: only the characters, and only to the window.
        OcrSetOutputMode(kOcrOutputWindow);
        Notes().clear();
        WindowChars().clear();
        EmitLine(c.line);
        EXPECT_TRUE(Notes().empty()) << c.name;
        std::vector<unsigned int> expected;
        // The window's expected characters are the plain sequence without its line ends: "ab cd e
        // fg h" keeps its spaces and loses the closing {8, 1}.
        for (const Note& note : c.plain) {
            if (note.kind == kOcrCharacter) expected.push_back(static_cast<unsigned int>(note.value));
        }
        EXPECT_EQ(WindowChars(), expected) << c.name;
    }
}

TEST_F(OutputTest, WindowModeSendsEveryCharacterAndNothingElse) {
    OcrSetOutputMode(kOcrOutputWindow);
    OcrNotify(kOcrCharacter, 10);
    // Only the low byte reaches the window: 0x1E9 arrives as 0xE9.
    OcrNotify(kOcrCharacter, 0x1E9);
    for (int kind = 1; kind <= 9; ++kind) OcrNotify(kind, 1);
    EXPECT_EQ(WindowChars(), (std::vector<unsigned int>{10, 0xE9}));
    EXPECT_TRUE(Notes().empty());
    // The default receiver does the same outside window mode.
    OcrSetOutputMode(kOcrOutputPlain);
    // The setter returns the receiver that SetUp installed, which shows that window mode bypassed
    // it without replacing it.
    EXPECT_EQ(OcrSetCharCallback(&OcrSendCharToWindow), &RecordNote);
    OcrNotify(kOcrCharacter, 'x');
    OcrNotify(kOcrLineEnd, 1);
    EXPECT_EQ(WindowChars().back(), static_cast<unsigned int>('x'));
    // Two characters from window mode plus the 'x'. The line end added nothing.
    EXPECT_EQ(WindowChars().size(), 3u);
}

TEST_F(OutputTest, AreaEndsWithItsPicturesInFullModeOnly) {
    ImageGuard picture{test::MakeBilevel({"#"})};
    const std::vector<const ImageObject*> pictures{picture.get()};
    EmitAreaEnd(pictures);
    // A picture travels as its address in the note's value, so the receiver gets the caller's own
    // image. It comes before {8, 2}, the area end.
    EXPECT_EQ(Notes(), (std::vector<Note>{{9, reinterpret_cast<std::intptr_t>(picture.get())}, {8, 2}}));
    Notes().clear();
    OcrSetOutputMode(kOcrOutputPlain);
    EmitAreaEnd(pictures);
    EXPECT_EQ(Notes(), (std::vector<Note>{{8, 2}}));
}

TEST_F(OutputTest, ProgressAsksTheReceiverWhichMayCancel) {
    EXPECT_EQ(OcrProgress(60), 0);  // never cancels by default
    const OcrProgressReceiver previous = OcrSetProgressCallback(&CancelAt50);
    EXPECT_EQ(OcrProgress(10), 0);
    EXPECT_EQ(OcrProgress(60), 1);
    // Putting the earlier receiver back also proves that the setter returns the one it replaces.
    EXPECT_EQ(OcrSetProgressCallback(previous), &CancelAt50);
}

TEST_F(OutputTest, SizesAndRules) {
    // The size follows the height in inches: 30 rows at 300 dpi and 20 rows at 200 dpi are both
    // 0.1 inch and give 10, while 40 at 300 and 26 at 200 are about 0.13 inch and give 14.
    const struct {
        double height;
        int dpi;
        int size;
    } sizes[] = {{30, 300, 10}, {40, 300, 14}, {28, 300, 10}, {20, 200, 10}, {26, 200, 14}};
    for (const auto& c : sizes) EXPECT_EQ(LineTextSize(c.height, c.dpi), c.size) << c.height << " " << c.dpi;

    TextLine line;
    line.left = 0;
    line.slope = 0.1;
    line.bottomIntercept = 50;  // 50 at the left end
    OwnedList word(NewShapeList());
    AddShape(word.get(), test::BoxShape(20, 40, 10, 10));
    AddShape(word.get(), test::BoxShape(40, 40, 10, 10));  // right edge 49
    const struct {
        // Fields are left, right and y. The word spans columns 20 to 49. A rule from 28 to 41 is
        // just long enough, and one column less at either end fails. For a rule under the whole
        // word, rows 50 to 60 are accepted, while 49 and 61 are not.
        DetectedRule rule;
        bool on;
    } rules[] = {
        {{28, 41, 52}, true}, {{29, 41, 52}, false}, {{28, 40, 52}, false},
        {{20, 49, 50}, true}, {{20, 49, 60}, true}, {{20, 49, 49}, false}, {{20, 49, 61}, false},
    };
    for (const auto& c : rules) {
        EXPECT_EQ(WordLiesOnRule(c.rule, word.get(), line), c.on) << c.rule.left << " " << c.rule.right << " " << c.rule.y;
    }
}

// A page with one black box at (30, 20), 10 × 12.
ImageObject BoxPage() {
    // The page is 100 × 60. The box covers columns 30 to 39 and rows 20 to 31, so its centre is at
    // (35, 26), which the tilted case relies on.
    std::vector<std::string> rows(60, std::string(100, '.'));
    for (int y = 20; y < 32; ++y) {
        for (int x = 30; x < 40; ++x) rows[y][x] = '#';
    }
    return test::MakeBilevel(rows);
}

// The box of the one shape of the zone, mapped back to the page.
PageBox MappedBox(const ImageObject* zone) {
    OwnedList shapes(Blobify(zone));
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function returning void. For the
    // same reason the return below handles an empty list.
    EXPECT_EQ(ShapeListCount(shapes.get()), 1);
    Shapestruct* shape = ShapeListGet(shapes.get(), 0);
    NewShapeResult(shape)->symbol = 'x';
    // Sent as a rounded percentage: 0.876 becomes the 88 in the expected boxes.
    shape->result->score = 0.876;
    // Must come before EmitShape, which maps the shape through the placement of the current area
    // image.
    OcrSetAreaImage(zone);
    Boxes().clear();
    EXPECT_EQ(EmitShape(shape), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    return Boxes().empty() ? PageBox{} : Boxes()[0];
}

TEST_F(OutputTest, BoxesMapBackToThePageThroughTheZonesPlacement) {
    ImageGuard page{BoxPage()};
    // Without a shape receiver nothing is computed or sent.
    {
        OwnedList shapes(Blobify(page.get()));
        EXPECT_EQ(EmitShape(ShapeListGet(shapes.get(), 0)), 0);
        EXPECT_TRUE(Boxes().empty());
    }
    OcrSetShapeCallback(&RecordBox);

    ImageGuard cropped;
    // The crop starts at (25, 15), so the box sits at (5, 5) in the zone, and adding the crop's
    // origin gives (30, 20) again.
    ASSERT_EQ(ImgCropRect(cropped.get(), page.get(), 25, 15, 40, 30), 0);
    EXPECT_EQ(MappedBox(cropped.get()), (PageBox{'x', 88, 30, 20, 10, 12}));

    ImageGuard stretched;
    ASSERT_EQ(Stretch(stretched.get(), page.get()), 0);
    EXPECT_EQ(MappedBox(stretched.get()), (PageBox{'x', 88, 30, 20, 10, 12}));

    // Columns doubled on input (a 100 × 200 dpi page) count once too.
    std::vector<std::string> wide(60, std::string(200, '.'));
    for (int y = 20; y < 32; ++y) {
        // Columns 60 to 79 of the doubled page are columns 30 to 39 of the real one, so a width of
        // 20 has to come back as 10. The flag set below is what tells the mapping to halve.
        for (int x = 60; x < 80; ++x) wide[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    }
    ImageGuard doubled{test::MakeBilevel(wide)};
    doubled->m_nStretched = kColumnsDoubled;
    EXPECT_EQ(MappedBox(doubled.get()), (PageBox{'x', 88, 30, 20, 10, 12}));

    // Turned zones: the box's corners are pixel positions, so a quarter turn
    // may move the box by one pixel but never changes its size.
    for (const double degrees : {90.0, -90.0, 180.0}) {
        ImageGuard turned;
        ASSERT_EQ(Rotate(turned.get(), page.get(), degrees, 1), 0);
        const PageBox box = MappedBox(turned.get());
        EXPECT_NEAR(box.left, 30, 1) << degrees;
        EXPECT_NEAR(box.top, 20, 1) << degrees;
        // After a quarter turn the zone shows the box 12 wide and 10 high, so these two checks
        // also prove that the sides are swapped back.
        EXPECT_EQ(box.width, 10) << degrees;
        EXPECT_EQ(box.height, 12) << degrees;
    }
    // Any angle: the box grows around the same centre.
    ImageGuard tilted;
    ASSERT_EQ(Rotate(tilted.get(), page.get(), 10.0, 1), 0);
    const PageBox box = MappedBox(tilted.get());
    // Only the centre is compared, since the upright box around a tilted rectangle is larger than
    // the rectangle.
    EXPECT_NEAR(box.left + box.width / 2.0, 35, 1.5);
    EXPECT_NEAR(box.top + box.height / 2.0, 26, 1.5);
}

}  // namespace
}  // namespace lyr
