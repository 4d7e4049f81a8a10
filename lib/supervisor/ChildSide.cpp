#include "supervisor/ChildSide.h"

#include "supervisor/CChildOutput.h"

#include <cstdio>
#include <exception>
#include <iostream>

#if defined(_WIN32)
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace {

CChildRecord* g_pRecord = nullptr;

}  // namespace

CChildRecord* SupervisedRecord() { return g_pRecord; }

void RunWorkInChild(CChildRecord& record, const CSupervisedWork& work) {
    g_pRecord = &record;
    // Never destroyed: a plug-in that calls exit() runs the exit handlers,
    // and the standard streams' last flush comes after any static's end.
    std::cout.rdbuf(new CChildOutput(record.m_output, 1));
    int status = 2;
    try {
        status = work.m_run(record);
    } catch (const std::exception& e) {
        std::cerr << "planhost: " << e.what() << '\n';
    }
    EndChildWork(status);
}

void EndChildWork(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (g_pRecord != nullptr) g_pRecord->m_progress.SetPhase(ESessionPhase::kFinished);
    _exit(status);
}
