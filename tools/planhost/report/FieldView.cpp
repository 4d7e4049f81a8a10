#include "planhost/report/FieldView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "planhost/report/HtmlText.h"

namespace {

// A standard pitch centred on the origin: the view shows at least this much.
constexpr double kHalfLength = 52.5;
constexpr double kHalfWidth = 34.0;
// Beyond this a value would squeeze everything else into a dot; it is listed
// in the table instead of drawn.
constexpr double kDrawLimit = 1e6;
constexpr double kMaxWidthPx = 620.0;
constexpr double kMaxHeightPx = 520.0;
constexpr double kPaddingPx = 22.0;

struct CPoint {
    double m_x = 0.0;
    double m_y = 0.0;
};

// The limit is inclusive and applies to both signs. Its value is also written out in Place's notes
// and in the legend, which have to change with it.
bool Drawable(double value) { return std::isfinite(value) && std::fabs(value) <= kDrawLimit; }

// x and y of a vector member, when both are numbers that can be drawn.
bool ReadPoint(const CTraceEvent& vector, CPoint& point) {
    if (!vector.is_object()) return false;
    const auto x = vector.find("x");
    const auto y = vector.find("y");
    if (x == vector.end() || y == vector.end() || !x->is_number() || !y->is_number()) return false;
    // The type checks come first because get throws on, say, a string. The point is stored before
    // the range test, so after a false return it may hold an out-of-range value.
    point = {x->get<double>(), y->get<double>()};
    return Drawable(point.m_x) && Drawable(point.m_y);
}

// Where an entry goes on the field, or why it does not.
struct CPlacement {
    bool m_drawn = false;
    // In field units, and meaningful only while m_drawn is true.
    CPoint m_at;
    bool m_arrow = false;
    // The arrow's end point, not vec2 itself; use it only when m_arrow is true.
    CPoint m_tip;
    std::string m_note;  // what was left off, empty when all was drawn
};

CPlacement Place(const CWorldEntry& entry) {
    CPlacement placement;
    if (!ReadPoint(entry.m_vec1, placement.m_at)) {
        placement.m_note = "not drawn: vec1's x or y is not a finite number within ±1e6";
        return placement;
    }
    placement.m_drawn = true;
    CPoint arrow;
    if (!ReadPoint(entry.m_vec2, arrow)) {
        placement.m_note = "arrow not drawn: vec2's x or y is not a finite number within ±1e6";
        return placement;
    }
    // vec2 is an offset: vec1 (10, 5) with vec2 (3, -2) gives the tip (13, 3). The sum is tested
    // on its own because two components within the limit can add up past it, as 9e5 + 9e5 does. A
    // zero vec2 has no direction, so it gets no arrow and no note.
    placement.m_tip = {placement.m_at.m_x + arrow.m_x, placement.m_at.m_y + arrow.m_y};
    placement.m_arrow = (arrow.m_x != 0.0 || arrow.m_y != 0.0) && Drawable(placement.m_tip.m_x) &&
                        Drawable(placement.m_tip.m_y);
    return placement;
}

// Field coordinates to the SVG's pixels, y pointing up on the field.
class CFieldScale {
public:
    explicit CFieldScale(const std::vector<CPlacement>& placements) {
        // Starting from the pitch's own bounds means the view can only grow. It also keeps both
        // spans above zero for the divisions below, even with no placements.
        double minX = -kHalfLength, maxX = kHalfLength, minY = -kHalfWidth, maxY = kHalfWidth;
        const auto include = [&](const CPoint& p) {
            minX = std::min(minX, p.m_x);
            maxX = std::max(maxX, p.m_x);
            minY = std::min(minY, p.m_y);
            maxY = std::max(maxY, p.m_y);
        };
        for (const CPlacement& placement : placements) {
            if (placement.m_drawn) include(placement.m_at);
            if (placement.m_arrow) include(placement.m_tip);
        }
        // Room for the marks at the edge when something lies off the pitch.
        if (minX < -kHalfLength || maxX > kHalfLength || minY < -kHalfWidth || maxY > kHalfWidth) {
            // Taken once from the longer span and added to all four sides. A point at x = 100
            // makes the spans 152.5 and 68, so the margin is 6.1 and x runs from -58.6 to 106.1.
            const double margin = 0.04 * std::max(maxX - minX, maxY - minY);
            minX -= margin;
            maxX += margin;
            minY -= margin;
            maxY += margin;
        }
        m_minX = minX;
        m_maxY = maxY;
        // One scale for both axes keeps circles round and lets Length serve either direction. The
        // bare pitch gives 620 / 105 = 5.90, hence an SVG of 664 by about 445.5 pixels with
        // padding.
        m_scale = std::min(kMaxWidthPx / (maxX - minX), kMaxHeightPx / (maxY - minY));
        m_width = (maxX - minX) * m_scale + 2 * kPaddingPx;
        m_height = (maxY - minY) * m_scale + 2 * kPaddingPx;
        m_extent = {minX, maxX, minY, maxY};
    }

    double X(double x) const { return (x - m_minX) * m_scale + kPaddingPx; }
    // Measured down from m_maxY because SVG's y grows downwards; the view's top edge lands at
    // kPaddingPx.
    double Y(double y) const { return (m_maxY - y) * m_scale + kPaddingPx; }
    double Length(double d) const { return d * m_scale; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    const std::vector<double>& Extent() const { return m_extent; }

private:
    double m_minX = 0.0;
    double m_maxY = 0.0;
    double m_scale = 1.0;
    double m_width = 0.0;
    double m_height = 0.0;
    // minX, maxX, minY, maxY after the margin; the caption reads them by position.
    std::vector<double> m_extent;
};

// Strings are shown without their JSON quotes; other values are dumped on one line. The replace
// handler matters for nested strings that are not UTF-8, on which the default handler would throw.
std::string Value(const CTraceEvent& value) {
    if (value.is_null()) return "–";
    if (value.is_string()) return EscapeHtml(value.get<std::string>());
    return EscapeHtml(value.dump(-1, ' ', true, CTraceEvent::error_handler_t::replace));
}

std::string Member(const CTraceEvent& vector, const char* key) {
    if (!vector.is_object() || !vector.contains(key)) return "–";
    return Value(vector[key]);
}

// Takes two opposite corners in either order. SVG wants the top left one, which has the smaller x
// but the larger y, as the field's y points up.
void Rect(std::ostream& out, const CFieldScale& scale, double x0, double y0, double x1, double y1,
          const char* cls) {
    out << "<rect class=\"" << cls << "\" x=\"" << SvgNumber(scale.X(std::min(x0, x1))) << "\" y=\""
        << SvgNumber(scale.Y(std::max(y0, y1))) << "\" width=\"" << SvgNumber(scale.Length(std::fabs(x1 - x0)))
        << "\" height=\"" << SvgNumber(scale.Length(std::fabs(y1 - y0))) << "\"/>";
}

void WritePitch(std::ostream& out, const CFieldScale& scale) {
    out << "<rect class=\"surround\" x=\"0\" y=\"0\" width=\"" << SvgNumber(scale.Width()) << "\" height=\""
        << SvgNumber(scale.Height()) << "\"/>";
    Rect(out, scale, -kHalfLength, -kHalfWidth, kHalfLength, kHalfWidth, "pitch");
    out << "<g class=\"lines\">";
    Rect(out, scale, -kHalfLength, -kHalfWidth, kHalfLength, kHalfWidth, "line");
    out << "<line x1=\"" << SvgNumber(scale.X(0)) << "\" y1=\"" << SvgNumber(scale.Y(kHalfWidth)) << "\" x2=\""
        << SvgNumber(scale.X(0)) << "\" y2=\"" << SvgNumber(scale.Y(-kHalfWidth)) << "\"/>";
    out << "<circle cx=\"" << SvgNumber(scale.X(0)) << "\" cy=\"" << SvgNumber(scale.Y(0)) << "\" r=\""
        << SvgNumber(scale.Length(9.15)) << "\"/>";
    // Mirrors both boxes at each end: side -1 runs the larger one from x = -52.5 to -36, side 1
    // from 52.5 to 36, which relies on Rect sorting its corners.
    for (const double side : {-1.0, 1.0}) {
        Rect(out, scale, side * kHalfLength, -20.16, side * (kHalfLength - 16.5), 20.16, "line");
        Rect(out, scale, side * kHalfLength, -9.16, side * (kHalfLength - 5.5), 9.16, "line");
    }
    out << "</g>";
}

void WriteArrow(std::ostream& out, const CFieldScale& scale, const CPlacement& placement) {
    const double x0 = scale.X(placement.m_at.m_x), y0 = scale.Y(placement.m_at.m_y);
    const double x1 = scale.X(placement.m_tip.m_x), y1 = scale.Y(placement.m_tip.m_y);
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Pixels, not field units. This also keeps a zero length out of the divisions below.
    if (length < 0.5) return;
    // The head's size, a little shorter than a short arrow itself.
    const double head = std::min(8.0, length * 0.8);
    const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
    // The head's base, where the shaft stops. An arrow of 20 pixels has a head of 8 and a shaft of
    // 12; one of 5 has 4 and 1. The base corners sit 0.45 head lengths to either side along the
    // normal (-uy, ux).
    const double bx = x1 - ux * head, by = y1 - uy * head;
    out << "<line class=\"vec2\" x1=\"" << SvgNumber(x0) << "\" y1=\"" << SvgNumber(y0) << "\" x2=\""
        << SvgNumber(bx) << "\" y2=\"" << SvgNumber(by) << "\"/>";
    out << "<polygon class=\"vec2-head\" points=\"" << SvgNumber(x1) << ',' << SvgNumber(y1) << ' '
        << SvgNumber(bx - uy * head * 0.45) << ',' << SvgNumber(by + ux * head * 0.45) << ' '
        << SvgNumber(bx + uy * head * 0.45) << ',' << SvgNumber(by - ux * head * 0.45) << "\"/>";
}

// These class names select the fills in kReportStyle, through a rule such as .list1 .shape, so
// they have to match it.
const char* KindClass(int list) { return list == 0 ? "flag" : (list == 1 ? "list1" : "list2"); }

void WriteShape(std::ostream& out, int list, double x, double y) {
    if (list == 1) {
        out << "<circle class=\"shape\" cx=\"" << SvgNumber(x) << "\" cy=\"" << SvgNumber(y) << "\" r=\"6\"/>";
    } else if (list == 2) {
        out << "<rect class=\"shape\" x=\"" << SvgNumber(x - 5.5) << "\" y=\"" << SvgNumber(y - 5.5)
            << "\" width=\"11\" height=\"11\"/>";
    } else {
        out << "<polygon class=\"shape\" points=\"" << SvgNumber(x) << ',' << SvgNumber(y - 7) << ' '
            << SvgNumber(x + 6.5) << ',' << SvgNumber(y + 5) << ' ' << SvgNumber(x - 6.5) << ','
            << SvgNumber(y + 5) << "\"/>";
    }
}

void WriteMarks(std::ostream& out, const CFieldScale& scale, const std::vector<const CWorldEntry*>& entries,
                const std::vector<CPlacement>& placements) {
    // Marks at one spot get their labels stacked instead of printed over
    // each other.
    std::map<std::pair<long, long>, int> labelsAt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CPlacement& placement = placements[i];
        if (!placement.m_drawn) continue;
        const CWorldEntry& entry = *entries[i];
        const double x = scale.X(placement.m_at.m_x), y = scale.Y(placement.m_at.m_y);
        // The position is rounded to cells of 6 pixels, so marks that nearly coincide can share a
        // count too. The count before the increment is used: the first label moves by 0, the
        // second by 13 pixels, the third by 26.
        const int stacked = labelsAt[{std::lround(x / 6), std::lround(y / 6)}]++;
        const std::string id = Value(entry.m_id);
        out << "<g class=\"mark " << KindClass(entry.m_list) << "\" data-list=\"" << entry.m_list
            << "\" data-id=\"" << id << "\">";
        if (placement.m_arrow) WriteArrow(out, scale, placement);
        WriteShape(out, entry.m_list, x, y);
        // Near the right edge the label goes to the left of its mark.
        const bool flip = x + 8 + 8.0 * static_cast<double>(id.size()) > scale.Width();
        out << "<text x=\"" << SvgNumber(flip ? x - 8 : x + 8) << "\" y=\"" << SvgNumber(y - 7 + 13.0 * stacked)
            << (flip ? "\" text-anchor=\"end\">" : "\">") << id << "</text></g>";
    }
}

const char* KindName(int list) { return list == 0 ? "flag" : (list == 1 ? "player, list 1" : "player, list 2"); }

void WriteTable(std::ostream& out, const std::vector<const CWorldEntry*>& entries,
                const std::vector<CPlacement>& placements) {
    out << "<table class=\"world\"><thead><tr><th>kind</th><th>id</th><th>scalar</th>"
           "<th>vec1 x</th><th>y</th><th>z</th><th>tag</th><th>vec2 x</th><th>y</th><th>z</th><th>tag</th>"
           "<th>drawn</th></tr></thead><tbody>";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CWorldEntry& entry = *entries[i];
        const CPlacement& placement = placements[i];
        // Any note gives the row the undrawn class, even when only the arrow was left out and the
        // mark itself is on the field. Flags get an empty scalar cell.
        out << "<tr class=\"" << KindClass(entry.m_list) << (placement.m_note.empty() ? "" : " undrawn")
            << "\"><td>" << KindName(entry.m_list) << "</td><td>" << Value(entry.m_id) << "</td><td>"
            << (entry.m_list == 0 ? "" : Value(entry.m_scalar)) << "</td>";
        for (const CTraceEvent* vector : {&entry.m_vec1, &entry.m_vec2}) {
            for (const char* key : {"x", "y", "z", "tag"}) out << "<td class=\"num\">" << Member(*vector, key) << "</td>";
        }
        out << "<td>" << (placement.m_note.empty() ? "yes" : EscapeHtml(placement.m_note)) << "</td></tr>";
    }
    out << "</tbody></table>";
}

}  // namespace

void WriteFieldView(std::ostream& out, const CWorld& world) {
    // Pointers into world, which has to stay unchanged during the call. Players come first, so
    // flags are painted over them and follow them in the table.
    std::vector<const CWorldEntry*> entries;
    for (const CWorldEntry& player : world.m_players) entries.push_back(&player);
    for (const CWorldEntry& flag : world.m_flags) entries.push_back(&flag);
    std::vector<CPlacement> placements;
    for (const CWorldEntry* entry : entries) placements.push_back(Place(*entry));

    const CFieldScale scale(placements);
    const std::vector<double>& extent = scale.Extent();
    out << "<figure class=\"field\"><svg class=\"field-view\" width=\""
        << SvgNumber(scale.Width()) << "\" height=\"" << SvgNumber(scale.Height()) << "\" viewBox=\"0 0 "
        << SvgNumber(scale.Width()) << ' ' << SvgNumber(scale.Height()) << "\" role=\"img\">";
    out << "<title>The world the host answered</title>";
    WritePitch(out, scale);
    WriteMarks(out, scale, entries, placements);
    out << "</svg><figcaption>x from " << SvgNumber(extent[0]) << " to " << SvgNumber(extent[1]) << ", y from "
        << SvgNumber(extent[2]) << " to " << SvgNumber(extent[3]) << "; " << world.m_players.size()
        << (world.m_players.size() == 1 ? " player, " : " players, ") << world.m_flags.size()
        << (world.m_flags.size() == 1 ? " flag" : " flags") << ".</figcaption></figure>";
    if (!entries.empty()) WriteTable(out, entries, placements);
}

void WriteFieldLegend(std::ostream& out) {
    out << "<div class=\"legend\"><svg width=\"540\" height=\"24\" "
           "viewBox=\"0 0 540 24\" class=\"legend-keys\">";
    const char* names[] = {"player, list 1", "player, list 2", "flag"};
    for (int k = 0; k < 3; ++k) {
        // Maps 0, 1, 2 to lists 1, 2, 0, the order of names.
        const int list = k == 2 ? 0 : k + 1;
        const double x = 12 + 130.0 * k;
        out << "<g class=\"" << KindClass(list) << "\">";
        WriteShape(out, list, x, 12);
        out << "</g><text x=\"" << SvgNumber(x + 12) << "\" y=\"16\">" << names[k] << "</text>";
    }
    // The sample arrow is written out by hand in WriteArrow's proportions: a head of 8 pixels with
    // corners 3.6 to either side of y = 12.
    out << "<g class=\"list1\"><line class=\"vec2\" x1=\"400\" y1=\"12\" x2=\"432\" y2=\"12\"/>"
           "<polygon class=\"vec2-head\" points=\"440,12 432,8.4 432,15.6\"/></g>"
           "<text x=\"448\" y=\"16\">vec2 (arrow)</text></svg>"
           "<p>Each mark stands at <b>vec1 (position)</b>: its x and y. <b>vec2 (arrow)</b> is drawn from it, "
           "to vec1 + vec2. The plug-in gives neither vector a meaning: these are the host's values drawn as "
           "given, with z and tag in the table. The outline is a 105 × 68 pitch centred on 0, 0, for "
           "orientation; the view grows to take in anything outside it. A value that is not a finite number "
           "within ±1e6 is not drawn, and the table says so.</p></div>";
}
