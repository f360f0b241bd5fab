#pragma once
// The program's NIFF exchange: the save types' exports through the NIFF
// exporter, and File > Import of a NIFF file through the NIFF importer.

namespace lyr {

class NiffExchange;

NiffExchange& ProgramNiffExchange();

}  // namespace lyr
