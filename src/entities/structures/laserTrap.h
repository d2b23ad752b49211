// Laser traps: vertical and horizontal beams that burn the hero and enemies
// crossing them. A permanent beam (offTime 0) kills outright; a cycling one
// is on for onTime frames and off for offTime frames and takes a quarter of
// the victim's health. Switches disable and re-enable them.
#pragma once

#include "world/entity.h"

struct Trap : Entity
{
	int onTime;
	int offTime;
};

Entity *initLaserTrap(void);
Entity *initHorizontalLaserTrap(void);

void laserTrapInit(void);
void laserTrapAction(void);
void laserTrapTouch(Entity *other);
void laserTrapTick(void);
void laserTrapActivate(int on);
void laserTrapLoad(cJSON *root);
void laserTrapSave(cJSON *root);
