/*
 * c-host.c - a minimal game host in C99 for the skillplanner plug-in.
 *
 * It loads the plug-in from the path the installed package gives
 * (SKILLPLANNER_PLUGIN, set by the build) or the one named on its command
 * line (c-host [PLUGIN [CYCLES]], as when it loads the probe that checks
 * it), plays a few game cycles against a
 * small world of its own, answers every request the plug-in makes, and
 * applies the change texts the plug-in submits to its own plan, printing the
 * plan after each cycle. docs/protocol.md describes the exchanges.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <skillplanner/ipc.h>

#include "host_plan.h"

#ifndef SKILLPLANNER_PLUGIN
#error "build with -DSKILLPLANNER_PLUGIN=\"path of the plug-in\" (the CMake package or pkg-config give it)"
#endif

/* ---- The host's world ----------------------------------------------------- */

typedef struct Player {
    int32_t id;
    double scalar;
    double position[3];
    double velocity[3];
} Player;

typedef struct Flag {
    int32_t id;
    double position[3];
} Flag;

static const Player kOwnTeam[] = {{7, 0.5, {1.0, 2.0, 0.0}, {0.1, 0.0, 0.0}},
                                  {9, 0.8, {-3.0, 1.5, 0.0}, {0.0, -0.2, 0.0}}};
static const Player kOtherTeam[] = {{4, 0.6, {5.0, -1.0, 0.0}, {-0.3, 0.1, 0.0}}};
static const Flag kFlags[] = {{1, {-9.0, 6.0, 0.0}}, {2, {9.0, -6.0, 0.0}}};

#define COUNT_OF(array) ((int32_t)(sizeof(array) / sizeof((array)[0])))

/* The state code the host reports in each cycle, over and over; 3 asks for
 * a kick. */
static const int32_t kCycleStates[] = {3, 0, 3};
#define DEFAULT_CYCLES COUNT_OF(kCycleStates)

/* Everything the callback needs; the callback has no user pointer. */
static struct {
    HostPlan plan;
    char *planText;       /* handed over between the two IPC_GET_ACTION_PLAN calls */
    int32_t state;        /* the current cycle's state code */
    int playersAsked;     /* IPC_GET_PLAYER calls in the current cycle */
    int flagsHandedOver;  /* flags written in the current cycle */
} g_host;

static void WriteVector(IPCVector3D *vector, const double values[3], int32_t tag) {
    /* Members only: the vector's first bytes are the plug-in's own. */
    vector->x = values[0];
    vector->y = values[1];
    vector->z = values[2];
    vector->tag = tag;
}

static const Player *FindPlayer(int firstList, int32_t id) {
    const Player *players = firstList ? kOwnTeam : kOtherTeam;
    const int32_t count = firstList ? COUNT_OF(kOwnTeam) : COUNT_OF(kOtherTeam);
    int32_t i;
    for (i = 0; i < count; ++i) {
        if (players[i].id == id) return &players[i];
    }
    return NULL;
}

static void AnswerPlayerIds(PlayerIdsArgs *args) {
    int32_t i;
    if (args->pIds1 == NULL) { /* first call: the counts */
        *args->pCount1 = COUNT_OF(kOwnTeam);
        *args->pCount2 = COUNT_OF(kOtherTeam);
        return;
    }
    for (i = 0; i < COUNT_OF(kOwnTeam); ++i) args->pIds1[i] = kOwnTeam[i].id;
    for (i = 0; i < COUNT_OF(kOtherTeam); ++i) args->pIds2[i] = kOtherTeam[i].id;
}

static void AnswerPlayer(const PlayerKeyArgs *key, PlayerDataArgs *data) {
    const Player *player = FindPlayer(*key->pFirstList != 0, *key->pId);
    static const double kNowhere[3] = {0.0, 0.0, 0.0};
    ++g_host.playersAsked;
    /* Every answer is written, also for an id the host does not know. */
    *data->pScalar = player != NULL ? player->scalar : 0.0;
    WriteVector(data->pVec1, player != NULL ? player->position : kNowhere, 0);
    WriteVector(data->pVec2, player != NULL ? player->velocity : kNowhere, 0);
}

static void AnswerFlags(FlagListArgs *args) {
    int32_t i;
    if (args->pIds == NULL) { /* first call: the count */
        *args->pCount = COUNT_OF(kFlags);
        return;
    }
    for (i = 0; i < COUNT_OF(kFlags); ++i) {
        static const double kStill[3] = {0.0, 0.0, 0.0};
        args->pIds[i] = kFlags[i].id;
        WriteVector(args->ppVec1[i], kFlags[i].position, 0);
        WriteVector(args->ppVec2[i], kStill, 0);
        ++g_host.flagsHandedOver;
    }
}

static void AnswerPlanText(const PlanTextFlagArgs *flag, PlanTextArgs *args) {
    if (*flag->pAcquire != 0) {
        g_host.planText = HostPlanToText(&g_host.plan);
        *args->ppText = g_host.planText;
    } else { /* the plug-in has its copy: the text may go */
        free(g_host.planText);
        g_host.planText = NULL;
    }
}

static void ApplySubmittedPlan(const SubmitPlanArgs *args) {
    char error[160];
    printf("  changes: %s\n", args->pszText[0] != '\0' ? args->pszText : "(none)");
    if (!HostPlanApplyChanges(&g_host.plan, args->pszText, error, sizeof error)) {
        printf("  changes not applied: %s\n", error);
    } else if (error[0] != '\0') {
        printf("  %s\n", error);
    }
}

/* Every request and notification of the plug-in arrives here, during a call
 * of IPCProcessMsg, and is answered before returning. */
static void IPC_CDECL OnPluginCall(int32_t code, void *wparam, void *lparam) {
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            AnswerPlanText((const PlanTextFlagArgs *)wparam, (PlanTextArgs *)lparam);
            break;
        case IPC_GET_STATE:
            *((StateArgs *)lparam)->pState = g_host.state;
            break;
        case IPC_GET_PLAYER_IDS:
            AnswerPlayerIds((PlayerIdsArgs *)lparam);
            break;
        case IPC_GET_PLAYER:
            AnswerPlayer((const PlayerKeyArgs *)wparam, (PlayerDataArgs *)lparam);
            break;
        case IPC_GET_FLAGS:
            AnswerFlags((FlagListArgs *)lparam);
            break;
        case IPC_LOG:
            printf("  log: %s\n", ((const LogArgs *)wparam)->pszText);
            break;
        case IPC_SUBMIT_PLAN:
            ApplySubmittedPlan((const SubmitPlanArgs *)wparam);
            break;
        default: /* nothing else is sent */
            break;
    }
}

/* ---- Loading the plug-in ---------------------------------------------------- */

typedef struct Plugin {
    void *handle;
    IPCProcessMsgFn process;
} Plugin;

static int LoadPlugin(const char *path, Plugin *plugin) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path);
    FARPROC entry;
    if (module == NULL) {
        fprintf(stderr, "c-host: cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return 0;
    }
    entry = GetProcAddress(module, "IPCProcessMsg");
    plugin->handle = module;
#else
    void *entry;
    plugin->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (plugin->handle == NULL) {
        fprintf(stderr, "c-host: cannot load %s: %s\n", path, dlerror());
        return 0;
    }
    entry = dlsym(plugin->handle, "IPCProcessMsg");
#endif
    if (entry == NULL) {
        fprintf(stderr, "c-host: %s has no IPCProcessMsg\n", path);
        return 0;
    }
    /* Copied rather than cast: ISO C has no conversion between object and
     * function pointers, and the loaders return one for the other. */
    memcpy(&plugin->process, &entry, sizeof plugin->process);
    return 1;
}

static void UnloadPlugin(Plugin *plugin) {
#if defined(_WIN32)
    FreeLibrary((HMODULE)plugin->handle);
#else
    dlclose(plugin->handle);
#endif
}

static void PrintPlan(const char *label) {
    char *text = HostPlanToText(&g_host.plan);
    printf("%s%s\n", label, text);
    free(text);
}

int main(int argc, char **argv) {
    static const char *const kStartingPlan[] = {"GoToPoint(\"1.5\", \"-2\")", "TurnToBall()",
                                                "Kick(\"say \"\"hi\"\"\")"};
    const char *path = argc > 1 ? argv[1] : SKILLPLANNER_PLUGIN;
    const long cycles = argc > 2 ? strtol(argv[2], NULL, 10) : DEFAULT_CYCLES;
    Plugin plugin;
    int32_t reply = 0;
    CreateArgs create;
    SetCallbackArgs callback;
    size_t i;

    HostPlanInit(&g_host.plan);
    for (i = 0; i < sizeof kStartingPlan / sizeof kStartingPlan[0]; ++i) {
        if (!HostPlanAppend(&g_host.plan, kStartingPlan[i])) {
            fprintf(stderr, "c-host: not a skill text: %s\n", kStartingPlan[i]);
            return EXIT_FAILURE;
        }
    }

    if (argc > 3 || cycles < 0) {
        fprintf(stderr, "usage: c-host [PLUGIN [CYCLES]]\n");
        HostPlanFree(&g_host.plan);
        return EXIT_FAILURE;
    }
    fprintf(stderr, "c-host: loading %s\n", path);
    if (!LoadPlugin(path, &plugin)) {
        HostPlanFree(&g_host.plan);
        return EXIT_FAILURE;
    }

    create.pReply = &reply;
    plugin.process(IPC_CREATE, NULL, &create);
    printf("created: reply %d\n", (int)reply);
    callback.pfnCallback = OnPluginCall;
    plugin.process(IPC_SET_CALLBACK, &callback, NULL);
    PrintPlan("plan: ");

    for (i = 0; i < (size_t)cycles; ++i) {
        g_host.state = kCycleStates[i % (size_t)COUNT_OF(kCycleStates)];
        g_host.playersAsked = 0;
        g_host.flagsHandedOver = 0;
        printf("cycle %lu, state %d\n", (unsigned long)(i + 1), (int)g_host.state);
        plugin.process(IPC_UPDATE_WORLD, NULL, NULL);
        printf("  world: %d players and %d flags handed over\n", g_host.playersAsked, g_host.flagsHandedOver);
        plugin.process(IPC_PLAN_ACTION, NULL, NULL);
        PrintPlan("  plan: ");
    }

    plugin.process(IPC_DESTROY, NULL, NULL);
    UnloadPlugin(&plugin);
    PrintPlan("final plan: ");
    HostPlanFree(&g_host.plan);
    free(g_host.planText); /* null unless a step kept the text */
    return reply == 3 ? EXIT_SUCCESS : EXIT_FAILURE;
}
