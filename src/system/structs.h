// The application-wide records: App (everything the platform layer holds),
// Config (the player's settings) and Dev (the developer switches).
#pragma once

#include <SDL2/SDL.h>

#include "system/defs.h"

struct Mouse
{
	int x, y;
	int dx, dy;
	int button[MAX_MOUSE_BUTTONS];
};

struct Delegate
{
	// Plain function pointers without arguments, so the screen behind them keeps its state
	// elsewhere.
	void (*logic)(void);
	void (*draw)(void);
};

struct Config
{
	int winWidth;
	int winHeight;
	int fullscreen;
	int soundVolume;
	int musicVolume;
	int keyControls[CONTROL_MAX];
	int joypadControls[CONTROL_MAX];
	int inventory;
	int blood;
	int trophyAlert;
};

struct App
{
	const char *saveDir;
	SDL_Point uiOffset;
	Mouse mouse;
	SDL_Joystick *joystick;
	int keyboard[MAX_KEYBOARD_KEYS];
	int joypadButton[MAX_JOYPAD_BUTTONS];
	int joypadAxis[NUM_JOYPAD_AXES];
	SDL_Texture *backBuffer;
	SDL_Texture *uiBuffer;
	SDL_Renderer *renderer;
	SDL_Window *window;
	Delegate delegate;
	// While non-zero, doWidgets sends input to the key capture instead of the menu.
	int awaitingWidgetInput;
	// 0 means no key since it was last cleared.
	int lastKeyPressed;
	// -1 means no button, because 0 is a valid button number.
	int lastButtonPressed;
	int isInMission;
	const char *strings[NUM_STRINGS];
	Config config;
	// Wrap width in pixels for drawn text; 0 draws one line.
	int textWidth;
};

struct Dev
{
	int debug;
	int takeScreenshots;
	const char *screenshotFolder;
	int infiniteHealth;
	int infinitePower;
	int allKeys;
	int allLevels;
	int blind;
	int noEnemies;
};

extern App app;
extern Dev dev;
