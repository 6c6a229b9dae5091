#pragma once
// The layouts of the fulfilment and workload-analysis templates. The template generator writes them into
// "Шаблоны"; the prints rely only on the cell positions named here.
namespace xl {
class Worksheet;
}

namespace forms {

// The fulfilment report: A1 the title, A2 left for the report's own title line, A3 the weeks of the cycle
// (a number shown as "Недель в цикле: N"), the heads in row 4 ("№" in A4, the list's columns from B: 13 for
// the summary, 30 for the detail). The summary carries four more columns after its own, which the print
// removes.
void LayOutFulfilment(xl::Worksheet& ws, bool detail);

// The workload analysis: A1 the title, A2 a note, the heads in row 3 ("№" in A3, name, count, hours, weekly
// and daily hours in B to F).
void LayOutAnalysis(xl::Worksheet& ws);

}  // namespace forms
