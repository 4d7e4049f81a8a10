/*
 * host_plan.h - the example host's own action plan: the list of skills it
 * hands the plug-in as text and edits as the plug-in's change texts say.
 */
#ifndef SKILLPLANNER_EXAMPLE_HOST_PLAN_H
#define SKILLPLANNER_EXAMPLE_HOST_PLAN_H

#include <stddef.h>

/* One skill: a name and its values in order, each a string of the plan's. */
typedef struct HostSkill {
    char *name;
    char **values;
    size_t valueCount;
} HostSkill;

typedef struct HostPlan {
    HostSkill *skills;
    size_t count;
    size_t capacity;
} HostPlan;

/* An empty plan; HostPlanFree releases what the plan holds. */
void HostPlanInit(HostPlan *plan);
void HostPlanFree(HostPlan *plan);

/* Appends the skill of a skill text such as Kick("say ""hi"""). Returns 1,
 * or 0 with the plan unchanged when the text is not exactly one skill. */
int HostPlanAppend(HostPlan *plan, const char *skillText);

/* The plan text handed to the plug-in: the skill texts joined by ", ",
 * values in double quotes with quotes inside doubled. The caller frees it. */
char *HostPlanToText(const HostPlan *plan);

/* Applies a change text ("set I SKILL", "delete I", "clear", "insert I SKILL"
 * joined by ", "; the empty text changes nothing) with the plug-in's index
 * rules. A text that does not parse changes nothing: returns 0 and describes
 * where it stopped in error. A set outside the plan is passed over and also
 * described there, but the rest applies: returns 1. */
int HostPlanApplyChanges(HostPlan *plan, const char *changeText, char *error, size_t errorSize);

#endif /* SKILLPLANNER_EXAMPLE_HOST_PLAN_H */
