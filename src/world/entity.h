// The record shared by everything that lives in a world, its flags and its
// table of operations. Operations act on the global current entity `self`.
#pragma once

#include <cstdlib>
#include <type_traits>

#include <SDL2/SDL_rect.h>

#include "system/defs.h"
#include "system/log.h"

struct Sprite;
struct AtlasImage;
struct Quadtree;
struct cJSON;

// Kinds of entity; drawing sorts by these numbers and several rules test them.
enum
{
	ET_BULLET = 0,
	ET_TRAP = 2,
	ET_JORL,
	ET_ENEMY,
	ET_TEEKA,
	ET_BOSS,
	ET_HEART,
	ET_CELL,
	ET_KEY,
	ET_ITEM,
	ET_CONSUMABLE,
	ET_MIA,
	ET_DECORATION,
	ET_DOOR,
	ET_LIFT,
	ET_PUSHBLOCK,
	ET_DESTRUCTABLE,
	ET_POWER_POINT,
	ET_CARD_READER,
	ET_PRESSURE_PLATE,
	ET_TELEPORTER,
	ET_ITEM_PAD,
	ET_POWER_POOL,
	ET_EXIT,
	ET_INFO_POINT
};

#define EF_WEIGHTLESS 0x2u
#define EF_BOUNCES 0x4u
#define EF_TELEPORTING 0x8u
#define EF_NO_ENVIRONMENT 0x10u
#define EF_SWIMS 0x20u
#define EF_HALT_AT_EDGE 0x40u
#define EF_NO_CLIP 0x80u
#define EF_METAL 0x100u
#define EF_IGNORE_BULLETS 0x200u
#define EF_FLICKER 0x400u
#define EF_PERFECT_BOUNCE 0x800u
#define EF_AQUALUNG 0x1000u
#define EF_IMMUNE 0x2000u
#define EF_EXPLOSION_RESISTANT 0x4000u
#define EF_GONE 0x8000u
#define EF_KILL_OFFSCREEN 0x10000u
#define EF_ALWAYS_PROCESS 0x20000u
#define EF_NO_TELEPORT 0x40000u
#define EF_OBSERVED 0x80000u
#define EF_HIT_COUNTED 0x100000u
#define EF_CRUSHABLE 0x200000u
#define EF_RIGHT_ANCHORED 0x400000u

enum
{
	ALIVE_ALIVE,
	ALIVE_DYING,
	ALIVE_DEAD
};

// The values equal the liquid tile values of the map.
enum
{
	ENV_AIR,
	ENV_WATER,
	ENV_SLIME,
	ENV_LAVA
};

// facing: the first two select the right and left sprite, the third one the
// dying, spinning or stunned sprite.
enum
{
	FACING_RIGHT,
	FACING_LEFT,
	FACING_DIE
};

struct Entity
{
	int uniqueId;
	int type;
	char name[MAX_NAME_LENGTH];
	float x, y;
	int w, h;
	int tx, ty;
	float dx, dy;
	int health;
	int healthMax;
	int alive;
	int active;
	int environment;
	int thinkTime;
	int facing;
	Sprite *sprite[3];
	int spriteTime;
	int spriteFrame;
	int layer;
	int isSolid;
	int isStatic;
	int isOnGround;
	int isOnScreen;
	int isMissionTarget;
	Entity *riding;
	Entity *owner;
	unsigned int flags;

	void (*init)(void);
	void (*action)(void);
	void (*touch)(Entity *other);
	void (*tick)(void);
	void (*reset)(void);
	void (*die)(void);
	void (*animate)(void);
	void (*walk)(void);
	float (*bounce)(float v);
	void (*activate)(int on);
	void (*applyDamage)(int amount);
	void (*changeEnvironment)(void);
	AtlasImage *(*getCurrentSprite)(void);
	SDL_Rect (*getBounds)(void);
	void (*load)(cJSON *root);
	void (*save)(cJSON *root);

	Entity *next;

	// Where the quadtree keeps this entity (none while it is out of the
	// tree), so it is always removed from the place it was stored.
	Quadtree *quadtreeNode;
	// Its slot in that node, so that taking it out costs the same however
	// many entities share the node.
	int quadtreeSlot;
};

// The entity every operation acts on.
extern Entity *self;

// Makes e the current entity and returns the one it replaces; the caller
// keeps that in a local and hands it to restoreSelf when e's operation has
// returned. Brackets nest safely (damage that causes an explosion that
// damages again), since each caller restores its own.
[[nodiscard]] Entity *swapSelf(Entity *e);
void restoreSelf(Entity *saved);

// Fills the defaults of a new, zero-filled entity record and appends it to
// the world's entity list.
void initEntity(Entity *e);

// An action that does nothing.
void entityNoAction(void);

// Allocates a zero-filled entity record of a kind (Entity or a record that
// extends it). Kinds free theirs through destroyEntity.
template <typename T> T *allocEntity(void)
{
	static_assert(std::is_base_of_v<Entity, T> || std::is_same_v<Entity, T>, "entity kinds extend Entity");
	static_assert(std::is_trivially_copyable_v<T>, "entity records are plain data");

	T *e = static_cast<T *>(calloc(1, sizeof(T)));

	if (e == NULL)
	{
		fatalCritical("Failed to allocate an entity of %zu bytes", sizeof(T));
	}

	return e;
}

// Forgets every reference the world holds to e (other entities' owner and
// riding, the item a carrier holds, the camera target, the boss, the
// observation queue, the touched list, the quadtree, self), so nothing
// points at it once it is freed.
void clearEntityReferences(Entity *e);

// Clears the references to e and frees it. The caller has already taken it
// off the world's entity list.
void destroyEntity(Entity *e);

// The default operations, for kinds that keep one and call it from their own.
void entityDefaultInit(void);
void entityDefaultReset(void);
void entityDefaultDie(void);
void entityDefaultAnimate(void);
float entityDefaultBounce(float v);
AtlasImage *entityDefaultGetCurrentSprite(void);
SDL_Rect entityDefaultGetBounds(void);
void entityDefaultLoad(cJSON *root);
void entityDefaultSave(cJSON *root);
