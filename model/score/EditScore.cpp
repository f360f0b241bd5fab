/*
 * Ties an edit score's lifetime to the open-score list: construction enters it as the last step,
 * and destruction takes it out before the backup copy is deleted.
 */
#include "model/score/EditScore.h"

#include <chrono>
#include <system_error>

#include "model/score/OpenScores.h"
#include "store/records/RecordTags.h"

namespace lyr {

CEMFEditScore::CEMFEditScore(ScoreHeader header, ScoreData data) : CEMFScore(header, data) {
    // An empty guitar chord: the tag, the length, nothing else.
    const std::uint32_t guch = tag::kGuch;
    // Least significant byte first, so the tag's byte order in the record doesn't depend on the
    // host.
    for (std::size_t i = 0; i < 4; ++i) m_guitarChord[i] = static_cast<std::uint8_t>(guch >> (8 * i));
    m_guitarChord[4] = static_cast<std::uint8_t>(kGuitarChordSize);
    m_pCompanion = EditCompanions().Make(*this);
    AddOpenScore(*this);
}

CEMFEditScore::~CEMFEditScore() {
    RemoveOpenScore(*this);
    if (!m_backupPath.empty()) {
        // With an error_code a failed delete is reported, not thrown out of the destructor.
        std::error_code error;
        std::filesystem::remove(m_backupPath, error);
    }
}

std::uint32_t CurrentMinute() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<minutes>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace lyr
