#pragma once
// The dictionaries the build made and the word lists they were made from.

namespace lyr::test {

extern const char* const kBuiltDictionaryFolder;  // "" when the build made none
extern const char* const kAmericanWordList;
extern const char* const kFrenchWordList;
extern const char* const kDutchWordList;

}  // namespace lyr::test
