// The ending: up to six story lines of data/misc/ending.txt, translated, shown
// one after another over two pictures, each for a time that grows with its
// length; then the music fades and the credits follow.
#pragma once

#include "system/atlas.h"
#include "system/textures.h"

#define NUM_ENDING_LINES 6
#define MAX_ENDING_LINE_LENGTH 512
// Frames a line shows for each of its bytes, and the pause after it.
#define ENDING_FRAMES_PER_BYTE 4
#define ENDING_PAUSE 30
// After the last line: the music fades over this many milliseconds while the
// screen waits ENDING_FADE_WAIT frames (plus the pause) for the credits.
#define ENDING_FADE_TIME 3000
#define ENDING_FADE_WAIT 240
// The line before which the second picture is shown.
#define ENDING_SECOND_IMAGE_LINE 3

#define ENDING_FILE "data/misc/ending.txt"

struct Ending
{
	AtlasImage *images[2];
	int imageIndex;
	Texture *atlasTexture;
	int timer;
	int lineIndex;
	char lines[NUM_ENDING_LINES][MAX_ENDING_LINE_LENGTH];
};

void initEnding(void);
void doEnding(void);
void drawEnding(void);

// The screen's record (for tests).
const Ending *getEnding(void);
