// The planning step run for each IPC_PLAN_ACTION: fetch the host's plan,
// decide, hand the changes back as change commands.
#ifndef SKILLPLANNER_PLANNER_PLANNINGSTEP_H
#define SKILLPLANNER_PLANNER_PLANNINGSTEP_H

class CActionPlan;

// Handler of IPC_PLAN_ACTION. The decision rule: on state code 3, log
// "Planning action ~!" and append Kick("f"); otherwise change nothing.
// The plan reader's "Unknown high skill." leaves it uncaught, after the step's
// plan and everything it read have been freed.
void RunPlanningStep();

// Fills the empty plan from the host's plan text (IPC_GET_ACTION_PLAN).
void FetchActionPlan(CActionPlan& plan);

// Sends the plan's change text with IPC_SUBMIT_PLAN, then resets the plan,
// deleting its skills.
void SubmitPlanChanges(CActionPlan& plan);

#endif  // SKILLPLANNER_PLANNER_PLANNINGSTEP_H
