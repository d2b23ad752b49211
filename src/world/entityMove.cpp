/*
 * Corrects a proposed position against other entities and the map. The caller passes the intended
 * place in p; the mover's own x and y are not written, while its speed, ground and riding fields
 * are. moveToOthers asks the quadtree for candidates and lists contacts in touched without calling
 * their touch; moveToWorld handles tiles and does call touch, with NULL. startContactFrame refills
 * a shared budget that limits the candidates looked at in one frame.
 */
#include "common.h"

#include "system/util.h"
#include "world/entity.h"
#include "world/entityMove.h"
#include "world/map.h"
#include "world/quadtree.h"
#include "world/world.h"

#define MAX_MOVE_PASSES 3
#define STUCK_CONTACTS 3
#define MAX_LANDING_SPEED 12
#define PUSH_FACTOR 0.35

Entity *touched[MAX_TOUCHED];
static int numTouched;
static int touchedWarned;

static long contactBudget = MAX_CONTACT_CANDIDATES_PER_FRAME;
static int budgetWarned;

void clearTouched(void)
{
	memset(touched, 0, sizeof(Entity *) * (size_t)numTouched);
	numTouched = 0;
}

void addTouched(Entity *e)
{
	if (numTouched < MAX_TOUCHED)
	{
		touched[numTouched++] = e;
		return;
	}

	if (!touchedWarned)
	{
		LOG_WARN("Couldn't add touched: out of array space.");
		touchedWarned = 1;
	}
}

void startContactFrame(void)
{
	contactBudget = MAX_CONTACT_CANDIDATES_PER_FRAME;
}

int hasContactBudget(void)
{
	if (contactBudget > 0)
	{
		return 1;
	}

	if (!budgetWarned)
	{
		LOG_WARN("Too many entities in one place: the rest of this frame's contacts are left out");
		budgetWarned = 1;
	}

	return 0;
}

// The budget may go below zero: a query is paid for after it ran, and the next one is refused.
void spendContactBudget(int candidates)
{
	contactBudget -= candidates;
}

void resetContactWarnings(void)
{
	touchedWarned = 0;
	budgetWarned = 0;
	contactBudget = MAX_CONTACT_CANDIDATES_PER_FRAME;
}

void forgetTouched(Entity *e)
{
	for (int i = 0; i < numTouched; i++)
	{
		if (touched[i] == e)
		{
			touched[i] = NULL;
		}
	}
}

int getTouchedEnd(void)
{
	return numTouched;
}

// The rectangle e collides with. Most kinds keep the default bounds, their
// own box, which is read here at once: a move looks at every candidate.
static SDL_Rect boundsOf(Entity *e)
{
	Entity *saved;
	SDL_Rect r;

	if (e->getBounds == entityDefaultGetBounds)
	{
		r.x = (int)e->x;
		r.y = (int)e->y;
		r.w = e->w;
		r.h = e->h;

		return r;
	}

	// A custom getBounds acts on self, so e has to be current during the call.
	saved = swapSelf(e);
	r = e->getBounds();
	restoreSelf(saved);

	return r;
}

// collision() of two rectangles (strict overlap, touching edges apart),
// written to give up at the first axis that misses.
static inline int overlaps(const SDL_Rect &a, const SDL_Rect &b)
{
	// A box at x 0 with width 32 and one at x 32 don't meet, as 32 < 32 fails; otherwise entities
	// placed flush would count as overlapping.
	return a.x < b.x + b.w && b.x < a.x + a.w && a.w > 0 && b.w > 0 && a.y < b.y + b.h && b.y < a.y + a.h && a.h > 0 && b.h > 0;
}

// Two solid entities that keep meeting: both leave the tree for the rest of
// the frame, and the move ends.
static void takeOutStuck(Entity *mover, Entity *other)
{
	removeFromQuadtree(mover, &world.quadtree);

	if (other != NULL)
	{
		removeFromQuadtree(other, &world.quadtree);
	}
}

// The hero walking into a push block moves it by a part of his speed.
static void pushBlock(Entity *hero, Entity *block, float dx, int sx, Position *p)
{
	// Worked out in double and rounded once to a float.
	float push = (float)(dx * PUSH_FACTOR);
	float target = block->x + push;
	float startY = block->y;

	// Out of the tree before its position changes, and back in at the end under the new one.
	removeFromQuadtree(block, &world.quadtree);

	if (push != 0)
	{
		Entity *saved = swapSelf(block);
		Position q;

		q.x = target;
		q.y = block->y;

		moveToOthers(push, 0, &q);
		moveToWorld(push, 0, &q);

		block->x = q.x;

		restoreSelf(saved);
	}

	// An exact comparison works because q.x is rewritten only on a hit. With a hero speed of 4, a
	// free block has moved by 1.4.
	if (block->x == target && block->y == startY)
	{
		hero->animate();
	}
	else
	{
		p->x = sx == 1 ? block->x - hero->w : block->x + block->w;
		hero->dx = hero->bounce(hero->dx);
	}

	addToQuadtree(block, &world.quadtree);
}

void moveToOthers(float dx, float dy, Position *p)
{
	Entity *mover = self;
	Entity *lastSolid = NULL;
	SDL_Rect r = mover->getBounds();
	int sx = dx > 0 ? 1 : -1;
	int sy = dy > 0 ? 1 : -1;
	int stuck = 0;

	// Size comes from the bounds, place from p: the test is made where the mover wants to be.
	r.x = (int)p->x;
	r.y = (int)p->y;

	for (int pass = 0; pass < MAX_MOVE_PASSES; pass++)
	{
		int repeat = 0;
		int overlapped = 0;

		if (!hasContactBudget())
		{
			return;
		}

		Candidates candidates = getAllEntsWithin(r.x, r.y, r.w, r.h);

		spendContactBudget(candidates.size());

		for (Entity *e : candidates)
		{
			SDL_Rect b;

			if (e == mover)
			{
				continue;
			}

			// Few candidates overlap: their rectangle is looked at first, the
			// owners only then.
			b = boundsOf(e);

			if (!overlaps(r, b) || e->owner == mover || e == mover->owner)
			{
				continue;
			}

			// The first overlap of a later pass replaces the earlier pass's contacts; a pass that
			// meets nothing leaves them.
			if (pass > 0 && !overlapped)
			{
				clearTouched();
			}

			overlapped = 1;

			if (mover->type == ET_JORL && e->type == ET_PUSHBLOCK && dx != 0)
			{
				pushBlock(mover, e, dx, sx, p);
			}

			if (e->isSolid)
			{
				if (mover->type != ET_LIFT)
				{
					if (dx != 0)
					{
						// Set flush against the side met: moving right with width 24 into e at 200
						// gives 176.
						p->x = sx == 1 ? e->x - mover->w : e->x + e->w;
						mover->dx = mover->bounce(mover->dx);
					}

					if (dy != 0)
					{
						if (e->y > mover->y)
						{
							mover->isOnGround = 1;
							mover->riding = e;
						}

						p->y = sy == 1 ? e->y - mover->h : e->y + e->h;
						mover->dy = limit(mover->bounce(mover->dy), -MAX_LANDING_SPEED, MAX_LANDING_SPEED);
					}
				}

				if (mover->isSolid)
				{
					repeat = 1;
					lastSolid = e;

					// Counted over all passes, for a mover that isn't moving: the third solid
					// contact takes both out.
					if (dx == 0 && dy == 0 && ++stuck >= STUCK_CONTACTS)
					{
						takeOutStuck(mover, e);
						return;
					}
				}
			}

			addTouched(e);
		}

		if (!repeat)
		{
			return;
		}

		// Later passes start from the mover's stored position, not p, so they find solids it is
		// already inside.
		r = mover->getBounds();
	}

	// A third pass still asked for another: two solids pushed into each other.
	takeOutStuck(mover, lastSolid);
}

void moveToOthersY(float dy, Position *p)
{
	moveToOthers(0, dy, p);
}

static int isWallAt(int col, int row)
{
	int v;

	// Outside the map counts as open, which also keeps the array index in range.
	if (col < 0 || col >= MAP_WIDTH || row < 0 || row >= MAP_HEIGHT)
	{
		return 0;
	}

	v = world.map.data[col][row];

	return v >= MAP_TILE_SOLID && v < MAP_TILE_NON_SOLID;
}

static int tileIndex(float pixel)
{
	return (int)(pixel / TILE_SIZE);
}

// Handles one axis per call: with dx non-zero, dy corrects nothing. The tile probed lies one pixel
// past the leading edge, so x 100 and width 20 going right look at pixel 121.
void moveToWorld(float dx, float dy, Position *p)
{
	int w = self->w;
	int h = self->h;
	int col, row, hit = 0;

	if (self->flags & EF_NO_CLIP)
	{
		return;
	}

	if (dx > 0)
	{
		col = tileIndex(p->x + w + 1);
	}
	else if (dx < 0)
	{
		col = tileIndex(p->x - 1);
	}
	else
	{
		col = tileIndex(p->x + w);
	}

	if (dy > 0)
	{
		row = tileIndex(p->y + h + 1);
	}
	else if (dy < 0)
	{
		row = tileIndex(p->y - 1);
	}
	else
	{
		row = tileIndex(p->y + h);
	}

	if (col < 0 || row < 0)
	{
		return;
	}

	if (dx != 0)
	{
		if (col < MAP_WIDTH)
		{
			// Samples a tile apart can't skip a tile; the last one, at h - 1, covers the far edge
			// that the steps may miss.
			for (int i = 0; i < h - 1 && !hit; i += TILE_SIZE)
			{
				hit = isWallAt(col, tileIndex(p->y + i));
			}

			if (!hit)
			{
				hit = isWallAt(col, tileIndex(p->y + h - 1));
			}
		}

		if (hit)
		{
			p->x = dx > 0 ? col * TILE_SIZE - w : col * TILE_SIZE + TILE_SIZE;
			self->dx = self->bounce(self->dx);
		}
	}
	else if (dy != 0)
	{
		if (row < MAP_HEIGHT)
		{
			for (int i = 0; i < w - 1 && !hit; i += TILE_SIZE)
			{
				hit = isWallAt(tileIndex(p->x + i), row);
			}

			if (!hit)
			{
				hit = isWallAt(tileIndex(p->x + w - 1), row);
			}
		}

		if (hit)
		{
			if (dy > 0)
			{
				self->isOnGround = 1;
			}

			p->y = dy > 0 ? row * TILE_SIZE - h : row * TILE_SIZE + TILE_SIZE;
			self->dy = limit(self->bounce(self->dy), -MAX_LANDING_SPEED, MAX_LANDING_SPEED);
		}
	}

	if (hit)
	{
		// NULL stands for the map, so touch handlers must accept it; speed and p are already
		// corrected.
		self->touch(NULL);
	}
}
