// Weapon pickups: consumables that give the hero another weapon. Dropped
// ones run out after ten seconds; one placed by a world file as "provided"
// stays until it is taken.
#pragma once

struct Entity;
struct cJSON;

// The lifetime a provided pickup keeps.
#define PROVIDED_LIFETIME 9999

// Creator of the definition "WeaponPickup".
Entity *initWeaponPickup(void);

// The operations; they act on self.
void weaponPickupInit(void);
void weaponPickupTick(void);
void weaponPickupTouch(Entity *other);
void weaponPickupLoad(cJSON *root);
void weaponPickupSave(cJSON *root);
