/*
 * skillplanner/ipc.h - the interface between a game host and a decision-making
 * plug-in.
 *
 * The host loads the plug-in library and drives it through one exported C
 * function, IPCProcessMsg. Everything the plug-in asks of the host, and
 * everything it tells the host, goes through one callback that the host
 * registers with IPC_SET_CALLBACK.
 *
 * Conventions that hold for every record below:
 *  - Arguments travel as at most two records, one through wparam and one
 *    through lparam. A record is a plain sequence of pointer-sized members and
 *    each member points to a value.
 *  - The side that sends a message or request owns the record and every value
 *    it points to, except the plan text, which the host owns. Records and
 *    values live only for the duration of the call: the receiver must not keep
 *    a pointer into them after it returns.
 *  - "Written by" names the side that writes the value pointed to. A value
 *    written by the host is an answer; the host must write every answer a
 *    request asks for, since the plug-in gives most of them no starting value.
 *  - Nothing travels through return values: IPCProcessMsg returns nothing and
 *    the result of the callback is ignored.
 *  - Every call is synchronous and runs on the host's calling thread. The
 *    plug-in calls the host only from within IPCProcessMsg. It has no locks:
 *    the host calls IPCProcessMsg from one thread at a time.
 *  - Texts, both ways, are 8-bit bytes ending at the first NUL, so a text
 *    cannot hold a NUL. No character set is assumed: only the ASCII
 *    characters that the text formats name carry a meaning (quotes,
 *    parentheses, commas, white space, the skill names), and every other
 *    byte of a parameter is kept as it is.
 *  - The host sends a message only after IPCProcessMsg has returned from the
 *    one before. A message sent from inside the callback, while the plug-in
 *    waits for an answer, does not disturb the message that is running: see
 *    IPCProcessMsg below for what the plug-in does with it.
 *
 * Usable from C (C99) and C++.
 */
#ifndef SKILLPLANNER_IPC_H
#define SKILLPLANNER_IPC_H

#include <stdint.h>

#if defined(_WIN32)
#define IPC_CDECL __cdecl
#else
#define IPC_CDECL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Host to plug-in: instance lifetime (0x101 to 0x103). */
#define IPC_CREATE 0x101       /* lparam: CreateArgs*.  wparam ignored. */
#define IPC_SET_CALLBACK 0x102 /* wparam: SetCallbackArgs*. lparam ignored. */
#define IPC_DESTROY 0x103      /* both ignored. */

/* Host to plug-in: work of one game cycle (0x201 to 0x202). */
#define IPC_PLAN_ACTION 0x201  /* both ignored: runs one planning step. */
#define IPC_UPDATE_WORLD 0x202 /* both ignored: refreshes the world model. */

/* Plug-in to host: requests; the host writes its answer before returning. */
#define IPC_GET_ACTION_PLAN 0x401 /* wparam: PlanTextFlagArgs*, lparam: PlanTextArgs* */
#define IPC_GET_STATE 0x402       /* wparam: null,              lparam: StateArgs* */
#define IPC_GET_PLAYER_IDS 0x406  /* wparam: null,              lparam: PlayerIdsArgs* */
#define IPC_GET_PLAYER 0x407      /* wparam: PlayerKeyArgs*,    lparam: PlayerDataArgs* */
#define IPC_GET_FLAGS 0x408       /* wparam: null,              lparam: FlagListArgs* */

/* Plug-in to host: notifications; the host only reads. */
#define IPC_LOG 0x801         /* wparam: LogArgs*,        lparam: null */
#define IPC_SUBMIT_PLAN 0x803 /* wparam: SubmitPlanArgs*, lparam: null */

/* The log kind carried by every IPC_LOG: always 2, the plug-in sends no other.
 * What a kind means, and what to do with the text, is the host's choice. */
#define IPC_LOG_KIND 2

/*
 * The host's callback, registered with IPC_SET_CALLBACK.
 *  code   one of the request or notification codes above.
 *  wparam, lparam   records as the code's line above says; null where it says
 *         null.
 * The host answers by writing through the records' pointers before it returns.
 */
typedef void(IPC_CDECL* IPCCallback)(int32_t code, void* wparam, void* lparam);

/*
 * The memory image of the plug-in's three-dimensional vector, as the host sees
 * it when it is handed one by address (IPC_GET_PLAYER, IPC_GET_FLAGS).
 * 40 bytes, little-endian, doubles on 8-byte boundaries.
 *
 * The host writes x, y, z and tag. The image is a plain record of the
 * plug-in's, not one of its objects, and the plug-in reads back only those
 * four members: a host that copies a whole 40-byte struct over it, reserved
 * bytes and padding included, does no harm.
 */
typedef struct IPCVector3D {
    /* Offsets 0 to 7: reserved (the place of an object header). The plug-in
     * hands them over as zero and never reads them; they mean nothing to the
     * host. */
    unsigned char reserved[8];
    double x;                 /* offset 8.  Written by the host. */
    double y;                 /* offset 16. Written by the host. */
    double z;                 /* offset 24. Written by the host. */
    int32_t tag;              /* offset 32. Written by the host; the plug-in gives it no meaning. */
    unsigned char padding[4]; /* offsets 36 to 39: never read. */
} IPCVector3D;

/* ---- Records of the host's messages ---------------------------------- */

/* IPC_CREATE, through lparam. Owned by the host. */
typedef struct CreateArgs {
    /* Points to a 32-bit integer in the host's storage. Written by the
     * plug-in: the value 3, first, during the IPC_CREATE call (also one sent
     * from inside a callback) and before the instance is made. 3 is the
     * protocol's one reply: it tells the host that the library took the
     * message and speaks this protocol. It does not tell that an instance
     * exists: it is written also when the instance cannot be made (out of
     * memory), and for an IPC_CREATE sent from inside a callback the new
     * instance takes over only when the outermost message returns. May be
     * null; the plug-in then writes nothing. */
    int32_t* pReply;
} CreateArgs;

/* IPC_SET_CALLBACK, through wparam. Owned by the host. */
typedef struct SetCallbackArgs {
    /* The host's callback. Read by the plug-in and kept until the next
     * IPC_SET_CALLBACK or IPC_DESTROY. */
    IPCCallback pfnCallback;
} SetCallbackArgs;

/* ---- Records of the plug-in's requests ------------------------------- */
/* Every record below, and every value it points to, is owned by the plug-in
 * and valid only during the one callback call it is passed to, except the
 * plan text. */

/* IPC_GET_ACTION_PLAN, through wparam. The exchange takes two calls with the
 * very same two records: first with *pAcquire == 1, then with 0. */
typedef struct PlanTextFlagArgs {
    /* A one-byte flag. Written by the plug-in: 1 on the first call (hand the
     * plan text over), 0 on the second (the plug-in is done with it). */
    const uint8_t* pAcquire;
} PlanTextFlagArgs;

/* IPC_GET_ACTION_PLAN, through lparam. */
typedef struct PlanTextArgs {
    /* A slot of the plug-in's holding the address of a text. Written by the
     * host on the first call: the address of its current plan text, 8-bit
     * characters ending in a NUL, owned by the host. The host keeps that text
     * valid and unchanged until the second call arrives and may release it
     * then. The plug-in sets the slot to null before the first call and reads
     * a slot left null as an empty plan text. */
    const char** ppText;
} PlanTextArgs;

/* IPC_GET_STATE, through lparam. */
typedef struct StateArgs {
    /* A 32-bit integer. Written by the host: the state code. */
    int32_t* pState;
} StateArgs;

/* IPC_LOG, through wparam. The host only reads. */
typedef struct LogArgs {
    /* A 32-bit integer. Written by the plug-in: the log kind, IPC_LOG_KIND. */
    const int32_t* pKind;
    /* The log text, NUL-terminated, at most 1023 characters. Written by the
     * plug-in; valid during the call only. */
    const char* pszText;
} LogArgs;

/* IPC_SUBMIT_PLAN, through wparam. The host only reads.
 *
 * The change text holds the plug-in's edits of the host's plan: commands
 * joined by ", " (a comma and one blank), applied by the host in order, each
 * to the plan as the ones before it left it. An empty text is no change.
 * I is a signed decimal index counted from 0, as the plug-in asked for it,
 * not as it resolved; SKILL is a skill text, Name("value", ...), in the form
 * of the plan text. The join adds no escaping: a ", " inside a skill text
 * belongs to that skill, so a host reads each SKILL to its closing
 * parenthesis rather than splitting the text at ", ".
 *  set I SKILL     the skill at I keeps its own name and takes SKILL's
 *                  values (SKILL's name is not applied). I lies inside the
 *                  plan.
 *  delete I        removes the skill at I; a negative I removes the last
 *                  one; an I at or past the end, or an empty plan, removes
 *                  nothing.
 *  clear           removes every skill.
 *  insert I SKILL  inserts SKILL at I, the skills from I on moving back
 *                  one place; a negative I, or one past the end, appends.
 * With the plan A, B, C: "insert 1 K" gives A, K, B, C; "insert 9 K" and
 * "insert -3 K" give A, B, C, K; "delete -1" gives A, B; "delete 3" leaves
 * A, B, C; "delete 0, delete 0" gives C. */
typedef struct SubmitPlanArgs {
    /* The change text above, NUL-terminated, possibly empty. Written by the
     * plug-in; valid during the call only. */
    const char* pszText;
} SubmitPlanArgs;

/* IPC_GET_PLAYER_IDS, through lparam. Sent twice per world refresh with the
 * same record: the first call asks for the counts, the second for the ids. */
typedef struct PlayerIdsArgs {
    /* A 32-bit integer. Written by the host in the first call: the number of
     * ids in the first list. */
    int32_t* pCount1;
    /* A 32-bit integer. Written by the host in the first call: the number of
     * ids in the second list. */
    int32_t* pCount2;
    /* Null in the first call. In the second, the first of *pCount1 32-bit
     * integers (never null, even for a count of 0). Written by the host in
     * the second call: the ids of the first list, no more than the count it
     * gave. */
    int32_t* pIds1;
    /* As pIds1, for the second list and *pCount2. */
    int32_t* pIds2;
} PlayerIdsArgs;

/* IPC_GET_PLAYER, through wparam: which player is asked for. */
typedef struct PlayerKeyArgs {
    /* One byte. Written by the plug-in: 1 when the id comes from the first
     * list, 0 when it comes from the second. */
    const uint8_t* pFirstList;
    /* A 32-bit integer. Written by the plug-in: the id, as the host gave it. */
    const int32_t* pId;
} PlayerKeyArgs;

/* IPC_GET_PLAYER, through lparam: the player's data. */
typedef struct PlayerDataArgs {
    /* A 64-bit double. Written by the host: the player's scalar. */
    double* pScalar;
    /* A vector of the plug-in's. Written by the host: x, y, z and tag only. */
    IPCVector3D* pVec1;
    /* As pVec1, for the second vector. */
    IPCVector3D* pVec2;
} PlayerDataArgs;

/* IPC_GET_FLAGS, through lparam. Sent once when the host reports no flags,
 * otherwise twice; the second call uses a second record of the same layout. */
typedef struct FlagListArgs {
    /* A 32-bit integer. Written by the host in the first call: the number of
     * flags. The second call points to the same integer. */
    int32_t* pCount;
    /* Null in the first call. In the second, the first of *pCount 32-bit
     * integers. Written by the host in the second call: the flag ids. */
    int32_t* pIds;
    /* Null in the first call. In the second, the first of *pCount pointers,
     * each to a vector of the plug-in's set to zero. The host writes x, y, z
     * and tag of each vector pointed to; the pointers themselves stay as the
     * plug-in set them. */
    IPCVector3D** ppVec1;
    /* As ppVec1, for the flags' second vectors. */
    IPCVector3D** ppVec2;
} FlagListArgs;

/* ---- The plug-in's one export ----------------------------------------- */

/*
 * Handles one host message.
 *  msg     one of IPC_CREATE, IPC_SET_CALLBACK, IPC_DESTROY, IPC_PLAN_ACTION,
 *          IPC_UPDATE_WORLD; any other code is ignored.
 *  wparam, lparam   the message's records as its line above says; the host
 *          may pass null where a record is ignored.
 * Returns when the message has been handled; every request it made of the
 * host has completed by then. Never throws, never returns a result.
 *
 * The order the host sends: IPC_CREATE; IPC_SET_CALLBACK; any number of
 * IPC_UPDATE_WORLD and IPC_PLAN_ACTION; IPC_DESTROY. The cycle may start again
 * with IPC_CREATE.
 *
 * One instance per loaded library: every message addresses it, and an
 * IPC_CREATE while one exists destroys it and makes a new one.
 *
 * A message sent from inside the callback (while the plug-in waits for an
 * answer) never disturbs the message that is running; that one finishes as
 * if the nested message had not been sent, through the same callback, with
 * every exchange closed as usual (IPC_GET_ACTION_PLAN's call with flag 0
 * included). The nested message itself:
 *  - IPC_CREATE writes 3 through pReply at once; IPC_SET_CALLBACK reads
 *    pfnCallback at once. Their effect, and that of IPC_DESTROY, waits: the
 *    plug-in applies them, in the order they came, when the outermost
 *    IPCProcessMsg returns, whether the running message succeeded or not.
 *    An IPC_SET_CALLBACK after a nested IPC_DESTROY finds no instance and is
 *    ignored, as it would be at top level.
 *  - IPC_PLAN_ACTION and IPC_UPDATE_WORLD are ignored: no request, no change.
 *  - Any other code is ignored, as always.
 * The records of a nested message are read only during its own call.
 */
void IPC_CDECL IPCProcessMsg(int32_t msg, void* wparam, void* lparam);

/* The type of IPCProcessMsg, for hosts that look it up at run time. */
typedef void(IPC_CDECL* IPCProcessMsgFn)(int32_t msg, void* wparam, void* lparam);

#ifdef __cplusplus
}
#endif

#endif /* SKILLPLANNER_IPC_H */
