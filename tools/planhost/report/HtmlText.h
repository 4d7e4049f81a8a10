// Text for an HTML page: everything the report shows comes from files and
// plug-ins, so every piece goes through here before it reaches the page.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_REPORT_HTMLTEXT_H
#define SKILLPLANNER_TOOLS_PLANHOST_REPORT_HTMLTEXT_H

#include <string>

// Safe as element content and as a quoted attribute value: & < > " ' are
// entities, control bytes show as \xNN, and bytes that are not UTF-8 become
// U+FFFD, so that the page is valid UTF-8 whatever the plug-in sent.
std::string EscapeHtml(const std::string& text);

// A coordinate for an SVG attribute: fixed, two decimals, '.' as the point.
std::string SvgNumber(double value);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_REPORT_HTMLTEXT_H
