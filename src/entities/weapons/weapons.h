// The fire routines of every weapon, the projectile sprites and the names of
// the hero's five weapons.
#pragma once

struct Entity;

// Weapon numbers: weaponType of the hero, the units and the weapon pickups.
// The hero carries the first five; 5 is no weapon.
enum
{
	WPN_PISTOL = 0,
	WPN_PLASMA = 1,
	WPN_SPREAD = 2,
	WPN_LASER = 3,
	WPN_GRENADES = 4,
	WPN_AIMED_SHOT = 6,
	WPN_MACHINE_GUN = 7,
	WPN_SHOTGUN = 8,
	WPN_MISSILE = 9
};

#define NUM_JORL_WEAPONS 5
#define SPREAD_SHOTS 3

// Looks up the projectile sprites (a missing one is fatal) and the weapon
// names in the current language; run at the start of every mission.
void initWeapons(void);

// The translated name of hero weapon 0 to 4 ("" for any other number).
const char *getWeaponName(int weaponType);
// A random hero weapon; never grenades in a boss world.
int getRandomJorlWeapon(int bossWorld);

// One shot or volley of the shooter. The shooter's reload is set and the
// weapon's sound played; a shooter facing 2 (stunned or dying) fires nothing.
void fireJorlPistol(void);
void firePlasma(Entity *owner);
void fireSpread(Entity *owner, int count);
void fireLaser(Entity *owner);
void fireGrenade(Entity *owner);
void fireAimedShot(Entity *owner);
void fireMachineGun(Entity *owner);
void fireShotgun(Entity *owner);
void fireMissile(Entity *owner);
