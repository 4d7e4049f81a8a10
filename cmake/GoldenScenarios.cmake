# The bundled scenarios whose recorded --json traces are golden: each is a
# test of its own and each ships in the packages, and nothing else lying in
# scenarios/ does. A new golden scenario is added here only.
set(SKILLPLANNER_GOLDEN_SCENARIOS kickoff idle world unknown-skill probe)
# The golden scenarios played with the probe plug-in (skillplanner-probe)
# in place of the plug-in: their tests pass --plugin for them.
set(SKILLPLANNER_PROBE_SCENARIOS probe)
