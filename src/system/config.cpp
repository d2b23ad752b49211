/*
 * Fills app.config in layers and writes it back as JSON: defaults first, then whatever the
 * player's file supplies, then a check of the window size. A missing or unusable entry leaves the
 * default standing, so a damaged file costs settings but does not stop the start. saveConfig
 * writes the same keys that loadConfigText reads. app.saveDir has to be set before initConfig or
 * saveConfig runs.
 */
#include "common.h"

#include "system/config.h"
#include "system/files.h"
#include "system/lookup.h"
#include "system/util.h"

#define CONFIG_FILE "config.json"

void setDefaultConfig(void)
{
	// Both tables follow the order of the CONTROL_ enum. A control added without an entry would
	// get 0, which means unbound for a key but is a real button number.
	static const int keys[CONTROL_MAX] = {
		SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_P, SDL_SCANCODE_TAB,
	};
	// -1 means no button, so the four directions start without one.
	static const int buttons[CONTROL_MAX] = {-1, -1, -1, -1, 3, 1, 2, 7, 6};
	Config *c = &app.config;

	memset(c, 0, sizeof(Config));

	c->winWidth = SCREEN_WIDTH;
	c->winHeight = SCREEN_HEIGHT;
	c->fullscreen = 0;
	c->soundVolume = MIX_MAX_VOLUME;
	c->musicVolume = 100;
	c->inventory = 1;
	c->blood = 1;
	c->trophyAlert = 1;

	memcpy(c->keyControls, keys, sizeof(keys));
	memcpy(c->joypadControls, buttons, sizeof(buttons));
}

// A key missing from the file is no error: the field keeps its value without a warning.
static void readInt(cJSON *root, const char *key, int *field)
{
	cJSON *node = cJSON_GetObjectItem(root, key);

	// valueint is the number cut toward zero and held within the range of an
	// int, so a huge number in a hand-edited file can't overflow.
	if (cJSON_IsNumber(node))
	{
		*field = node->valueint;
	}
	else if (node != NULL)
	{
		LOG_WARN("config: '%s' is not a number; keeping %d", key, *field);
	}
}

// Bindings come from a file the player may edit by hand: a control name that is
// not one of the nine, or a key or button outside what the input arrays hold,
// is dropped with a warning instead of being stored.
static void readBindings(cJSON *node, int *controls, int lo, int hi, int none, const char *what)
{
	cJSON *item;
	int control, value;

	if (!cJSON_IsObject(node))
	{
		return;
	}

	for (item = node->child; item != NULL; item = item->next)
	{
		control = lookup(item->string);

		// The number alone doesn't prove a control, since a constant of another family may also
		// lie between 0 and 8; the prefix settles it.
		if (control < 0 || control >= CONTROL_MAX || strncmp(item->string, "CONTROL_", 8) != 0)
		{
			LOG_WARN("config: '%s' is not a control; ignored", item->string);
			continue;
		}

		if (!cJSON_IsNumber(item))
		{
			LOG_WARN("config: %s binding of %s is not a number; ignored", what, item->string);
			continue;
		}

		value = item->valueint;

		// none lies outside lo to hi, so it is let through first. Keys run from 1 to 349 with 0 as
		// none: 400 is stored as 0, which also replaces the default. An entry skipped above keeps
		// its default instead.
		if (value != none && (value < lo || value > hi))
		{
			LOG_WARN("config: %s %d of %s is out of range; unbound", what, value, item->string);
			value = none;
		}

		controls[control] = value;
	}
}

// Overlays the text on the settings already in app.config, so defaults must be in place first.
// Volumes, blood and trophyAlert are held to their ranges here, while the window size is left to
// initConfig.
void loadConfigText(const char *text)
{
	cJSON *root, *controls;
	Config *c = &app.config;

	root = cJSON_Parse(text);

	if (!cJSON_IsObject(root))
	{
		LOG_WARN("config: not a JSON object; using the defaults");
		cJSON_Delete(root);
		return;
	}

	readInt(root, "fullscreen", &c->fullscreen);
	readInt(root, "winWidth", &c->winWidth);
	readInt(root, "winHeight", &c->winHeight);
	readInt(root, "musicVolume", &c->musicVolume);
	readInt(root, "soundVolume", &c->soundVolume);
	readInt(root, "inventory", &c->inventory);
	readInt(root, "blood", &c->blood);
	readInt(root, "trophyAlert", &c->trophyAlert);

	// MIX_MAX_VOLUME is 128, so a volume of 500 becomes 128 and -5 becomes 0.
	c->musicVolume = (int)limit((float)c->musicVolume, 0, MIX_MAX_VOLUME);
	c->soundVolume = (int)limit((float)c->soundVolume, 0, MIX_MAX_VOLUME);
	c->blood = (int)limit((float)c->blood, 0, 2);
	c->trophyAlert = (int)limit((float)c->trophyAlert, 0, 2);

	controls = cJSON_GetObjectItem(root, "controls");

	if (controls != NULL)
	{
		readBindings(cJSON_GetObjectItem(controls, "keys"), c->keyControls, 1, MAX_KEYBOARD_KEYS - 1, 0, "key");
		readBindings(cJSON_GetObjectItem(controls, "joypad"), c->joypadControls, 0, MAX_JOYPAD_BUTTONS - 1, -1, "button");
	}

	cJSON_Delete(root);
}

// A window size the options screen can't offer (a hand-edited file) would
// open a window the game can't fill, or one larger than any screen: it is
// replaced by the default.
static int checkWindowSize(const char *what, int value, int lo, int hi, int fallback)
{
	// A bad size is replaced, not moved to the nearest limit: a width of 9000 gives 1280, not
	// 7680.
	if (value < lo || value > hi)
	{
		LOG_WARN("config: a window %s of %d is outside %d to %d; using %d", what, value, lo, hi, fallback);
		return fallback;
	}

	return value;
}

void initConfig(void)
{
	char *filename, *text;
	Config *c = &app.config;

	setDefaultConfig();

	filename = buildFormattedString("%s/%s", app.saveDir, CONFIG_FILE);

	if (fileExists(filename))
	{
		text = readFile(filename);

		if (text != NULL)
		{
			loadConfigText(text);
			free(text);
		}
		else
		{
			LOG_WARN("Can't read '%s'; using the default settings", filename);
		}
	}

	// Runs after the file is read because loadConfigText stores any size it finds. Width and
	// height are judged separately, so one can fall back alone.
	c->winWidth = checkWindowSize("width", c->winWidth, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH, SCREEN_WIDTH);
	c->winHeight = checkWindowSize("height", c->winHeight, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT, SCREEN_HEIGHT);

	free(filename);
}

char *getConfigText(void)
{
	cJSON *root, *controls, *keys, *joypad;
	Config *c = &app.config;
	char *text;
	int i;

	root = cJSON_CreateObject();
	cJSON_AddNumberToObject(root, "fullscreen", c->fullscreen);
	cJSON_AddNumberToObject(root, "winWidth", c->winWidth);
	cJSON_AddNumberToObject(root, "winHeight", c->winHeight);
	cJSON_AddNumberToObject(root, "musicVolume", c->musicVolume);
	cJSON_AddNumberToObject(root, "soundVolume", c->soundVolume);
	cJSON_AddNumberToObject(root, "blood", c->blood);
	cJSON_AddNumberToObject(root, "inventory", c->inventory);
	cJSON_AddNumberToObject(root, "trophyAlert", c->trophyAlert);

	keys = cJSON_CreateObject();
	joypad = cJSON_CreateObject();

	for (i = 0; i < CONTROL_MAX; i++)
	{
		// Bindings are saved under the control's name, not its number, which is the form
		// readBindings looks up.
		cJSON_AddNumberToObject(keys, getLookupName("CONTROL_", i), c->keyControls[i]);
		cJSON_AddNumberToObject(joypad, getLookupName("CONTROL_", i), c->joypadControls[i]);
	}

	controls = cJSON_CreateObject();
	cJSON_AddItemToObject(controls, "keys", keys);
	cJSON_AddItemToObject(controls, "joypad", joypad);
	// root now owns the whole tree, so the one cJSON_Delete below frees the key and button objects
	// too.
	cJSON_AddItemToObject(root, "controls", controls);

	text = cJSON_Print(root);

	cJSON_Delete(root);

	return text;
}

void saveConfig(void)
{
	char *filename, *text;

	filename = buildFormattedString("%s/%s", app.saveDir, CONFIG_FILE);

	LOG_INFO("Saving config ...");

	text = getConfigText();

	if (!writeFile(filename, text))
	{
		fatalError("Failed to save config");
	}

	// The text was allocated by cJSON_Print, so it goes back through cJSON's own free.
	cJSON_free(text);
	free(filename);
}
