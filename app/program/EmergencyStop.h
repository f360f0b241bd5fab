#pragma once
// The emergency stop after an error nobody handled: the program cannot be
// trusted to run on, so the modified scores are backed up where the next
// start offers them for recovery, and the program ends with this code.

namespace lyr {

class CWinApp;

inline constexpr int kEmergencyExitCode = 3;

// Writes a backup copy of every modified score that the next start finds;
// answers how many were written.
int BackUpModifiedScores(CWinApp& app);

}  // namespace lyr
