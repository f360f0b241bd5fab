// A library loaded by name when first needed: its functions are found by
// name; a missing function or library is named in the error, and nothing
// is called through a null pointer.

#include "platform/core/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace lyr::test {
namespace {

using Cosine = double(double);

double Unset(double) { return -1; }

TEST(LoadedLibraryTest, FindsFunctionsByNameAndNamesWhatIsMissing) {
    LoadedLibrary maths("libm.so.6", "maths");
    Cosine* cosine = nullptr;
    maths.Find(cosine, "cos");
    ASSERT_TRUE(maths.IsLoaded()) << maths.Error();
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);

    Cosine* missing = &Unset;
    maths.Find(missing, "no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(maths.IsLoaded());
    EXPECT_EQ(maths.Error(), "The maths library libm.so.6 has no no_such_function.");
    maths.Find(cosine, "also_missing");  // the first one missing stays the one named
    EXPECT_EQ(maths.Error(), "The maths library libm.so.6 has no no_such_function.");

    LoadedLibrary absent("liblyrandelle-absent.so.9", "synthesizer");
    Cosine* none = &Unset;
    absent.Find(none, "cos");
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_EQ(absent.Error().rfind("The synthesizer library liblyrandelle-absent.so.9 could not be loaded: ", 0), 0u)
        << absent.Error();
}

#define LYR_TEST_LIBC_FUNCTIONS(F) F(strlen) F(atoi)
struct LibcTable : FunctionTable {
    LYR_TEST_LIBC_FUNCTIONS(LYR_FUNCTION_POINTER)
};

TEST(LoadedLibraryTest, ATableOfFunctionsIsFilledOrSaysWhyNot) {
    const auto fill = [](LoadedLibrary& library, LibcTable& table) { LYR_TEST_LIBC_FUNCTIONS(LYR_FIND_FUNCTION) };
    const LibcTable libc = LoadFunctionTable<LibcTable>("libc.so.6", "C", fill);
    ASSERT_TRUE(libc.IsLoaded()) << libc.error;
    EXPECT_EQ(libc.strlen("staff"), 5u);
    EXPECT_EQ(libc.atoi("120"), 120);

    const LibcTable absent = LoadFunctionTable<LibcTable>("liblyrandelle-absent.so.9", "C", fill);
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_EQ(absent.strlen, nullptr);
    EXPECT_NE(absent.error.find("liblyrandelle-absent.so.9"), std::string::npos);
}

}  // namespace
}  // namespace lyr::test
