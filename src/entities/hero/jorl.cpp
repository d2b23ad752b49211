/*
 * Runs the player's character. doJorl turns the controls into flying, walking or swimming, while
 * jorlTick advances power, timers, checkpoints, oxygen and dying. The two meet in the hero's flags
 * and timers: a running stunTimer, for instance, shuts off the controls until jorlTick lets it
 * end. Sprite sets, the replaced animate operation, the saved facing and the checkpoint timer are
 * file-wide, so only one hero can exist at a time, and initJorl must run before the other
 * operations.
 */
#include "common.h"

#include <cmath>

#include "entities/hero/jorl.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/input.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/effects.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

#define MAX_OXYGEN 600
// jorlTick holds reload to this range, so a longer delay set by a weapon is cut to 60 at the next
// tick.
#define MAX_RELOAD 60

// Interface strings the hero posts.
#define STR_NO_POWER_JETPACK 27
#define STR_NO_POWER_AQUALUNG 28

#define WALK_SPEED 5.0f
#define JUMP_SPEED -12.0f
#define FLY_ACCELERATION 0.1f
#define MAX_FLY_SPEED 8.0f
#define SWIM_SPEED 3.0f
#define SINK_SPEED 0.5f

#define TUTORIAL_POWER_REGAIN 0.01f
#define POWER_REGAIN 0.00065f
// Sixty ticks of use cost 1 unit of power, while POWER_REGAIN gives back only 0.039 in that time.
// Even the tutorial's faster regain does not cover the cost.
#define POWER_PER_FRAME (1.0f / 60.0f)

// A full supply of 600 lasts 600 ticks under water and refills from empty in 150 ticks of air.
#define OXYGEN_REGAIN 4
#define DROWN_INTERVAL 30

#define DYING_FRAMES 120
#define OUT_FRAMES 180
#define RETURN_FREEZE_FRAMES 30
#define IMMUNE_FRAMES 120
#define STUN_FRAMES 60
#define CHECKPOINT_INTERVAL 60

#define MIRROR_WIDTH 12800

enum
{
	SET_NORMAL,
	SET_JETPACK,
	SET_AQUALUNG,
	NUM_SPRITE_SETS
};

// The right, left and spin sprite of each set.
static Sprite *spriteSets[NUM_SPRITE_SETS][3];
// The animate operation that initJorl replaces; jorlAnimate and jorlInit still call it.
static void (*baseAnimate)(void);
// The last left or right facing before the spin sprite took over, put back when a stun ends, on
// respawn and when saving.
static int savedFacing;
// Ticks left before another checkpoint may be recorded.
static int checkpointTimer;

// Copies a whole set at once and rewinds the animation, since the frame reached in the old set may
// not exist in the new one.
static void installSpriteSet(Jorl *j, int set)
{
	for (int i = 0; i < 3; i++)
	{
		j->sprite[i] = spriteSets[set][i];
	}

	j->spriteFrame = 0;
	j->spriteTime = 0;
}

static int channelOf(Entity *e)
{
	return e->uniqueId & 63;
}

static int isTutorial(void)
{
	return world.worldType == WORLD_TYPE_TUTORIAL;
}

// The type test makes the cast valid, since world.player may be another kind of entity or NULL.
// Callers must handle a NULL result.
Jorl *getJorl(void)
{
	if (world.player == NULL || world.player->type != ET_JORL)
	{
		return NULL;
	}

	return static_cast<Jorl *>(world.player);
}

Entity *initJorl(void)
{
	Jorl *j = allocEntity<Jorl>();

	initEntity(j);

	copyText(j->name, "Jorl", sizeof(j->name));
	j->type = ET_JORL;

	// The facing constants serve as indexes here and in j->sprite, so right, left and die must
	// stay within 0 to 2.
	spriteSets[SET_NORMAL][FACING_RIGHT] = getSprite("JorlRight");
	spriteSets[SET_NORMAL][FACING_LEFT] = getSprite("JorlLeft");
	spriteSets[SET_NORMAL][FACING_DIE] = getSprite("JorlSpin");
	spriteSets[SET_JETPACK][FACING_RIGHT] = getSprite("JorlJPRight");
	spriteSets[SET_JETPACK][FACING_LEFT] = getSprite("JorlJPLeft");
	spriteSets[SET_JETPACK][FACING_DIE] = getSprite("JorlSpin");
	spriteSets[SET_AQUALUNG][FACING_RIGHT] = getSprite("JorlAquaRight");
	spriteSets[SET_AQUALUNG][FACING_LEFT] = getSprite("JorlAquaLeft");
	spriteSets[SET_AQUALUNG][FACING_DIE] = getSprite("JorlAquaSpin");

	j->flags |= EF_EXPLOSION_RESISTANT | EF_SWIMS;

	j->oxygen = MAX_OXYGEN;
	j->weaponType = WPN_PISTOL;
	j->reload = 0;

	j->health = j->healthMax = game.hearts;
	j->power = j->powerMax = (float)game.cells;

	savedFacing = j->facing;
	checkpointTimer = 0;

	// Must come before j->animate is replaced below, or jorlAnimate would call itself without end.
	baseAnimate = j->animate;

	j->init = jorlInit;
	j->tick = jorlTick;
	j->die = jorlDie;
	j->animate = jorlAnimate;
	j->activate = jorlActivate;
	j->applyDamage = jorlApplyDamage;
	j->changeEnvironment = jorlChangeEnvironment;
	j->getCurrentSprite = jorlGetCurrentSprite;
	j->load = jorlLoad;
	j->save = jorlSave;

	return j;
}

// Fires the current weapon and counts the shot; the weapon sets the reload.
// A weapon number the hero cannot carry fires nothing and counts nothing.
static void fireWeapon(Jorl *j)
{
	switch (j->weaponType)
	{
		case WPN_PISTOL:
			fireJorlPistol();
			break;

		case WPN_PLASMA:
			firePlasma(j);
			break;

		case WPN_SPREAD:
			fireSpread(j, SPREAD_SHOTS);
			break;

		case WPN_LASER:
			fireLaser(j);
			break;

		case WPN_GRENADES:
			fireGrenade(j);
			break;

		default:
			return;
	}

	incrementStat(STAT_SHOTS_FIRED);
}

// The jetpack in air, the aqualung in water, both fed by power.
static void toggleEquipment(Jorl *j)
{
	if (j->stunTimer > 0)
	{
		return;
	}

	// Switching off comes first and asks for no power, so one control serves both ways and for
	// both devices.
	if (j->flags & (EF_WEIGHTLESS | EF_AQUALUNG))
	{
		j->flags &= ~(EF_WEIGHTLESS | EF_AQUALUNG);

		installSpriteSet(j, SET_NORMAL);
	}
	else if (j->power > 0)
	{
		if (j->environment == ENV_AIR)
		{
			j->flags |= EF_WEIGHTLESS;

			installSpriteSet(j, SET_JETPACK);
		}
		else if (j->environment == ENV_WATER)
		{
			j->flags |= EF_AQUALUNG;

			installSpriteSet(j, SET_AQUALUNG);
		}

		// Cancels the fall or sinking speed, so the equipment takes over from a level start.
		j->dy = 0;
	}
	else if (j->environment == ENV_AIR)
	{
		setGameplayMessage(MSG_STANDARD, app.strings[STR_NO_POWER_JETPACK]);
	}
	else
	{
		setGameplayMessage(MSG_STANDARD, app.strings[STR_NO_POWER_AQUALUNG]);
	}
}

static void useEquipmentControl(Jorl *j)
{
	if (isControl(CONTROL_JETPACK))
	{
		toggleEquipment(j);

		// Cleared after use, or holding the control would switch the equipment on and off every
		// frame.
		clearControl(CONTROL_JETPACK);
	}
}

// Controls add to the speed instead of setting it, so he keeps gliding when they are released.
// From rest, 80 calls at 0.1 reach the limit of 8.
static void fly(Jorl *j)
{
	if (isControl(CONTROL_LEFT))
	{
		j->facing = FACING_LEFT;
		j->dx -= FLY_ACCELERATION;
	}

	if (isControl(CONTROL_RIGHT))
	{
		j->facing = FACING_RIGHT;
		j->dx += FLY_ACCELERATION;
	}

	if (isControl(CONTROL_UP))
	{
		j->dy -= FLY_ACCELERATION;
	}

	if (isControl(CONTROL_DOWN))
	{
		j->dy += FLY_ACCELERATION;
	}

	if (isControl(CONTROL_FIRE) && j->reload == 0)
	{
		fireWeapon(j);
	}

	useEquipmentControl(j);

	j->dx = limit(j->dx, -MAX_FLY_SPEED, MAX_FLY_SPEED);
	j->dy = limit(j->dy, -MAX_FLY_SPEED, MAX_FLY_SPEED);

	incrementStat(STAT_FLY_TIME);
}

// Speed is rebuilt from nothing on each call, so he stops as soon as the control is released. With
// both directions held, right wins because it is tested last.
static void walk(Jorl *j)
{
	j->dx = 0;

	if (isControl(CONTROL_LEFT))
	{
		j->facing = FACING_LEFT;
		j->dx = -WALK_SPEED;
	}

	if (isControl(CONTROL_RIGHT))
	{
		j->facing = FACING_RIGHT;
		j->dx = WALK_SPEED;
	}

	if (isControl(CONTROL_JUMP) && j->isOnGround)
	{
		j->dy = JUMP_SPEED;
	}

	if (isControl(CONTROL_FIRE) && j->reload == 0)
	{
		fireWeapon(j);
	}

	useEquipmentControl(j);
}

static void swim(Jorl *j)
{
	j->dx = 0;
	// Without a vertical control he sinks slowly; up or jump overrides this, and down overrides
	// both.
	j->dy = SINK_SPEED;

	if (isControl(CONTROL_LEFT))
	{
		j->facing = FACING_LEFT;
		j->dx = -SWIM_SPEED;
	}

	if (isControl(CONTROL_RIGHT))
	{
		j->facing = FACING_RIGHT;
		j->dx = SWIM_SPEED;
	}

	if (isControl(CONTROL_JUMP) || isControl(CONTROL_UP))
	{
		j->dy = -SWIM_SPEED;
	}

	if (isControl(CONTROL_DOWN))
	{
		j->dy = SWIM_SPEED;
	}

	// Only the pistol works under water.
	if (isControl(CONTROL_FIRE) && j->reload == 0 && j->weaponType == WPN_PISTOL)
	{
		fireWeapon(j);
	}

	useEquipmentControl(j);

	incrementStat(STAT_SWIM_TIME);
}

// Flying is tested first because a weightless hero is also in air and would otherwise walk. Slime
// and lava have no branch of their own, so without the jetpack he has no control there.
void doJorl(void)
{
	Jorl *j = getJorl();

	if (j == NULL || j->stunTimer > 0 || j->health <= 0)
	{
		return;
	}

	if (j->flags & EF_WEIGHTLESS)
	{
		fly(j);
	}
	else if (j->environment == ENV_AIR)
	{
		walk(j);
	}
	else if (j->environment == ENV_WATER)
	{
		swim(j);
	}
}

// Back at the newest checkpoint, flickering (but not immune) for a while.
static void respawn(Jorl *j)
{
	j->x = j->checkpoints[0].x;
	j->y = j->checkpoints[0].y;

	j->flags &= ~EF_WEIGHTLESS;
	j->flags |= EF_FLICKER;

	installSpriteSet(j, SET_NORMAL);

	j->facing = savedFacing;
	// Here the timer only times the flicker: tickTimers clears it when the count runs out, and
	// EF_IMMUNE is not set.
	j->immuneTimer = IMMUNE_FRAMES;
	j->outTimer = 0;
	// Set by hand because he may come from slime or lava. With outTimer back at 0, the old
	// environment would send him out again on the next tick.
	j->environment = ENV_AIR;

	addTeleportStars(j);

	if (world.state == WS_PLAYING)
	{
		playSound(SND_TELEPORT, -1);
	}
}

void respawnJorl(void)
{
	Jorl *j = getJorl();

	if (j != NULL)
	{
		respawn(j);
	}
}

void resetJorlSprites(void)
{
	Jorl *j = getJorl();

	if (j != NULL)
	{
		installSpriteSet(j, SET_NORMAL);

		j->flags &= ~EF_WEIGHTLESS;
	}
}

// Makes him spin and bounce with his equipment off. The immunity time does not run down during the
// stun, because tickTimers serves one timer at a time, so he gets all 120 frames after landing.
void stunJorl(void)
{
	Jorl *j = getJorl();

	if (j == NULL)
	{
		return;
	}

	installSpriteSet(j, SET_NORMAL);

	j->stunTimer = STUN_FRAMES;
	j->immuneTimer = IMMUNE_FRAMES;

	j->flags &= ~(EF_FLICKER | EF_WEIGHTLESS);
	j->flags |= EF_IMMUNE | EF_BOUNCES;
}

void doDevKeys(void)
{
	Jorl *j = getJorl();

	if (!dev.debug || j == NULL)
	{
		return;
	}

	// Number keys start at 1 and weapons at 0, so key 1 selects weapon 0.
	for (int i = 0; i < NUM_JORL_WEAPONS; i++)
	{
		if (app.keyboard[SDL_SCANCODE_1 + i])
		{
			j->weaponType = i;
		}
	}

	if (app.keyboard[SDL_SCANCODE_0])
	{
		if (world.state != WS_COMPLETE)
		{
			// Ends the mission as if every objective were met.
			quitMission();
			completeAllObjectives();
		}

		app.keyboard[SDL_SCANCODE_0] = 0;
	}
}

// Looks 8 pixels below his bottom edge and wants a solid tile under both his left and right sides,
// so standing half over a ledge does not qualify.
static int isOnFirmGround(Jorl *j)
{
	int row = (int)((j->y + j->h + 8) / TILE_SIZE);

	return isSolidTile((int)(j->x / TILE_SIZE), row) && isSolidTile((int)((j->x + j->w) / TILE_SIZE), row);
}

// Keeps the newest position in slot 0, at most one every 60 ticks. Riding something rules a spot
// out, as it need not be there when he returns.
static void recordCheckpoint(Jorl *j)
{
	if (checkpointTimer == 0 && j->isOnGround && j->environment == ENV_AIR && j->riding == NULL && isOnFirmGround(j))
	{
		// The ranges overlap, so this has to be memmove; the oldest entry drops off the end.
		memmove(&j->checkpoints[1], &j->checkpoints[0], sizeof(Checkpoint) * (NUM_CHECKPOINTS - 1));

		j->checkpoints[0].x = j->x;
		j->checkpoints[0].y = j->y;

		checkpointTimer = CHECKPOINT_INTERVAL;
	}
}

// Health doubles as the clock: it falls by one a tick until -120, then he bursts and the game is
// over.
static void tickDying(Jorl *j)
{
	j->health--;

	if (j->health > -DYING_FRAMES)
	{
		return;
	}

	j->flags |= EF_GONE;

	if (app.config.blood)
	{
		throwFleshChunks(j->x + j->w / 2, j->y + j->h / 2, rrnd(3, 6));

		playSound(SND_SPLAT, channelOf(j));
	}
	else
	{
		addSmokePuff(j->x + j->w / 2, j->y + j->h / 2);

		playSound(SND_POP, channelOf(j));
	}

	world.state = WS_GAME_OVER;

	addBloodDecal((int)((j->x + j->w / 2) / TILE_SIZE), (int)(j->y / TILE_SIZE) + 1);

	incrementStat(STAT_DEATHS);
}

// Only the first running timer counts down, in the order out, stun, immunity. Checkpoints are
// recorded only when all three are 0, so never while he is stunned or flickering after a hit.
static void tickTimers(Jorl *j)
{
	if (j->outTimer > 0)
	{
		if (--j->outTimer == 0)
		{
			respawn(j);

			world.freezeFrames = RETURN_FREEZE_FRAMES;
		}
	}
	else if (j->stunTimer > 0)
	{
		if (--j->stunTimer == 0)
		{
			// In water he may never touch ground, so being there ends the stun as well. EF_IMMUNE
			// stays set until immuneTimer runs out.
			if (j->isOnGround || j->environment == ENV_WATER)
			{
				j->flags &= ~EF_BOUNCES;
				j->flags |= EF_FLICKER;
				j->facing = savedFacing;
				j->dy = 0;
				j->spriteFrame = 0;
				j->spriteTime = 0;
			}
			else
			{
				// A stun lasts until he lands.
				j->stunTimer = 1;
			}
		}
	}
	else if (j->immuneTimer > 0)
	{
		if (--j->immuneTimer == 0)
		{
			j->flags &= ~(EF_FLICKER | EF_IMMUNE);
		}
	}
	else
	{
		recordCheckpoint(j);
	}
}

static void usePower(Jorl *j)
{
	if (!dev.infinitePower)
	{
		j->power = limit(j->power - POWER_PER_FRAME, 0, j->powerMax);
	}
}

static void tickEnvironment(Jorl *j)
{
	switch (j->environment)
	{
		case ENV_AIR:
			j->oxygen = (int)limit((float)(j->oxygen + OXYGEN_REGAIN), 0, MAX_OXYGEN);

			if (j->flags & EF_WEIGHTLESS)
			{
				usePower(j);

				if (--j->flameTimer <= 0)
				{
					// One exhaust flame a frame.
					addFlameParticle(j->x + 25 * j->facing + rrnd(-1, 1), j->y + 25 + rrnd(-1, 1), 0);
					j->flameTimer = 1;
				}

				// Power is clamped at 0 by usePower, so the jetpack cuts out on the very tick that
				// empties it.
				if (j->power <= 0)
				{
					j->flags &= ~EF_WEIGHTLESS;

					installSpriteSet(j, SET_NORMAL);
				}
			}
			break;

		case ENV_WATER:
			if (j->flags & EF_AQUALUNG)
			{
				usePower(j);

				if (j->power <= 0)
				{
					j->flags &= ~EF_AQUALUNG;

					installSpriteSet(j, SET_NORMAL);
				}
			}
			else
			{
				j->oxygen = (int)limit((float)(j->oxygen - 1), 0, MAX_OXYGEN);

				// Health goes only on frames divisible by 30, so the first loss can come up to 29
				// frames after the oxygen runs out.
				if (j->oxygen == 0 && world.frameCounter % DROWN_INTERVAL == 0)
				{
					j->health--;

					playSound(SND_WATER_GULP, channelOf(j));
				}
			}
			break;

		case ENV_SLIME:
		case ENV_LAVA:
			// outTimer doubles as the mark that the fall has been dealt with, so the damage is
			// taken once and not on every tick in the liquid.
			if (j->outTimer == 0)
			{
				j->outTimer = OUT_FRAMES;
				// A stun of 1 is enough to block doJorl for the whole 180 frames, since tickTimers
				// leaves stunTimer alone while outTimer runs.
				j->stunTimer = 1;

				if (!(j->flags & EF_IMMUNE))
				{
					j->health -= j->environment == ENV_SLIME ? 1 : 2;
				}
			}
			break;

		default:
			break;
	}
}

// The tutorial and the endless-health switch restore health and life before the dying tests, so
// under either he never gets as far as dying here. Power regains a little on every tick, even
// while equipment is using it.
void jorlTick(void)
{
	Jorl *j = static_cast<Jorl *>(self);

	if (isTutorial())
	{
		j->health = j->healthMax;
		j->alive = ALIVE_ALIVE;
		j->power = MIN(j->power + TUTORIAL_POWER_REGAIN, j->powerMax);
	}
	else
	{
		if (dev.infiniteHealth)
		{
			j->health = j->healthMax;
			j->alive = ALIVE_ALIVE;
		}

		j->power = MIN(j->power + POWER_REGAIN, j->powerMax);
	}

	if (dev.infinitePower)
	{
		j->power = j->powerMax;
	}

	if (j->alive == ALIVE_DEAD)
	{
		return;
	}

	if (j->alive == ALIVE_DYING)
	{
		tickDying(j);
		return;
	}

	tickTimers(j);

	// Counts down and stops at 0: 60 becomes 59, 1 becomes 0 and 0 stays 0.
	checkpointTimer = MAX(checkpointTimer, 1) - 1;
	j->reload = (int)limit((float)(j->reload - 1), 0, MAX_RELOAD);

	tickEnvironment(j);
}

void jorlApplyDamage(int amount)
{
	Jorl *j = static_cast<Jorl *>(self);

	if (isTutorial() || (j->flags & EF_IMMUNE) || dev.infiniteHealth || j->alive == ALIVE_DEAD)
	{
		return;
	}

	// Hit while dying: he is thrown again and his dying starts over.
	if (j->health < 0)
	{
		j->alive = ALIVE_ALIVE;
		// Starting again from 0 keeps the countdown long: at -50, a hit of 2 leaves -2 instead of
		// -52.
		j->health = 0;
	}

	j->health -= amount;

	// Only a hit he survives brings immunity, so a dying hero can be struck again.
	if (j->health > 0)
	{
		j->flags |= EF_IMMUNE | EF_FLICKER;
		j->immuneTimer = IMMUNE_FRAMES;
	}
}

void jorlDie(void)
{
	Jorl *j = static_cast<Jorl *>(self);

	j->flags &= ~EF_WEIGHTLESS;
	j->flags |= EF_BOUNCES;

	if (j->environment == ENV_AIR)
	{
		j->dy = -9;
	}

	j->dx = (float)((randF() - randF()) * 5);

	playSound(SND_SCREAM_1 + rand() % 3, channelOf(j));
}

// Ignores its argument and toggles, under the same stun and power rules as the player's own
// control.
void jorlActivate(int on)
{
	(void)on;

	toggleEquipment(static_cast<Jorl *>(self));
}

// Drops the device that does not belong in the new surroundings and returns to the normal sprites.
void jorlChangeEnvironment(void)
{
	Jorl *j = static_cast<Jorl *>(self);

	if (j->environment == ENV_WATER)
	{
		j->flags &= ~EF_WEIGHTLESS;
	}
	else
	{
		j->flags &= ~EF_AQUALUNG;
	}

	installSpriteSet(j, SET_NORMAL);
}

void jorlAnimate(void)
{
	Jorl *j = static_cast<Jorl *>(self);

	if (j->stunTimer > 0 || j->alive != ALIVE_ALIVE)
	{
		// Saved only on the way into the spin; on later frames facing is already FACING_DIE, and
		// saving that would leave him spinning after the stun.
		if (j->facing != FACING_DIE)
		{
			savedFacing = j->facing;
		}

		j->facing = FACING_DIE;

		baseAnimate();
	}
	else if (j->dx != 0 || (j->flags & EF_WEIGHTLESS))
	{
		baseAnimate();
	}
}

AtlasImage *jorlGetCurrentSprite(void)
{
	Jorl *j = static_cast<Jorl *>(self);
	Sprite *s;

	// A facing outside the three sprites falls back to the right one, so the array is never read
	// out of bounds.
	s = j->sprite[(j->facing >= FACING_RIGHT && j->facing <= FACING_DIE) ? j->facing : FACING_RIGHT];

	if (s == NULL)
	{
		return NULL;
	}

	// The spin sprite can take over without a frame reset (a stun from slime
	// or lava), so a frame it lacks is shown as its first.
	if (j->spriteFrame < 0 || j->spriteFrame >= s->numFrames)
	{
		j->spriteFrame = 0;
	}

	return s->frames[j->spriteFrame];
}

void jorlInit(void)
{
	Jorl *j = static_cast<Jorl *>(self);

	installSpriteSet(j, SET_NORMAL);

	// Gives respawn a place to return to before the first checkpoint is recorded, so his position
	// must be set before this runs.
	j->checkpoints[0].x = j->x;
	j->checkpoints[0].y = j->y;

	baseAnimate();
}

static float readPosition(cJSON *root, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(root, key);

	// A missing key gives NULL, which cJSON_IsNumber also rejects. The lines below read item, so
	// they rely on fatalError not returning.
	if (!cJSON_IsNumber(item))
	{
		fatalError("The hero's \"%s\" is missing or not a number", key);
	}

	// Far off the map is as wrong as no number at all, and a value beyond an
	// int cannot be converted.
	if (!std::isfinite(item->valuedouble) || item->valuedouble < -MAP_PIXEL_WIDTH || item->valuedouble > 2 * MAP_PIXEL_WIDTH)
	{
		fatalError("The hero's \"%s\" is out of range: %g", key, item->valuedouble);
	}

	// Going through int drops any fraction: 412.7 loads as 412.
	return (float)(int)item->valuedouble;
}

void jorlLoad(cJSON *root)
{
	Jorl *j = static_cast<Jorl *>(self);
	cJSON *facing;
	int value;

	j->x = readPosition(root, "x");
	j->y = readPosition(root, "y");

	facing = cJSON_GetObjectItem(root, "facing");

	if (!cJSON_IsString(facing))
	{
		fatalError("The hero's \"facing\" is missing or not a name");
	}

	// Only the two directions select a sprite of his sets.
	if (!lookupInFamily("FACING_", facing->valuestring, FACING_RIGHT, FACING_LEFT, &value))
	{
		fatalError("The hero's \"facing\" '%s' is not FACING_LEFT or FACING_RIGHT", facing->valuestring);
	}

	j->facing = value;

	if (game.plusFlags & PLUS_MIRROR_WORLD)
	{
		// Reflects the position across the map's width: x 1000 becomes 11800.
		j->x = MIRROR_WIDTH - j->x;
	}
}

// Stores the newest checkpoint, not where he is now, so a game saved in mid-air or during a fall
// resumes from firm ground.
void jorlSave(cJSON *root)
{
	Jorl *j = static_cast<Jorl *>(self);

	// The spin is not a facing that jorlLoad accepts, so the direction from before it is written.
	if (j->facing == FACING_DIE)
	{
		j->facing = savedFacing;
	}

	cJSON_AddStringToObject(root, "type", "Jorl");
	cJSON_AddNumberToObject(root, "x", j->checkpoints[0].x);
	cJSON_AddNumberToObject(root, "y", j->checkpoints[0].y);
	cJSON_AddStringToObject(root, "facing", getLookupName("FACING_", j->facing));
}
