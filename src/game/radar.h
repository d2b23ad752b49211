// The radar: a map of the 50 by 30 tiles around the hero, opened from play
// with the map control. The hero, MIAs, items and targets inside it blink;
// arrows at the four edges point at the kinds of them that lie beyond. The
// world stands still meanwhile; the map control goes back to it.
#pragma once

#define RADAR_VIEW_WIDTH 50
#define RADAR_VIEW_HEIGHT 30
#define MAX_RADAR_ENTITIES 32
#define NUM_RADAR_ARROWS 12

// What the radar marks, by colour of its arrows and legend.
enum
{
	RADAR_MIAS,
	RADAR_ITEMS,
	RADAR_TARGETS
};

struct Entity;
struct Texture;
struct AtlasImage;

struct RadarArrow
{
	float x, y;
	float phase;
	int angle;
	int visible;
	int kind;
};

struct Radar
{
	Texture *atlasTexture;
	AtlasImage *backgroundImage;
	AtlasImage *arrowImage;
	int viewX, viewY;
	int viewWidth, viewHeight;
	int offsetX, offsetY;
	Entity *radarEntities[MAX_RADAR_ENTITIES];
	int blinkTimer;
	RadarArrow arrows[NUM_RADAR_ARROWS];
};

extern Radar radar;

// Builds the radar from the world as it stands and makes it the screen.
void initRadar(void);
// The screen's delegate pair.
void doRadar(void);
void drawRadar(void);

// The kind (a RADAR_* value) the radar shows an entity as, or -1 when it
// leaves it out.
int getRadarKind(Entity *e);
