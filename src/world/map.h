// The tile map of a world: its grid, its decal layer, the camera bounds
// derived from the used tiles, its drawing and the tile tests.
#pragma once

#define MAP_WIDTH 200
#define MAP_HEIGHT 200
#define TILE_SIZE 64
#define MAP_PIXEL_WIDTH (MAP_WIDTH * TILE_SIZE)
#define MAP_PIXEL_HEIGHT (MAP_HEIGHT * TILE_SIZE)

#define MAP_TILE_WATER 1
#define MAP_TILE_SLIME 2
#define MAP_TILE_LAVA 3
#define MAP_TILE_SOLID 4
#define MAP_TILE_NON_SOLID 200
#define MAP_TILE_ANIMATED 240
#define MAP_TILE_VOID 255
#define MAP_TILE_MAX 255

#define MAX_DECALS 8

// The limits of the camera's top-left corner, in pixels.
struct MapBounds
{
	int minX;
	int minY;
	int maxX;
	int maxY;
};

struct Map
{
	int data[MAP_WIDTH][MAP_HEIGHT];
	int decal[MAP_WIDTH][MAP_HEIGHT];
	MapBounds bounds;
};

// Clears the map, loads the world's map file and fetches the pictures.
void initMap(void);
// Reads the world's map file: variants, mirroring, bounds. A missing or
// damaged file ends the program with a message.
void loadMapData(void);
// Parses a map text into the world's map: 40000 values of 0..255, 200 rows
// of 200, each followed by white space. Returns 0 and logs an error naming
// source when the text does not hold that.
int parseMapData(const char *text, size_t length, const char *source);
// Reverses every row (a mirrored world).
void mirrorMapData(void);
// The bounds and the last used row from the map's contents.
void calculateMapBounds(void);
void drawMap(void);

// The last row that holds a non-empty tile.
int getMapMaxTileY(void);

// Tile tests, on tile coordinates.
int isWithinMap(int x, int y);
int isSolidTile(int x, int y);
int isBlockingTile(int x, int y);
int isLiquidTile(int x, int y);
// The tile value, or -1 outside the map.
int getTile(int x, int y);

void addBloodDecal(int x, int y);
void addScorchDecal(int x, int y);
