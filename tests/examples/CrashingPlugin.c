/* A plug-in that crashes in either work message, in a function named for it:
 * the test of the debugging walkthrough (docs/troubleshooting.md) looks for
 * that name in a debugger's backtrace. Every other message does nothing. */
#include <stddef.h>

#include <skillplanner/ipc.h>

/* Read at run time, so that the compiler cannot prove the write faults. */
static int *volatile g_nowhere = NULL;

__attribute__((noinline)) void CrashInWorkMessage(int *reply) { *reply = 3; }

void IPC_CDECL IPCProcessMsg(int32_t msg, void *wparam, void *lparam) {
    (void)wparam;
    if (msg == IPC_CREATE && lparam != NULL && ((CreateArgs *)lparam)->pReply != NULL) {
        *((CreateArgs *)lparam)->pReply = 3;
    }
    if (msg == IPC_PLAN_ACTION || msg == IPC_UPDATE_WORLD) CrashInWorkMessage(g_nowhere);
}
