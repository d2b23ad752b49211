// The EyeDroid Commander: a large flying robot that hovers after the hero,
// keeps its distance when he comes close, brakes now and then and fires
// aimed shots, plasma bolts or missiles by where he stands. Its reach is
// measured in window heights. Destroyed, it falls trailing smoke and vanishes
// once it lands.
#pragma once

struct Entity;
struct AtlasImage;

#define EYEDROID_COMMANDER_HEALTH 250

// The creator of the definition "EyeDroidCommander".
Entity *initEyeDroidCommander(void);

// Its operations; they act on self.
void eyeDroidCommanderWalk(void);
void eyeDroidCommanderThink(void);
void eyeDroidCommanderApproach(int speed);
void eyeDroidCommanderAttack(void);
void eyeDroidCommanderTick(void);
void eyeDroidCommanderApplyDamage(int amount);
void eyeDroidCommanderDie(void);
void eyeDroidCommanderDying(void);
void eyeDroidCommanderActivate(int on);
AtlasImage *eyeDroidCommanderGetCurrentSprite(void);

// Frames of braking left (one commander at a time), for the tests.
int getEyeDroidCommanderBrake(void);
void setEyeDroidCommanderBrake(int frames);
