// The in-mission HUD: the bars, the weapon, the inventory strip, the boss bar,
// the message strip and the info box, and the objectives and inventory panel.
#pragma once

#include <SDL2/SDL.h>

#include "system/defs.h"

#define MAX_HUD_MESSAGE_LENGTH 512
#define HUD_MESSAGE_FRAMES 180
#define HUD_INFO_FRAMES 15

// A message's type is also its priority: a shown message is replaced only by
// a different text of the same or a higher type.
enum
{
	MSG_STANDARD,
	MSG_GAMEPLAY,
	MSG_PROGRESS,
	MSG_OBJECTIVE
};

struct Texture;
struct AtlasImage;

struct Hud
{
	char messageText[MAX_HUD_MESSAGE_LENGTH];
	int messageType;
	int messageFrames;
	SDL_Color messageColor;
	char infoText[MAX_HUD_MESSAGE_LENGTH];
	int infoFrames;
	Texture *atlasTexture;
	AtlasImage *healthIcon, *powerIcon, *oxygenIcon;
};

extern Hud hud;

// At every mission start: no message shown, and the pictures looked up. The
// info box is left alone.
void initHud(void);
// Once per world logic frame: the message and the info box run down.
void doHud(void);
// Posts a message made like printf. Pass translated interface strings as the
// format and texts from data only as arguments.
void setGameplayMessage(int type, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Keeps the info box up while it is called every frame.
void showInfoMessage(const char *text);

// Draws the bars, the weapon, the inventory strip, the boss bar or the
// message, the info box and (with -debug) the hero's tile position onto the
// world view, in window pixels.
void drawHud(void);
// Dims the world view and draws the objectives and inventory panel on the
// interface layer; showContinue adds the prompt to carry on.
void drawInventory(int showContinue);
