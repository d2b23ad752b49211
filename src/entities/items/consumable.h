// Hearts and power cells, the permanent upgrades of the hero's health and
// power, and the consumables that enemies and objects drop: cherries restore
// health, batteries restore power. Consumables live ten seconds, flicker
// before they vanish and float away when taken; they are never saved.
#pragma once

struct Entity;

// A consumable's lifetime in frames (kept in health), the frames it
// flickers before it runs out, and the frames a taken one rises.
#define CONSUMABLE_LIFETIME 600
#define CONSUMABLE_FLICKER_TIME 120
#define CONSUMABLE_RISE_TIME 30

// Creators of the definitions "Heart" and "Cell".
Entity *initHeart(void);
Entity *initCell(void);

// A zero-filled consumable appended to the world with the consumable tick;
// the caller sets its sprites, name and values.
Entity *createConsumable(void);
Entity *initCherry(void);
Entity *initBattery(void);

// 1 when other is the hero and the consumable (self) is alive.
int consumableTouchedByJorl(Entity *other);
// The taken consumable rises and flickers for a moment (or vanishes at once
// in a liquid); it can't be taken again.
void consumablePickUp(void);

// The operations; they act on self.
void heartInit(void);
void heartAction(void);
void heartTouch(Entity *other);
void cellInit(void);
void cellTouch(Entity *other);
void consumableTick(void);
void consumableDie(void);
void cherryTouch(Entity *other);
void batteryTouch(Entity *other);
