#pragma once
// Commands that change the structure of the score as a whole: a new score
// part before or after the current one, re-linking the parts of a score
// part, arranging the systems on the pages and the Score Structure arranger.

namespace lyr {

class CEMFDoc;

namespace cmd {
inline constexpr int kInsertPartBefore = 32828;
inline constexpr int kInsertPartAfter = 32829;
inline constexpr int kPartLinking = 32939;
inline constexpr int kScoreStructure = 32820;
}  // namespace cmd

void InsertPartBefore(CEMFDoc& doc);
void InsertPartAfter(CEMFDoc& doc);
void PartLinking(CEMFDoc& doc);
// Edit > Arrange Systems... (63001).
void ArrangeSystems(CEMFDoc& doc);
void ScoreStructure(CEMFDoc& doc);

}  // namespace lyr
