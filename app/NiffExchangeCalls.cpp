#include "app/NiffExchangeCalls.h"

#include "document/NiffExchange.h"
#include "niff/export/NiffExporter.h"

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
};

}  // namespace

NiffExchange& ProgramNiffExchange() {
    static NiffExports exchange;
    return exchange;
}

}  // namespace lyr
