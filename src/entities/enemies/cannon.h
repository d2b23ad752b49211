// The cannon: a stationary armoured gun that turns from side to side until
// the hero stands in front of it, then fires short volleys of missiles along
// its level; destroyed, it blows itself apart in a run of small blasts and
// always leaves a weapon pickup.
#pragma once

#include <SDL2/SDL_rect.h>

struct Entity;

#define CANNON_HEALTH 75
#define CANNON_SIGHT_RANGE 650
#define CANNON_FIRE_HEIGHT 64

// Its part of the picture that can be hit: a column 36 pixels wide, 36
// pixels in from the sprite's left edge.
#define CANNON_BOUNDS_OFFSET 36
#define CANNON_BOUNDS_WIDTH 36

// The health at which a burning-out cannon is gone.
#define CANNON_BURNT_OUT -50

// Registered in the entity factory as "Cannon".
Entity *initCannon(void);

// The operations; they act on self.
void cannonWalk(void);
void cannonThink(void);
void cannonAttack(void);
void cannonApplyDamage(int amount);
void cannonDie(void);
void cannonDying(void);
void cannonAnimate(void);
SDL_Rect cannonGetBounds(void);
int cannonCanFire(Entity *target);
