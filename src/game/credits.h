// The credits: the lines of data/misc/credits.txt scrolling up the window over
// a picture, then back to the title screen. After the ending they run two
// minutes to their own music; opened from the title screen they run 63
// seconds over the title's music. Escape ends them early.
#pragma once

#include "system/atlas.h"
#include "system/textures.h"

// Frames the credits last after the ending and from the title screen.
#define CREDITS_TIME_AFTER_ENDING 7200
#define CREDITS_TIME 3780
// The width credit lines are wrapped at.
#define CREDITS_WRAP_WIDTH 900
// Longest credit text kept, in bytes (longer texts are cut at a character).
#define MAX_CREDIT_LINE_LENGTH 512
// Most lines read from the script; the rest are dropped with a warning.
#define MAX_CREDIT_LINES 1024
// Bounds of the two numbers that begin each line.
#define MAX_CREDIT_GAP 2000
#define MIN_CREDIT_SIZE 4
#define MAX_CREDIT_SIZE 128

#define CREDITS_FILE "data/misc/credits.txt"
#define CREDITS_MUSIC "music/Eternal Wishes.ogg"
#define CREDITS_IMAGE "gfx/main/credits.png"

struct CreditLine
{
	char *text;
	float y;
	int size;
	int height;
	CreditLine *next;
};

struct Credits
{
	AtlasImage *backgroundImage;
	Texture *atlasTexture;
	CreditLine lineHead, *lineTail;
	int timeout;
	float speed;
	int afterEnding;
};

void initCredits(int afterEnding);
void doCredits(void);
void drawCredits(void);

// The screen's record (for tests).
const Credits *getCredits(void);

// Makes a line of a script safe to draw, in place: a CR at its end is
// dropped (scripts written with CRLF line ends) and every other control
// character becomes a space. Returns the number of characters replaced.
int cleanScriptLine(char *line);
