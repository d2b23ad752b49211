// What every boss shares: its record, its creator and the rules of its
// appearance (hidden until switched on by name, arriving in teleport stars
// with the boss bar and the music) and of its end (vanishing the same way and
// counted as a defeated target).
#pragma once

#include "entities/unit.h"

struct Sprite;

// Frames a boss thinks at most between two decisions.
#define BOSS_THINK_MAX 30

// Aimed shots of the bosses: speed, lifetime, the spread around the hero's
// corner they aim at, and the frames between two.
#define BOSS_AIMED_SHOT_SPEED 12
#define BOSS_SHOT_LIFETIME 180
#define BOSS_AIMED_SHOT_RELOAD 4

// The blast of a commander hit at 0 health, and of the tank's death.
#define BOSS_BLAST_RADIUS 50

struct Boss : Unit
{
	int weakAgainst;
	int teleportTimer;
	int stunTimer;
	// Blasts owed for hits taken at 0 health; the boss fires them from its
	// own update, never from inside the hit.
	int queuedBlasts;
	// 1 once its death has been counted: it is gone for good.
	int defeated;
};

// What the fields above mean:
// weakAgainst: the ENV_* liquid that stuns and burns a Smerp boss; 0 for
//   the others.
// teleportTimer: frames before a Smerp boss may teleport away of its own
//   accord; 0 = it may.
// stunTimer: frames of stun left.

// A hidden boss (type ET_BOSS, always processed, explosion resistant, a
// mission target) with the "Boss" sprite, appended to the world and made the
// boss the HUD shows. The kinds' creators set the rest.
Entity *createBoss(void);

// The boss slots of init and load do nothing; save writes the definition
// name as "type" when the kind has one, so a live boss is created again
// (hidden) when the saved world is loaded. A boss without one (the tank's
// track) writes nothing and is left out of the saved world.
void bossInit(void);
void bossLoad(cJSON *root);
void bossSave(cJSON *root);

// The activation every boss follows on self: shown with teleport stars and
// the boss bar switched on. The kind starts the music itself. Returns 0 (and
// does nothing) for a boss already defeated, which stays gone.
int showBoss(void);

// A hit at 0 health owes a blast at the boss's centre.
void queueBossBlast(Boss *b);
// Fires the blasts self owes; called from the boss's own tick and action.
void fireQueuedBlasts(void);

// The end of a boss's death on self: teleport stars and sound, hidden for
// good, its objective counted and the statistics of a defeated target.
void countBossDefeated(void);

// One aimed shot of self at the hero (from its top-left corner toward a point
// near his), damage 1, in the sprite given; the caller sets the reload and
// plays the sound. Returns the shot, or NULL without a hero.
Entity *fireBossAimedShot(Sprite *sprite);

// Turns e toward the hero: left when he stands left of it, else right.
void bossFaceHero(Entity *e);
