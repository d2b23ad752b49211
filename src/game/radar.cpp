/*
 * Shows the mission's map as a grid of coloured cells around the player, with blinking markers and
 * arrows for what lies outside the view. initRadar does the real work once: it places the view,
 * collects the entities worth showing and lights the arrows. doRadar then only advances the
 * blinking and swaying and waits for the map control, while drawRadar paints the result. The
 * collected entities are pointers into the world's list, so none of them may be freed while the
 * radar is open.
 */
#include "common.h"

#include "entities/items/item.h"
#include "game/radar.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/input.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/world.h"

// Interface strings of the legend (indices into app.strings).
#define STR_MIAS 34
#define STR_ITEMS 35
#define STR_TARGETS 36

// Each tile is a cell of 15 pixels with a gap of 1.
#define CELL_SIZE 15
#define CELL_STEP 16

// Markers show while the timer is 0 to 29 and are hidden from 30 to 59.
#define BLINK_FRAMES 60
#define BLINK_SHOWN 30
// In radians per frame, so one sway lasts about 63 frames. The sines add up to roughly 20 pixels
// before they turn back, and the signs chosen in doRadar make each arrow swing inwards from its
// starting place.
#define ARROW_SWAY_STEP 0.1f

// The arrows' edges, three arrows (one per kind) to each, in this order.
enum
{
	EDGE_TOP,
	EDGE_BOTTOM,
	EDGE_LEFT,
	EDGE_RIGHT
};

Radar radar;

// Returns the kind that selects an arrow and its tint, or -1 for an entity the radar leaves out.
int getRadarKind(Entity *e)
{
	Entity **carried;

	if (e->flags & (EF_GONE | EF_TELEPORTING))
	{
		return -1;
	}

	switch (e->type)
	{
		case ET_JORL:
		case ET_TEEKA:
		case ET_MIA:
			return RADAR_MIAS;

		case ET_HEART:
		case ET_CELL:
		case ET_KEY:
			return RADAR_ITEMS;

		case ET_ITEM:
		{
			Item *item = (Item *)e;

			return item->canBeCarried || item->canBePickedUp || e->isMissionTarget ? RADAR_ITEMS : -1;
		}

		case ET_BOSS:
		case ET_DESTRUCTABLE:
			return RADAR_TARGETS;

		case ET_ENEMY:
			// The slot pointer can be NULL, and so can the item inside it; the enemy counts as a
			// carrier only when neither is.
			carried = getCarriedItemSlot(e);

			if (e->isMissionTarget || (carried != NULL && *carried != NULL) || world.allEnemiesRequired)
			{
				return RADAR_TARGETS;
			}
			return -1;

		case ET_ITEM_PAD:
			return e->active ? -1 : RADAR_TARGETS;

		default:
			return -1;
	}
}

static void placeArrows(void)
{
	int cx = app.config.winWidth / 2;
	int cy = app.config.winHeight / 2;

	// Centre of each edge's first arrow and the step to the next one.
	static const struct
	{
		int x, y, stepX, stepY, angle;
	} edges[] = {
		{-275, -275, 275, 0, 0},
		{-275, 275, 275, 0, 180},
		{-450, -200, 0, 200, 270},
		{450, -200, 0, 200, 90},
	};

	for (int edge = 0; edge < 4; edge++)
	{
		// In a 1280 by 720 window the top arrows stand at x 365, 640 and 915 with y 85, and the
		// left ones at y 160, 360 and 560 with x 190.
		for (int kind = 0; kind < 3; kind++)
		{
			RadarArrow *a = &radar.arrows[edge * 3 + kind];

			a->x = (float)(cx + edges[edge].x + edges[edge].stepX * kind);
			a->y = (float)(cy + edges[edge].y + edges[edge].stepY * kind);
			a->angle = edges[edge].angle;
			a->kind = kind;
		}
	}
}

static void lightArrow(int edge, int kind)
{
	// With three arrows to an edge, the left edge (2) and kind 1 give arrow 7.
	radar.arrows[edge * 3 + kind].visible = 1;
}

// Depends on the view position and on cleared arrows, so initRadar calls it after both are set. An
// entity beyond a corner lights two arrows.
static void findRadarEntities(void)
{
	int n = 0, kind, tx, ty;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		kind = getRadarKind(e);

		if (kind < 0)
		{
			continue;
		}

		tx = (int)(e->x / TILE_SIZE);
		ty = (int)(e->y / TILE_SIZE);

		if (ty < radar.viewY)
		{
			lightArrow(EDGE_TOP, kind);
		}

		if (ty > radar.viewY + RADAR_VIEW_HEIGHT)
		{
			lightArrow(EDGE_BOTTOM, kind);
		}

		if (tx < radar.viewX)
		{
			lightArrow(EDGE_LEFT, kind);
		}

		if (tx > radar.viewX + RADAR_VIEW_WIDTH)
		{
			lightArrow(EDGE_RIGHT, kind);
		}

		// Only the markers are capped: an entity past the limit has still lit its arrows above.
		if (n < MAX_RADAR_ENTITIES)
		{
			radar.radarEntities[n++] = e;
		}
	}
}

void initRadar(void)
{
	MapBounds *b = &world.map.bounds;
	int w = app.config.winWidth, h = app.config.winHeight;
	float x = 0, y = 0;

	startSectionTransition();

	// The NULLs end the list that drawMarkers walks. Clearing the arrows puts out those lit at an
	// earlier opening, as placeArrows doesn't touch visible.
	memset(radar.radarEntities, 0, sizeof(radar.radarEntities));
	memset(radar.arrows, 0, sizeof(radar.arrows));

	if (world.player != NULL)
	{
		x = world.player->x;
		y = world.player->y;
	}

	// The vertical limit keeps one row more than the horizontal one.
	radar.viewX = (int)(x / TILE_SIZE - RADAR_VIEW_WIDTH / 2);
	radar.viewY = (int)(y / TILE_SIZE - RADAR_VIEW_HEIGHT / 2);
	// Keeps the view from running past the map: the left limit is minX in tiles, the right one
	// maxX plus a window's width less the view's own width.
	radar.viewX = (int)limit((float)radar.viewX, (float)(b->minX / TILE_SIZE), (float)(b->maxX / TILE_SIZE + w / TILE_SIZE - RADAR_VIEW_WIDTH));
	radar.viewY = (int)limit((float)radar.viewY, (float)(b->minY / TILE_SIZE), (float)(b->maxY / TILE_SIZE + h / TILE_SIZE - (RADAR_VIEW_HEIGHT - 1)));
	radar.viewWidth = RADAR_VIEW_WIDTH;
	radar.viewHeight = RADAR_VIEW_HEIGHT;

	radar.blinkTimer = 0;

	radar.atlasTexture = getTexture(ATLAS_TEXTURE);
	radar.backgroundImage = getAtlasImage("gfx/radar/background.png");
	radar.arrowImage = getAtlasImage("gfx/radar/arrow.png");

	placeArrows();

	findRadarEntities();

	radar.offsetX = (w - RADAR_VIEW_WIDTH * CELL_STEP) / 2;
	radar.offsetY = (h - RADAR_VIEW_HEIGHT * CELL_STEP) / 2;

	app.delegate.logic = doRadar;
	app.delegate.draw = drawRadar;

	endSectionTransition();
}

void doRadar(void)
{
	radar.blinkTimer = (radar.blinkTimer + 1) % BLINK_FRAMES;

	for (int i = 0; i < NUM_RADAR_ARROWS; i++)
	{
		RadarArrow *a = &radar.arrows[i];
		int edge = i / 3;

		a->phase += edge == EDGE_TOP || edge == EDGE_LEFT ? ARROW_SWAY_STEP : -ARROW_SWAY_STEP;

		if (edge == EDGE_TOP || edge == EDGE_BOTTOM)
		{
			a->y += sinf(a->phase);
		}
		else
		{
			a->x += sinf(a->phase);
		}
	}

	if (isControl(CONTROL_MAP))
	{
		pauseSound(0);

		// Cleared so that the press that closes the radar isn't seen again by the world.
		clearControl(CONTROL_MAP);

		returnToWorld();
	}
}

static SDL_Texture *atlasTexture(void)
{
	return radar.atlasTexture != NULL ? radar.atlasTexture->texture : NULL;
}

static SDL_Color tileColor(int tile)
{
	if (tile == MAP_TILE_WATER)
	{
		return colors.blue;
	}

	if (tile == MAP_TILE_SLIME)
	{
		return colors.green;
	}

	if (tile == MAP_TILE_LAVA)
	{
		return colors.orange;
	}

	if (tile >= MAP_TILE_SOLID && tile < MAP_TILE_NON_SOLID)
	{
		return SDL_Color{168, 168, 168, 255};
	}

	return colors.black;
}

static void drawGrid(void)
{
	SDL_Color c;

	for (int i = 0; i < RADAR_VIEW_WIDTH; i++)
	{
		for (int j = 0; j < RADAR_VIEW_HEIGHT; j++)
		{
			// Off the map (-1) the cell stays black.
			c = tileColor(getTile(radar.viewX + i, radar.viewY + j));

			drawRect(radar.offsetX + CELL_STEP * i, radar.offsetY + CELL_STEP * j, CELL_SIZE, CELL_SIZE, c.r, c.g, c.b, 255);
		}
	}

	drawOutlineRect(radar.offsetX, radar.offsetY, RADAR_VIEW_WIDTH * CELL_STEP, RADAR_VIEW_HEIGHT * CELL_STEP, 0, 128, 0, 255);
}

static SDL_Color markerColor(Entity *e)
{
	static const SDL_Color carried = {0, 168, 255, 255};
	Entity **slot;

	switch (e->type)
	{
		case ET_JORL:
			return colors.white;

		case ET_TEEKA:
		case ET_MIA:
			return colors.yellow;

		case ET_ENEMY:
			slot = getCarriedItemSlot(e);
			// An enemy with an item takes the same blue as the items, though getRadarKind files it
			// under targets and so lights their arrow.
			return slot != NULL && *slot != NULL ? carried : colors.red;

		case ET_BOSS:
		case ET_DESTRUCTABLE:
		case ET_ITEM_PAD:
			return colors.red;

		case ET_HEART:
		case ET_CELL:
		case ET_KEY:
		case ET_ITEM:
			return carried;

		default:
			return colors.black;
	}
}

static void drawMarkers(void)
{
	SDL_Color c;
	Entity *e;
	int tx, ty;

	if (radar.blinkTimer >= BLINK_SHOWN)
	{
		return;
	}

	for (int i = 0; i < MAX_RADAR_ENTITIES && radar.radarEntities[i] != NULL; i++)
	{
		e = radar.radarEntities[i];

		tx = (int)(e->x / TILE_SIZE);
		ty = (int)(e->y / TILE_SIZE);

		// radarEntities also holds what lies outside the view; without this test those markers
		// would be drawn beyond the grid.
		if (tx >= radar.viewX && tx < radar.viewX + RADAR_VIEW_WIDTH && ty >= radar.viewY && ty < radar.viewY + RADAR_VIEW_HEIGHT)
		{
			c = markerColor(e);

			drawRect(radar.offsetX + CELL_STEP * (tx - radar.viewX), radar.offsetY + CELL_STEP * (ty - radar.viewY), CELL_SIZE, CELL_SIZE, c.r, c.g, c.b, 255);
		}
	}
}

static void drawArrows(void)
{
	static const SDL_Color tints[] = {{255, 255, 0, 255}, {0, 192, 255, 255}, {255, 0, 0, 255}};
	SDL_Texture *texture = atlasTexture();
	RadarArrow *a;

	if (texture == NULL)
	{
		return;
	}

	for (int i = 0; i < NUM_RADAR_ARROWS; i++)
	{
		a = &radar.arrows[i];

		if (a->visible)
		{
			SDL_SetTextureColorMod(texture, tints[a->kind].r, tints[a->kind].g, tints[a->kind].b);

			blitRectRotated(texture, (int)a->x, (int)a->y, getAtlasRect(radar.arrowImage), (float)a->angle);
		}
	}

	// The tint belongs to the shared atlas texture, not to a single draw. Left in place, it would
	// colour whatever is drawn from the atlas next, the background included.
	SDL_SetTextureColorMod(texture, 255, 255, 255);
}

static void drawLegend(void)
{
	int cx = app.config.winWidth / 2;
	int h = app.config.winHeight;

	// The entries are 200 pixels apart, each label 30 to the right of its square: with the centre
	// at 640 the squares stand at 410, 610 and 810.
	drawRect(cx - 230, h - 58, 14, 14, colors.yellow.r, colors.yellow.g, colors.yellow.b, 255);
	drawPlainText(cx - 200, h - 65, 20, TEXT_ALIGN_LEFT, colors.yellow, app.strings[STR_MIAS]);

	drawRect(cx - 30, h - 58, 14, 14, colors.cyan.r, colors.cyan.g, colors.cyan.b, 255);
	drawPlainText(cx, h - 65, 20, TEXT_ALIGN_LEFT, colors.cyan, app.strings[STR_ITEMS]);

	drawRect(cx + 170, h - 58, 14, 14, colors.red.r, colors.red.g, colors.red.b, 255);
	drawPlainText(cx + 200, h - 65, 20, TEXT_ALIGN_LEFT, colors.red, app.strings[STR_TARGETS]);
}

// Painted from back to front: the background would hide anything drawn before it, and the markers
// have to cover the grid's cells.
void drawRadar(void)
{
	blitRectScaled(atlasTexture(), 0, 0, app.config.winWidth, app.config.winHeight, getAtlasRect(radar.backgroundImage), 0);

	drawGrid();

	drawMarkers();

	drawArrows();

	drawLegend();
}
