// The hero's record.
#pragma once

#include "entities/unit.h"

#define NUM_CHECKPOINTS 15
#define MAX_INVENTORY_ITEMS 14

struct Checkpoint
{
	float x, y;
};

struct Jorl : Unit
{
	int outTimer;
	int stunTimer;
	int immuneTimer;
	float power;
	float powerMax;
	int flameTimer;
	Checkpoint checkpoints[NUM_CHECKPOINTS];
	Entity *items[MAX_INVENTORY_ITEMS];
};

// What the fields above mean:
// outTimer: frames until he comes back at his newest checkpoint after slime
//   or lava; 0 = not out.
// stunTimer: frames of stun left; the controls do nothing meanwhile.
// immuneTimer: frames of flickering left after damage, a stun or a return.
// power: feeds the jetpack and the aqualung, 0 to powerMax (the cells found).
// checkpoints: his last safe standing places, newest first; an entry never
//   written is (0, 0).
// items: the inventory, filled slots first.

// The creator of the "Jorl" definition.
Entity *initJorl(void);

// The hero the world holds (World.player), or NULL when there is none.
Jorl *getJorl(void);

// These act on World.player, not on self.
void doJorl(void);
void respawnJorl(void);
void resetJorlSprites(void);
void stunJorl(void);
void doDevKeys(void);

// His entity operations; like every operation they act on self.
void jorlInit(void);
void jorlTick(void);
void jorlDie(void);
void jorlAnimate(void);
void jorlActivate(int on);
void jorlApplyDamage(int amount);
void jorlChangeEnvironment(void);
AtlasImage *jorlGetCurrentSprite(void);
void jorlLoad(cJSON *root);
void jorlSave(cJSON *root);
