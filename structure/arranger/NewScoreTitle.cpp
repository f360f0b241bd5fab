#include "structure/arranger/NewScoreTitle.h"

#include <cctype>
#include <cstdio>

namespace lyr {

std::string NewScoreTitle(const std::string& name, const std::function<bool(const std::string&)>& taken) {
    // The extension starts at the last dot or folder separator, whichever comes later.
    const std::size_t split = name.find_last_of("./");
    std::string stem = split == std::string::npos ? name : name.substr(0, split);
    std::string extension = split == std::string::npos ? std::string() : name.substr(split);
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    const std::string number = stem.substr(digits);
    stem.resize(digits);
    if (stem.empty() && number.empty()) stem = "VOV";
    if (extension.empty()) extension = ".VOV";

    // A long run of digits is only kept for its width.
    long long n = 1;
    if (!number.empty()) n = (number.size() > 15 ? 0 : std::stoll(number)) + 1;
    for (;; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(number.size()), n);
        std::string candidate = stem + text + extension;
        if (!taken || !taken(candidate)) return candidate;
    }
}

}  // namespace lyr
