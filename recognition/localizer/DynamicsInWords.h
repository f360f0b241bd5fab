#pragma once
// Dynamics the mark lists found inside words the text pass read: a letter of
// a title or a composer's name ("g" of "Berg" taken for a p) is no dynamic.

#include <string_view>

namespace lyr {

struct DynamicsMarkLists;

// True when the word, its letter case and surrounding punctuation ignored,
// is a dynamic marking (p, mf, sfz...).
bool ReadsAsDynamic(std::string_view word);

// Drops every dynamic whose box's centre lies inside the box of a word the
// text pass read, unless that word reads as a dynamic marking; answers how
// many were dropped. Nothing is dropped while no words are read.
int DropDynamicsInWords(DynamicsMarkLists& marks);

}  // namespace lyr
