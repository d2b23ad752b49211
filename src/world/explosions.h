// Blasts: a sound, a cloud of particles and damage with knock-back to the
// living things in reach, and the hero's grenade combo.
#pragma once

struct Entity;

// Milliseconds after a hero's explosion kill during which the next
// kill extends his combo.
#define COMBO_WINDOW_MS 1000
// The combo that earns its trophy.
#define COMBO_TROPHY_HITS 12

// A blast whose area is anchored at (x, y): radius is both its reach and its
// largest damage. owner (the shooter of a grenade or missile, or the thing
// that blew up) is never hurt by it and may be none.
void addExplosion(float x, float y, int radius, Entity *owner);

// The kills of the current combo (0 once it has run out), for the tests.
unsigned int getComboCount(void);
// Ends the current combo at once.
void resetCombo(void);
