// Menus: one table of widgets (buttons, sliders, spinners and key-input
// boxes) defined in data/widgets, shown a named group at a time; and the
// transition that brackets every screen switch.
#pragma once

#include <SDL2/SDL.h>

#include "system/defs.h"

#define MAX_WIDGETS 64

// The shortest time a screen switch shows its black frame.
#define TRANSITION_MIN_TIME 250

enum
{
	WT_BUTTON,
	WT_SLIDER,
	WT_SPINNER,
	WT_INPUT
};

struct Widget
{
	char name[MAX_NAME_LENGTH];
	char group[MAX_NAME_LENGTH];
	char label[MAX_NAME_LENGTH];
	int type;
	int x, y, w, h;
	// Slider: its value. Spinner: the chosen option. Input: the key's scancode, 0 for none.
	int value;
	// Input: the joystick button, -1 for none.
	int value2;
	int minValue, maxValue;
	int visible;
	int disabled;
	int numOptions;
	char **options;
	void (*action)(void);
};

// Empties the table and loads every definition file.
void initWidgets(void);
void loadWidgets(void);

// One frame of menu input on the shown group.
void doWidgets(void);
void changeWidgetValue(int dir);

// Draws every visible widget on the current render target (the interface layer).
void drawWidgets(void);
// The dark, white-edged panel around the group shown last.
void drawWidgetFrame(void);

// The widget of that name and group; a missing one ends the program.
Widget *getWidget(const char *name, const char *group);
void selectWidget(const char *name, const char *group);
Widget *getSelectedWidget(void);
// Selects the first visible widget under the point (interface pixels) and
// returns it; with none there, clears the selection and returns NULL.
Widget *selectWidgetAt(int x, int y);
void hideAllWidgets(void);
// Shows that group alone, selects its first enabled widget and frames it.
void showWidgetGroup(const char *group);

// The table itself (for the screens that walk a group, and for tests).
Widget *getWidgets(int *count);
SDL_Rect getWidgetFrame(void);

void startSectionTransition(void);
void endSectionTransition(void);
