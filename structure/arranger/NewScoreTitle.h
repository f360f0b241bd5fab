#pragma once
// The title of a score the arranger builds: the plan document's name with
// its number raised (Song.vov -> Song1.vov, Song09.vov -> Song10.vov,
// Song -> Song1.VOV), skipping the titles of open scores.

#include <functional>
#include <string>

namespace lyr {

std::string NewScoreTitle(const std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace lyr
