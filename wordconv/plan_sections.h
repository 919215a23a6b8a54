// The sections that the three horizontal-network readers (adjustment, check and
// design reports) share: their title block, the parameter table, the
// known-point, coordinate and relative-position tables, the accuracy lines and
// the footer.
#pragma once

#include <string>

#include "reader_common.h"

namespace qv::wordconv {

// The counts and the method read from the parameter block.
struct PlanCounts {
  int known = 0, fresh = 0, angles = 0, distances = 0, azimuths = 0;
  std::string method;  // TCVN3; empty in a design report
};

enum class NameLine { CaseKept, Capitals };

// The converter's title, the report's title marker, the network's name line
// after it, a rule of `rule` "=" and the first table title.
void PlanTitle(WordSession& s, ReportFile& file, int& table, const char* title, const char* marker,
               NameLine name, int rule);

// The parameter table after the line of 30 "-": 13 rows for an adjustment or
// check report, 9 for a design report.
PlanCounts PlanParameterTable(WordSession& s, ReportFile& file, bool design);

// `yield`: the window runs once per data row (or group) while the table is read.
void KnownPointTable(WordSession& s, ReportFile& file, int& table, int known, bool yield);
void CoordinateTable(WordSession& s, ReportFile& file, int& table, const char* suffix, bool yield);
void RelativePositionTable(WordSession& s, ReportFile& file, int& table, int points, bool yield);

// Two empty paragraphs, the accuracy heading and the four result lines.
void AccuracySection(WordSession& s, ReportFile& file);
// The rule, the signature block and the rule again.
void PlanFooter(WordSession& s);

}  // namespace qv::wordconv
