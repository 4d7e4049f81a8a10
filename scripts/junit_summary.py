#!/usr/bin/env python3
"""Counts a CTest JUnit report for scripts/test.sh.

Prints "PASSED FAILED SKIPPED" on the first line, then one line per test that
did not pass. A skipped test must say why: a GoogleTest skip gives its message
on the line after "...: Skipped", any other skip its first line of output; a
skip with no reason counts as a failure, so that a silent skip cannot pass.

    scripts/junit_summary.py REPORT.xml
"""
import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            return lines[i + 1].strip() if i + 1 < len(lines) else ""
    return next((line.strip() for line in lines if line.strip()), "")


def summarize(path):
    passed = failed = skipped = 0
    notes = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name", "")
        status = case.get("status", "")
        if status == "run":
            passed += 1
        elif status == "disabled":
            skipped += 1
            notes.append(f"  skipped {name}: disabled")
        elif status == "notrun":
            reason = skip_reason(case.findtext("system-out") or "")
            if reason:
                skipped += 1
                notes.append(f"  skipped {name}: {reason}")
            else:
                failed += 1
                notes.append(f"  FAILED {name}: skipped without a reason")
        else:
            failed += 1
            notes.append(f"  FAILED {name}")
    return passed, failed, skipped, notes


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if len(argv) != 2:
        print("usage: scripts/junit_summary.py REPORT.xml", file=sys.stderr)
        return 2
    try:
        passed, failed, skipped, notes = summarize(argv[1])
    except (OSError, ElementTree.ParseError) as error:
        print(f"scripts/junit_summary.py: {argv[1]}: {error}", file=sys.stderr)
        return 1
    print(passed, failed, skipped)
    for note in notes:
        print(note)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
