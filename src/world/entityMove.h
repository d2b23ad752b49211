// Moving the current entity one axis at a time against other entities and
// against the map, collecting what it touches.
#pragma once

struct Entity;

#define MAX_TOUCHED 256

// A candidate position the moves correct; the caller stores it back.
struct Position
{
	float x;
	float y;
};

// The entities the current entity met during its moves this frame, in the
// order they were met; empty slots are null.
extern Entity *touched[MAX_TOUCHED];

void clearTouched(void);
// Puts e in the first free slot; a full list drops it with a warning.
void addTouched(Entity *e);
// Clears every slot that holds e.
void forgetTouched(Entity *e);
// One past the last slot in use: the slots from there on are empty.
int getTouchedEnd(void);

// The caller gives the movement on one axis and 0 on the other.
void moveToOthers(float dx, float dy, Position *p);
void moveToOthersY(float dy, Position *p);
void moveToWorld(float dx, float dy, Position *p);
