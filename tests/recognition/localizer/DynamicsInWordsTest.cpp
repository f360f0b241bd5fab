// Dynamics found inside words the text pass read: a letter of a name is
// dropped, a dynamic the text pass read as a dynamic marking stays.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/HookSlot.h"
#include "recognition/localizer/DynamicsInWords.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/RecognitionHooks.h"

namespace lyr::test {
namespace {

struct Word {
    RECT box;
    std::string text;
};

// The words of a page, found as the text pass finds them: the longest whose
// box meets the rectangle.
class PageWords : public RecognitionHooks {
public:
    std::vector<Word> words;
    bool TextWordInRect(const RECT& rect, RECT& box, char* text, int length) override {
        const Word* found = nullptr;
        for (const Word& word : words)
            if (word.box.left <= rect.right && word.box.right >= rect.left && word.box.top <= rect.bottom &&
                word.box.bottom >= rect.top && (found == nullptr || word.text.size() > found->text.size()))
                found = &word;
        if (found == nullptr) return false;
        box = found->box;
        std::strncpy(text, found->text.c_str(), static_cast<std::size_t>(length) - 1);
        text[length - 1] = '\0';
        return true;
    }
};

// "Anna Berg" as the title lines set it; the dynamic stands on its "g".
const RECT kBerg{1480, 160, 1545, 205};
const RECT kMarkOnG{1520, 166, 1540, 204};

struct DropCase {
    const char* what;
    std::vector<Word> words;
    RECT mark;
    bool stays;
};

TEST(DynamicsInWordsTest, DynamicsInsideWordsThatAreNoDynamicsAreDropped) {
    const DropCase cases[] = {
        {"a letter of a name", {{kBerg, "Berg"}, {{1380, 160, 1470, 205}, "Anna"}}, kMarkOnG, false},
        {"a letter of a word read as punctuation", {{kBerg, ".g"}}, kMarkOnG, false},
        {"a dynamic the text pass read as one", {{{1518, 164, 1542, 206}, "p"}}, kMarkOnG, true},
        {"a dynamic read with a full stop", {{{1518, 164, 1542, 206}, "mf."}}, kMarkOnG, true},
        {"a dynamic whose edge meets a word", {{kBerg, "Berg"}}, RECT{1530, 200, 1560, 240}, true},
        {"a dynamic where no word was read", {}, kMarkOnG, true},
    };
    for (const DropCase& c : cases) {
        PageWords page;
        page.words = c.words;
        ScopedHook<RecognitionHooks> install(RecognitionSlot(), &page);
        DynamicsMarkLists marks;
        marks.piano.AddBox(0, c.mark);
        marks.fortissimo.AddBox(0, c.mark);
        marks.pedal.AddBox(0, c.mark);
        const int dropped = DropDynamicsInWords(marks);
        EXPECT_EQ(dropped, c.stays ? 0 : 2) << c.what;
        EXPECT_EQ(marks.piano.GetCount(), c.stays ? 1 : 0) << c.what;
        EXPECT_EQ(marks.fortissimo.GetCount(), c.stays ? 1 : 0) << c.what;
        EXPECT_EQ(marks.pedal.GetCount(), 1) << c.what << ": pedal signs are not dynamics";
    }
}

TEST(DynamicsInWordsTest, DynamicMarkingsAreToldFromOtherWords) {
    for (const char* word : {"p", "pp", "ppp", "mf", "MP", "f", "ff", "fp", "sf", "Sfz", "sfp", "(p)", "f."})
        EXPECT_TRUE(ReadsAsDynamic(word)) << word;
    for (const char* word : {"", ".", "Berg", "g", "pf", "fine", "mfp", "Piu"})
        EXPECT_FALSE(ReadsAsDynamic(word)) << word;
}

}  // namespace
}  // namespace lyr::test
