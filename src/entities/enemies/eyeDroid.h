// The EyeDroids: flying robots that drift about, close in on a hero they see
// in any direction, fire volleys, and when destroyed fall smoking and blow up
// where they strike the ground, a solid object or a liquid. Seven kinds share
// one AI and, stem by stem, the weapons and firing rules of the Smerps.
#pragma once

struct Entity;

// How close the hero must be for a droid to engage him, and how level for
// the kinds with a height rule to fire.
#define EYE_DROID_SIGHT_RANGE 650
#define EYE_DROID_FIRE_HEIGHT 128
#define EYE_DROID_SPREAD_FIRE_HEIGHT 320

// The blast of a crashing droid.
#define EYE_DROID_BLAST_RADIUS 80

// The family's base: a weightless, metal unit that thinks as a droid.
Entity *createEyeDroid(void);

// The kinds, registered in the entity factory under their type names.
Entity *initPistolEyeDroid(void);
Entity *initMachineGunEyeDroid(void);
Entity *initGrenadeEyeDroid(void);
Entity *initShotgunEyeDroid(void);
Entity *initLaserEyeDroid(void);
Entity *initSpreadGunEyeDroid(void);
Entity *initPlasmaEyeDroid(void);

// The operations; they act on self.
void eyeDroidThink(void);
void eyeDroidApproach(void);
void eyeDroidWander(void);
void eyeDroidTick(void);
void eyeDroidTouch(Entity *other);
void eyeDroidDie(void);
void eyeDroidDying(void);
void eyeDroidCrash(void);
void grenadeEyeDroidAttack(void);

// The firing rules: 1 when the droid may fire at target now.
int pistolEyeDroidCanFire(Entity *target);
int machineGunEyeDroidCanFire(Entity *target);
int grenadeEyeDroidCanFire(Entity *target);
int shotgunEyeDroidCanFire(Entity *target);
int laserEyeDroidCanFire(Entity *target);
int spreadGunEyeDroidCanFire(Entity *target);
int plasmaEyeDroidCanFire(Entity *target);
