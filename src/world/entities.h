// The per-frame update of a world's entities, their drawing, and the small
// operations other parts use to switch, teleport and release entities.
#pragma once

struct Entity;

#define MAX_RIDERS 256
#define NUM_MARKERS 3

// One frame of every entity near the view (and of those always processed or
// queued for observation): thinking, gravity, edges, moves, contacts,
// liquids and dying; then the riders of moving lifts are carried.
void doEntities(void);
// Draws the entities of one layer in the camera's view, higher types first.
void drawEntities(int layer);
// While the world is frozen: marks everything near the view as on screen.
void markVisibleEntities(void);
// At mission start: sizes, right anchors, the quadtree, the warnings for
// entities outside the map or inside walls.
void initEntities(void);
// Frees every entity of the world list and leaves it empty.
void destroyEntities(void);

// Calls activate(on) on every entity named in the "|"-separated list.
void activateEntities(const char *names, int on);
// Starts moving e to (tx, ty) in teleport steps.
void teleportEntity(Entity *e, float tx, float ty);
// Releases the item the current entity carries, if any.
void dropCarriedItem(void);
// Where e keeps the item it carries (units, destructables, and item pads for
// the item they show), or NULL for kinds that carry nothing.
Entity **getCarriedItemSlot(Entity *e);

// For an entity placed by its right edge: moves it and its start and target
// fields left by its width, now that the width is known.
void applyRightAnchor(void);
// The drawing order: higher type first.
int compareEntityType(const void *a, const void *b);

// The riders the last update collected, for tests: the rider in slot i and
// the lift it stood on (NULL for an empty slot).
Entity *getRider(int i, Entity **lift);
