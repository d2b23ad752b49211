// The options screen: volumes, full screen, window size, blood, trophy alerts
// and the HUD's inventory strip, with a second page binding the nine controls.
// It is opened with the operation that leads back to where it came from, and
// writes the configuration when it is left.
#pragma once

#include "system/atlas.h"
#include "system/textures.h"
#include "system/widgets.h"

struct OptionsScreen
{
	Widget *bloodWidget;
	Widget *trophyAlertWidget;
	Widget *inventoryWidget;
	AtlasImage *bannerImage;
	int showingControls;
	Texture *atlasTexture;
	Widget *windowSizeWidget;
	Widget *fullscreenWidget;
	Widget *musicVolumeWidget;
	Widget *soundVolumeWidget;
	void (*returnFunction)(void);
};

extern OptionsScreen optionsScreen;

// Opens the screen; returnFunction runs when the options page is left.
void initOptions(void (*returnFunction)(void));
void doOptions(void);
void drawOptions(void);

// Reads a "W x H" window size option. Returns 0 (leaving w and h alone) for a
// text that is not one, or a size outside 1280..7680 by 720..4320.
int parseWindowSize(const char *text, int *w, int *h);

// Resizes the window, the world view and the background tiles to w by h and
// centres the interface layer; returns 0 (keeping the old size) when the new
// world view can't be made.
int resizeWindow(int w, int h);
