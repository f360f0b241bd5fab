#pragma once
// The score document's calls into NIFF export and import: every score part
// of a score written as NIFF (or as its FFIN variant) and a NIFF file read
// into a new score. Until NIFF installs itself nothing is written (the
// export fails) and nothing is imported.

#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFDoc;
class CEMFScore;

// The flags of a NIFF export by save type.
struct NiffExportFlags {
    bool generic = false;    // NIFF for Sibelius and plain NIFF
    bool sibelius1 = false;  // the three NIFF for Sibelius adjustments
    bool sibelius2 = false;
    bool sibelius3 = false;
};

class NiffExchange {
public:
    virtual ~NiffExchange() = default;
    // Writes every score part of the score into its own file after `path`;
    // 0 on success, else why not in `cause` (words for the user, may stay empty).
    virtual int ExportNiff(CEMFScore& /*score*/, const std::string& /*path*/, const NiffExportFlags& /*flags*/,
                           std::string& /*cause*/) {
        return -1;
    }
    // Writes every score part into one FFIN file; as ExportNiff.
    virtual int ExportFfin(CEMFScore& /*score*/, const std::string& /*path*/, std::string& /*cause*/) { return -1; }
    // Imports the NIFF file named for the import into the document's new
    // score; its path (empty when none) in `importedPath`. False when it fails.
    virtual bool Import(CEMFDoc& /*doc*/, std::string& /*importedPath*/) { return false; }
};

HookSlot<NiffExchange>& NiffExchangeSlot();
// The file File > Import names for the next new score to import (user-interface thread).
std::string& NiffImportPath();
inline NiffExchange& Niff() { return *NiffExchangeSlot().Get(); }

}  // namespace lyr
