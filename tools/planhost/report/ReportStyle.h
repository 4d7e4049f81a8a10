// The report page's style sheet, written inline so that the page needs no
// other file.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPORTSTYLE_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPORTSTYLE_H

extern const char* const kReportStyle;

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_REPORTSTYLE_H
