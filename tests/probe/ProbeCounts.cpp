// Prints the counts of a whole probe run, from the probe's own list, for the
// scripts that hold the example host's run and the docs to them:
//   checks N   the checks a run reports on
//   steps N    the planning steps a run needs
#include <iostream>

#include "probe/ProbeChecks.h"

int main() {
    std::cout << "checks " << ProbeChecks().size() << "\nsteps " << PlanningStepsNeeded() << "\n";
    return 0;
}
