/*
 * Ties the configuration to the widgets of two menu pages. initOptions fills the widgets from
 * app.config and hooks up their actions, so it has to run before anything else that uses the
 * widget pointers in optionsScreen. A setting on the options page then acts as soon as it changes,
 * since its action copies the value back and applies it. The key and joypad bindings instead wait
 * in their widgets until leaveControls collects them. leaveOptions writes the configuration out.
 */
#include "common.h"

#include <errno.h>

#include "game/options.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/input.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/util.h"

#define BANNER_IMAGE "gfx/main/options.png"
#define BANNER_WIDTH 800.0

#define STRING_OPTIONS 5
#define STRING_CONTROLS 6

#define TITLE_Y 50
#define TITLE_SIZE 40

OptionsScreen optionsScreen;

// The key-input widgets of the controls page and the control each binds.
static const struct
{
	const char *name;
	int control;
} controlWidgets[] = {
	{"left", CONTROL_LEFT},
	{"right", CONTROL_RIGHT},
	{"up", CONTROL_UP},
	{"down", CONTROL_DOWN},
	{"fire", CONTROL_FIRE},
	{"jump", CONTROL_JUMP},
	{"jetpack", CONTROL_JETPACK},
	{"pause", CONTROL_PAUSE},
	{"map", CONTROL_MAP},
};

static void setSoundVolume(void);
static void setMusicVolume(void);
static void setFullscreen(void);
static void setWindowSize(void);
static void setBlood(void);
static void setTrophyAlert(void);
static void setInventory(void);
static void showControls(void);
static void leaveOptions(void);

// A missing string becomes an empty one, so callers can draw the result without a NULL check.
static const char *getString(int index)
{
	return app.strings[index] != NULL ? app.strings[index] : "";
}

// Reads one decimal number at *text, moving past it; 0 when there is none or
// it doesn't fit an int.
static int readNumber(const char **text, int *value)
{
	char *end;
	long n;

	// strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
	// look too big.
	errno = 0;
	n = strtol(*text, &end, 10);

	// An end that hasn't moved means there were no digits. Where long is wider than int,
	// 3000000000 gets through strtol and is caught by the int limits; elsewhere ERANGE catches it.
	if (end == *text || errno == ERANGE || n < INT_MIN || n > INT_MAX)
	{
		return 0;
	}

	*value = (int)n;
	*text = end;

	return 1;
}

static const char *skipSpaces(const char *text)
{
	while (*text == ' ')
	{
		text++;
	}

	return text;
}

// Traced for "1280 x 720": the first number leaves " x 720", the space is skipped to reach the x,
// and strtol itself skips the space before 720. Only spaces may follow the height, so "1280x720"
// is accepted and "1280x720p" is not.
int parseWindowSize(const char *text, int *w, int *h)
{
	int width, height;

	if (text == NULL || !readNumber(&text, &width))
	{
		return 0;
	}

	text = skipSpaces(text);

	if (*text != 'x')
	{
		return 0;
	}

	text++;

	if (!readNumber(&text, &height) || *skipSpaces(text) != '\0')
	{
		return 0;
	}

	if (width < MIN_WINDOW_WIDTH || width > MAX_WINDOW_WIDTH || height < MIN_WINDOW_HEIGHT || height > MAX_WINDOW_HEIGHT)
	{
		return 0;
	}

	*w = width;
	*h = height;

	return 1;
}

int resizeWindow(int w, int h)
{
	SDL_Texture *backBuffer;
	int wasTarget;

	// The new view is made first: when it can't be, everything keeps the old size.
	backBuffer = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);

	if (backBuffer == NULL)
	{
		LOG_ERROR("Couldn't create a %dx%d render target: %s", w, h, SDL_GetError());
		return 0;
	}

	// Asked before the old view is destroyed, because SDL drops a destroyed texture as render
	// target and the answer would be lost. Without setting the new view again, drawing would go to
	// the window itself.
	wasTarget = app.backBuffer != NULL && SDL_GetRenderTarget(app.renderer) == app.backBuffer;

	if (app.backBuffer != NULL)
	{
		SDL_DestroyTexture(app.backBuffer);
	}

	app.backBuffer = backBuffer;

	if (wasTarget)
	{
		SDL_SetRenderTarget(app.renderer, app.backBuffer);
	}

	app.config.winWidth = w;
	app.config.winHeight = h;

	if (app.window != NULL)
	{
		SDL_SetWindowSize(app.window, w, h);
	}

	// Half the spare space goes on each side: a window as wide as the interface layer gives 0, one
	// 640 pixels wider gives 320.
	app.uiOffset.x = w / 2 - SCREEN_WIDTH / 2;
	app.uiOffset.y = h / 2 - SCREEN_HEIGHT / 2;

	initBackgroundTiles();

	LOG_INFO("Window size is now %d x %d", w, h);

	return 1;
}

static void setSoundVolume(void)
{
	app.config.soundVolume = optionsScreen.soundVolumeWidget->value;

	Mix_Volume(-1, app.config.soundVolume);
}

static void setMusicVolume(void)
{
	app.config.musicVolume = optionsScreen.musicVolumeWidget->value;

	Mix_VolumeMusic(app.config.musicVolume);
}

static void setFullscreen(void)
{
	app.config.fullscreen = optionsScreen.fullscreenWidget->value;

	if (app.window != NULL && SDL_SetWindowFullscreen(app.window, app.config.fullscreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
	{
		LOG_WARN("Couldn't change the window mode: %s", SDL_GetError());
	}
}

static void setWindowSize(void)
{
	Widget *widget = optionsScreen.windowSizeWidget;
	int w, h;

	// Keeps the index inside the options; a widget that has none stops here too.
	if (widget->value < 0 || widget->value >= widget->numOptions)
	{
		return;
	}

	// A damaged option leaves the window as it is.
	if (!parseWindowSize(widget->options[widget->value], &w, &h))
	{
		LOG_WARN("Not a window size: '%s'", widget->options[widget->value]);
		return;
	}

	// A failure needs no handling here: resizeWindow logs it and keeps the old size.
	resizeWindow(w, h);
}

static void setBlood(void)
{
	app.config.blood = optionsScreen.bloodWidget->value;
}

static void setTrophyAlert(void)
{
	app.config.trophyAlert = optionsScreen.trophyAlertWidget->value;
}

static void setInventory(void)
{
	app.config.inventory = optionsScreen.inventoryWidget->value;
}

// showingControls picks the title in drawOptions and tells leaveOptions which page is being
// closed, so it changes together with the widget group.
static void showControls(void)
{
	optionsScreen.showingControls = 1;

	playSound(SND_MENU_SELECT, 0);

	showWidgetGroup("controls");
}

// The reverse of the loop in initOptions: value holds the key and value2 the joypad control. The
// bindings go into app.config here but are saved only when the options page is left.
static void leaveControls(void)
{
	Widget *w;

	for (const auto &c : controlWidgets)
	{
		w = getWidget(c.name, "controls");

		app.config.keyControls[c.control] = w->value;
		app.config.joypadControls[c.control] = w->value2;
	}

	playSound(SND_MENU_BACK, 0);

	optionsScreen.showingControls = 0;

	showWidgetGroup("options");
}

// The back widgets of both pages run this. From the controls it goes back one page; from the
// options page it saves first and then runs the stored return function.
static void leaveOptions(void)
{
	void (*returnFunction)(void);

	if (optionsScreen.showingControls)
	{
		leaveControls();
		return;
	}

	playSound(SND_MENU_BACK, 0);

	startSectionTransition();

	saveConfig();

	returnFunction = optionsScreen.returnFunction;

	if (returnFunction != NULL)
	{
		returnFunction();
	}
	else
	{
		LOG_ERROR("The options screen has nowhere to return to");
	}

	endSectionTransition();
}

// The widget's value from the configuration, and the action that stores it back.
static Widget *setupWidget(const char *name, int value, void (*action)(void))
{
	Widget *w = getWidget(name, "options");

	w->value = value;
	w->action = action;

	return w;
}

// Compares texts, so an option is preselected only when spelled exactly like "1280 x 720", though
// parseWindowSize accepts looser spacing. Without a match the widget keeps the value it had.
static void selectWindowSize(void)
{
	Widget *w = optionsScreen.windowSizeWidget;
	char size[MAX_NAME_LENGTH];

	formatText(size, sizeof(size), "%d x %d", app.config.winWidth, app.config.winHeight);

	for (int i = 0; i < w->numOptions; i++)
	{
		if (strcmp(w->options[i], size) == 0)
		{
			w->value = i;
			return;
		}
	}
}

void initOptions(void (*returnFunction)(void))
{
	Widget *w;

	startSectionTransition();

	optionsScreen.returnFunction = returnFunction;
	optionsScreen.showingControls = 0;

	optionsScreen.atlasTexture = getTexture(ATLAS_TEXTURE);
	optionsScreen.bannerImage = getAtlasImage(BANNER_IMAGE);

	optionsScreen.soundVolumeWidget = setupWidget("soundVolume", app.config.soundVolume, setSoundVolume);
	optionsScreen.musicVolumeWidget = setupWidget("musicVolume", app.config.musicVolume, setMusicVolume);
	optionsScreen.fullscreenWidget = setupWidget("fullscreen", app.config.fullscreen, setFullscreen);
	// This widget's value is an index into its options, not a configuration number, so setupWidget
	// doesn't fit and selectWindowSize looks the index up.
	optionsScreen.windowSizeWidget = getWidget("windowSize", "options");
	optionsScreen.windowSizeWidget->action = setWindowSize;
	optionsScreen.bloodWidget = setupWidget("bloodGore", app.config.blood, setBlood);
	optionsScreen.trophyAlertWidget = setupWidget("trophyAlert", app.config.trophyAlert, setTrophyAlert);
	optionsScreen.inventoryWidget = setupWidget("inventory", app.config.inventory, setInventory);

	selectWindowSize();

	getWidget("controls", "options")->action = showControls;
	getWidget("back", "options")->action = leaveOptions;
	getWidget("back", "controls")->action = leaveOptions;

	for (const auto &c : controlWidgets)
	{
		w = getWidget(c.name, "controls");

		w->value = app.config.keyControls[c.control];
		w->value2 = app.config.joypadControls[c.control];
	}

	showWidgetGroup("options");

	app.delegate.logic = doOptions;
	app.delegate.draw = drawOptions;

	endSectionTransition();
}

void doOptions(void)
{
	doWidgets();
}

void drawOptions(void)
{
	AtlasImage *banner = optionsScreen.bannerImage;
	SDL_Texture *texture = optionsScreen.atlasTexture != NULL ? optionsScreen.atlasTexture->texture : NULL;
	int w = app.config.winWidth;
	int h = app.config.winHeight;
	double bannerHeight;

	// The banner spans the window's bottom edge, whatever its size.
	if (banner != NULL && texture != NULL)
	{
		// The height grows with the width to keep the banner's shape: a window 1600 pixels wide
		// doubles it, so a picture 90 pixels high covers the bottom 180.
		bannerHeight = banner->rect.h * w / BANNER_WIDTH;

		blitRectScaled(texture, 0, (int)(h - bannerHeight), w, (int)bannerHeight, &banner->rect, 0);
	}

	// The title and the menu sit on the interface layer, centred in the window.
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawPlainText(SCREEN_WIDTH / 2, TITLE_Y, TITLE_SIZE, TEXT_ALIGN_CENTER, colors.white, getString(optionsScreen.showingControls ? STRING_CONTROLS : STRING_OPTIONS));

	drawWidgets();

	// Puts the world view back as the target, so that later drawing doesn't land on the interface
	// layer.
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}
