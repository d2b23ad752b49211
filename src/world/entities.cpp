/*
 * Updates and draws the world's linked list of entities. Each frame doEntities takes every entity
 * out of the quadtree, then frees it if dead, teleports it, leaves it idle if far away, or hands
 * it to processEntity, which thinks, moves, delivers touches and puts it back. Lift riders found
 * on the way are carried only after the whole walk. Callbacks find their entity through the global
 * self, so it must be set before they are called. initEntities has to come first: it fetches the
 * atlas texture and marker sprites and fills the quadtree.
 */
#include "common.h"

#include <cmath>

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "entities/structures/structure.h"
#include "entities/unit.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/entity.h"
#include "world/entityMove.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world.h"

#define MAX_ACTIVATE_NAMES_LENGTH 512
#define FALL_LIMIT 25
#define LIQUID_LIMIT 2
#define WATER_LEAP -12
#define TELEPORT_DIVISOR 20
#define TELEPORT_MIN_STEP 3
#define TELEPORT_MAX_STEP 30
#define EDGE_PROBE_DEPTH 256
#define EDGE_PROBE_ROWS 3

struct Marker
{
	Sprite *sprite;
	float angle;
	float hover;
};

// Each rider with the lift it was found standing on: the lift is kept here,
// not read back from the rider, whose riding may change during its moves.
struct Rider
{
	Entity *entity;
	Entity *lift;
};

static Rider riders[MAX_RIDERS];
static int ridersWarned;
static Marker markers[NUM_MARKERS];
static SDL_Texture *atlasTexture;

// Set once at the start of doEntities, so every entity in one walk is measured from the same point
// even if the camera moves meanwhile.
static int viewCentreX, viewCentreY;
static int flickerPhase;

// Returns the address of the slot, so the caller can empty it as well as read it. The casts are
// unchecked: a type listed here must really be a Unit or a Structure.
Entity **getCarriedItemSlot(Entity *e)
{
	switch (e->type)
	{
		case ET_ENEMY:
		case ET_TEEKA:
			return &((Unit *)e)->carriedItem;

		case ET_DESTRUCTABLE:
		case ET_ITEM_PAD:
			return &((Structure *)e)->carriedItem;

		default:
			return NULL;
	}
}

// NULL comes back for an index out of range and for an empty slot alike. forgetRider can leave
// gaps, so a NULL does not mark the end of the riders.
Entity *getRider(int i, Entity **lift)
{
	if (i < 0 || i >= MAX_RIDERS)
	{
		return NULL;
	}

	if (lift != NULL)
	{
		*lift = riders[i].lift;
	}

	return riders[i].entity;
}

// Clears pairs in which e is either the rider or the lift. It must run before e is destroyed, or
// carryRiders would follow a dangling pointer.
static void forgetRider(Entity *e)
{
	for (int i = 0; i < MAX_RIDERS; i++)
	{
		if (riders[i].entity == e || riders[i].lift == e)
		{
			riders[i].entity = NULL;
			riders[i].lift = NULL;
		}
	}
}

static void addRider(Entity *e, Entity *lift)
{
	for (int i = 0; i < MAX_RIDERS; i++)
	{
		if (riders[i].entity == NULL)
		{
			riders[i].entity = e;
			riders[i].lift = lift;
			return;
		}
	}

	// Once a world: a crowd on one lift would write it every frame.
	if (!ridersWarned)
	{
		LOG_WARN("Couldn't add rider: out of array space.");
		ridersWarned = 1;
	}
}

static int isObserved(Entity *e)
{
	for (int i = 0; i < MAX_ENTS_TO_OBSERVE; i++)
	{
		if (world.entitiesToObserve[i] == e)
		{
			return 1;
		}
	}

	return 0;
}

// A frame out of range or without an image falls back to frame 0. With no image at all the size is
// left alone, so an entity of size 0 is tried again on the next walk.
static void takeSpriteSize(Entity *e, Sprite *s, int frame)
{
	AtlasImage *image;

	if (s == NULL || s->numFrames <= 0)
	{
		return;
	}

	if (frame < 0 || frame >= s->numFrames)
	{
		frame = 0;
	}

	image = s->frames[frame];

	if (image == NULL)
	{
		image = s->frames[0];
	}

	if (image != NULL)
	{
		e->w = image->rect.w;
		e->h = image->rect.h;
	}
}

// A door whose closed place was taken from its position keeps it with the
// position; its open place was mirrored by its loader.
static void anchorDoor(Structure *s, int w)
{
	if (s->closedX == (int)s->x)
	{
		s->closedX -= w;
		s->tx -= w;
	}
}

static void anchorLift(Structure *s, int w)
{
	if (s->startX == (int)s->x)
	{
		s->startX -= w;
		s->tx -= w;
	}
}

// A block's start is where it stands once its left edge is known, whether
// the start came from its position or from the file.
static void anchorPushBlock(Structure *s, int w)
{
	s->startX = (int)s->x - w;
}

// Turns an x given as the right edge into the left edge: x 300 with width 32 becomes 268. The
// width must be known by now, because the flag is cleared here and the shift happens once. The
// helpers compare stored places with the old x, so x itself changes last.
void applyRightAnchor(void)
{
	int w = self->w;

	if (!(self->flags & EF_RIGHT_ANCHORED))
	{
		return;
	}

	switch (self->type)
	{
		case ET_KEY:
		case ET_ITEM:
			((Item *)self)->startX -= w;
			break;

		case ET_TELEPORTER:
		case ET_MIA:
			self->tx -= w;
			break;

		case ET_DOOR:
			anchorDoor((Structure *)self, w);
			break;

		case ET_LIFT:
			anchorLift((Structure *)self, w);
			break;

		case ET_PUSHBLOCK:
			anchorPushBlock((Structure *)self, w);
			break;

		default:
			break;
	}

	self->flags &= ~EF_RIGHT_ANCHORED;

	self->x -= w;
}

void dropCarriedItem(void)
{
	Entity **slot = getCarriedItemSlot(self);
	Entity *item;

	if (slot == NULL || *slot == NULL)
	{
		return;
	}

	item = *slot;

	// Centres the item on its carrier: a carrier at 100, 40 wide, puts an item 20 wide at 110. It
	// then pops upward, and its own action waits 30 frames.
	item->x = self->x + self->w / 2 - item->w / 2;
	item->y = self->y;
	item->dx = 0;
	item->dy = -9;
	item->thinkTime = 30;
	item->flags &= ~EF_GONE;

	*slot = NULL;
}

void activateEntities(const char *names, int on)
{
	char buffer[MAX_ACTIVATE_NAMES_LENGTH];
	char *name, *rest;
	Entity *saved = self;

	// strtok_r writes into the text it splits, so it works on a copy. Names are separated by a
	// bar, and every entity bearing a name is activated, not just the first.
	copyText(buffer, names, sizeof(buffer));

	for (name = strtok_r(buffer, "|", &rest); name != NULL; name = strtok_r(NULL, "|", &rest))
	{
		LOG_DEBUG("Activate '%s'", name);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (strcmp(e->name, name) == 0)
			{
				self = e;
				e->activate(on);
			}
		}
	}

	self = saved;
}

// Only starts the journey. While the flag is set, doEntities calls doTeleport instead of
// processEntity and keeps the entity out of the quadtree, so nothing finds it there.
void teleportEntity(Entity *e, float tx, float ty)
{
	e->flags |= EF_TELEPORTING;
	e->tx = (int)tx;
	e->ty = (int)ty;

	addTeleportStars(e);
}

static void doTeleport(Entity *e)
{
	float sx, sy;
	int w, h;

	world.activityTimer = 60;

	// A trail of stars somewhere over it (a shapeless entity trails from
	// its corner).
	addTeleportStar((float)(rand() % MAX(e->w, 1) + e->x), (float)(rand() % MAX(e->h, 1) + e->y));

	sx = fabsf(e->x - e->tx) / TELEPORT_DIVISOR;
	sy = fabsf(e->y - e->ty) / TELEPORT_DIVISOR;

	// Each step is a twentieth of the distance left, held between 3 and 30: 1000 pixels away gives
	// 30, 400 gives 20 and 40 gives 3. It slows down as it arrives.
	sx = limit(sx, TELEPORT_MIN_STEP, TELEPORT_MAX_STEP);
	sy = limit(sy, TELEPORT_MIN_STEP, TELEPORT_MAX_STEP);

	if (e->x > e->tx)
	{
		e->x -= sx;
	}

	if (e->x < e->tx)
	{
		e->x += sx;
	}

	if (e->y > e->ty)
	{
		e->y -= sy;
	}

	if (e->y < e->ty)
	{
		e->y += sy;
	}

	// Near the target the steps above keep it within the smallest step of
	// it, so a shapeless entity is taken to be that big, or it would hang
	// there (and hold the activity timer) for ever.
	w = MAX(e->w, TELEPORT_MIN_STEP);
	h = MAX(e->h, TELEPORT_MIN_STEP);

	if (collision((int)e->x, (int)e->y, w, h, e->tx, e->ty, w, h))
	{
		e->flags &= ~EF_TELEPORTING;
		e->x = (float)e->tx;
		e->y = (float)e->ty;
		addTeleportStars(e);
		e->environment = ENV_AIR;
		e->dx = e->dy = 0;
		e->changeEnvironment();

		playBattleSound(SND_ITEM_RESPAWN, e->uniqueId & 63, (int)e->x, (int)e->y);

		if (e == world.player)
		{
			resetJorlSprites();
		}
	}
}

static void applyGravity(Entity *e)
{
	switch (e->environment)
	{
		case ENV_AIR:
			if (!(e->flags & EF_WEIGHTLESS))
			{
				e->dy = limit(e->dy + 0.5f, -FALL_LIMIT, FALL_LIMIT);

				// From rest, 0 becomes 0.5 and is raised to 1, so a standing entity presses down a
				// whole pixel each frame. A positive dy is also what marks a lift's rider as still
				// standing in move and carryRiders.
				if (e->dy > 0 && e->dy < 1)
				{
					e->dy = 1;
				}
			}
			break;

		case ENV_WATER:
			// Entering water ends bouncing for good, as nothing here sets the flag again.
			e->flags &= ~EF_BOUNCES;

			if (!(e->flags & EF_SWIMS))
			{
				e->dy = limit(e->dy + 0.5f, -LIQUID_LIMIT, LIQUID_LIMIT);
			}
			break;

		case ENV_SLIME:
		case ENV_LAVA:
			e->dy += 0.5f;
			e->dx = limit(e->dx, -LIQUID_LIMIT, LIQUID_LIMIT);
			e->dy = limit(e->dy, -LIQUID_LIMIT, LIQUID_LIMIT);
			break;

		default:
			break;
	}
}

// The walk that a halt runs sees the ground the entity stood on when this
// frame began (the update has cleared isOnGround for this frame's moves);
// a jump it makes there stays made.
static void halt(Entity *e, int wasOnGround)
{
	int onGround = e->isOnGround;

	if (e->walk != NULL)
	{
		e->isOnGround = onGround || wasOnGround;

		e->walk();

		if (e->isOnGround)
		{
			e->isOnGround = onGround;
		}
	}

	// The next frame runs the action at once, so the entity can choose anew. As move comes after
	// this, clearing dx also cancels the current frame's step.
	e->thinkTime = 0;
	e->dx = 0;
}

// A walker looks for ground under the front of its next position: a solid
// entity, or a blocking tile within three rows (liquid first means no).
static int hasGroundAhead(Entity *e, float nx)
{
	int px = (int)(nx + e->w / 2);
	int py = (int)(e->y + e->h + 1);
	int col, row;

	// With the contact budget spent, solid entities are not looked for and only tiles count as
	// ground.
	if (hasContactBudget())
	{
		Candidates candidates = getAllEntsWithin(px, py, e->w, EDGE_PROBE_DEPTH);

		spendContactBudget(candidates.size());

		for (Entity *o : candidates)
		{
			if (o != e && o->isSolid && collision(px, py, e->w, 8, (int)o->x, (int)o->y, o->w, o->h))
			{
				return 1;
			}
		}
	}

	col = (int)((nx + e->w / 2) / TILE_SIZE);
	row = (int)((e->y + e->h + 1) / TILE_SIZE);

	for (int i = 0; i < EDGE_PROBE_ROWS; i++)
	{
		if (isLiquidTile(col, row + i))
		{
			return 0;
		}

		if (isBlockingTile(col, row + i))
		{
			return 1;
		}
	}

	return 0;
}

// Runs between gravity and move, so a halt takes effect before the step is made. It covers three
// cases: walkers about to leave the ground, swimmers rising into open air and weightless entities
// sinking toward liquid.
static void checkEdge(Entity *e, int wasOnGround)
{
	float nx = e->x + e->dx;
	int col, row;

	if (!(e->flags & EF_HALT_AT_EDGE))
	{
		return;
	}

	if (!(e->flags & (EF_WEIGHTLESS | EF_SWIMS)))
	{
		if (e->environment != ENV_WATER && !hasGroundAhead(e, nx))
		{
			halt(e, wasOnGround);
		}
	}
	else if ((e->flags & EF_SWIMS) && e->dy < 0)
	{
		// Open air is any cell that is neither solid nor liquid: decorations,
		// back walls and the surface pictures above a liquid included, or a
		// swimmer would rise out of every pool drawn with a surface. Off the
		// map counts as solid, so the swimmer keeps going.
		col = (int)((nx + e->w / 2) / TILE_SIZE);
		row = (int)((e->y + e->dy + e->h / 2) / TILE_SIZE) - 1;

		if (!isSolidTile(col, row) && !isLiquidTile(col, row))
		{
			halt(e, wasOnGround);
			e->dy = 0;
		}
	}
	else if ((e->flags & EF_WEIGHTLESS) && e->dy > 0)
	{
		col = (int)((nx + e->w) / TILE_SIZE);
		row = (int)((e->y + e->dy + e->h) / TILE_SIZE) + 1;

		if (isLiquidTile(col, row))
		{
			halt(e, wasOnGround);
			e->dy = 0;
		}
	}
}

// Settles x completely before y is tried, so sliding along a wall does not stop a fall. The two
// helpers are not given the entity, so self must be e. They correct p, and e takes the result only
// at the end.
static void move(Entity *e)
{
	Position p;

	p.x = e->x + e->dx;
	p.y = e->y;

	moveToOthers(e->dx, 0, &p);
	moveToWorld(e->dx, 0, &p);

	p.y += e->dy;

	moveToOthers(0, e->dy, &p);
	moveToWorld(0, e->dy, &p);

	// The lift has the last word on height: with its top at 200, a rider 32 tall stands at 168. A
	// jump has a negative dy and so breaks free.
	if (e->dy > 0 && e->riding != NULL)
	{
		p.y = e->riding->y - e->h;
	}

	e->x = p.x;
	e->y = p.y;
}

static void clampToBounds(Entity *e)
{
	MapBounds *b = &world.map.bounds;

	if (e->flags & (EF_NO_CLIP | EF_KILL_OFFSCREEN))
	{
		return;
	}

	// The bounds limit the camera's corner, so the window size is added to reach the far edge:
	// maxX 1000, a window of 800 and a width of 32 allow x up to 1768. At the top, one row of
	// pixels stays inside.
	e->x = limit(e->x, (float)b->minX, (float)(b->maxX + app.config.winWidth - e->w));
	e->y = limit(e->y, (float)(b->minY - (e->h - 1)), (float)(b->maxY + app.config.winHeight - e->h));
}

static void playEntitySound(Entity *e, int sound)
{
	playBattleSound(sound, e->uniqueId & 63, (int)e->x, (int)e->y);
}

static void checkLiquids(Entity *e)
{
	int previous = e->environment;
	int swims = (e->flags & EF_SWIMS) != 0;
	int v;

	e->environment = ENV_AIR;

	// The tile under the top-left corner decides, so an entity counts as in liquid only once that
	// corner is in it.
	v = getTile((int)(e->x / TILE_SIZE), (int)(e->y / TILE_SIZE));

	if (v < 0)
	{
		return;
	}

	if (v >= MAP_TILE_WATER && v <= MAP_TILE_LAVA)
	{
		// The liquid tile numbers serve directly as environment values, so the two sets must stay
		// equal.
		e->environment = v;

		if (previous == e->environment)
		{
			if (!swims)
			{
				// Reset every frame, so that gravity's 0.5 gives a steady sinking speed of 1
				// instead of a growing one.
				e->dy = 0.5f;
			}
		}
		else if (previous == ENV_AIR)
		{
			e->dx = 0;
			e->dy = 0.25f;

			playEntitySound(e, v == MAP_TILE_WATER ? SND_WATER_SPLASH : SND_SIZZLE);

			e->changeEnvironment();

			if (!swims)
			{
				e->dy = 0.5f;
			}
		}
		else
		{
			if (previous == ENV_WATER)
			{
				playEntitySound(e, SND_MEDIUM_SPLASH);
			}

			e->changeEnvironment();

			if (!swims)
			{
				e->dy = 0.5f;
			}
		}
	}
	else
	{
		if (previous == ENV_WATER)
		{
			playEntitySound(e, SND_MEDIUM_SPLASH);

			if (e->dy < 0)
			{
				// Swimming up is slow, so the exit speed is replaced by a leap that carries the
				// entity clear of the surface.
				e->dy = WATER_LEAP;
			}
		}

		if (previous != ENV_AIR)
		{
			e->changeEnvironment();
		}
	}
}

static void findLift(Entity *e)
{
	if (!hasContactBudget())
	{
		return;
	}

	Candidates candidates = getAllEntsWithin((int)e->x, (int)e->y, e->w, e->h + 8);

	spendContactBudget(candidates.size());

	for (Entity *lift : candidates)
	{
		if (lift == e || lift->type != ET_LIFT)
		{
			continue;
		}

		// The lift's top may be less than dy + 8 pixels above the feet: with feet at 200 and dy 2,
		// it must lie below 190. The box is tested 4 pixels lower, so a lift just under the feet
		// is caught as well.
		if (lift->y > e->y + e->h - (e->dy + 8) && collision((int)e->x, (int)(e->y + 4), e->w, e->h, (int)lift->x, (int)lift->y, lift->w, lift->h))
		{
			e->riding = lift;
			e->isOnGround = 1;
			e->dy = 0;

			addRider(e, lift);

			e->touch(NULL);
		}
	}
}

static void deliverContacts(Entity *e)
{
	Entity *o, *saved;

	// A touch may add to the list (a push moves the block it pushes), so
	// its end is read again each time round.
	for (int i = 0; i < getTouchedEnd(); i++)
	{
		o = touched[i];

		if (o == NULL)
		{
			continue;
		}

		e->touch(o);

		// A static entity makes no move of its own, so the mover reports the contact to it too,
		// with self switched for the call.
		if (o->isStatic)
		{
			saved = swapSelf(o);
			o->touch(e);
			restoreSelf(saved);
		}
	}
}

// Expects self to be e and e to be out of the quadtree. The order matters: the lift is found
// before gravity, touches come after the move that gathered them, and death is checked last so
// that damage from this frame counts.
static void processEntity(Entity *e)
{
	int wasOnGround;

	e->isOnScreen = 1;
	e->riding = NULL;

	clearTouched();

	if (--e->thinkTime <= 0)
	{
		e->thinkTime = 0;
		e->action();
	}

	// The action may have taken the entity out of play; it then leaves without moving or going
	// back into the quadtree.
	if (e->flags & EF_GONE)
	{
		e->isOnScreen = 0;
		return;
	}

	e->tick();

	wasOnGround = e->isOnGround;
	e->isOnGround = 0;

	if (e->dy >= 0 && !(e->flags & EF_WEIGHTLESS))
	{
		findLift(e);
	}

	if (!e->isStatic)
	{
		applyGravity(e);

		checkEdge(e, wasOnGround);

		move(e);

		clampToBounds(e);
	}

	e->animate();

	deliverContacts(e);

	if (!(e->flags & EF_NO_ENVIRONMENT))
	{
		checkLiquids(e);
	}

	// The phase runs 0, 1, 2, so a flickering entity is shown one frame in three.
	if ((e->flags & EF_FLICKER) && flickerPhase > 0)
	{
		e->isOnScreen = 0;
	}

	if (e->alive == ALIVE_ALIVE && e->health <= 0)
	{
		e->spriteFrame = 0;
		// Set before die runs, so die is called once and may itself move the entity on to another
		// state.
		e->alive = ALIVE_DYING;
		e->die();
	}

	if (e->alive == ALIVE_DYING)
	{
		world.activityTimer = 60;
	}

	if (!(e->flags & (EF_GONE | EF_TELEPORTING)))
	{
		addToQuadtree(e, &world.quadtree);
	}
}

static int isNearView(Entity *e)
{
	// The reach is a full window width from the centre: with a window of 800, entities up to 400
	// pixels beyond the side edges still run.
	return isCloserThan(viewCentreX, viewCentreY, (int)e->x, (int)e->y, app.config.winWidth);
}

// Runs when all entities have moved, so each lift's speed for the frame is settled. A rider is
// taken out of the quadtree while its position changes.
static void carryRiders(void)
{
	Entity *saved = self;
	Entity *r, *lift;
	Position p;
	float expected;

	for (int i = 0; i < MAX_RIDERS; i++)
	{
		r = riders[i].entity;
		lift = riders[i].lift;

		if (r == NULL || lift == NULL || (r->flags & (EF_GONE | EF_TELEPORTING)))
		{
			continue;
		}

		removeFromQuadtree(r, &world.quadtree);

		if (r->dy > 0)
		{
			self = r;

			if (lift->dx != 0)
			{
				p.x = r->x + lift->dx;
				p.y = r->y;
				moveToOthers(lift->dx, 0, &p);
				moveToWorld(lift->dx, 0, &p);
				r->x = p.x;
			}

			expected = r->y + lift->dy;

			if (lift->dy != 0)
			{
				p.x = r->x;
				p.y = expected;
				moveToOthers(0, lift->dy, &p);
				moveToWorld(0, lift->dy, &p);
				r->y = p.y;
			}

			// Something stopped the rider short, so the lift takes back its vertical step, and a
			// crushable rider loses half its health (15 becomes 7). The rider is placed
			// afterwards, on the corrected lift.
			if (r->y != expected)
			{
				lift->y -= lift->dy;

				if (r->flags & EF_CRUSHABLE)
				{
					r->health = (int)(r->health * 0.5);
				}
			}

			r->y = lift->y - r->h;
		}

		addToQuadtree(r, &world.quadtree);
	}

	self = saved;
}

static void advanceMarkers(void)
{
	for (int i = 0; i < NUM_MARKERS; i++)
	{
		float step = i == 1 ? 0.05f : -0.05f;

		// Three steps of 0.05 turn the angle by 0.15 a frame, one bob in about 42 frames, with
		// hover swinging between 10 and 20. Marker 1 turns the opposite way.
		for (int j = 0; j < 3; j++)
		{
			markers[i].angle += step;
		}

		markers[i].hover = (float)(5 * sin(markers[i].angle) + 15);
	}
}

void doEntities(void)
{
	Entity *saved = self;
	Entity *prev, *e;

	memset(riders, 0, sizeof(riders));

	startContactFrame();

	advanceMarkers();

	viewCentreX = camera.x + app.config.winWidth / 2;
	viewCentreY = camera.y + app.config.winHeight / 2;
	flickerPhase = world.frameCounter % 3;

	// The list may grow during the walk; what is appended is reached too.
	prev = &world.entityHead;

	for (e = prev->next; e != NULL; e = prev->next)
	{
		self = e;

		if (e->w == 0 || e->h == 0)
		{
			takeSpriteSize(e, e->sprite[0], 0);
			applyRightAnchor();
		}

		removeFromQuadtree(e, &world.quadtree);

		if (e->alive == ALIVE_DEAD)
		{
			// prev stays where it is, so the loop goes on with the entity after the removed one.
			// The tail must step back too, or the next append would hang on a freed entity.
			prev->next = e->next;

			if (world.entityTail == e)
			{
				world.entityTail = prev;
			}

			forgetRider(e);
			destroyEntity(e);
			continue;
		}

		prev = e;

		e->isOnScreen = 0;

		if (e->flags & EF_TELEPORTING)
		{
			doTeleport(e);
			continue;
		}

		// A distant entity is not updated but goes back into the quadtree, so others can still
		// meet it. One marked to die offscreen is freed on the next walk.
		if (!(e->flags & EF_ALWAYS_PROCESS) && !isNearView(e) && !isObserved(e))
		{
			if (e->flags & EF_KILL_OFFSCREEN)
			{
				e->alive = ALIVE_DEAD;
			}

			e->riding = NULL;

			if (!(e->flags & (EF_GONE | EF_TELEPORTING)))
			{
				addToQuadtree(e, &world.quadtree);
			}

			continue;
		}

		processEntity(e);
	}

	carryRiders();

	self = saved;
}

// Marks entities without updating them, so they can be drawn when doEntities has not run. It only
// sets the mark and never clears it.
void markVisibleEntities(void)
{
	int cx = camera.x + app.config.winWidth / 2;
	int cy = camera.y + app.config.winHeight / 2;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (getDistance(cx, cy, (int)e->x, (int)e->y) < app.config.winWidth || isObserved(e))
		{
			e->isOnScreen = 1;
		}
	}
}

int compareEntityType(const void *a, const void *b)
{
	const Entity *e1 = *(const Entity *const *)a;
	const Entity *e2 = *(const Entity *const *)b;

	// Sorts higher types first; they are drawn first, so lower types end up on top.
	return e2->type - e1->type;
}

static void drawMarker(int i, int sx, int sy, Entity *e)
{
	Marker *m = &markers[i];
	AtlasImage *image;
	int frame;

	if (m->sprite == NULL || m->sprite->numFrames <= 0)
	{
		return;
	}

	// One sprite holds the pictures of all markers, one frame each; the remainder keeps the index
	// valid if it has fewer frames.
	frame = i % m->sprite->numFrames;
	image = m->sprite->frames[frame];

	blitRect(atlasTexture, sx + e->w / 2 - 9, (int)(sy - (m->hover + 5)), getAtlasRect(image), 0);
}

void drawEntities(int layer)
{
	Candidates candidates(camera.x, camera.y, app.config.winWidth, app.config.winHeight);
	Entity **slot;
	Entity *e;
	int sx, sy;

	qsort(candidates.list(), (size_t)candidates.size(), sizeof(Entity *), compareEntityType);

	for (int i = 0; i < candidates.size(); i++)
	{
		e = candidates[i];

		if (!e->isOnScreen || e->layer != layer)
		{
			continue;
		}

		self = e;

		sx = (int)(e->x - camera.x);
		sy = (int)(e->y - camera.y);

		blitRect(atlasTexture, sx, sy, getAtlasRect(e->getCurrentSprite()), 0);

		// An enemy can show two markers at once, one for a carried item and one for being a
		// target. Other entities show at most one.
		if (e->type == ET_ENEMY)
		{
			slot = getCarriedItemSlot(e);

			if (slot != NULL && *slot != NULL)
			{
				drawMarker(0, sx, sy, e);
			}

			if (e->isMissionTarget)
			{
				drawMarker(1, sx, sy, e);
			}
		}
		else if (e->isMissionTarget)
		{
			drawMarker(e->type == ET_MIA ? 2 : 0, sx, sy, e);
		}
	}

	// self is not restored here, so a caller must not rely on it after drawing.
	self = NULL;
}

void initEntities(void)
{
	Entity *saved = self;
	int mx, my;

	atlasTexture = getTexture(ATLAS_TEXTURE)->texture;

	ridersWarned = 0;
	resetContactWarnings();

	for (int i = 0; i < NUM_MARKERS; i++)
	{
		markers[i].angle = 0;
		markers[i].hover = 0;
		markers[i].sprite = getSprite("Marker");
	}

	memset(riders, 0, sizeof(riders));

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		self = e;

		if (e->w == 0 || e->h == 0)
		{
			// The facing picks the sprite, and one out of range falls back to the first.
			takeSpriteSize(e, e->sprite[e->facing >= 0 && e->facing <= FACING_DIE ? e->facing : 0], e->spriteFrame);
			applyRightAnchor();
		}

		mx = (int)(e->x / TILE_SIZE);
		my = (int)(e->y / TILE_SIZE);

		if (!isWithinMap(mx, my))
		{
			LOG_WARN("%s (%d) outside world at %d,%d", e->name, e->type, mx, my);
		}

		switch (e->type)
		{
			case ET_DOOR:
			case ET_PRESSURE_PLATE:
			case ET_TELEPORTER:
			case ET_ITEM_PAD:
				break;

			default:
				if (isWithinMap(mx, my) && isSolidTile(mx, my))
				{
					LOG_WARN("%s (%d): in wall at %d,%d", e->name, e->type, mx, my);

					// The item goes back to its start before it enters the
					// tree, so the tree holds it where it really is.
					if (e->type == ET_KEY || e->type == ET_ITEM)
					{
						LOG_WARN("Attempting to reset stuck item");
						e->reset();
					}
				}
				break;
		}

		addToQuadtree(e, &world.quadtree);
	}

	self = saved;
}

void destroyEntities(void)
{
	Entity *e, *next;

	memset(riders, 0, sizeof(riders));

	for (e = world.entityHead.next; e != NULL; e = next)
	{
		// Read before the entity is freed, since its link goes with it. The list head belongs to
		// the world and is kept, so the tail returns to it.
		next = e->next;

		removeFromQuadtree(e, &world.quadtree);

		free(e);
	}

	world.entityHead.next = NULL;
	world.entityTail = &world.entityHead;

	world.player = NULL;
	world.boss = NULL;
	world.entityToTrack = NULL;
	memset(world.entitiesToObserve, 0, sizeof(world.entitiesToObserve));

	clearTouched();

	self = NULL;
}
