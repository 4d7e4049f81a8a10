# The bundled scenarios whose recorded --json traces are golden: each is a
# test of its own and each ships in the packages, and nothing else lying in
# scenarios/ does. A new golden scenario is added here only.
set(SKILLPLANNER_GOLDEN_SCENARIOS kickoff idle world unknown-skill)
