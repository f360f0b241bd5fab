#pragma once
// After a run that ended abnormally its score backups are still there:
// start-up offers the newest one. Yes moves it to a path the user chooses
// (which is then opened), the older ones waiting for the next start; No
// deletes them all.

#include <string>

namespace lyr {

// The path to open, empty when there was nothing to retrieve or the user declined.
std::string OfferCrashRecovery();

}  // namespace lyr
