/*
 * host_plan.c - the example host's plan and its reader of change texts. The
 * reader takes the plug-in's grammar exactly: a ", " inside a quoted value
 * belongs to the value, not to the list of commands.
 */
#include "host_plan.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* An example keeps out-of-memory handling short: say so and stop. */
static void *Allocate(size_t size) {
    /* malloc(0) may return null without being out of memory, so at least one byte is requested. */
    void *block = malloc(size != 0 ? size : 1);
    if (block == NULL) {
        fputs("c-host: out of memory\n", stderr);
        exit(EXIT_FAILURE);
    }
    return block;
}

/* A null block makes this a first allocation, which lets arrays start out as NULL. Since failure
   ends the program, callers can overwrite their only pointer with the result. */
static void *Reallocate(void *block, size_t size) {
    void *grown = realloc(block, size != 0 ? size : 1);
    if (grown == NULL) {
        fputs("c-host: out of memory\n", stderr);
        exit(EXIT_FAILURE);
    }
    return grown;
}

/* Frees the strings and the value array but not the HostSkill itself, which lives in a plan's
   array, a Change or on the stack. The reset members make a second call harmless, and a skill that
   holds only nulls is fine too. */
static void FreeSkill(HostSkill *skill) {
    size_t i;
    for (i = 0; i < skill->valueCount; ++i) free(skill->values[i]);
    free(skill->values);
    free(skill->name);
    skill->values = NULL;
    skill->name = NULL;
    skill->valueCount = 0;
}

void HostPlanInit(HostPlan *plan) {
    plan->skills = NULL;
    plan->count = 0;
    plan->capacity = 0;
}

/* Keeps the skills array and its capacity, so a plan that is cleared and refilled need not
   allocate the array again. */
static void ClearPlan(HostPlan *plan) {
    size_t i;
    for (i = 0; i < plan->count; ++i) FreeSkill(&plan->skills[i]);
    plan->count = 0;
}

void HostPlanFree(HostPlan *plan) {
    ClearPlan(plan);
    free(plan->skills);
    HostPlanInit(plan);
}

/* Takes the skill over into the plan at position (count: the end). */
static void InsertSkill(HostPlan *plan, size_t position, HostSkill *skill) {
    /* Capacity goes 0, 8, 16 and so on. The growth must come before the memmove, which needs one
       free slot past the last skill. */
    if (plan->count == plan->capacity) {
        plan->capacity = plan->capacity != 0 ? plan->capacity * 2 : 8;
        plan->skills = Reallocate(plan->skills, plan->capacity * sizeof *plan->skills);
    }
    memmove(&plan->skills[position + 1], &plan->skills[position],
            (plan->count - position) * sizeof *plan->skills);
    /* A shallow copy: the plan now owns the strings, so the caller must not free its own HostSkill
       afterwards. */
    plan->skills[position] = *skill;
    ++plan->count;
}

/* Needs position < count; otherwise the unsigned length passed to memmove would wrap around.
   Freeing comes first because the move overwrites the only pointers to the skill's strings. */
static void RemoveSkill(HostPlan *plan, size_t position) {
    FreeSkill(&plan->skills[position]);
    memmove(&plan->skills[position], &plan->skills[position + 1],
            (plan->count - position - 1) * sizeof *plan->skills);
    --plan->count;
}

/* ---- Reading texts ------------------------------------------------------ */

typedef struct Cursor {
    const char *text;
    const char *at;
    const char *expected; /* what the grammar wanted where it stopped */
} Cursor;

/* Returns 0 so that a parser can record what it wanted and fail in one statement. The cursor stays
   where it is, and DescribeStop reports that place. */
static int Fail(Cursor *cursor, const char *expected) {
    cursor->expected = expected;
    return 0;
}

/* Moves the cursor only on a match, so callers can try one alternative after another. strncmp
   stops at the terminator, so a literal longer than the remaining text is simply no match. */
static int TakeLiteral(Cursor *cursor, const char *literal) {
    const size_t length = strlen(literal);
    if (strncmp(cursor->at, literal, length) != 0) return 0;
    cursor->at += length;
    return 1;
}

static int IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

static char *CopyRange(const char *begin, size_t length) {
    char *copy = Allocate(length + 1);
    memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

/* A signed decimal within int. */
static int TakeIndex(Cursor *cursor, int *index) {
    char *end = NULL;
    long value;
    /* strtol would also accept leading blanks and a plus sign; this check admits only a digit, or
       a minus followed by a digit. */
    if (!(cursor->at[0] >= '0' && cursor->at[0] <= '9') &&
        !(cursor->at[0] == '-' && cursor->at[1] >= '0' && cursor->at[1] <= '9')) {
        return Fail(cursor, "an index");
    }
    errno = 0;
    value = strtol(cursor->at, &end, 10);
    /* Where long is wider than int, 3000000000 passes strtol and is caught by the range
       comparison; where it is not, errno reports it. The cursor still stands at the number's first
       character, so the error points there. */
    if (errno != 0 || value < INT_MIN || value > INT_MAX) return Fail(cursor, "an index within int");
    cursor->at = end;
    *index = (int)value;
    return 1;
}

/* "..." with "" standing for one quote; appends the value to the skill. */
static int TakeValue(Cursor *cursor, HostSkill *skill) {
    const char *begin;
    char *value;
    size_t length = 0;
    if (!TakeLiteral(cursor, "\"")) return Fail(cursor, "'\"' opening a value");
    begin = cursor->at;
    /* The rest of the text is an upper bound for the value, as undoubling quotes only shortens it. */
    value = Allocate(strlen(begin) + 1);
    for (;;) {
        if (*cursor->at == '\0') {
            free(value);
            return Fail(cursor, "'\"' closing the value");
        }
        /* A quote followed by anything but another quote closes the value. In "a""b" the quote
           after a is followed by a second one, so the loop skips the first, stores the second and
           ends with a"b. */
        if (cursor->at[0] == '"' && cursor->at[1] != '"') break;
        if (cursor->at[0] == '"') ++cursor->at; /* the first of a doubled quote */
        value[length++] = *cursor->at++;
    }
    ++cursor->at;
    value[length] = '\0';
    /* The value joins the skill only once it is complete, so until then a failure has to free it
       here; afterwards FreeSkill covers it. */
    skill->values = Reallocate(skill->values, (skill->valueCount + 1) * sizeof *skill->values);
    skill->values[skill->valueCount++] = value;
    return 1;
}

/* Name("value", ...). On failure nothing is left allocated in skill. */
static int TakeSkill(Cursor *cursor, HostSkill *skill) {
    const char *begin = cursor->at;
    skill->name = NULL;
    skill->values = NULL;
    skill->valueCount = 0;
    while (IsNameChar(*cursor->at)) ++cursor->at;
    if (cursor->at == begin) return Fail(cursor, "a skill name");
    skill->name = CopyRange(begin, (size_t)(cursor->at - begin));
    if (!TakeLiteral(cursor, "(")) {
        FreeSkill(skill);
        return Fail(cursor, "'(' after the skill name");
    }
    if (TakeLiteral(cursor, ")")) return 1;
    /* A separator commits the loop to another value, so ("a", ) fails at the closing parenthesis. */
    do {
        if (!TakeValue(cursor, skill)) {
            FreeSkill(skill);
            return 0;
        }
    } while (TakeLiteral(cursor, ", "));
    if (!TakeLiteral(cursor, ")")) {
        FreeSkill(skill);
        return Fail(cursor, "', ' or ')' after a value");
    }
    return 1;
}

static void DescribeStop(const Cursor *cursor, char *error, size_t errorSize) {
    snprintf(error, errorSize, "at byte %lu: expected %s", (unsigned long)(cursor->at - cursor->text),
             cursor->expected);
}

int HostPlanAppend(HostPlan *plan, const char *skillText) {
    Cursor cursor = {NULL, NULL, NULL};
    HostSkill skill;
    cursor.text = cursor.at = skillText;
    if (!TakeSkill(&cursor, &skill)) return 0;
    /* Text left over after a complete skill means the input is not exactly one skill. The skill
       was already read, so it has to be freed before refusing. */
    if (*cursor.at != '\0') {
        FreeSkill(&skill);
        return 0;
    }
    InsertSkill(plan, plan->count, &skill);
    return 1;
}

/* ---- Writing the plan text ---------------------------------------------- */

typedef struct Buffer {
    char *text;
    size_t length;
    size_t capacity;
} Buffer;

static void Append(Buffer *buffer, const char *text, size_t length) {
    /* The extra byte is for the terminator. Capacity becomes twice what is needed, so the many
       one-character appends rarely reallocate: the first, empty append needs 1 byte and gets 2. */
    if (buffer->length + length + 1 > buffer->capacity) {
        buffer->capacity = (buffer->length + length + 1) * 2;
        buffer->text = Reallocate(buffer->text, buffer->capacity);
    }
    memcpy(buffer->text + buffer->length, text, length);
    buffer->length += length;
    buffer->text[buffer->length] = '\0';
}

char *HostPlanToText(const HostPlan *plan) {
    Buffer buffer = {NULL, 0, 0};
    size_t i, v;
    const char *c;
    /* Makes an empty plan yield an allocated empty string instead of NULL. */
    Append(&buffer, "", 0);
    for (i = 0; i < plan->count; ++i) {
        const HostSkill *skill = &plan->skills[i];
        if (i != 0) Append(&buffer, ", ", 2);
        Append(&buffer, skill->name, strlen(skill->name));
        Append(&buffer, "(", 1);
        for (v = 0; v < skill->valueCount; ++v) {
            if (v != 0) Append(&buffer, ", ", 2);
            Append(&buffer, "\"", 1);
            for (c = skill->values[v]; *c != '\0'; ++c) {
                /* Doubles a quote inside a value, the reverse of what TakeValue does, so the text
                   reads back to the same value. */
                if (*c == '"') Append(&buffer, "\"", 1);
                Append(&buffer, c, 1);
            }
            Append(&buffer, "\"", 1);
        }
        Append(&buffer, ")", 1);
    }
    return buffer.text;
}

/* ---- Applying change texts ---------------------------------------------- */

typedef enum ChangeKind { CHANGE_SET, CHANGE_DELETE, CHANGE_CLEAR, CHANGE_INSERT } ChangeKind;

/* A parsed command waiting to be applied. Its skill is owned here until ApplyChange hands it to
   the plan or frees it. */
typedef struct Change {
    ChangeKind kind;
    int index;       /* set, delete, insert */
    HostSkill skill; /* set, insert */
} Change;

static int TakeChange(Cursor *cursor, Change *change) {
    /* Every member that clear and delete leave unused gets a defined value, so FreeSkill can run
       on any parsed change. */
    change->index = 0;
    change->skill.name = NULL;
    change->skill.values = NULL;
    change->skill.valueCount = 0;
    if (TakeLiteral(cursor, "clear")) {
        change->kind = CHANGE_CLEAR;
        return 1;
    }
    if (TakeLiteral(cursor, "delete ")) {
        change->kind = CHANGE_DELETE;
        return TakeIndex(cursor, &change->index);
    }
    if (TakeLiteral(cursor, "set ")) {
        change->kind = CHANGE_SET;
    } else if (TakeLiteral(cursor, "insert ")) {
        change->kind = CHANGE_INSERT;
    } else {
        return Fail(cursor, "a command (set, delete, clear or insert)");
    }
    if (!TakeIndex(cursor, &change->index)) return 0;
    if (!TakeLiteral(cursor, " ")) return Fail(cursor, "' ' after the index");
    return TakeSkill(cursor, &change->skill);
}

/* Applies one change and takes its skill over (or frees it). */
static void ApplyChange(HostPlan *plan, Change *change, char *error, size_t errorSize) {
    /* Taken afresh for each change, so an index refers to the plan as the earlier commands left
       it: "delete 0, delete 0" removes the first two skills. */
    const int count = (int)plan->count;
    switch (change->kind) {
        case CHANGE_INSERT:
            /* Negative or past the end: at the end. */
            InsertSkill(plan, change->index < 0 || change->index > count ? plan->count : (size_t)change->index,
                        &change->skill);
            return;
        case CHANGE_DELETE:
            /* Negative: the last skill; past the end or on an empty plan: nothing. */
            if (count != 0 && change->index < count) {
                RemoveSkill(plan, change->index < 0 ? plan->count - 1 : (size_t)change->index);
            }
            return;
        case CHANGE_CLEAR:
            ClearPlan(plan);
            return;
        case CHANGE_SET:
            /* The skill keeps its name and takes the new values. */
            if (change->index >= 0 && change->index < count) {
                /* The old values are freed and the new array is taken over whole. Only the name
                   that came with the change is left to free, since the target keeps its own. */
                HostSkill *target = &plan->skills[change->index];
                size_t v;
                for (v = 0; v < target->valueCount; ++v) free(target->values[v]);
                free(target->values);
                target->values = change->skill.values;
                target->valueCount = change->skill.valueCount;
                free(change->skill.name);
            } else {
                /* Each skipped set overwrites the message, so error ends up describing the last
                   one. */
                snprintf(error, errorSize, "set %d outside a plan of %d skills, passed over", change->index,
                         count);
                FreeSkill(&change->skill);
            }
            return;
    }
}

int HostPlanApplyChanges(HostPlan *plan, const char *changeText, char *error, size_t errorSize) {
    Cursor cursor = {NULL, NULL, NULL};
    Change *changes = NULL;
    size_t count = 0, i;
    int parsed = 1;
    cursor.text = cursor.at = changeText;
    if (errorSize != 0) error[0] = '\0';
    /* Read every command first, so that a text that does not parse changes nothing. */
    while (parsed && *cursor.at != '\0') {
        /* The separator is required before every command but the first. Once it is taken a command
           must follow, so "clear, " is rejected as a whole. */
        if (count != 0 && !TakeLiteral(&cursor, ", ")) {
            parsed = Fail(&cursor, "', ' or the end of the text after a command");
            break;
        }
        changes = Reallocate(changes, (count + 1) * sizeof *changes);
        parsed = TakeChange(&cursor, &changes[count]);
        /* Counts only complete changes. A failed one holds no memory, because TakeSkill cleans up
           after itself, so the loop below can leave it out. */
        if (parsed) ++count;
    }
    if (!parsed) {
        DescribeStop(&cursor, error, errorSize);
        for (i = 0; i < count; ++i) FreeSkill(&changes[i].skill);
        free(changes);
        return 0;
    }
    for (i = 0; i < count; ++i) ApplyChange(plan, &changes[i], error, errorSize);
    /* Only the array is freed here, as ApplyChange has already dealt with every skill in it. */
    free(changes);
    return 1;
}
