#include "store/hooks/StoreHooks.h"

namespace lyr {
namespace {

ScoreObjectHooks g_noScoreObject;
ScoreMidiHooks g_noScoreMidi;
ScoreFileHooks g_noScoreFiles;
NotationLayoutHooks g_noLayout;
ScoreObjectHooks* g_pScoreObject = &g_noScoreObject;
ScoreFileHooks* g_pScoreFiles = &g_noScoreFiles;
ScoreMidiHooks* g_pScoreMidi = &g_noScoreMidi;
NotationLayoutHooks* g_pLayout = &g_noLayout;

// The installed score-object layer, when it knows the block's score.
ScoreObjectHooks* ScoreFor(ScoreData& data) {
    data = ResolveScoreData(data);
    return data && g_pScoreObject->HasScore(data) ? g_pScoreObject : nullptr;
}

}  // namespace

void SetScoreObjectHooks(ScoreObjectHooks* hooks) { g_pScoreObject = hooks ? hooks : &g_noScoreObject; }
void SetScoreMidiHooks(ScoreMidiHooks* hooks) { g_pScoreMidi = hooks ? hooks : &g_noScoreMidi; }
void SetScoreFileHooks(ScoreFileHooks* hooks) { g_pScoreFiles = hooks ? hooks : &g_noScoreFiles; }
ScoreObjectHooks& ScoreObjectCalls() { return *g_pScoreObject; }
ScoreFileHooks& ScoreFileCalls() { return *g_pScoreFiles; }
ScoreMidiHooks& ScoreMidiCalls() { return *g_pScoreMidi; }
void SetNotationLayoutHooks(NotationLayoutHooks* hooks) { g_pLayout = hooks ? hooks : &g_noLayout; }
NotationLayoutHooks& NotationLayoutCalls() { return *g_pLayout; }

void EmfRemoveStemTie(ScoreData data, int row, int offset) {
    if (auto* score = ScoreFor(data)) score->RemoveStemTieAt(data, row, offset);
}

int EmfValidateTies(ScoreData data, int level) {
    auto* score = ScoreFor(data);
    return score ? score->ValidateTiesInLevel(data, level) : 0;
}

int EmfStaffTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->MinTieReach(data, row) : 0;
}

int EmfSystemTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->SystemTieReach(data, row) : 0;
}

int EmfPageTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->PageTieReach(data, row) : 0;
}

int EmfFindCrossSystemTies(ScoreData data, int row, int level, std::int32_t* startOut, std::int32_t* endOut) {
    auto* score = ScoreFor(data);
    return score ? (score->FindCrossSystemTies(data, row, level, startOut, endOut) & 0xFF) : 0;
}

std::int32_t EmfPackedPosition(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->PackedPosition(data, row) : -1;
}

std::int32_t EmfNextSystemStaffPos(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->NextSystemStaffPos(data, row) : -1;
}

int EmfPlaceHairpin(ScoreData data, int above, int startOffset, int endOffset) {
    auto* score = ScoreFor(data);
    return score ? score->PlaceHairpin(data, above, startOffset, endOffset) : 0;
}

}  // namespace lyr
