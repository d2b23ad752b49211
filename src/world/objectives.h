// A mission's goals and its triggers: objectives count progress toward named
// entities or the special targets "MIA", "ENEMY" and "KEY"; triggers are
// rectangles of the world that switch named entities on once.
#pragma once

// At mission start, once the entities exist: the return-visit flag, each
// objective's totals and targets, and whether every enemy must fall.
void initObjectives(void);
// One more of the target is done; posts progress and checks completion.
void updateObjective(const char *targetName);
// After a heart or a cell was collected: completes a mission that only
// lacked them once none is left.
void checkHeartCellComplete(void);

// Free the lists, leaving them empty.
void destroyObjectives(void);
void destroyTriggers(void);

// Every playing frame: fires the triggers the hero touches.
void doTriggers(void);
// Fires every trigger of that name.
void fireTriggers(const char *name);
