// Teeka, the hero's ally in the final mission: an invulnerable gunner who
// shoots short volleys at the nearest enemy she can see, turns about while
// nothing is in reach, and teleports out once she has been told to leave and
// finds no enemy.
#pragma once

struct Entity;

#define TEEKA_HEALTH 9999
// Enemies strictly closer than this, in sight, are her targets.
#define TEEKA_RANGE 800

// The creator of the definition "Teeka".
Entity *initTeeka(void);

// She leaves at her next look that finds no enemy. The White Keycard's
// pickup calls it.
void teekaExitMission(void);

// Her operations; they act on self.
void teekaTick(void);
void teekaLookForEnemy(void);
void teekaAttack(void);
void teekaApplyDamage(int amount);

// The enemy she is shooting at, or NULL (one Teeka at a time).
Entity *getTeekaTarget(void);
// Whether she has been told to leave.
int isTeekaLeaving(void);
