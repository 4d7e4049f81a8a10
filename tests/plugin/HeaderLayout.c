/* The public header compiles as C99 and describes the 40-byte vector image. */
#include <stddef.h>
#include <stdio.h>

#include "skillplanner/ipc.h"

/* Compares structure sizes and member offsets, as the C compiler lays them out, with a table of
   expected values. Every mismatch is printed before the exit status is set, so one run shows all
   the wrong entries and a single one is enough to make it fail. */
struct LayoutCheck {
    const char* what;
    size_t actual;
    size_t expected;
};

int main(void) {
    const struct LayoutCheck checks[] = {
        {"sizeof(IPCVector3D)", sizeof(IPCVector3D), 40},
        {"offsetof(IPCVector3D, x)", offsetof(IPCVector3D, x), 8},
        {"offsetof(IPCVector3D, y)", offsetof(IPCVector3D, y), 16},
        {"offsetof(IPCVector3D, z)", offsetof(IPCVector3D, z), 24},
        {"offsetof(IPCVector3D, tag)", offsetof(IPCVector3D, tag), 32},
        {"sizeof(CreateArgs)", sizeof(CreateArgs), sizeof(void*)},
        {"sizeof(PlayerIdsArgs)", sizeof(PlayerIdsArgs), 4 * sizeof(void*)},
        {"sizeof(FlagListArgs)", sizeof(FlagListArgs), 4 * sizeof(void*)},
    };
    int failures = 0;
    size_t i;
    for (i = 0; i < sizeof checks / sizeof checks[0]; ++i) {
        if (checks[i].actual != checks[i].expected) {
            /* The casts match %lu: size_t can differ in width from unsigned long, and printf
               cannot convert a mismatched argument. */
            printf("%s is %lu, expected %lu\n", checks[i].what, (unsigned long)checks[i].actual,
                   (unsigned long)checks[i].expected);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
