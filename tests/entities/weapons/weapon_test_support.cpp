/*
 * Sets up the small world the weapon tests run in. SetUp writes the sprite and atlas files, starts
 * the systems that load them, and places a hero on a floor. Tests then press controls, add targets
 * and advance time with step(), and find the shots by walking the world's entity list. Targets
 * take part as ordinary entities but record damage instead of dying.
 */
#include "entities/weapons/weapon_test_support.h"

#include <string>
#include <vector>

#include "entities/hero/hero_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/atlas.h"
#include "system/graphics_support.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/entities.h"
#include "world/entityFactory.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

// The left and right versions of a shot differ in width, so a mix-up between them shows in where
// the shot is placed.
const ShotSprite shotSprites[14] = {
	{"BulletRight", 16, 6}, {"BulletLeft", 14, 6}, {"PlasmaRight", 20, 8}, {"PlasmaLeft", 18, 8},
	{"AimedShot", 8, 8}, {"SpreadShot", 10, 10}, {"AlienSpreadShot", 12, 12}, {"Laser", 32, 4},
	{"AlienLaser", 36, 4}, {"Grenade", 10, 10}, {"AlienGrenade", 12, 12}, {"ShotgunPellet", 4, 4},
	{"MissileRight", 24, 8}, {"MissileLeft", 22, 8},
};

namespace
{

const int fireKey = SDL_SCANCODE_J;

void writeSprites(void)
{
	std::vector<std::string> atlas, sprites;

	// Each sprite needs two matching entries: the atlas gives the size of the image file, and the
	// sprite list ties the name to that file.
	auto add = [&](const std::string &name, int w, int h) {
		std::string file = "gfx/sprites/" + name + ".png";

		atlas.push_back(atlasEntry(file, 0, 0, w, h));
		sprites.push_back(spriteEntry(name, file));
	};

	for (const char *name : heroSpriteNames)
	{
		add(name, SHOT_HERO_W, SHOT_HERO_H);
	}

	for (const ShotSprite &s : shotSprites)
	{
		add(s.name, s.w, s.h);
	}

	add("TestTarget", 48, 48);

	for (const char *bit : effectBitSprites)
	{
		add(bit, 8, 8);
	}

	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", jsonList(atlas)));
	ASSERT_TRUE(writeTestFile("data/sprites/shots.json", jsonList(sprites)));
}

// Reads its target from self, so the caller must have set that. Health may drop below 0 and alive
// is never changed, so a target goes on counting hits.
void targetDamage(int amount)
{
	Target *t = (Target *)self;

	// Checked before the counter goes up, so only the first call is kept; this separates a direct
	// hit from the blast after it.
	if (t->damageCalls == 0)
	{
		t->firstDamage = amount;
	}

	t->damageTaken += amount;
	t->damageCalls++;
	t->health -= amount;
}

void targetNoInit(void)
{
}

} // namespace

// Gives -1 for a name that is not in the table.
int shotSpriteWidth(const char *name)
{
	for (const ShotSprite &s : shotSprites)
	{
		if (strcmp(s.name, name) == 0)
		{
			return s.w;
		}
	}

	return -1;
}

void WeaponTest::SetUp(void)
{
	WorldTest::SetUp();

	int keys[CONTROL_MAX];

	for (int c = 0; c < CONTROL_MAX; c++)
	{
		// Every control gets a key of its own, so holding one never presses another. Fire is moved
		// to its own key afterwards.
		keys[c] = SDL_SCANCODE_F1 + c;
	}

	keys[CONTROL_FIRE] = fireKey;

	memset(&dev, 0, sizeof(Dev));
	resetControls(keys);

	initLookups();
	initStrings();

	// The files have to exist before initAtlas and initSprites read them.
	writeSprites();
	ASSERT_TRUE(writeParticleSprites("gfx/sprites/TestTarget.png"));
	initAtlas();
	initSprites();
	initParticles();
	initEffects();
	resetCombo();
	initEntityFactory();
	initWeapons();

	playNormalWorld();
	game.hearts = 10;
	game.cells = 5;

	layFloor(SHOT_FLOOR_ROW);

	hero = static_cast<Jorl *>(createEntity("Jorl"));
	world.player = hero;

	// init runs with the hero as self, after his position and size are set.
	runAs(hero, [this] {
		hero->x = SHOT_HERO_X;
		hero->y = SHOT_HERO_Y;
		hero->w = SHOT_HERO_W;
		hero->h = SHOT_HERO_H;
		hero->facing = FACING_RIGHT;
		hero->init();
	});

	addToQuadtree(hero, &world.quadtree);

	cameraTrack(hero);
}

void WeaponTest::TearDown(void)
{
	memset(app.keyboard, 0, sizeof(app.keyboard));
	world.player = NULL;

	destroyParticles();

	WorldTest::TearDown();
}

// The hero acts before the entities, so a shot he fires has its first tick in the same frame.
void WeaponTest::step(void)
{
	cameraTrack(hero);
	doJorl();
	doEntities();
}

void WeaponTest::steps(int n)
{
	for (int i = 0; i < n; i++)
	{
		step();
	}
}

// The key stays down over later steps until it is released with held false.
void WeaponTest::hold(int control, bool held)
{
	app.keyboard[app.config.keyControls[control]] = held ? 1 : 0;
}

Target *WeaponTest::addTarget(int type, float x, float y, int w, int h)
{
	Target *t = makeEntity<Target>(x, y, w, h, type);
	Sprite *s = getSprite("TestTarget");

	t->health = t->healthMax = 100;
	// Without weight the target stays at the height it was given, even in mid-air.
	t->flags |= EF_WEIGHTLESS;
	t->sprite[0] = t->sprite[1] = t->sprite[2] = s;
	t->spriteFrame = 0;
	t->init = targetNoInit;
	t->applyDamage = targetDamage;

	addToQuadtree(t, &world.quadtree);

	return t;
}

// The list is in creation order as long as entities join at the end. The pointers are borrowed: a
// step may free a dead shot.
std::vector<Bullet *> WeaponTest::shots(void)
{
	std::vector<Bullet *> list;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_BULLET)
		{
			list.push_back((Bullet *)e);
		}
	}

	return list;
}

void WeaponTest::asSelf(Entity *e, void (*f)(void))
{
	runAs(e, f);
}
