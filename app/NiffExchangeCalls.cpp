#include "app/NiffExchangeCalls.h"

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/NiffExchange.h"
#include "niff/export/NiffExporter.h"
#include "niff/import/NiffImporter.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

class NiffExports final : public NiffExchange {
public:
    int ExportNiff(CEMFScore& score, const std::string& path, const NiffExportFlags& flags, std::string& cause) override {
        // Plain NIFF and NIFF for Sibelius are version "6b"; the three Sibelius
        // adjustments are a part per instrument staff, uniform systems and lyric ids.
        const NiffExportOptions options{flags.generic, flags.sibelius1, flags.sibelius2, flags.sibelius3};
        CNiffExporter exporter;
        const int result = exporter.ExportNiff(score, path, options);
        cause = exporter.FailureCause();
        return result;
    }
    int ExportFfin(CEMFScore& score, const std::string& path, std::string& cause) override {
        CNiffExporter exporter;
        const int result = exporter.ExportFfin(score, path);
        cause = exporter.FailureCause();
        return result;
    }
    bool Import(CEMFDoc& doc, std::string& importedPath) override {
        importedPath = NiffImportPath();
        CEMFScore* score = doc.GetScore();
        if (!score) return false;
        bool imported = false;
        {
            CWaitCursor wait;
            CNiffImporter importer(*score);
            imported = importer.Import(importedPath);
        }
        if (!imported) return false;
        // The linked MIDI document follows the new score and starts unmodified.
        const ScoreData data = score->GetData();
        MidiLink().Update(doc.GetHeader(), data);
        MidiLink().SetModifiedFlag(doc.GetHeader(), data, false);
        return true;
    }
};

}  // namespace

NiffExchange& ProgramNiffExchange() {
    static NiffExports exchange;
    return exchange;
}

}  // namespace lyr
