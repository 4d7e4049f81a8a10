/*
 * plugin.c - a skillplanner plug-in in C99: it runs toward the first flag.
 *
 * On IPC_UPDATE_WORLD it asks the host for its players and flags and keeps
 * the position of the first flag. On IPC_PLAN_ACTION it takes the host's plan text (and
 * gives it back), asks the state, and with state 3 inserts at the front of
 * the plan a GoToPoint to that position ("0", "0" before any flag was seen);
 * with any other state it submits no change. docs/protocol.md describes the
 * exchanges, docs/plugin-authors.md the rules this file keeps.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <skillplanner/ipc.h>

/* The one instance, kept in static storage: nothing to allocate. */
static struct {
    int exists;
    IPCCallback callback;
    double target[2]; /* the first flag's x and y */
} g_instance;

/* A lifecycle message sent from inside the callback takes effect when the
 * outermost message returns. Applied in the order they came, a row of them
 * comes down to the last IPC_CREATE or IPC_DESTROY and the IPC_SET_CALLBACK
 * that followed it. */
enum { kNoChange, kCreate, kDestroy };
static struct {
    int depth; /* messages running: 1 at top level */
    int lifecycle;
    int callbackSet;
    IPCCallback callback;
} g_pending;

static void Create(void) {
    g_instance.exists = 1;
    g_instance.callback = NULL;
    g_instance.target[0] = 0.0;
    g_instance.target[1] = 0.0;
}

static void ApplyPending(void) {
    if (g_pending.lifecycle == kCreate) Create();
    if (g_pending.lifecycle == kDestroy) g_instance.exists = 0;
    if (g_pending.callbackSet && g_instance.exists) g_instance.callback = g_pending.callback;
    g_pending.lifecycle = kNoChange;
    g_pending.callbackSet = 0;
}

/* Asks for every player, as the world refresh must, though this rule uses
 * none of them: the ids of both lists, then each player by its list and id. */
static void AskPlayers(IPCCallback host) {
    int32_t count1 = 0, count2 = 0;
    PlayerIdsArgs idArgs = {NULL, NULL, NULL, NULL};
    int32_t *ids1;
    int32_t *ids2;
    int32_t i;

    idArgs.pCount1 = &count1;
    idArgs.pCount2 = &count2;
    host(IPC_GET_PLAYER_IDS, NULL, &idArgs);
    /* The arrays hold the counts of the first answer; a host that lowers a
     * count in the second call has written only that many ids. */
    {
        int32_t asked1 = count1 > 0 ? count1 : 0;
        int32_t asked2 = count2 > 0 ? count2 : 0;
        ids1 = calloc((size_t)asked1 + 1, sizeof *ids1);
        ids2 = calloc((size_t)asked2 + 1, sizeof *ids2);
        if (ids1 != NULL && ids2 != NULL) {
            uint8_t firstList = 1;
            int32_t id = 0;
            double scalar = 0.0;
            IPCVector3D vec1, vec2;
            PlayerKeyArgs key;
            PlayerDataArgs data;

            idArgs.pIds1 = ids1;
            idArgs.pIds2 = ids2;
            host(IPC_GET_PLAYER_IDS, NULL, &idArgs);
            if (count1 < asked1) asked1 = count1 > 0 ? count1 : 0;
            if (count2 < asked2) asked2 = count2 > 0 ? count2 : 0;
            memset(&vec1, 0, sizeof vec1);
            memset(&vec2, 0, sizeof vec2);
            key.pFirstList = &firstList;
            key.pId = &id;
            data.pScalar = &scalar;
            data.pVec1 = &vec1;
            data.pVec2 = &vec2;
            for (i = 0; i < asked1; ++i) {
                id = ids1[i];
                host(IPC_GET_PLAYER, &key, &data);
            }
            firstList = 0;
            for (i = 0; i < asked2; ++i) {
                id = ids2[i];
                host(IPC_GET_PLAYER, &key, &data);
            }
        }
        free(ids1);
        free(ids2);
    }
}

/* IPC_GET_FLAGS: the count first, then the ids and the vectors; keeps the
 * first flag's position. */
static void AskFlags(IPCCallback host) {
    int32_t count = 0;
    FlagListArgs first = {NULL, NULL, NULL, NULL};
    FlagListArgs second;
    int32_t *ids;
    IPCVector3D *vectors;
    IPCVector3D **vec1;
    IPCVector3D **vec2;
    int32_t i;

    first.pCount = &count;
    host(IPC_GET_FLAGS, NULL, &first);
    if (count <= 0) return; /* no second call for no flags */
    {
        const int32_t asked = count;
        ids = calloc((size_t)asked, sizeof *ids);
        vectors = calloc((size_t)asked * 2, sizeof *vectors);
        vec1 = calloc((size_t)asked, sizeof *vec1);
        vec2 = calloc((size_t)asked, sizeof *vec2);
        if (ids != NULL && vectors != NULL && vec1 != NULL && vec2 != NULL) {
            for (i = 0; i < asked; ++i) {
                vec1[i] = &vectors[2 * i];
                vec2[i] = &vectors[2 * i + 1];
            }
            second.pCount = &count;
            second.pIds = ids;
            second.ppVec1 = vec1;
            second.ppVec2 = vec2;
            host(IPC_GET_FLAGS, NULL, &second);
            g_instance.target[0] = vectors[0].x;
            g_instance.target[1] = vectors[0].y;
        }
    }
    free(ids);
    free(vectors);
    free(vec1);
    free(vec2);
}

static void PlanStep(IPCCallback host) {
    uint8_t acquire = 1;
    const char *text = NULL;
    PlanTextFlagArgs flag;
    PlanTextArgs plan;
    int32_t state = 0;
    StateArgs stateArgs;
    char change[128] = "";
    SubmitPlanArgs submit;

    /* This rule does not read the plan, but the exchange is the protocol's:
     * take the text, then give it back with flag 0 on the same records. */
    flag.pAcquire = &acquire;
    plan.ppText = &text;
    host(IPC_GET_ACTION_PLAN, &flag, &plan);
    acquire = 0;
    host(IPC_GET_ACTION_PLAN, &flag, &plan);

    stateArgs.pState = &state;
    host(IPC_GET_STATE, NULL, &stateArgs);

    if (state == 3) {
        snprintf(change, sizeof change, "insert 0 GoToPoint(\"%g\", \"%g\")", g_instance.target[0],
                 g_instance.target[1]);
    }
    submit.pszText = change;
    host(IPC_SUBMIT_PLAN, &submit, NULL);
}

void IPC_CDECL IPCProcessMsg(int32_t msg, void *wparam, void *lparam) {
    const int nested = g_pending.depth > 0;
    ++g_pending.depth;
    switch (msg) {
    case IPC_CREATE: {
        const CreateArgs *args = lparam;
        if (args != NULL && args->pReply != NULL) *args->pReply = 3;
        if (nested) {
            g_pending.lifecycle = kCreate;
            g_pending.callbackSet = 0;
        } else {
            Create();
        }
        break;
    }
    case IPC_SET_CALLBACK: {
        const SetCallbackArgs *args = wparam;
        IPCCallback callback = args != NULL ? args->pfnCallback : NULL;
        if (nested) {
            g_pending.callbackSet = 1;
            g_pending.callback = callback;
        } else if (g_instance.exists) {
            g_instance.callback = callback;
        }
        break;
    }
    case IPC_DESTROY:
        if (nested) {
            g_pending.lifecycle = kDestroy;
            g_pending.callbackSet = 0;
        } else {
            g_instance.exists = 0;
        }
        break;
    case IPC_UPDATE_WORLD:
        if (!nested && g_instance.exists && g_instance.callback != NULL) {
            AskPlayers(g_instance.callback);
            AskFlags(g_instance.callback);
        }
        break;
    case IPC_PLAN_ACTION:
        if (!nested && g_instance.exists && g_instance.callback != NULL) PlanStep(g_instance.callback);
        break;
    default:
        break; /* any other code: nothing */
    }
    if (--g_pending.depth == 0) ApplyPending();
}
