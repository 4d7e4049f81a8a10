#!/usr/bin/env python3
"""Checks planhost's --report page.

  check_report.py html --case CASE --scenario SCENARIO --page PAGE
                  [--status STATUS] [--trace TRACE] -- COMMAND...
      runs COMMAND --report PAGE SCENARIO, wants the exit status STATUS, and
      checks the page with html.parser: well-formed, nothing fetched from
      elsewhere, a labelled mark per drawable player and flag of the
      scenario, and what CASE adds (plan marks, escaping, problems).
  check_report.py png PAGE PNG [--field]
      renders PAGE with headless Chromium into PNG and checks the picture
      (with --field, that it shows a field).
      Without chromium on PATH: exit 77 (skipped, with the reason), or a
      failure under CI=true.
"""
import argparse
import html
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from html.parser import HTMLParser

SKIPPED = 77
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
URL_ATTRIBUTES = {"src", "href", "xlink:href", "srcset", "action", "formaction", "poster", "data", "background"}
FORBIDDEN_TAGS = {"script", "link", "iframe", "object", "embed", "img", "base", "frame"}
DRAW_LIMIT = 1e6


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent, self.children = tag, dict(attrs), parent, []
        self.text = []

    def classes(self):
        return (self.attrs.get("class") or "").split()

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, tag=None, cls=None):
        return [n for n in self.walk() if (tag is None or n.tag == tag) and (cls is None or cls in n.classes())]

    def all_text(self):
        return "".join(self.text) + "".join(c.all_text() for c in self.children)


class PageParser(HTMLParser):
    """Builds a tree and fails on any tag that is closed out of order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#root", [], None)
        self.current = self.root
        self.doctype = None
        self.style = []

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if tag not in VOID:
            self.current = node

    def handle_startendtag(self, tag, attrs):
        self.current.children.append(Node(tag, attrs, self.current))

    def handle_endtag(self, tag):
        check(tag not in VOID, f"end tag </{tag}> of a void element")
        check(self.current.tag == tag, f"</{tag}> closes <{self.current.tag}>")
        self.current = self.current.parent

    def handle_data(self, data):
        self.current.text.append(data)
        if self.current.tag == "style":
            self.style.append(data)


def parse_page(path):
    with open(path, "rb") as page:
        raw = page.read()
    text = raw.decode("utf-8")  # fails on a page that is not valid UTF-8
    parser = PageParser()
    parser.feed(text)
    parser.close()
    check(parser.current is parser.root, f"<{parser.current.tag}> is never closed")
    check(parser.doctype is not None and parser.doctype.lower() == "doctype html", "no <!DOCTYPE html>")
    return parser, text


def check_self_contained(parser):
    for node in parser.root.walk():
        check(node.tag not in FORBIDDEN_TAGS, f"the page has a <{node.tag}> element")
        for name, value in node.attrs.items():
            check(not name.startswith("on"), f"<{node.tag}> has an event handler {name}")
            if name in URL_ATTRIBUTES:
                check((value or "").startswith("#"), f"<{node.tag} {name}=\"{value}\"> points outside the page")
            if name == "style":
                check("url(" not in (value or ""), f"<{node.tag}> style fetches a url")
    style = "".join(parser.style)
    for needle in ("url(", "@import", "@font-face"):
        check(needle not in style, f"the style sheet uses {needle}")


def drawable(vector):
    x, y = (vector or {}).get("x", 0), (vector or {}).get("y", 0)
    return all(math.isfinite(v) and abs(v) <= DRAW_LIMIT for v in (x, y))


def cycle_sections(parser):
    return {n.attrs["id"]: n for n in parser.root.find_all("section") if n.attrs.get("id", "").startswith("cycle-")}


def check_field_marks(parser, scenario):
    """Each cycle that refreshes the world: one labelled mark per drawable
    player and flag, the others in the table as not drawn."""
    sections = cycle_sections(parser)
    check(len(sections) == len(scenario["cycles"]), f"{len(sections)} cycle sections for {len(scenario['cycles'])} cycles")
    for number, cycle in enumerate(scenario["cycles"], start=1):
        section = sections[f"cycle-{number}"]
        svgs = section.find_all("svg", "field-view")
        if "update_world" not in cycle.get("send", ["update_world", "plan_action"]):
            check(not svgs, f"cycle {number} has no world refresh but draws a field")
            continue
        check(len(svgs) == 1, f"cycle {number}: {len(svgs)} field views, not one")
        expected, undrawn = set(), set()
        for list_number, key in ((1, "players1"), (2, "players2"), (0, "flags")):
            for entry in cycle.get(key, []):
                mark = (str(list_number), str(entry["id"]))
                (expected if drawable(entry.get("vec1")) else undrawn).add(mark)
        marks = svgs[0].find_all("g", "mark")
        seen = [(m.attrs.get("data-list"), m.attrs.get("data-id")) for m in marks]
        check(len(seen) == len(set(seen)), f"cycle {number}: a mark drawn twice: {seen}")
        check(set(seen) == expected, f"cycle {number}: marks {sorted(seen)}, expected {sorted(expected)}")
        for mark, (_, ident) in zip(marks, seen):
            labels = [t.all_text() for t in mark.find_all("text")]
            check(labels == [ident], f"cycle {number}: mark {ident} is labelled {labels}")
            check(len(mark.find_all(None, "shape")) == 1, f"cycle {number}: mark {ident} has no one shape")
        for node in svgs[0].walk():
            for name in ("x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height"):
                if name in node.attrs:
                    value = float(node.attrs[name])
                    check(math.isfinite(value) and abs(value) < 1e4, f"cycle {number}: {name}={value} in the SVG")
        rows = section.find_all("tr", "undrawn")
        check(len(rows) >= len(undrawn), f"cycle {number}: {len(rows)} rows say not drawn, expected {len(undrawn)}")
    drawn = any(n.find_all("svg", "field-view") for n in sections.values())
    check(bool(parser.root.find_all(None, "legend")) == drawn, "a field without its legend, or a legend without a field")


def plan_items(section, which):
    lists = [n for n in section.find_all("ol", "plan") if which in n.classes()]
    if not lists:
        return []
    return [(li.find_all("code")[0].all_text(), li.classes()[0]) for li in lists[0].find_all("li")]


def check_plans(parser, expected):
    """expected: {cycle: (before, commands, after)}, items (text, mark)."""
    sections = cycle_sections(parser)
    for number, (before, commands, after) in expected.items():
        section = sections[f"cycle-{number}"]
        got = (plan_items(section, "before"), [c.all_text() for c in section.find_all("li", "cmd")],
               plan_items(section, "after"))
        check(got == (before, commands, after), f"cycle {number}: plan before/commands/after\n"
              f"  got      {got}\n  expected {(before, commands, after)}")


def kept(*texts):
    return [(t, "kept") for t in texts]


def case_world(parser, text, context):
    kick = ('Kick("f")', "inserted")
    check_plans(parser, {1: (kept('WalkBack("2")'), [], kept('WalkBack("2")')),
                         2: (kept('WalkBack("2")'), ['insert -1 Kick("f")'], kept('WalkBack("2")') + [kick])})


def case_kickoff(parser, text, context):
    start = 'GoToPoint("1.5", "-2")'
    expected = {}
    for number in (1, 2, 3):
        before = kept(start, *['Kick("f")'] * (number - 1))
        expected[number] = (before, ['insert -1 Kick("f")'], before + [('Kick("f")', "inserted")])
    check_plans(parser, expected)


def case_escaping(parser, text, context):
    scenario = context["scenario"]
    body = parser.root.all_text()
    check(scenario["description"] in body, "the description is not shown as text")
    for skill in scenario["plan"]:
        check(skill in body, f"the plan text {skill!r} is not shown as text")
    check("<script" not in text.lower() and "<img" not in text.lower() and "<b>not" not in text,
          "a text from the scenario opened a tag")
    check(any("not drawn" in row.all_text() for row in parser.root.find_all("tr", "undrawn")),
          "the values too large to draw are not listed")


def case_problems(parser, text, context):
    with open(context["trace"], encoding="utf-8") as trace:
        problems = [json.loads(line) for line in trace if '"event":"problem"' in line]
    listed = parser.root.find_all("div", "problems")
    check(len(listed) == 1, "no list of problems at the top")
    items = listed[0].find_all("li")
    check(len(items) == len(problems), f"{len(items)} problems listed, the trace has {len(problems)}")
    for item, problem in zip(items, problems):
        check(problem["what"] in item.all_text(), f"problem {problem['what']!r} is not listed in order")
    rejected = [c.find_all("code")[0].all_text() for c in parser.root.find_all("li", "rejected")]
    check(rejected == ['insert 0 Kick("a, b")', 'set 5 Kick()'], f"the rejected change text shows {rejected}")


def case_unknown_skill(parser, text, context):
    with open(context["trace"], encoding="utf-8") as trace:
        why = {e["cycle"]: e["why"] for e in map(json.loads, trace) if e["event"] == "no_submit"}
    sections = cycle_sections(parser)
    check(sorted(why) == [1, 2], f"the trace gives no_submit in cycles {sorted(why)}")
    for number, reason in why.items():
        body = sections[f"cycle-{number}"].all_text()
        check(f"The planning step ended without a change text: {reason}." in body,
              f"cycle {number} does not say why it has no change text")
        check("No planning message" not in body, f"cycle {number} says it has no planning message")


def case_no_planning(parser, text, context):
    for name, section in cycle_sections(parser).items():
        body = section.all_text()
        check("No planning message in this cycle." in body and "without a change text" not in body,
              f"{name} does not say it has no planning message")


def case_difference(parser, text, context):
    # planhost's own lines: "... event N (cycle C) differs", expected, actual, the marker.
    lines = context["stderr"].splitlines()
    first = next(i for i, line in enumerate(lines) if line.endswith(" differs"))
    title = lines[first].split(": ")[-1]
    expected, actual, marker = (lines[first + k].strip() for k in (1, 2, 3))
    cycle = title.split("(cycle ")[1].rstrip(") differs")
    shown = parser.root.find_all("div", "difference")
    check(len(shown) == 1, f"{len(shown)} differences shown, not one")
    check(cycle_sections(parser)[f"cycle-{cycle}"].find_all("div", "difference") == shown,
          f"the difference is not shown in cycle {cycle}")
    start = text.index('<div class="difference"')
    block = html.unescape(re.sub(r"<[^>]*>", "", text[start:text.index("</div>", start)]))
    for words in (title, expected, actual, marker, "1 further event differs"):
        check(words in block, f"the page does not say {words!r}: {block}")
    summary = "".join(n.all_text() for n in parser.root.find_all("div", "problems"))
    check(title in summary, "the top of the page does not name the difference")


CASES = {"world": case_world, "kickoff": case_kickoff, "escaping": case_escaping, "problems": case_problems,
         "unknown-skill": case_unknown_skill, "no-planning": case_no_planning, "difference": case_difference}


def run_html(args):
    options = argparse.ArgumentParser(prog="check_report.py html")
    options.add_argument("--case", choices=sorted(CASES), required=True)
    options.add_argument("--scenario", required=True)
    options.add_argument("--page", required=True)
    options.add_argument("--status", type=int, default=0)
    options.add_argument("--trace", help="the recorded trace whose problems the page must list")
    options.add_argument("command", nargs="+")
    parsed = options.parse_args(args)
    scenario_path, page = parsed.scenario, parsed.page
    context = {"trace": parsed.trace}
    if os.path.exists(page):
        os.remove(page)
    done = subprocess.run(parsed.command + ["--report", page, scenario_path], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=120)
    check(done.returncode == parsed.status,
          f"planhost exited {done.returncode}, expected {parsed.status}: {done.stderr.decode(errors='replace')}")
    context["stderr"] = done.stderr.decode(errors="replace")
    with open(scenario_path, encoding="utf-8") as scenario_file:
        context["scenario"] = json.load(scenario_file)
    parser, text = parse_page(page)
    check_self_contained(parser)
    if parsed.case != "problems":
        check_field_marks(parser, context["scenario"])
    CASES[parsed.case](parser, text, context)
    print(f"{page}: well-formed, self-contained, {parsed.case} checks passed")


def read_png(path):
    """Width, height and rows of RGB(A) pixels of an 8-bit PNG."""
    with open(path, "rb") as png:
        data = png.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected PNG format {header}")
    channels = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def run_png(args):
    page, png, field = os.path.abspath(args[0]), os.path.abspath(args[1]), "--field" in args[2:]
    width, height = 1400, 2300
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        reason = "chromium is not on PATH (scripts/install-deps.sh installs it); the page was not rendered"
        if os.environ.get("CI") == "true":
            raise Failure(reason)
        print(f"SKIPPED: {reason}")
        return SKIPPED
    if os.path.exists(png):
        os.remove(png)
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--hide-scrollbars", f"--user-data-dir={profile}", f"--screenshot={png}",
                   f"--window-size={width},{height}", "file://" + page]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
    check(os.path.exists(png), f"chromium wrote no {png} (exit {done.returncode}):\n"
          + done.stdout.decode(errors="replace")[-2000:])
    got_width, got_height, rows = read_png(png)
    check((got_width, got_height) == (width, height), f"the PNG is {got_width}x{got_height}")
    pixels = [p for row in rows[::4] for p in row[::4]]
    background = rows[0][0]
    inked = sum(1 for p in pixels if p != background) / len(pixels)
    colours = len(set(pixels))
    # The pitch's green, as the style sheet paints it, shows that the SVG rendered.
    pitch = sum(1 for p in pixels if abs(p[0] - 0x3f) + abs(p[1] - 0x8f) + abs(p[2] - 0x4a) < 12) / len(pixels)
    check(inked > 0.2 and colours >= 16, f"the picture is nearly blank: {inked:.0%} inked, {colours} colours")
    if field:
        check(pitch > 0.02, f"no field drawn: {pitch:.1%} of the picture is pitch green")
    print(f"{png}: {width}x{height}, {inked:.0%} inked, {colours} colours, {pitch:.0%} pitch")
    return 0


def main():
    try:
        if sys.argv[1] == "html":
            run_html(sys.argv[2:])
            return 0
        return run_png(sys.argv[2:])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
