#include "planhost/report/ReportStyle.h"

// Only the fonts the reader's machine has: nothing is fetched.
const char* const kReportStyle = R"css(
:root { --ink: #1f2933; --muted: #616e7c; --line: #d9e2ec; --paper: #ffffff; --page: #f3f5f8;
  --list1: #1d4ed8; --list2: #ea580c; --flag: #facc15; --ins: #15803d; --set: #b45309; --del: #b91c1c; }
* { box-sizing: border-box; }
body { margin: 0; padding: 20px 28px 40px; background: var(--page); color: var(--ink);
  font: 14px/1.45 system-ui, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif; }
code { font: 12.5px/1.4 ui-monospace, "DejaVu Sans Mono", Consolas, monospace; overflow-wrap: anywhere;
  background: #eef2f7; padding: 0 3px; border-radius: 3px; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 0 0 10px; }
h3 { font-size: 13px; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); margin: 4px 0 8px; }
h4 { font-size: 13px; margin: 0 0 6px; color: var(--muted); }
header { background: var(--paper); border: 1px solid var(--line); border-radius: 8px; padding: 16px 20px;
  margin-bottom: 18px; }
.description { margin: 4px 0 10px; font-size: 15px; }
.chip { display: inline-block; margin-right: 8px; padding: 2px 10px; border-radius: 12px; background: #e4e7eb; }
.chip.ok { background: #dcfce7; color: var(--ins); } .chip.bad { background: #fee2e2; color: var(--del); font-weight: 600; }
.problems { border: 2px solid var(--del); background: #fff5f5; border-radius: 6px; padding: 10px 14px; margin: 10px 0; }
.problems h2 { color: var(--del); }
nav { margin: 8px 0; } nav a { display: inline-block; min-width: 26px; text-align: center; margin: 2px;
  padding: 1px 6px; border-radius: 4px; text-decoration: none; color: var(--ink); background: #e4e7eb; }
nav a.changed { background: #dcfce7; } nav a.bad { background: #fecaca; color: var(--del); font-weight: 600; }
.legend { display: flex; flex-wrap: wrap; align-items: center; gap: 6px 18px; margin-top: 8px; color: var(--muted); }
.legend p { margin: 0; max-width: 900px; font-size: 13px; }
.legend text { font-size: 12px; fill: var(--ink); }
section.cycle { background: var(--paper); border: 1px solid var(--line); border-radius: 8px; padding: 14px 18px;
  margin-bottom: 16px; }
.state { font-weight: normal; color: var(--muted); }
.cycle-body { display: grid; grid-template-columns: minmax(300px, 1fr) minmax(420px, 1.35fr); gap: 18px; }
ol.timeline { list-style: none; margin: 0; padding: 0; border-left: 3px solid var(--line); }
ol.timeline li { margin: 0 0 3px; padding: 2px 6px; }
ol.timeline li.message { margin-top: 8px; margin-left: 0; font-weight: 600; background: #eef2ff; border-radius: 0 4px 4px 0; }
ol.timeline li.request, ol.timeline li.notify { margin-left: 22px; border-left: 2px solid #c3cfe2; }
ol.timeline li.notify { background: #f6f9e8; }
ol.timeline li.problem { margin-left: 22px; background: #fee2e2; color: var(--del); border-left: 3px solid var(--del); }
.dir { display: inline-block; min-width: 92px; font-size: 11px; color: var(--muted); text-transform: uppercase; }
li.problem .dir { color: var(--del); font-weight: 700; }
.name { font-weight: 600; } .detail { font-weight: normal; } .kv { color: var(--muted); }
.plan-grid { display: grid; grid-template-columns: 1fr 1fr 1fr; gap: 12px; }
ol.plan { margin: 0; padding-left: 26px; } ol.plan li { margin-bottom: 3px; }
ol.plan li::marker { color: var(--muted); font-size: 12px; }
li.inserted code { background: #dcfce7; } li.set code { background: #fef3c7; }
li.deleted code { background: #fee2e2; text-decoration: line-through; color: var(--del); }
ul.commands { margin: 0; padding-left: 18px; } li.cmd.inserted::marker { color: var(--ins); }
li.cmd.set::marker { color: var(--set); } li.cmd.rejected code { text-decoration: line-through; } li.cmd.deleted::marker { color: var(--del); }
.badge { display: inline-block; font-size: 11px; font-weight: 600; padding: 0 6px; border-radius: 8px;
  text-transform: uppercase; vertical-align: 1px; }
.badge.inserted { background: #dcfce7; color: var(--ins); } .badge.set { background: #fef3c7; color: var(--set); }
.badge.deleted, .badge.problem { background: #fee2e2; color: var(--del); }
.none, .plan-empty { color: var(--muted); font-style: italic; margin: 0; }
.problem-note { color: var(--del); }
figure.field { margin: 0 0 8px; } figcaption { color: var(--muted); font-size: 12px; }
svg.field-view { display: block; max-width: 100%; height: auto; border-radius: 6px; }
svg .surround { fill: #2f6f3a; } svg .pitch { fill: #3f8f4a; }
svg .lines rect, svg .lines line, svg .lines circle { fill: none; stroke: #e8f5e9; stroke-width: 1.5; opacity: .85; }
svg .mark text { font: 600 12px system-ui, "DejaVu Sans", sans-serif; fill: #ffffff; stroke: #10261a;
  stroke-width: 3px; paint-order: stroke; }
.list1 .shape { fill: var(--list1); stroke: #ffffff; stroke-width: 1.5; }
.list2 .shape { fill: var(--list2); stroke: #ffffff; stroke-width: 1.5; }
.flag .shape { fill: var(--flag); stroke: #3f3f00; stroke-width: 1.2; }
.vec2 { stroke: #ffffff; stroke-width: 2; } .vec2-head { fill: #ffffff; }
.legend-keys { background: #3f8f4a; border-radius: 4px; } .legend-keys text { fill: #ffffff; }
table.world { border-collapse: collapse; font-size: 12px; margin-top: 6px; }
table.world th, table.world td { border-bottom: 1px solid var(--line); padding: 2px 6px; text-align: left; }
table.world td.num { text-align: right; font-variant-numeric: tabular-nums; }
table.world tr.undrawn td { background: #fff7ed; color: var(--set); }
.difference { border: 2px solid var(--del); background: #fff5f5; border-radius: 6px; padding: 8px 12px;
  margin: 0 0 12px; }
.difference pre { font: 12.5px/1.5 ui-monospace, "DejaVu Sans Mono", Consolas, monospace; margin: 0;
  white-space: pre; overflow-x: auto; } .difference mark { background: #fecaca; color: var(--del); }
.hidden-cycles { color: var(--muted); font-style: italic; }
)css";
