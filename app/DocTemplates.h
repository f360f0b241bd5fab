#pragma once
// The program's document kinds, registered in the order their template masks
// follow: score (1), MIDI overview (2), piano roll (4), event list (8),
// karaoke (16), image (32). The MIDI kinds take no file while their views
// are missing, so that every built kind has its mask.

#include <string>

namespace lyr {

class CWinApp;

void RegisterDocTemplates(CWinApp& app);

// Whether a kind that is built takes the file by its extension.
bool HasDocumentKindFor(const CWinApp& app, const std::string& path);

}  // namespace lyr
