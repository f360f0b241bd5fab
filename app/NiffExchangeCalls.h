#pragma once
// The program's NIFF exchange: the save types' exports through the NIFF
// exporter. Nothing is imported yet (the table's default answers).

namespace lyr {

class NiffExchange;

NiffExchange& ProgramNiffExchange();

}  // namespace lyr
