// Projectiles: plain bullets and the lasers, grenades and missiles made from
// them. Every shot in the game is one of these.
#pragma once

#include "world/entity.h"

#define BULLET_SPEED 15
#define BULLET_LIFETIME 180

struct Bullet : Entity
{
	int damage;
	int weaponType;

	// What the rules need to know of the shooter, taken when it fired: the
	// shooter may be removed from the world (and its owner reference
	// cleared) while the shot still flies.
	int ownerType;

	// A laser's last victim (its uniqueId) and its own lifetime then: the
	// moves can report one contact twice in a frame, and a laser hurts once
	// a frame.
	int lastHitId;
	int lastHitLife;
};

// A plain bullet centred on owner (a shot width pixels wide), flying the way
// owner faces. The caller sets the sprites.
Bullet *createBullet(Entity *owner, int width);

// Turn a plain bullet into another kind of projectile.
void initLaser(Entity *b);
void initGrenade(Entity *b);
void initMissile(Entity *b);

// Whether the shot was fired by the hero.
int isHeroOwned(Bullet *b);
// Whether b's shots pass through other without touching it: its shooter, an
// entity bullets ignore, the shooter's own kind, and the hero and the ally,
// who never hurt each other.
int isBulletExempt(Bullet *b, Entity *other);
// Whether a hit on other counts toward the hero's accuracy: his shot, and
// an enemy, a boss or a destructable object.
int isCountedHit(Bullet *b, Entity *other);
// Adds the hit to the statistics when it counts.
void countHit(Bullet *b, Entity *other);
// Calls other's applyDamage with other as the current entity.
void hurtEntity(Entity *other, int amount);
// The little effects of a hit, at the shot's position.
void addHitSparks(Entity *b);
void addHitFlesh(Entity *b);
// A positional sound at the shot, on its own channel.
void playShotSound(Entity *b, int sound);
// Marks the shot dead when it leaves the world's edge; returns 1 then.
int checkWorldEdge(Entity *b);

// The operations of each kind.
void bulletTick(void);
void bulletTouch(Entity *other);
void laserTick(void);
void laserTouch(Entity *other);
void grenadeTick(void);
void grenadeTouch(Entity *other);
void grenadeDie(void);
float grenadeBounce(float v);
void missileTick(void);
void missileTouch(Entity *other);
