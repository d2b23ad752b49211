// Constants shared by the whole game.
#pragma once

// Sets the sizes, limits and control numbers that the rest of the game builds on.
#define MAX_NAME_LENGTH 32
#define MAX_DESCRIPTION_LENGTH 512
#define MAX_LINE_LENGTH 1024
#define MAX_FILENAME_LENGTH 1024

#define SCREEN_WIDTH 1280
#define SCREEN_HEIGHT 720

#define MIN_WINDOW_WIDTH 1280
#define MAX_WINDOW_WIDTH 7680
#define MIN_WINDOW_HEIGHT 720
#define MAX_WINDOW_HEIGHT 4320

#define FPS 60

#define MAX_KEYBOARD_KEYS 350
#define MAX_MOUSE_BUTTONS 7
#define MAX_JOYPAD_BUTTONS 21
#define NUM_JOYPAD_AXES 2

#define NUM_STRINGS 60

#define NUM_SAVE_SLOTS 5

#define MAX_SND_CHANNELS 64

#define GAME_TITLE "Smerp Tuvik : Quembly"
#define GAME_NAME "smerptuvikQuembly"

#define PI 3.14159265358979323846

// The chosen argument is evaluated twice, so pass nothing with side effects.
#define MIN(a, b) (((a) < (b)) ? (a) : (b))
#define MAX(a, b) (((a) > (b)) ? (a) : (b))

enum
{
	CONTROL_LEFT,
	CONTROL_RIGHT,
	CONTROL_UP,
	CONTROL_DOWN,
	CONTROL_FIRE,
	CONTROL_JUMP,
	CONTROL_JETPACK,
	CONTROL_PAUSE,
	CONTROL_MAP,
	// Must stay last: its value, 9, is the number of controls and sizes the binding tables.
	CONTROL_MAX
};
