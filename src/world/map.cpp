/*
 * Builds the world's tile grid from a compressed text file and then draws it and answers tile
 * questions from it. The parsed numbers go straight into world.map.data, where variants and
 * mirroring rewrite them in place before the camera bounds and the last used row are measured.
 * Drawing reads the same grid and also writes to it, since animated tiles change their stored
 * value. The pictures are looked up by tile number, so initMap has to run before drawMap.
 */
#include "common.h"

#include "game/game.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/textures.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/world.h"

// The mission-plus flag of a mirrored world.
#define PLUS_MIRROR_WORLD 0x20

#define NUM_MAP_VALUES (MAP_WIDTH * MAP_HEIGHT)
#define NUM_TILE_IMAGES (MAP_TILE_MAX + 1)

static SDL_Texture *atlasTexture;
static AtlasImage *tileImages[NUM_TILE_IMAGES];
static AtlasImage *decalImages[MAX_DECALS];
// Set by calculateMapBounds; drawMap paints the rows below it as void.
static int maxTileY;

static int isSpace(char c)
{
	return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The text runs row by row while the grid is indexed [x][y]. Values are stored as they are read,
// so a failure part way leaves the earlier cells already overwritten.
int parseMapData(const char *text, size_t length, const char *source)
{
	const char *c = text;
	const char *end = text + length;
	int n = 0;

	for (int y = 0; y < MAP_HEIGHT; y++)
	{
		for (int x = 0; x < MAP_WIDTH; x++, n++)
		{
			const char *start;
			int negative = 0;
			long value = 0;

			while (c < end && isSpace(*c))
			{
				c++;
			}

			if (c >= end)
			{
				LOG_ERROR("Map '%s' is damaged: it ends after %d of its %d values", source, n, NUM_MAP_VALUES);
				return 0;
			}

			if (*c == '-' || *c == '+')
			{
				negative = *c == '-';
				c++;
			}

			start = c;

			while (c < end && *c >= '0' && *c <= '9')
			{
				// Digits past the limit are consumed but no longer added, so a very long number
				// cannot overflow: "99999" stops growing at 999, which the range check below still
				// rejects.
				if (value <= MAP_TILE_MAX)
				{
					value = value * 10 + (*c - '0');
				}

				c++;
			}

			// The first test catches a lone sign or a letter, the second a number with something
			// stuck to it, such as "12a".
			if (c == start || (c < end && !isSpace(*c)))
			{
				LOG_ERROR("Map '%s' is damaged: value %d (column %d, row %d) is not a number", source, n + 1, x, y);
				return 0;
			}

			// Any negative number becomes -1 and fails the range check; "-0" passes as 0.
			if (negative && value != 0)
			{
				value = -1;
			}

			if (value < 0 || value > MAP_TILE_MAX)
			{
				LOG_ERROR("Map '%s' is damaged: the tile at column %d, row %d is outside 0..%d", source, x, y, MAP_TILE_MAX);
				return 0;
			}

			world.map.data[x][y] = (int)value;
		}
	}

	while (c < end && isSpace(*c))
	{
		c++;
	}

	if (c < end)
	{
		LOG_WARN("Map '%s' holds more than %d values; the rest is ignored", source, NUM_MAP_VALUES);
	}

	return 1;
}

static int isMirrorWorld(void)
{
	return (game.plusFlags & PLUS_MIRROR_WORLD) != 0;
}

// Picks a random look within a tile's own group, so solid tiles stay solid and the 200..203 group
// stays non-solid. Tile 8 belongs to the group in an outpost alone; elsewhere it keeps its value.
static void applyVariants(void)
{
	int outpost = world.worldType == WORLD_TYPE_OUTPOST;

	for (int y = 0; y < MAP_HEIGHT; y++)
	{
		for (int x = 0; x < MAP_WIDTH; x++)
		{
			int *v = &world.map.data[x][y];

			if (outpost && *v >= 4 && *v <= 8)
			{
				*v = rrnd(4, 8);
			}
			else if (!outpost && *v >= 4 && *v <= 7)
			{
				*v = rrnd(4, 7);
			}
			else if (*v >= 200 && *v <= 203)
			{
				*v = rrnd(200, 203);
			}
		}
	}
}

void mirrorMapData(void)
{
	for (int y = 0; y < MAP_HEIGHT; y++)
	{
		// Stops at the middle: column 0 swaps with 199, up to 99 with 100. Going the full width
		// would swap everything back.
		for (int x = 0; x < MAP_WIDTH / 2; x++)
		{
			int v = world.map.data[x][y];

			world.map.data[x][y] = world.map.data[MAP_WIDTH - 1 - x][y];
			world.map.data[MAP_WIDTH - 1 - x][y] = v;
		}
	}
}

// Works on the final grid, so it must run again after anything that moves tiles, such as
// mirroring.
void calculateMapBounds(void)
{
	// The minimums start above any tile index and the maximums at 0, so the first used tile
	// replaces the minimums.
	int c0 = MAP_PIXEL_WIDTH, r0 = MAP_PIXEL_HEIGHT, c1 = 0, r1 = 0;
	int winWidth = app.config.winWidth;
	int winHeight = app.config.winHeight;
	int rows = winHeight / TILE_SIZE + 1;
	MapBounds *b = &world.map.bounds;

	maxTileY = 0;

	for (int x = 0; x < MAP_WIDTH; x++)
	{
		for (int y = 0; y < MAP_HEIGHT; y++)
		{
			if (world.map.data[x][y] != 0)
			{
				c0 = MIN(c0, x);
				c1 = MAX(c1, x);
				r0 = MIN(r0, y);
				r1 = MAX(r1, y);
			}
		}
	}

	// Moves the top up when the used rows are too few to fill the window. With used rows 15..20
	// and a height of 720, rows is 12 and r0 becomes 8: minY is 512 and maxY 624. Left at 15, minY
	// would be 960, beyond maxY.
	if (r1 - rows < r0)
	{
		r0 = r1 - rows;
	}

	c0 = (int)limit((float)c0, 0, (float)(MAP_WIDTH - 1 - winWidth / TILE_SIZE));
	r0 = (int)limit((float)r0, 0, (float)(MAP_HEIGHT - 1 - winHeight / TILE_SIZE));

	b->minX = c0 * TILE_SIZE;
	b->minY = r0 * TILE_SIZE;
	// The extra tile counts the last column's own width: c1 = 199 with a width of 1280 gives 12736
	// - 1280 + 64 = 11520.
	b->maxX = c1 * TILE_SIZE - winWidth + TILE_SIZE;
	b->maxY = r1 * TILE_SIZE - winHeight + TILE_SIZE;

	LOG_DEBUG("Map bounds [%d, %d, %d, %d]", b->minX, b->minY, b->maxX, b->maxY);

	for (int y = 0; y < MAP_HEIGHT; y++)
	{
		// The break leaves just this row; rows are visited downwards, so the last one with a used
		// tile wins.
		for (int x = 0; x < MAP_WIDTH; x++)
		{
			if (world.map.data[x][y] != 0)
			{
				maxTileY = y;
				break;
			}
		}
	}
}

int getMapMaxTileY(void)
{
	return maxTileY;
}

void loadMapData(void)
{
	char filename[MAX_FILENAME_LENGTH];
	char *text;

	formatText(filename, sizeof(filename), "data/maps/raw/%s.raw.z", world.id);

	LOG_INFO("Loading %s", filename);

	text = readCompressedFile(filename);

	if (text == NULL)
	{
		fatalError("Couldn't load the map '%s'", filename);
	}

	if (!parseMapData(text, strlen(text), filename))
	{
		free(text);
		fatalError("Couldn't load the map '%s'", filename);
	}

	free(text);

	// Bounds come last because mirroring changes which columns are used.
	applyVariants();

	if (isMirrorWorld())
	{
		mirrorMapData();
	}

	calculateMapBounds();
}

// Tile numbers index the table directly, and slot 0 stays null because 0 is the empty tile.
// Numbers 4..239 come from the world's own tileset, the others from the common folder.
static void loadMapImages(void)
{
	char filename[MAX_FILENAME_LENGTH];
	int i;

	memset(tileImages, 0, sizeof(tileImages));
	memset(decalImages, 0, sizeof(decalImages));

	for (i = 1; i <= 3; i++)
	{
		formatText(filename, sizeof(filename), "gfx/tiles/common/%d.png", i);
		tileImages[i] = getAtlasImage(filename);
	}

	for (i = MAP_TILE_ANIMATED; i <= MAP_TILE_VOID; i++)
	{
		formatText(filename, sizeof(filename), "gfx/tiles/common/%d.png", i);
		tileImages[i] = getAtlasImage(filename);
	}

	for (i = MAP_TILE_SOLID; i < MAP_TILE_ANIMATED; i++)
	{
		formatText(filename, sizeof(filename), "gfx/tiles/%s/%d.png", world.tileset, i);
		tileImages[i] = getAtlasImage(filename);
	}

	for (i = 0; i < 4; i++)
	{
		formatText(filename, sizeof(filename), "gfx/decals/blood%d.png", i + 1);
		decalImages[i] = getAtlasImage(filename);

		formatText(filename, sizeof(filename), "gfx/decals/scorch%d.png", i + 1);
		// Blood fills slots 0..3 and scorch 4..7, matching the stored decal values 1..4 and 5..8
		// less one.
		decalImages[i + 4] = getAtlasImage(filename);
	}
}

// world.id, world.worldType and world.tileset must be set beforehand, as loading reads them.
void initMap(void)
{
	memset(world.map.data, 0, sizeof(world.map.data));
	memset(world.map.decal, 0, sizeof(world.map.decal));
	memset(&world.map.bounds, 0, sizeof(world.map.bounds));

	world.map.bounds.minX = MAP_PIXEL_WIDTH;
	world.map.bounds.minY = MAP_PIXEL_HEIGHT;

	atlasTexture = getTexture(ATLAS_TEXTURE)->texture;

	loadMapData();

	loadMapImages();
}

static void drawTileImage(AtlasImage *image, int x, int y)
{
	if (image != NULL)
	{
		blitRect(atlasTexture, x, y, &image->rect, 0);
	}
}

static int animateTile(int v)
{
	if (v >= 240 && v <= 244)
	{
		return rrnd(240, 244);
	}

	if (v >= 245 && v <= 249)
	{
		return rrnd(245, 249);
	}

	if (v >= 250 && v <= 254)
	{
		return rrnd(250, 254);
	}

	return v;
}

// Rounds down, so a view left of or above the map starts at the right cell.
static int floorDiv(int a, int b)
{
	// floorDiv(-1, 64) is -(64 / 64) = -1, where plain division would give 0.
	return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void drawMap(void)
{
	int winWidth = app.config.winWidth;
	int winHeight = app.config.winHeight;
	int firstCol = floorDiv(camera.x, TILE_SIZE);
	int firstRow = floorDiv(camera.y, TILE_SIZE);
	// A view that starts inside a tile shows part of one more column.
	int cols = winWidth / TILE_SIZE + 1 + (camera.x % TILE_SIZE != 0);
	int rows = winHeight / TILE_SIZE + 1 + (camera.y % TILE_SIZE != 0);
	AtlasImage *voidImage = tileImages[MAP_TILE_VOID];

	for (int i = 0; i < cols; i++)
	{
		int mx = firstCol + i;
		int sx = mx * TILE_SIZE - camera.x;

		for (int j = 0; j < rows; j++)
		{
			int my = firstRow + j;
			int sy = my * TILE_SIZE - camera.y;
			int v;

			if (!isWithinMap(mx, my) || my > maxTileY)
			{
				drawTileImage(voidImage, sx, sy);
				continue;
			}

			// The new frame is stored in the grid, so it lasts until the timer is next 0. Cells
			// out of view are not changed.
			if (world.tileAnimTimer == 0)
			{
				world.map.data[mx][my] = animateTile(world.map.data[mx][my]);
			}

			v = world.map.data[mx][my];

			if (v <= 0 || v > MAP_TILE_MAX)
			{
				continue;
			}

			// Columns are drawn left to right and rows downwards, so the offset edge stays visible
			// where the right or lower neighbour is empty and is painted over where it is not.
			if (v >= MAP_TILE_SOLID && v < MAP_TILE_NON_SOLID)
			{
				drawTileImage(voidImage, sx + 2, sy + 2);
			}

			drawTileImage(tileImages[v], sx, sy);

			v = world.map.decal[mx][my];

			if (v > 0 && v <= MAX_DECALS)
			{
				drawTileImage(decalImages[v - 1], sx, sy);
			}
		}
	}
}

int isWithinMap(int x, int y)
{
	return x >= 0 && y >= 0 && x < MAP_WIDTH && y < MAP_HEIGHT;
}

int isSolidTile(int x, int y)
{
	int v;

	// Beyond the map counts as solid, so its border acts as a wall.
	if (!isWithinMap(x, y))
	{
		return 1;
	}

	v = world.map.data[x][y];

	return v >= MAP_TILE_SOLID && v < MAP_TILE_NON_SOLID;
}

int isBlockingTile(int x, int y)
{
	return isSolidTile(x, y);
}

int isLiquidTile(int x, int y)
{
	int v;

	if (!isWithinMap(x, y))
	{
		return 0;
	}

	v = world.map.data[x][y];

	return v >= MAP_TILE_WATER && v <= MAP_TILE_LAVA;
}

int getTile(int x, int y)
{
	return isWithinMap(x, y) ? world.map.data[x][y] : -1;
}

// Marks solid tiles alone, and the first decal on a tile stays.
static void addDecal(int x, int y, int lo, int hi)
{
	int v;

	if (!isWithinMap(x, y))
	{
		return;
	}

	v = world.map.data[x][y];

	if (v >= MAP_TILE_SOLID && v < MAP_TILE_NON_SOLID && world.map.decal[x][y] == 0)
	{
		world.map.decal[x][y] = rrnd(lo, hi);
	}
}

void addBloodDecal(int x, int y)
{
	if (app.config.blood)
	{
		addDecal(x, y, 1, 4);
	}
}

void addScorchDecal(int x, int y)
{
	addDecal(x, y, 5, 8);
}
