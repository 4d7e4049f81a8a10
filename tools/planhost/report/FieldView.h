// The field as the host answered it in one cycle: an SVG with a pitch
// outline, a mark per player and flag at vec1's x and y with vec2 as an
// arrow from it, and a table of every value, including those that could not
// be drawn.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_FIELDVIEW_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_FIELDVIEW_H

#include <ostream>

#include "planhost/report/CRunModel.h"

void WriteFieldView(std::ostream& out, const CWorld& world);

// The key to the marks, written once per page.
void WriteFieldLegend(std::ostream& out);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_FIELDVIEW_H
