#pragma once
// Opening a file by its extension: score files, MIDI files and everything
// else (offered to the image document). A MIDI document is the only document
// open at a time, so opening one closes the others, and opening anything
// else closes the MIDI documents, each after a question.

#include <cstdint>
#include <string>
#include <string_view>

namespace lyr {

class CDocument;
class CWinApp;

inline constexpr std::uint32_t kMaskScore = 1;
inline constexpr std::uint32_t kMaskMidiOverview = 2;
inline constexpr std::uint32_t kMaskMidi = 30;
inline constexpr std::uint32_t kMaskImage = 32;
inline constexpr std::uint32_t kMaskAll = 63;

// Asks before closing documents (a question of the close-before-open
// steps, whose %1 is already filled in), with a do-not-show-again box:
// ticked, the question is not asked again until View > Reset Warnings and
// the documents are closed without it. True for OK.
bool AskCloseDocuments(const std::string& question);
inline constexpr std::uint32_t kAskCloseDocumentsWarning = 0x1000;
// The questions: a MIDI document is to be alone, or the MIDI windows go.
std::string OnlyDocumentQuestion(const std::string& kind);
std::string CloseWindowsQuestion(const std::string& kind);

// Saves (with prompts) and closes the documents of each template in the mask;
// false at the first refusal (documents closed by then stay closed).
bool SaveAndCloseDocuments(CWinApp& app, std::uint32_t mask);

// Equal without regard to case (paths, extensions).
bool EqualNoCase(std::string_view left, std::string_view right);

// 1 for ".vov", 2 for ".mid" and ".rmi" (any case), 32 for anything else;
// a dot that starts the file name is no extension.
std::uint32_t TemplateMaskOfPath(std::string_view path);

// Opens the file through the template of its mask: a document already open
// on it (same path, any case) is activated, or, when modified and the user
// answers Yes to reloading, closed and opened anew. Before opening, the
// documents that cannot stay are saved (with prompts) and closed; a Cancel or
// a refused save answers the active document without opening. A MIDI file
// that no MIDI window can show yet is refused first, with a message, and
// answers no document.
CDocument* OpenByExtension(CWinApp& app, const std::string& path);

}  // namespace lyr
