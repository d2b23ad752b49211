// The in-mission HUD: the message strip and the info box.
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

// At every mission start: no message shown. The info box is left alone.
void initHud(void);
// Once per world logic frame: the message and the info box run down.
void doHud(void);
// Posts a message made like printf. Pass translated interface strings as the
// format and texts from data only as arguments.
void setGameplayMessage(int type, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Keeps the info box up while it is called every frame.
void showInfoMessage(const char *text);
