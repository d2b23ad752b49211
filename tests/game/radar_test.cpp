// The radar: its view around the hero, what it marks and points at, its
// drawing read back from the software renderer, and the map control that
// opens it from play and closes it again.
#include <set>
#include <string>
#include <vector>

#include "world/worldFixture.h"

#include "entities/items/item.h"
#include "entities/unit.h"
#include "game/radar.h"
#include "system/draw.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/text.h"
#include "system/textures.h"
#include "test_support.h"
#include "world/map.h"
#include "world/world.h"
#include "world/world_test_support.h"

namespace
{

#define W 1280
#define H 720

// The camera bounds of the fabricated map: the top-left corner ranges over
// (640, 320) to (10240, 8000) pixels.
#define MIN_X 640
#define MIN_Y 320
#define MAX_X 10240
#define MAX_Y 8000

// Exact match on all three channels with no tolerance, so it suits flat fills only; the legend
// text, whose edges are blended, is matched by ranges instead.
bool isColour(Pixel p, Uint8 r, Uint8 g, Uint8 b)
{
	return p.r == r && p.g == g && p.b == b;
}

class RadarTest : public WorldFixture
{
  protected:
	void SetUp() override
	{
		// The base fixture goes first. The hero is then made before any other entity, which is why
		// the tests expect it at index 0 of the radar's list.
		WorldFixture::SetUp();

		world.map.bounds = {MIN_X, MIN_Y, MAX_X, MAX_Y};

		hero = makeEntity(0, 0, 40, 56, ET_JORL);
		world.player = hero;
	}

	// Puts the hero's top-left corner on a tile.
	void placeHero(int tx, int ty)
	{
		hero->x = (float)(tx * TILE_SIZE);
		hero->y = (float)(ty * TILE_SIZE);
	}

	// An entity of the type on tile (tx, ty); items and units get their own
	// records, as the radar reads their fields.
	static Entity *at(int type, int tx, int ty)
	{
		// The 8-pixel inset keeps the largest box here, 48 pixels, inside its 64-pixel tile (8 +
		// 48 = 56), and dividing x or y by TILE_SIZE gives back tx or ty exactly.
		float x = (float)(tx * TILE_SIZE + 8), y = (float)(ty * TILE_SIZE + 8);

		switch (type)
		{
			case ET_ITEM:
				return makeEntity<Item>(x, y, 24, 24, type);

			// The tests cast these entities to Unit or Item and write to the derived fields, so a
			// type used that way needs a case here that allocates the larger record.
			case ET_ENEMY:
			case ET_TEEKA:
				return makeEntity<Unit>(x, y, 48, 48, type);

			default:
				return makeEntity(x, y, 32, 32, type);
		}
	}

	// Gathers the indices of the visible arrows. An index is edge * 3 + kind, with edges in the
	// order top, bottom, left, right and kinds in the order MIAs, items, targets: 8 is 2 * 3 + 2,
	// the left target arrow.
	static std::set<int> litArrows(void)
	{
		std::set<int> lit;

		for (int i = 0; i < NUM_RADAR_ARROWS; i++)
		{
			if (radar.arrows[i].visible)
			{
				lit.insert(i);
			}
		}

		return lit;
	}

	// Counts entries up to the first NULL. A full list has no NULL to end it, so the bound on n is
	// checked before the array is read.
	static int listed(void)
	{
		int n = 0;

		while (n < MAX_RADAR_ENTITIES && radar.radarEntities[n] != NULL)
		{
			n++;
		}

		return n;
	}

	// The middle of the grid cell of view column i, row j.
	Pixel cell(int i, int j)
	{
		// Cells repeat every 16 pixels and are a little smaller than that, so 7 pixels in lands
		// well inside the fill. Column 10 of a grid at x 240 is read at 240 + 160 + 7 = 407.
		return readPixel(radar.offsetX + 16 * i + 7, radar.offsetY + 16 * j + 7);
	}

	// Only meaningful for an entity inside the view; for one outside, the computed cell falls off
	// the grid and some other part of the screen is read. With the view at (75, 85), a hero on
	// tile (100, 100) gives cell (25, 15).
	Pixel cellOf(Entity *e)
	{
		return cell((int)(e->x / TILE_SIZE) - radar.viewX, (int)(e->y / TILE_SIZE) - radar.viewY);
	}

	void drawFrame(void)
	{
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
		prepareScene();
		drawRadar();
		// Bound again so that the pixel reads after this call take the back buffer, whatever
		// target the drawing left set.
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
	}

	Entity *hero;
};

} // namespace

TEST_F(RadarTest, TheViewCentresOnTheHeroAndStopsAtEveryMapBound)
{
	// W / 64 = 20 and H / 64 = 11 tiles: the view's left column runs over
	// 10 to 160 + 20 - 50 = 130, its top row over 5 to 125 + 11 - 29 = 107
	// (one row more than the width rule would leave).
	struct Case
	{
		const char *where;
		float x, y;
		// The expected corner is the hero's tile less half the view (25 columns, 15 rows), then
		// clamped. In the middle: 5000 / 64 = 78, less 25 is 53; 3000 / 64 = 46, less 15 is 31.
		// The last case reaches both upper limits without clamping: 155 - 25 = 130 and 122 - 15 =
		// 107.
		int viewX, viewY;
	} cases[] = {
		{"in the middle", 5000, 3000, 53, 31},
		{"at the top-left", 100, 100, 10, 5},
		{"at the bottom-right", 12700, 12700, 130, 107},
		{"at the left, low down", 200, 9000, 10, 107},
		{"at the right, high up", 12000, 200, 130, 5},
		{"just inside the bounds", 155 * 64, 122 * 64, 130, 107},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.where);

		hero->x = c.x;
		hero->y = c.y;

		initRadar();

		EXPECT_EQ(radar.viewX, c.viewX);
		EXPECT_EQ(radar.viewY, c.viewY);
		EXPECT_EQ(radar.viewWidth, 50);
		EXPECT_EQ(radar.viewHeight, 30);
		// The grid is 50 * 16 = 800 by 30 * 16 = 480 pixels and centred in the window, so its
		// corner is at (240, 120).
		EXPECT_EQ(radar.offsetX, (W - 800) / 2);
		EXPECT_EQ(radar.offsetY, (H - 480) / 2);
		EXPECT_EQ(radar.blinkTimer, 0);
		EXPECT_EQ(app.delegate.logic, doRadar);
		EXPECT_EQ(app.delegate.draw, drawRadar);
		EXPECT_EQ(listed(), 1) << "the hero";
	}

	// Near a bound the hero is off the grid's centre.
	placeHero(3, 4);
	// Tile 3 less 25 would be negative, so the view stops at column 10 and the hero falls 7
	// columns short of it.
	initRadar();
	EXPECT_EQ(3 - radar.viewX, -7) << "left of the grid's first column";
	placeHero(190, 40);
	initRadar();
	EXPECT_EQ(190 - radar.viewX, 60) << "right of its last one";
	EXPECT_EQ(40 - radar.viewY, 15) << "still centred up and down";
}

TEST_F(RadarTest, OnlyTheKindsItMarksAreListedInWorldOrder)
{
	placeHero(100, 100);

	struct Case
	{
		const char *what;
		int type;
		// Runs on the fresh entity before its kind is asked for; nullptr leaves the entity as
		// made.
		void (*setUp)(Entity *e);
		// A RADAR_ value, or -1 for an entity the radar must leave out of its list.
		int kind;
	} cases[] = {
		{"a MIA", ET_MIA, nullptr, RADAR_MIAS},
		{"Teeka", ET_TEEKA, nullptr, RADAR_MIAS},
		{"a heart", ET_HEART, nullptr, RADAR_ITEMS},
		{"a cell", ET_CELL, nullptr, RADAR_ITEMS},
		{"a key", ET_KEY, nullptr, RADAR_ITEMS},
		{"an item to carry", ET_ITEM, [](Entity *e) { ((Item *)e)->canBeCarried = 1; }, RADAR_ITEMS},
		{"an item to pick up", ET_ITEM, [](Entity *e) { ((Item *)e)->canBePickedUp = 1; }, RADAR_ITEMS},
		{"an item that is a target", ET_ITEM, [](Entity *e) { e->isMissionTarget = 1; }, RADAR_ITEMS},
		{"an item on a pad for good", ET_ITEM, nullptr, -1},
		{"a boss", ET_BOSS, nullptr, RADAR_TARGETS},
		{"a destructable", ET_DESTRUCTABLE, nullptr, RADAR_TARGETS},
		{"a plain enemy", ET_ENEMY, nullptr, -1},
		{"an enemy that is a target", ET_ENEMY, [](Entity *e) { e->isMissionTarget = 1; }, RADAR_TARGETS},
		{"an enemy carrying an item", ET_ENEMY, [](Entity *e) {
			 Item *item = makeEntity<Item>(0, 0, 8, 8, ET_ITEM);
			 // The carried item is an entity of the world too, at tile (0, 0) beyond the top and
			 // left edges. Marked gone it has no kind, so it can neither join the list nor light
			 // an arrow.
			 item->flags |= EF_GONE;
			 ((Unit *)e)->carriedItem = item;
		 }, RADAR_TARGETS},
		{"an empty item pad", ET_ITEM_PAD, nullptr, RADAR_TARGETS},
		{"an active item pad", ET_ITEM_PAD, [](Entity *e) { e->active = 1; }, -1},
		{"a gone MIA", ET_MIA, [](Entity *e) { e->flags |= EF_GONE; }, -1},
		{"a teleporting key", ET_KEY, [](Entity *e) { e->flags |= EF_TELEPORTING; }, -1},
		{"a door", ET_DOOR, nullptr, -1},
		{"a consumable", ET_CONSUMABLE, nullptr, -1},
		{"a bullet", ET_BULLET, nullptr, -1},
	};

	// Entities are appended as they are created, so this vector also records the world order that
	// the radar's list must follow.
	std::vector<Entity *> expected = {hero};
	int i = 0;

	for (const Case &c : cases)
	{
		// Twenty to a row: case 19 is on tile (109, 95) and case 20 wraps to (90, 96). That keeps
		// them all within columns 75 to 124 and rows 85 to 114, which the check for no lit arrows
		// depends on.
		Entity *e = at(c.type, 90 + i % 20, 95 + i / 20);

		i++;

		if (c.setUp != nullptr)
		{
			c.setUp(e);
		}

		EXPECT_EQ(getRadarKind(e), c.kind) << c.what;

		if (c.kind >= 0)
		{
			expected.push_back(e);
		}
	}

	EXPECT_EQ(getRadarKind(hero), RADAR_MIAS);

	initRadar();

	ASSERT_EQ(listed(), (int)expected.size());
	for (size_t n = 0; n < expected.size(); n++)
	{
		EXPECT_EQ(radar.radarEntities[n], expected[n]) << n;
	}
	EXPECT_TRUE(litArrows().empty()) << "everything lies in the view";

	// An enemy of a world whose enemies are all required is a target.
	Entity *plain = at(ET_ENEMY, 100, 101);
	EXPECT_EQ(getRadarKind(plain), -1);
	// Nothing on the enemy changes between the two calls, so the kind has to be worked out from
	// the world's flag at the time of asking.
	world.allEnemiesRequired = 1;
	EXPECT_EQ(getRadarKind(plain), RADAR_TARGETS);
	world.allEnemiesRequired = 0;
}

TEST_F(RadarTest, ArrowsPointAtWhatLiesBeyondEachEdge)
{
	placeHero(100, 100);

	// the view: columns 75 to 124, rows 85 to 114
	const int left = 75, top = 85;

	at(ET_MIA, left + 10, top - 1);			 // above: the top MIA arrow
	at(ET_KEY, left + 10, top + 30);		 // the row just below: nothing
	at(ET_DESTRUCTABLE, left + 50, top + 10); // the column just right: nothing
	// On the right and bottom edges an arrow needs a tile beyond view + size, not on it: row 85 +
	// 30 = 115 lights nothing, row 116 does. One entity past two edges lights an arrow on both.
	at(ET_BOSS, left - 1, top + 31);		 // below and left: two target arrows
	at(ET_HEART, left + 51, top + 5);		 // right: the right item arrow
	at(ET_ENEMY, left - 20, top);			 // a plain enemy: nothing

	initRadar();

	ASSERT_EQ(radar.viewX, left);
	ASSERT_EQ(radar.viewY, top);
	// 0 is the top MIA arrow; the boss gives 1 * 3 + 2 = 5 (bottom) and 2 * 3 + 2 = 8 (left); the
	// heart gives 3 * 3 + 1 = 10 (right).
	EXPECT_EQ(litArrows(), (std::set<int>{0, 5, 8, 10}));
	EXPECT_EQ(listed(), 6) << "the hero and the five, in view or not";

	// Nor are the two just past the view marked: their cells would lie
	// outside the grid, on the background.
	drawFrame();
	EXPECT_TRUE(isColour(readPixel(radar.offsetX + 16 * 10 + 7, radar.offsetY + 16 * 30 + 7), 0, 0, 255));
	EXPECT_TRUE(isColour(readPixel(radar.offsetX + 16 * 50 + 7, radar.offsetY + 16 * 10 + 7), 0, 0, 255));

	// the arrows' places, turns and kinds
	struct Arrow
	{
		// The places frame the grid, which spans 240 to 1040 by 120 to 600: 35 pixels above and
		// below it, 50 to its left and right, spread by 275 across or 200 down around the window's
		// centre.
		float x, y;
		int angle, kind;
	} arrows[NUM_RADAR_ARROWS] = {
		{365, 85, 0, 0},	{640, 85, 0, 1},	{915, 85, 0, 2},	 {365, 635, 180, 0},
		{640, 635, 180, 1}, {915, 635, 180, 2}, {190, 160, 270, 0}, {190, 360, 270, 1},
		{190, 560, 270, 2}, {1090, 160, 90, 0}, {1090, 360, 90, 1}, {1090, 560, 90, 2},
	};

	for (int i = 0; i < NUM_RADAR_ARROWS; i++)
	{
		EXPECT_EQ(radar.arrows[i].x, arrows[i].x) << i;
		EXPECT_EQ(radar.arrows[i].y, arrows[i].y) << i;
		EXPECT_EQ(radar.arrows[i].angle, arrows[i].angle) << i;
		EXPECT_EQ(radar.arrows[i].kind, arrows[i].kind) << i;
		EXPECT_EQ(radar.arrows[i].phase, 0) << i;
	}

	// Built afresh: with nothing beyond the edges no arrow is left lit.
	destroyWorld();
	clearWorldRecord();
	world.map.bounds = {MIN_X, MIN_Y, MAX_X, MAX_Y};
	// The old hero went with the destroyed world, so the member must point at the new one before
	// placeHero writes through it.
	hero = makeEntity(0, 0, 40, 56, ET_JORL);
	world.player = hero;
	placeHero(100, 100);

	// The global radar still holds the four lit arrows and six entries of the first call, so this
	// shows that initRadar clears them itself.
	initRadar();
	EXPECT_TRUE(litArrows().empty());
	EXPECT_EQ(listed(), 1);
}

TEST_F(RadarTest, PastThirtyTwoEntitiesOnlyTheArrowsCountThem)
{
	placeHero(100, 100);

	for (int i = 0; i < 31; i++)
	{
		// With the hero already listed, these 31 fill the list to its limit of 32. They stand in
		// columns 80 to 110 of row 90, all in view, so none lights an arrow.
		at(ET_MIA, 80 + i, 90);
	}

	Entity *beyond = at(ET_KEY, 100, 20);
	Entity *inView = at(ET_CELL, 101, 100);

	initRadar();

	EXPECT_EQ(listed(), MAX_RADAR_ENTITIES);
	EXPECT_EQ(radar.radarEntities[0], hero);
	EXPECT_EQ(litArrows(), (std::set<int>{1})) << "the 33rd still lights the top item arrow";

	drawFrame();
	EXPECT_TRUE(isColour(cellOf(radar.radarEntities[31]), 255, 255, 0)) << "the 32nd is marked";
	EXPECT_TRUE(isColour(cellOf(inView), 0, 0, 0)) << "the 34th lies in the view but is not marked";
	(void)beyond;
}

TEST_F(RadarTest, DrawsTilesMarkersArrowsAndTheLegend)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	// The labels are measured and read back below, so the fonts must be ready before the frame is
	// drawn; the character list goes in ahead of them.
	initFonts();

	placeHero(100, 100);

	const int left = 75, top = 85;

	fillTiles(left, top, 1, 1, 1);
	fillTiles(left + 1, top, 1, 1, 2);
	fillTiles(left + 2, top, 1, 1, 3);
	fillTiles(left + 3, top, 1, 1, 4);
	fillTiles(left + 4, top, 1, 1, 199);
	fillTiles(left + 5, top, 1, 1, 200);
	// The seven tiles cover each colour and both sides of the solid limit at 199 and 200. The
	// first, water, lies under the heart's marker, so its own colour shows only once the markers
	// blink off.
	fillTiles(left + 6, top, 1, 1, 240);

	Entity *mia = at(ET_MIA, left + 10, top + 10);
	Entity *teeka = at(ET_TEEKA, left + 11, top + 10);
	Entity *key = at(ET_KEY, left + 12, top + 10);
	Entity *enemy = at(ET_ENEMY, left + 13, top + 10);
	Entity *carrier = at(ET_ENEMY, left + 14, top + 10);
	Entity *pad = at(ET_ITEM_PAD, left + 15, top + 10);
	Entity *onWater = at(ET_HEART, left, top);

	// Set before initRadar, because an enemy with neither a target flag nor an item has no kind
	// and would not be listed.
	enemy->isMissionTarget = 1;
	((Unit *)carrier)->carriedItem = key;

	at(ET_MIA, left - 5, top + 5);			 // the left MIA arrow
	at(ET_DESTRUCTABLE, left + 60, top + 20); // the right target arrow

	initRadar();
	ASSERT_EQ(radar.viewX, left);
	ASSERT_EQ(radar.viewY, top);

	drawFrame();

	EXPECT_TRUE(isColour(readPixel(5, 5), 0, 0, 255)) << "the background, stretched over the window";
	EXPECT_TRUE(isColour(readPixel(W - 5, H - 5), 0, 0, 255));

	EXPECT_TRUE(isColour(cell(1, 0), 0, 255, 0)) << "slime";
	EXPECT_TRUE(isColour(cell(2, 0), 255, 128, 0)) << "lava";
	EXPECT_TRUE(isColour(cell(3, 0), 168, 168, 168)) << "solid";
	EXPECT_TRUE(isColour(cell(4, 0), 168, 168, 168)) << "solid up to 199";
	EXPECT_TRUE(isColour(cell(5, 0), 0, 0, 0)) << "200 and over: black";
	EXPECT_TRUE(isColour(cell(6, 0), 0, 0, 0));
	EXPECT_TRUE(isColour(cell(20, 20), 0, 0, 0)) << "empty";
	// Pixel 15 of the 16-pixel step is past the cell's fill, so the background shows through.
	EXPECT_TRUE(isColour(readPixel(radar.offsetX + 15, radar.offsetY + 20), 0, 0, 255)) << "a gap between cells";
	EXPECT_TRUE(isColour(readPixel(radar.offsetX + 400, radar.offsetY), 0, 128, 0)) << "the outline";
	// The last pixel of the 800 by 480 area: the outline is drawn inside the grid's bounds, over
	// the cells.
	EXPECT_TRUE(isColour(readPixel(radar.offsetX + 799, radar.offsetY + 479), 0, 128, 0));

	// The hero's kind is RADAR_MIAS, yet its marker is white: the marker's colour does not follow
	// from the kind alone.
	EXPECT_TRUE(isColour(cellOf(hero), 255, 255, 255)) << "the hero";
	EXPECT_TRUE(isColour(cellOf(mia), 255, 255, 0)) << "a MIA";
	EXPECT_TRUE(isColour(cellOf(teeka), 255, 255, 0)) << "Teeka";
	EXPECT_TRUE(isColour(cellOf(key), 0, 168, 255)) << "a key";
	EXPECT_TRUE(isColour(cellOf(enemy), 255, 0, 0)) << "an enemy";
	// Listed as RADAR_TARGETS, so beyond an edge it would light a target arrow, but its marker
	// takes the colour of an item.
	EXPECT_TRUE(isColour(cellOf(carrier), 0, 168, 255)) << "an enemy carrying an item";
	EXPECT_TRUE(isColour(cellOf(pad), 255, 0, 0)) << "an item pad";
	EXPECT_TRUE(isColour(cellOf(onWater), 0, 168, 255)) << "the marker over the water";

	// the arrows, tinted by kind: the left MIA one and the right target one
	EXPECT_TRUE(isColour(readPixel(190, 160), 255, 255, 0));
	// An arrow's x and y lie inside its drawn shape, so its tint can be read right there. This is
	// arrow 11, edge 3 and kind 2; the two unlit ones below must show plain background.
	EXPECT_TRUE(isColour(readPixel(1090, 560), 255, 0, 0));
	EXPECT_TRUE(isColour(readPixel(190, 360), 0, 0, 255)) << "no item arrow on the left";
	EXPECT_TRUE(isColour(readPixel(1090, 160), 0, 0, 255)) << "no MIA arrow on the right";

	// the legend: three squares and their labels
	EXPECT_TRUE(isColour(readPixel(640 - 230 + 7, H - 58 + 7), 255, 255, 0));
	EXPECT_TRUE(isColour(readPixel(640 - 30 + 7, H - 58 + 7), 0, 255, 255));
	EXPECT_TRUE(isColour(readPixel(640 + 170 + 7, H - 58 + 7), 255, 0, 0));

	// Ranges rather than exact colours, because smoothed glyph edges mix with the background.
	auto yellowish = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b < 80; };
	auto cyanish = [](Pixel p) { return p.r < 80 && p.g > 200 && p.b > 200; };
	auto reddish = [](Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; };
	// Each search box starts at its label, 30 pixels right of the matching square's left edge; a
	// square of the same colour inside the box would widen the result.
	SDL_Rect mias = findPixels({640 - 200, H - 70, 150, 40}, yellowish);
	SDL_Rect items = findPixels({640, H - 70, 150, 40}, cyanish);
	SDL_Rect targets = findPixels({640 + 200, H - 70, 150, 40}, reddish);
	int tw, th;

	calcTextDimensions("MIAs", 20, &tw, &th);
	EXPECT_NEAR(mias.w, tw, 4) << "MIAs";
	calcTextDimensions("Items", 20, &tw, &th);
	EXPECT_NEAR(items.w, tw, 4) << "Items";
	calcTextDimensions("Targets", 20, &tw, &th);
	EXPECT_NEAR(targets.w, tw, 4) << "Targets";
	EXPECT_NEAR(mias.x, 640 - 200, 3) << "left-aligned at their places";
	EXPECT_NEAR(items.x, 640, 3);
	EXPECT_NEAR(targets.x, 640 + 200, 3);

	SDL_Texture *atlas = radar.atlasTexture->texture;
	Uint8 r, g, b;
	// The colour mod is state kept on the texture, so a tint left behind would colour whatever is
	// drawn from the atlas next.
	SDL_GetTextureColorMod(atlas, &r, &g, &b);
	EXPECT_TRUE(r == 255 && g == 255 && b == 255) << "the tint is put back";

	// Markers blink: shown for 30 frames of 60.
	for (int i = 0; i < 29; i++)
	{
		// Each call moves blinkTimer on by one from the 0 set by initRadar: after 29 calls the
		// markers still show, the 30th hides them, and the 60th wraps the timer to 0 and shows
		// them again.
		doRadar();
	}
	drawFrame();
	EXPECT_TRUE(isColour(cellOf(mia), 255, 255, 0)) << "frame 29";

	doRadar();
	drawFrame();
	EXPECT_TRUE(isColour(cellOf(mia), 0, 0, 0)) << "frame 30";
	EXPECT_TRUE(isColour(cellOf(onWater), 0, 0, 255)) << "the water under the marker";
	// Read at the arrow's current place, since 30 calls have swayed it almost 20 pixels from where
	// it started.
	EXPECT_TRUE(isColour(readPixel((int)radar.arrows[6].x, (int)radar.arrows[6].y), 255, 255, 0)) << "the arrows don't blink";

	for (int i = 0; i < 30; i++)
	{
		doRadar();
	}
	EXPECT_EQ(radar.blinkTimer, 0);
	drawFrame();
	EXPECT_TRUE(isColour(cellOf(mia), 255, 255, 0)) << "back after 60";
}

TEST_F(RadarTest, ArrowsSwayAndOnlyTheMapControlLeaves)
{
	placeHero(100, 100);
	initRadar();

	RadarArrow start[NUM_RADAR_ARROWS];
	// A copy taken before the first doRadar, because the arrows are moved in place and keep no
	// record of where they began.
	memcpy(start, radar.arrows, sizeof(start));

	double sway = 0;

	for (int n = 1; n <= 31; n++)
	{
		doRadar();
		// Follows what doRadar does to an arrow: step the phase by 0.1, then add its sine to the
		// position. The 31 steps reach 3.1, just short of pi, so every term is positive and the
		// sum is near its peak of about 20.
		sway += sin(0.1 * n);
	}

	for (int i = 0; i < NUM_RADAR_ARROWS; i++)
	{
		RadarArrow *a = &radar.arrows[i];
		int edge = i / 3;
		// Top and left arrows count their phase up, bottom and right ones down. Sine is odd, so
		// the movement is mirrored as well: top arrows go down the screen while bottom ones go up.
		float way = edge == 0 || edge == 2 ? 1 : -1;

		EXPECT_NEAR(a->phase, way * 3.1f, 1e-4) << i;

		if (edge < 2)
		{
			EXPECT_NEAR(a->y - start[i].y, way * sway, 1e-3) << i;
			EXPECT_EQ(a->x, start[i].x) << i;
		}
		else
		{
			EXPECT_NEAR(a->x - start[i].x, way * sway, 1e-3) << i;
			EXPECT_EQ(a->y, start[i].y) << i;
		}
	}
	EXPECT_GT(sway, 19) << "half a sway takes them twenty pixels out";

	// Escape, fire, pause and the rest leave it standing.
	for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE})
	{
		app.keyboard[key] = 1;
	}
	for (int c : {CONTROL_FIRE, CONTROL_JUMP, CONTROL_PAUSE, CONTROL_LEFT})
	{
		holdControl(c, true);
	}

	for (int i = 0; i < 10; i++)
	{
		// Called through the delegate, not as doRadar, so that a key that did switch screens would
		// take effect.
		app.delegate.logic();
	}
	EXPECT_EQ(app.delegate.logic, doRadar);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 1) << "not even used up";
}

// The map control in a mission: the radar opens with every sound paused and
// the world stopped, and the same control brings both back.
TEST_F(RadarTest, TheMapControlOpensTheRadarFromPlayAndGoesBack)
{
	// A fatal failure in a helper only returns from that helper; this wrapper ends the test too,
	// so nothing below runs without a mixer.
	ASSERT_NO_FATAL_FAILURE(openTestMixer());
	// The files must be there before initSounds loads them.
	writeAllSounds(5.0);
	initSounds();

	compileWorld("radarWorld", worldJson("radarWorld", R"({"entities": [
		{"type": "TestTarget", "name": "near", "at": "J", "dx": 200},
		{"type": "TestTarget", "name": "far", "at": "F"}]})"), defaultGrid());
	startWorld("radarWorld");

	// The map control is obeyed only in play, so the mission has to leave its intro first.
	acceptIntro();
	ASSERT_EQ(world.state, WS_PLAYING);

	playSound(SND_MENU_SELECT, 0);
	// Shows that channel 0 is sounding and not paused beforehand; otherwise the paused check after
	// opening the radar would prove little.
	ASSERT_TRUE(Mix_Playing(0));
	ASSERT_EQ(Mix_Paused(0), 0);

	holdControl(CONTROL_MAP, true);
	app.delegate.logic();

	EXPECT_EQ(app.delegate.logic, doRadar);
	EXPECT_EQ(app.delegate.draw, drawRadar);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_TAB], 0) << "the press is used up";
	EXPECT_EQ(Mix_Paused(0), 1) << "the sound is paused";
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(radar.radarEntities[0], world.player);

	int frames = world.frameCounter;
	float heroY = world.player->y;

	// Lifts the hero off the ground so that a running world would show: he must hang at heroY -
	// 100 while the radar is up and start to fall once it closes.
	world.player->y -= 100;
	for (int i = 0; i < 20; i++)
	{
		app.delegate.logic();
	}
	EXPECT_EQ(app.delegate.logic, doRadar) << "a used-up press doesn't close it";
	EXPECT_EQ(world.frameCounter, frames) << "the world stands still";
	EXPECT_EQ(world.player->y, heroY - 100);
	EXPECT_EQ(Mix_Paused(0), 1);

	// Has to be pressed anew, as opening the radar cleared the key.
	holdControl(CONTROL_MAP, true);
	app.delegate.logic();

	EXPECT_EQ(app.delegate.logic, doWorld);
	EXPECT_EQ(app.delegate.draw, drawWorld);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_TAB], 0);
	EXPECT_EQ(Mix_Paused(-1), 0) << "the sound is resumed";
	// Mix_Playing also counts paused channels, so it is the two checks together that show the
	// sound neither stopped nor stayed paused.
	EXPECT_TRUE(Mix_Playing(0));

	app.delegate.logic();
	EXPECT_NE(world.frameCounter, frames) << "the world goes on";
	EXPECT_GT(world.player->y, heroY - 100);
	EXPECT_EQ(app.delegate.logic, doWorld) << "the map control was used up on the radar";

	// Only in play: not in the intro, paused or in the pause menu.
	world.state = WS_PAUSED;
	// Held once for both checks below and let go at the end. The state and pauseState are put back
	// as well, as they outlive this block.
	holdControl(CONTROL_MAP, true);
	app.delegate.logic();
	EXPECT_EQ(app.delegate.logic, doWorld);
	world.state = WS_PLAYING;
	pauseState = PAUSE_MENU;
	app.delegate.logic();
	EXPECT_EQ(app.delegate.logic, doWorld);
	pauseState = PAUSE_NONE;
	holdControl(CONTROL_MAP, false);

	// Taken down in reverse: channels stop before their sounds are freed, the sounds go before the
	// mixer closes, and the audio subsystem quits last.
	Mix_HaltChannel(-1);
	destroySounds();
	closeTestMixer();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
