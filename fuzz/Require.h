// The fuzz targets' one check: a broken property stops the run at once, with
// the input that broke it saved by libFuzzer.
#ifndef SKILLPLANNER_FUZZ_REQUIRE_H
#define SKILLPLANNER_FUZZ_REQUIRE_H

inline void Require(bool holds) {
    if (!holds) __builtin_trap();
}

#endif  // SKILLPLANNER_FUZZ_REQUIRE_H
