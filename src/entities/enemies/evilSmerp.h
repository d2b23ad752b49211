// The evil Smerps: armed walkers that patrol near home, engage the hero they
// see in front of them, fire volleys and die in a spray of flesh. Eight kinds
// share one AI and differ in sprites, weapon, volley size and firing rule.
#pragma once

struct Entity;

// How close and how level the hero must be for a Smerp to engage or fire.
#define SMERP_SIGHT_RANGE 650
#define SMERP_FIRE_HEIGHT 128
#define SMERP_SPREAD_FIRE_HEIGHT 320

// The family's base: a unit that halts at edges and thinks as a Smerp.
Entity *createEvilSmerp(void);

// The kinds, registered in the entity factory under their type names.
Entity *initPistolSmerp(void);
Entity *initMachineGunSmerp(void);
Entity *initGrenadeSmerp(void);
Entity *initShotgunSmerp(void);
Entity *initLaserSmerp(void);
Entity *initSpreadGunSmerp(void);
Entity *initPlasmaSmerp(void);
Entity *initAquaSmerp(void);

// The operations; they act on self.
void evilSmerpThink(void);
void evilSmerpReturnHome(void);
void evilSmerpDie(void);
void evilSmerpDying(void);
void evilSmerpAnimate(void);
void grenadeSmerpAttack(void);

// The firing rules: 1 when the Smerp may fire at target now.
int pistolSmerpCanFire(Entity *target);
int machineGunSmerpCanFire(Entity *target);
int grenadeSmerpCanFire(Entity *target);
int shotgunSmerpCanFire(Entity *target);
int laserSmerpCanFire(Entity *target);
int spreadGunSmerpCanFire(Entity *target);
int plasmaSmerpCanFire(Entity *target);
int aquaSmerpCanFire(Entity *target);
