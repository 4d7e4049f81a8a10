#include "planhost/InProcess.h"

#include <iostream>
#include <memory>

#include "common/ExitStatus.h"

int RunInProcess(const CSupervisedWork& work) {
    // The record a supervised child would share with its parent; here the
    // work only writes it.
    const auto record = std::make_unique<CChildRecord>();
    work.m_run(*record);
    std::cout.flush();
    std::cerr << "planhost: in-process: not a verdict; without --in-process planhost judges the run\n";
    return kExitBadInput;
}
