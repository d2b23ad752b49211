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
// Puts e in the next slot; a full list drops it (with one warning a world:
// a crowd stacked in one place would otherwise write it every frame).
void addTouched(Entity *e);
// Clears every slot that holds e.
void forgetTouched(Entity *e);
// One past the last slot in use: the slots from there on are empty.
int getTouchedEnd(void);

// The work of one frame's entity contacts is bounded, however many entities
// are stacked in one place: every query for the entities near a mover (its
// moves, the lift below it, the ground ahead of a walker) spends the
// candidates it returns from a budget far beyond what a real fight asks; once
// it is spent, the frame's remaining movers meet only the map. Running out is
// logged once a world.
#define MAX_CONTACT_CANDIDATES_PER_FRAME 500000

// The entity update starts each frame's budget.
void startContactFrame(void);
// Whether the frame may still look for contacts; spend what the query found.
int hasContactBudget(void);
void spendContactBudget(int candidates);
// A new world warns again of the limits it meets.
void resetContactWarnings(void);

// The caller gives the movement on one axis and 0 on the other.
void moveToOthers(float dx, float dy, Position *p);
void moveToOthersY(float dy, Position *p);
void moveToWorld(float dx, float dy, Position *p);
