#!/usr/bin/env python3
"""Reads skillplanner_bench's JSON output, prints each measurement beside its
floor as a Markdown table, and draws time per skill against plan size for the
planning step, the plan reader and their floors as an SVG (no plotting library
needed).

    scripts/plot_bench.py BENCH.json OUT.svg
"""
import json
import math
import sys

SIZES = [1, 10, 100, 1000, 10000]
SERIES = [  # benchmark family, label, colour, dashed
    ("BM_PlanningStep", "planning step", "#1f77b4", False),
    ("BM_PlanningStepFloor", "planning step floor", "#1f77b4", True),
    ("BM_PlanReader", "plan reader", "#d62728", False),
    ("BM_PlanReaderFloor", "plan reader floor", "#d62728", True),
]


def load_runs(path):
    """run name -> counters of the fastest repetition (or of the only run)."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for entry in data["benchmarks"]:
        fastest = entry.get("run_type") == "aggregate" and entry.get("aggregate_name") == "min"
        single = entry.get("run_type", "iteration") == "iteration"
        name = entry.get("run_name", entry["name"])
        if fastest or (single and name not in runs):
            runs[name] = entry
    return data.get("context", {}), runs


def load_medians(path):
    """run name -> counters of the median repetition, for the layer's targets."""
    with open(path) as f:
        data = json.load(f)
    return {entry.get("run_name", entry["name"]): entry for entry in data["benchmarks"]
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") == "median"}


# case, benchmark run, the run it is set against, at most this many times it
LAYER_CASES = [
    ("plug-in's cycle, bare host", "BM_PluginCycle", None, None),
    ("through the layer, checking only", "BM_LayerCycle/record:0", "BM_PluginCycle", 1.5),
    ("through the layer, recording", "BM_LayerCycle/record:1", "BM_PluginCycle", 2.5),
    ("through the layer, recording a world that moves", "BM_LayerCycle/record:2", "BM_PluginCycle", None),
    ("planhost's cycle, --quiet", "BM_PlanhostCycle/quiet0_text1_json2:0", None, None),
    ("planhost's cycle, --json", "BM_PlanhostCycle/quiet0_text1_json2:2", "BM_PlanhostCycle/quiet0_text1_json2:0", 3.0),
    ("planhost's cycle, text trace", "BM_PlanhostCycle/quiet0_text1_json2:1", "BM_PlanhostCycle/quiet0_text1_json2:0",
     None),
]


def print_layer_table(medians):
    """The layer's and planhost's cycles against the bare ones, medians, each target judged."""
    rows = [(label, medians.get(name), medians.get(base) if base else None, target)
            for label, name, base, target in LAYER_CASES]
    if not any(run for _, run, _, _ in rows):
        return
    print("\n| case | µs per cycle (median) | bytes recorded per cycle | against | ratio | target | |")
    print("|---|---:|---:|---|---:|---:|---|")
    for (label, run, base, target), (_, _, base_name, _) in zip(rows, LAYER_CASES):
        limit = f"≤ {target:g}x" if target is not None else ""
        if run is None or (base_name is not None and base is None):
            # A target whose runs are missing is not met by saying nothing.
            if target is not None:
                print(f"| {label} | | | | | {limit} | not measured |")
            continue
        us = run["time_per_cycle"] * 1e6
        recorded = f"{run['bytes_per_cycle']:,.0f}" if "bytes_per_cycle" in run else ""
        if base is None:
            print(f"| {label} | {us:.2f} | {recorded} | | | | |")
            continue
        ratio = run["time_per_cycle"] / base["time_per_cycle"]
        verdict = "" if target is None else ("met" if ratio <= target else "NOT met")
        against = "the bare cycle" if "Layer" in run["run_name"] else "--quiet"
        print(f"| {label} | {us:.2f} | {recorded} | {against} | {ratio:.2f}x | {limit} | {verdict} |")


# A moving match (BM_MovingGame): the case's argument, and its targets against
# the direct run: at most this many times its mean cycle, at most this many
# µs above its slowest-0.1% mean, at most this many bytes a cycle.
MOVING_CASES = [
    ("moving match, direct", 0, None, None, None),
    ("moving match, through the layer checking only", 1, 1.5, None, None),
    ("moving match, through the layer recording", 2, 5.0, 100.0, 1000.0),
]
MOVING_RUN = "BM_MovingGame/layer:{}/iterations:30000"


def moving_verdict(run, direct, ratio_limit, stall_limit, bytes_limit):
    """The targets a moving case missed, or "met"."""
    missed = []
    if ratio_limit is not None and run["cycle_us"] > ratio_limit * direct["cycle_us"]:
        missed.append("mean")
    if stall_limit is not None and run["slowest_0.1%_us"] > direct["slowest_0.1%_us"] + stall_limit:
        missed.append("slowest 0.1%")
    if bytes_limit is not None and run.get("bytes_per_cycle", math.inf) > bytes_limit:
        missed.append("bytes")
    return "met" if not missed else "NOT met: " + ", ".join(missed)


def print_moving_table(medians):
    """The moving match straight to the plug-in and through the layer, medians, each target judged."""
    direct = medians.get(MOVING_RUN.format(0))
    print("\n| case | µs per cycle (mean) | slowest 0.1% (mean µs) | bytes recorded per cycle | ratio to direct | "
          "targets | |")
    print("|---|---:|---:|---:|---:|---|---|")
    for label, arg, ratio_limit, stall_limit, bytes_limit in MOVING_CASES:
        run = medians.get(MOVING_RUN.format(arg))
        limits = []
        if ratio_limit is not None:
            limits.append(f"≤ {ratio_limit:g}x")
        if stall_limit is not None:
            limits.append(f"slowest ≤ direct + {stall_limit:g} µs")
        if bytes_limit is not None:
            limits.append(f"≤ {bytes_limit:,.0f} bytes")
        judged = bool(limits)
        if run is None or (judged and direct is None):
            # A target whose runs are missing is not met by saying nothing.
            print(f"| {label} | | | | | {', '.join(limits)} | {'not measured' if judged else ''} |")
            continue
        recorded = f"{run['bytes_per_cycle']:,.0f}" if "bytes_per_cycle" in run else ""
        ratio = f"{run['cycle_us'] / direct['cycle_us']:.2f}x" if direct and arg != 0 else ""
        verdict = moving_verdict(run, direct, ratio_limit, stall_limit, bytes_limit) if judged else ""
        print(f"| {label} | {run['cycle_us']:.2f} | {run['slowest_0.1%_us']:.1f} | {recorded} | {ratio} | "
              f"{', '.join(limits)} | {verdict} |")


# planhost --replay on a recorded moving match: cycles, at most this many
# times the live cycle, at most this many MB resident.
REPLAY_CASES = [(30000, 10.0, None), (270000, 10.0, 100.0)]


def replay_run(medians, cycles):
    for name, run in medians.items():
        if name.startswith(f"BM_ReplayCycle/cycles:{cycles}/"):
            return run
    return None


def print_replay_table(medians):
    """planhost --replay's wall time per recorded cycle against the live cycle, and its peak memory."""
    live = medians.get("BM_ReplayLiveCycle")
    rows = [(cycles, replay_run(medians, cycles), ratio, memory) for cycles, ratio, memory in REPLAY_CASES]
    if live is None and not any(run for _, run, _, _ in rows):
        return
    print("\n| replay of a moving match | µs per cycle (median) | against the live cycle | target | peak MB | target | |")
    print("|---|---:|---:|---:|---:|---:|---|")
    if live is not None:
        print(f"| live cycle, the same host answering only | {live['time_per_cycle'] * 1e6:.2f} | | | | | |")
    for cycles, run, ratio_target, memory_target in rows:
        label = f"planhost --replay, {cycles:,} recorded cycles"
        limits = f"≤ {ratio_target:g}x", f"≤ {memory_target:g}" if memory_target else ""
        if run is None or live is None:
            print(f"| {label} | | | {limits[0]} | | {limits[1]} | not measured |")
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
        per_cycle = run["real_time"] * scale
        ratio = per_cycle / live["time_per_cycle"]
        memory = run.get("peak_rss_MB", float("nan"))
        met = ratio <= ratio_target and (memory_target is None or memory <= memory_target)
        print(f"| {label} | {per_cycle * 1e6:.2f} | {ratio:.2f}x | {limits[0]} | {memory:.1f} | {limits[1]} | "
              f"{'met' if met else 'NOT met'} |")


def mb_per_s(run):
    """Throughput of a reader run, from its time (a rate does not survive the minimum)."""
    seconds = run["time_per_skill"] * run["skills"]
    return run["text_bytes"] / seconds / 1e6


def ns(seconds):
    return seconds * 1e9


def get(runs, family, arg_name, arg):
    return runs.get(f"{family}/{arg_name}:{arg}")


def print_tables(context, runs):
    print(f"\nMachine: {context.get('num_cpus', '?')} x {context.get('mhz_per_cpu', '?')} MHz, "
          f"{context.get('host_name', '?')}, {context.get('date', '')}")
    print("\n| skills | step ns/skill | floor ns/skill | step/floor | reader MB/s | floor MB/s | "
          "reader/floor | allocs/skill step | allocs/skill floor |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for size in SIZES:
        step, floor = get(runs, "BM_PlanningStep", "skills", size), get(runs, "BM_PlanningStepFloor", "skills", size)
        reader, rfloor = get(runs, "BM_PlanReader", "skills", size), get(runs, "BM_PlanReaderFloor", "skills", size)
        if not (step and floor and reader and rfloor):
            continue
        print(f"| {size} | {ns(step['time_per_skill']):.1f} | {ns(floor['time_per_skill']):.1f} | "
              f"{step['time_per_skill'] / floor['time_per_skill']:.2f} | "
              f"{mb_per_s(reader):.0f} | {mb_per_s(rfloor):.0f} | "
              f"{reader['time_per_skill'] / rfloor['time_per_skill']:.2f} | "
              f"{step['allocs_per_skill']:.3f} | {floor['allocs_per_skill']:.3f} |")

    print("\n| world (players + flags) | refresh µs | floor µs | refresh/floor | allocs/record | floor allocs/record |")
    print("|---|---:|---:|---:|---:|---:|")
    for scale in (1, 10, 100):
        real, floor = get(runs, "BM_RefreshWorld", "scale", scale), get(runs, "BM_RefreshWorldFloor", "scale", scale)
        if not (real and floor):
            continue
        us = lambda run: run["time_per_record"] * run["records"] * 1e6
        print(f"| {22 * scale} + {22 * scale}, {20 * scale} | {us(real):.2f} | {us(floor):.2f} | "
              f"{real['time_per_record'] / floor['time_per_record']:.2f} | "
              f"{real['allocs_per_record']:.3f} | {floor['allocs_per_record']:.3f} |")

    print("\n| elements | CStack Add ns/elem | vector push_back | CStack InsertAt(0) | vector insert(begin) |")
    print("|---:|---:|---:|---:|---:|")
    for count in (100, 1000, 10000):
        cells = [get(runs, family, "elements", count) for family in
                 ("BM_CStackAdd", "BM_VectorPushBack", "BM_CStackInsertFront", "BM_VectorInsertFront")]
        if all(cells):
            print(f"| {count} | " + " | ".join(f"{ns(c['time_per_element']):.2f}" for c in cells) + " |")

    step = get(runs, "BM_PlanningStep", "skills", 10000)
    stack = get(runs, "BM_CStackAdd", "elements", 10000)
    if step and stack:
        share = stack["time_per_element"] / step["time_per_skill"]
        print(f"\nGrowing the skill list to 10,000 skills takes {share:.1%} of the 10,000-skill step.")


def svg_plot(runs, out_path):
    width, height, left, right, top, bottom = 720, 440, 70, 190, 30, 60
    plot_w, plot_h = width - left - right, height - top - bottom
    series = []
    for family, label, colour, dashed in SERIES:
        points = [(size, ns(run["time_per_skill"])) for size in SIZES
                  if (run := get(runs, family, "skills", size))]
        if points:
            series.append((label, colour, dashed, points))
    if not series:
        raise SystemExit("no planning benchmarks in the JSON")
    y_max = max(y for *_, points in series for _, y in points)
    step = 10 ** math.floor(math.log10(y_max))
    y_top = math.ceil(y_max / step) * step
    x_lo, x_hi = math.log10(SIZES[0]), math.log10(SIZES[-1])

    def x_of(size):
        return left + (math.log10(size) - x_lo) / (x_hi - x_lo) * plot_w

    def y_of(value):
        return top + plot_h - value / y_top * plot_h

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="12">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{left + plot_w / 2}" y="18" text-anchor="middle" font-size="14">'
             'Time per skill against plan size</text>']
    ticks = 5
    for i in range(ticks + 1):
        value = y_top * i / ticks
        y = y_of(value)
        parts.append(f'<line x1="{left}" y1="{y:.1f}" x2="{left + plot_w}" y2="{y:.1f}" stroke="#ddd"/>')
        parts.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{value:g}</text>')
    for size in SIZES:
        x = x_of(size)
        parts.append(f'<line x1="{x:.1f}" y1="{top}" x2="{x:.1f}" y2="{top + plot_h}" stroke="#eee"/>')
        parts.append(f'<text x="{x:.1f}" y="{top + plot_h + 18}" text-anchor="middle">{size:,}</text>')
    parts.append(f'<rect x="{left}" y="{top}" width="{plot_w}" height="{plot_h}" fill="none" stroke="black"/>')
    parts.append(f'<text x="{left + plot_w / 2}" y="{height - 15}" text-anchor="middle">'
                 'skills in the host plan (log scale)</text>')
    parts.append(f'<text transform="translate(18 {top + plot_h / 2}) rotate(-90)" text-anchor="middle">'
                 'ns per skill</text>')
    for index, (label, colour, dashed, points) in enumerate(series):
        dash = ' stroke-dasharray="6 4"' if dashed else ""
        path = " ".join(f"{x_of(s):.1f},{y_of(v):.1f}" for s, v in points)
        parts.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"{dash}/>')
        for s, v in points:
            parts.append(f'<circle cx="{x_of(s):.1f}" cy="{y_of(v):.1f}" r="3" fill="{colour}"/>')
        ly = top + 16 + index * 20
        lx = left + plot_w + 14
        parts.append(f'<line x1="{lx}" y1="{ly}" x2="{lx + 28}" y2="{ly}" stroke="{colour}" '
                     f'stroke-width="2"{dash}/>')
        parts.append(f'<text x="{lx + 34}" y="{ly + 4}">{label}</text>')
    parts.append("</svg>")
    with open(out_path, "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    context, runs = load_runs(sys.argv[1])
    print_tables(context, runs)
    print_layer_table(load_medians(sys.argv[1]))
    print_moving_table(load_medians(sys.argv[1]))
    print_replay_table(load_medians(sys.argv[1]))
    svg_plot(runs, sys.argv[2])
    print(f"\nPlot: {sys.argv[2]}")


if __name__ == "__main__":
    main()
