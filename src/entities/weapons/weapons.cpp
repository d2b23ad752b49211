/*
 * Builds the shots that the hero and the other shooters fire. A fire routine first asks
 * cannotFire, then takes a plain bullet from createShot, may change its speed, damage or place,
 * and may pass it to initLaser, initGrenade or initMissile to become another kind. It ends by
 * setting the shooter's reload and playing the sound. The routines set reload but never test it,
 * so keeping the wait between shots is up to the caller. The sprites come from a table that
 * initWeapons fills and createShot reads.
 */
#include "common.h"

#include "entities/unit.h"
#include "entities/weapons/bullet.h"
#include "entities/weapons/weapons.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/world.h"

#define SHOTGUN_PELLETS 8
#define AIMED_SHOT_SPEED 6
#define SHOTGUN_PELLET_SPEED 12
#define LASER_SPEED 20
#define GRENADE_SPEED_X 8
#define GRENADE_SPEED_Y -6
#define MISSILE_SPEED 10
#define MISSILE_DROP 10
#define SPREAD_STEP 3

// Indexes both spriteNames and sprites, so a new entry needs its name at the same place in
// spriteNames.
enum
{
	SPR_BULLET_RIGHT,
	SPR_BULLET_LEFT,
	SPR_PLASMA_RIGHT,
	SPR_PLASMA_LEFT,
	SPR_AIMED_SHOT,
	SPR_SPREAD_SHOT,
	SPR_ALIEN_SPREAD_SHOT,
	SPR_LASER,
	SPR_ALIEN_LASER,
	SPR_GRENADE,
	SPR_ALIEN_GRENADE,
	SPR_SHOTGUN_PELLET,
	SPR_MISSILE_RIGHT,
	SPR_MISSILE_LEFT,
	NUM_PROJECTILE_SPRITES
};

static const char *const spriteNames[NUM_PROJECTILE_SPRITES] = {
	"BulletRight", "BulletLeft", "PlasmaRight", "PlasmaLeft", "AimedShot", "SpreadShot", "AlienSpreadShot",
	"Laser", "AlienLaser", "Grenade", "AlienGrenade", "ShotgunPellet", "MissileRight", "MissileLeft",
};

// Empty until initWeapons runs; createShot takes a NULL here as the sign to run it.
static Sprite *sprites[NUM_PROJECTILE_SPRITES];
#define MAX_WEAPON_NAME_LENGTH 128

// Copies, so a catalogue loaded later leaves no name pointing into the old one.
static char weaponNames[NUM_JORL_WEAPONS][MAX_WEAPON_NAME_LENGTH];

void initWeapons(void)
{
	for (int i = 0; i < NUM_PROJECTILE_SPRITES; i++)
	{
		sprites[i] = getSprite(spriteNames[i]);
	}

	copyText(weaponNames[WPN_PISTOL], getTranslatedString("Pistol"), MAX_WEAPON_NAME_LENGTH);
	copyText(weaponNames[WPN_PLASMA], getTranslatedString("Plasma Rifle"), MAX_WEAPON_NAME_LENGTH);
	copyText(weaponNames[WPN_SPREAD], getTranslatedString("Spread Gun"), MAX_WEAPON_NAME_LENGTH);
	copyText(weaponNames[WPN_LASER], getTranslatedString("Laser Cannon"), MAX_WEAPON_NAME_LENGTH);
	copyText(weaponNames[WPN_GRENADES], getTranslatedString("Grenades"), MAX_WEAPON_NAME_LENGTH);
}

const char *getWeaponName(int weaponType)
{
	// Turns away 5, which is no weapon, and the numbers 6 to 9, which have no entry among the five
	// names.
	if (weaponType < 0 || weaponType >= NUM_JORL_WEAPONS)
	{
		return "";
	}

	return weaponNames[weaponType];
}

int getRandomJorlWeapon(int bossWorld)
{
	// The remainder is the weapon number itself: 0 to 3 stops short of WPN_GRENADES, 0 to 4 takes
	// it in. Renumbering the hero's weapons would break this.
	return bossWorld ? rand() % 4 : rand() % 5;
}

static int isHero(Entity *owner)
{
	return owner->type == ET_JORL;
}

// A straight speed toward the shooter's facing.
static float ahead(Entity *owner, float speed)
{
	return owner->facing == FACING_RIGHT ? speed : -speed;
}

// The cast is unchecked, so owner has to be a Unit, the hero included.
static void setReload(Entity *owner, int frames)
{
	((Unit *)owner)->reload = frames;
}

static void playFireSound(Entity *owner, int sound)
{
	// The mask folds the id into 0 to 63: shooter 70 gives 6, the same as shooter 6.
	playBattleSound(sound, owner->uniqueId & 63, (int)owner->x, (int)owner->y);
}

// A shot of the routine's sprites: the first one's width places it.
static Bullet *createShot(Entity *owner, int right, int left)
{
	Bullet *b;

	// A shot before any mission started still gets its sprites (or the clear
	// error of a missing one).
	if (sprites[right] == NULL || sprites[left] == NULL)
	{
		initWeapons();
	}

	b = createBullet(owner, sprites[right]->w);

	b->sprite[0] = sprites[right];
	b->sprite[1] = sprites[left];

	return b;
}

static int cannotFire(Entity *owner)
{
	return owner == NULL || owner->facing == FACING_DIE;
}

// The step from the shooter toward the target point, its larger component
// scaled to speed; a shooter on the point fires a shot that stands still.
static void aim(Bullet *b, Entity *owner, int tx, int ty, float speed)
{
	float sx, sy;

	// The slope starts at the shooter, not at the shot. A target 100 to the right and 50 lower
	// gives 1 and 0.5, so at speed 6 the shot moves 6 across and 3 down.
	getSlope(tx, ty, (int)owner->x, (int)owner->y, &sx, &sy);

	b->dx = sx * speed;
	b->dy = sy * speed;
}

void fireJorlPistol(void)
{
	Entity *hero = world.player;
	Bullet *b;

	if (cannotFire(hero))
	{
		return;
	}

	b = createShot(hero, SPR_BULLET_RIGHT, SPR_BULLET_LEFT);
	b->weaponType = WPN_PISTOL;

	setReload(hero, 20);

	playSound(SND_PISTOL, hero->uniqueId & 63);
}

void firePlasma(Entity *owner)
{
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	b = createShot(owner, SPR_PLASMA_RIGHT, SPR_PLASMA_LEFT);
	b->weaponType = WPN_PLASMA;
	b->damage = 2;

	// The hero may fire plasma twice as often as the others.
	setReload(owner, isHero(owner) ? 4 : 8);

	playFireSound(owner, SND_PLASMA);
}

void fireSpread(Entity *owner, int count)
{
	int sprite;
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	sprite = isHero(owner) ? SPR_SPREAD_SHOT : SPR_ALIEN_SPREAD_SHOT;

	for (int i = 0; i < count; i++)
	{
		b = createShot(owner, sprite, sprite);
		b->weaponType = WPN_SPREAD;
		// Fans the shots out by vertical speed: a count of 3 gives -3, 0 and 3. The halving drops
		// the remainder, which puts the middle shot of an odd count on 0.
		b->dy = -(count / 2) * SPREAD_STEP + SPREAD_STEP * i;
	}

	setReload(owner, 16);

	playFireSound(owner, SND_RAY_GUN);
}

void fireLaser(Entity *owner)
{
	int sprite;
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	sprite = isHero(owner) ? SPR_LASER : SPR_ALIEN_LASER;

	b = createShot(owner, sprite, sprite);
	b->dx = ahead(owner, LASER_SPEED);
	b->facing = owner->facing;

	initLaser(b);

	setReload(owner, isHero(owner) ? 30 : 60);

	playFireSound(owner, SND_LASER_CANNON);
}

void fireGrenade(Entity *owner)
{
	int sprite;
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	sprite = isHero(owner) ? SPR_GRENADE : SPR_ALIEN_GRENADE;

	b = createShot(owner, sprite, sprite);
	b->y = owner->y;
	b->dx = ahead(owner, GRENADE_SPEED_X);
	b->dy = GRENADE_SPEED_Y;
	b->facing = owner->facing;

	initGrenade(b);

	setReload(owner, 30);

	playFireSound(owner, SND_THROW);
}

void fireAimedShot(Entity *owner)
{
	Entity *hero = world.player;
	Bullet *b;
	int tx, ty;

	if (cannotFire(owner) || hero == NULL)
	{
		return;
	}

	tx = (int)(hero->x + rrnd(-8, 24));
	ty = (int)(hero->y + rrnd(-8, 24));

	b = createShot(owner, SPR_AIMED_SHOT, SPR_AIMED_SHOT);
	b->weaponType = WPN_AIMED_SHOT;
	// health is the lifetime in frames: 360 here, enough at speed 6 for 2160 pixels along the
	// longer axis.
	b->health = BULLET_LIFETIME * 2;

	aim(b, owner, tx, ty, AIMED_SHOT_SPEED);

	setReload(owner, 15);

	playFireSound(owner, SND_PISTOL);
}

void fireMachineGun(Entity *owner)
{
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	b = createShot(owner, SPR_BULLET_RIGHT, SPR_BULLET_LEFT);
	b->weaponType = WPN_MACHINE_GUN;

	setReload(owner, 8);

	playFireSound(owner, SND_MACHINE_GUN);
}

void fireShotgun(Entity *owner)
{
	Entity *hero = world.player;
	Bullet *b;
	int tx, ty;

	if (cannotFire(owner) || hero == NULL)
	{
		return;
	}

	for (int i = 0; i < SHOTGUN_PELLETS; i++)
	{
		b = createShot(owner, SPR_SHOTGUN_PELLET, SPR_SHOTGUN_PELLET);
		b->weaponType = WPN_SHOTGUN;
		b->damage = 2;
		// Shifts the start alone: aim measures from the shooter, so the direction is not affected.
		// That varies through the target point, drawn anew for each pellet.
		b->x += rrnd(-8, 8);
		b->y += rrnd(-8, 8);

		tx = (int)(hero->x + rrnd(0, 40));
		ty = (int)(hero->y + rrnd(0, 40));

		aim(b, owner, tx, ty, SHOTGUN_PELLET_SPEED);
	}

	// Set once for the volley, whose eight pellets carry 16 damage together.
	setReload(owner, 15);

	playFireSound(owner, SND_SHOTGUN);
}

void fireMissile(Entity *owner)
{
	Bullet *b;

	if (cannotFire(owner))
	{
		return;
	}

	b = createShot(owner, SPR_MISSILE_RIGHT, SPR_MISSILE_LEFT);
	b->y = owner->y + MISSILE_DROP;
	b->dx = ahead(owner, MISSILE_SPEED);
	b->facing = owner->facing;

	initMissile(b);

	setReload(owner, 30);

	playFireSound(owner, SND_MISSILE);
}
