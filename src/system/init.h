// Start-up, the frame loop and shutdown.
#pragma once

#include "system/defs.h"

enum FirstScreen
{
	FIRST_SCREEN_TITLE,
	FIRST_SCREEN_WORLD,
	FIRST_SCREEN_ENDING,
	FIRST_SCREEN_CREDITS
};

struct CommandLine
{
	FirstScreen screen;
	char worldId[MAX_NAME_LENGTH];
};

// The whole program: start-up, the first screen and the frame loop.
[[noreturn]] void runGame(int argc, char *argv[]);

void initSDL(void);
void initGameSystems(void);
void cleanup(void);

// Reads the switches into dev, sets the log priority, and tells which screen
// comes first. An unusable world id is refused (logged) and the title is chosen.
CommandLine readCommandLine(int argc, char *argv[]);
void startFirstScreen(const CommandLine &commandLine);

// A world id names files, so only letters, digits, '_' and '-' are allowed,
// at most 31 of them.
int isValidWorldId(const char *id);

// The frame loop's timing: the milliseconds the next frame may take, with
// the fraction carried over (so sixty frames take 999 ms).
int nextFrameBudget(float *carry);
// How long to sleep after a frame that took elapsed of its budget.
int frameWait(int budget, long elapsed);

// The work of the frame loop once a second, whatever the screen.
void doOncePerSecond(void);

// One frame of the loop without its wait: input, logic, drawing.
void runFrame(void);
