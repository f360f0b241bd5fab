#include "model/score/EditScore.h"

#include <chrono>
#include <system_error>

#include "model/score/OpenScores.h"

namespace lyr {

CEMFEditScore::CEMFEditScore(ScoreHeader header, ScoreData data) : CEMFScore(header, data) { AddOpenScore(*this); }

CEMFEditScore::~CEMFEditScore() {
    RemoveOpenScore(*this);
    if (!m_backupPath.empty()) {
        std::error_code error;
        std::filesystem::remove(m_backupPath, error);
    }
}

std::uint32_t CurrentMinute() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<minutes>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace lyr
