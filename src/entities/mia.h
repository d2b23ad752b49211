// MIAs: the missing comrades the hero rescues. One shivers at its spot until
// he touches it; then it is counted, rises in a shower of stars and is beamed
// away, holding back the end of the mission until it is gone.
#pragma once

#include "world/entity.h"

struct MIA : Entity
{
	int shiverTimer;
	int starTimer;
	int teleportTimer;
};

// What the fields above mean:
// shiverTimer: frames until the next shiver step.
// starTimer: frames until the next rising star of a rescued MIA.
// teleportTimer: frames left of the rescue (180 at the touch).
// tx, ty: its spot, where it shivers.

Entity *initMIA(void);

void miaInit(void);
void miaReset(void);
void miaTick(void);
void miaTouch(Entity *other);
void miaTeleportOut(void);
void miaRise(void);
void miaLoad(cJSON *root);
void miaSave(cJSON *root);
