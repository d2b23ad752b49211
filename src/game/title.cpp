/*
 * Runs the title screen: the main menu, the slot lists for loading and for a new game, and the
 * question before a game is overwritten. title.subState says which of these is open; it picks the
 * prompt in drawTitle and decides what choosing a slot does. Each slot widget carries its slot
 * number in value2 and whether its game can be loaded in value, both set by readSaveSlots. The
 * ways into play end in enterHub: loadSlot after reading a file, startNewGame after clearing the
 * slot.
 */
#include "common.h"

#include "game/credits.h"
#include "game/game.h"
#include "game/hub.h"
#include "game/options.h"
#include "game/save.h"
#include "game/title.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"

#define TITLE_IMAGE "gfx/main/title.png"

// Holds two parts of the version as a decimal number, printed with one decimal place, so the
// footer reads "Version 1.2.2".
#define VERSION_MAJOR 1.2
#define VERSION_MINOR 2

#define TITLE_IMAGE_Y 175
#define FOOTER_MARGIN 10
#define FOOTER_HEIGHT 30
#define FOOTER_TEXT_SIZE 16

// Positions in app.strings, read through getString; they must stay in step with the order of the
// loaded strings.
#define STR_CHOOSE_NEW_SLOT 45
#define STR_CHOOSE_LOAD_SLOT 46
#define STR_OVERWRITE_QUESTION 47
#define STR_PROGRESS_LOST 48
#define STR_CORRUPT_SLOT 57
#define STR_EMPTY_SLOT 58

static const char *const NOTICE = "Copyright 2026 the Smerp Tuvik : Quembly team";

// The widget pointers are fetched in initTitle and used without a NULL check, so the other
// functions rely on it having run.
static struct
{
	int subState;
	Widget *slotWidgets[NUM_SAVE_SLOTS];
	Widget *cancelWidget;
	float logoAlpha;
	SDL_Texture *atlasTexture;
	AtlasImage *titleImage;
	Widget *continueWidget, *loadWidget;
	// Whether the screen has been built in this run (returnToTitle needs it).
	int built;
} title;

static void showNewGameSlots(void);
static void showLoadSlots(void);
static void showTitleWidgets(void);
static void selectSaveSlot(void);
static void continueGame(void);
static void showTitleOptions(void);
static void showCredits(void);
static void quitGame(void);
static void confirmOverwrite(void);
static void cancelOverwrite(void);

// An interface string; empty before the strings are read.
static const char *getString(int index)
{
	return app.strings[index] != NULL ? app.strings[index] : "";
}

// Describes each slot by its game file: a label and value 1 for a game that
// can be loaded; "! Corrupt data" or "- empty -" and value 0 otherwise.
static void readSaveSlots(void)
{
	char name[MAX_NAME_LENGTH], path[MAX_FILENAME_LENGTH];
	const char *label;
	Widget *w;

	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		formatText(name, sizeof(name), "save%d", i);

		w = getWidget(name, "saveSlot");

		// Copied out of the shared path buffer before other save functions are called.
		copyText(path, getSaveGamePath(i, 0), sizeof(path));

		if (fileExists(path))
		{
			// Reads and checks the whole game file. An empty label is its sign for a damaged one.
			label = getSaveSlotLabel(path);

			w->value = 1;

			if (label[0] == '\0')
			{
				label = getString(STR_CORRUPT_SLOT);
				w->value = 0;
			}
		}
		else
		{
			label = getString(STR_EMPTY_SLOT);
			w->value = 0;
		}

		// Copied at once, because the label's static buffer is reused for the next slot.
		copyText(w->label, label, sizeof(w->label));

		w->value2 = i;
		w->disabled = 0;
		w->action = selectSaveSlot;

		title.slotWidgets[i] = w;
	}
}

// "continue" remembers the newest game that can be loaded (-1 for none).
static void readContinueSlot(void)
{
	title.continueWidget->value2 = getMostRecentSaveSlot();
}

// Needs readContinueSlot to have run. When it found no game to continue, there is none to load
// either, so one test governs both buttons.
static void showMainMenu(void)
{
	int canContinue = title.continueWidget->value2 != -1;

	title.subState = TITLE_MENU;

	title.continueWidget->disabled = !canContinue;
	title.loadWidget->disabled = !canContinue;

	showWidgetGroup("title");

	if (canContinue)
	{
		selectWidget("continue", "title");
	}
}

// Wires the widgets to their actions, then reads the slots, then shows the menu; that order
// matters because the menu's disabled buttons depend on what the slots hold.
void initTitle(void)
{
	startSectionTransition();

	title.atlasTexture = getTexture(ATLAS_TEXTURE)->texture;
	title.titleImage = getAtlasImage(TITLE_IMAGE);

	getWidget("new", "title")->action = showNewGameSlots;
	getWidget("load", "title")->action = showLoadSlots;
	getWidget("continue", "title")->action = continueGame;
	getWidget("options", "title")->action = showTitleOptions;
	getWidget("credits", "title")->action = showCredits;
	getWidget("exit", "title")->action = quitGame;

	title.continueWidget = getWidget("continue", "title");
	title.loadWidget = getWidget("load", "title");

	readSaveSlots();

	title.cancelWidget = getWidget("cancel", "load");
	title.cancelWidget->action = showTitleWidgets;

	getWidget("ok", "delete")->action = confirmOverwrite;
	getWidget("cancel", "delete")->action = cancelOverwrite;

	// The logo fades in again from nothing here, but not in returnToTitle.
	title.logoAlpha = 0;

	readContinueSlot();

	showMainMenu();

	app.delegate.logic = doTitle;
	app.delegate.draw = drawTitle;

	title.built = 1;

	loadMusic("music/title.ogg");
	playMusic(0);

	endSectionTransition();
}

// Comes back from a screen opened over the title, such as the options. The widgets and the logo's
// fade are kept and the music isn't started again, but the slots are reread, so labels and
// "continue" match the files.
void returnToTitle(void)
{
	if (!title.built)
	{
		initTitle();
		return;
	}

	app.delegate.logic = doTitle;
	app.delegate.draw = drawTitle;

	readSaveSlots();

	readContinueSlot();

	showMainMenu();
}

int getTitleSubState(void)
{
	return title.subState;
}

void doTitle(void)
{
	doWidgets();

	if (title.logoAlpha < 255)
	{
		// One step per call, so the logo is fully visible after 255 calls.
		title.logoAlpha = MIN(title.logoAlpha + 1, 255.0f);
	}

	// Leads back to the menu from any sub-state. The key is cleared so that it is handled once and
	// not again in the next frame.
	if (app.keyboard[SDL_SCANCODE_ESCAPE])
	{
		showWidgetGroup("title");

		title.subState = TITLE_MENU;

		app.keyboard[SDL_SCANCODE_ESCAPE] = 0;
	}
}

void drawTitle(void)
{
	int w = app.config.winWidth, h = app.config.winHeight;
	int cx = w / 2;

	if (title.atlasTexture != NULL)
	{
		// The alpha belongs to the texture, not to this one draw. The atlas is shared, so without
		// the reset to 255 other pictures drawn from it would fade too.
		SDL_SetTextureAlphaMod(title.atlasTexture, (Uint8)title.logoAlpha);
		blitRect(title.atlasTexture, cx, TITLE_IMAGE_Y, getAtlasRect(title.titleImage), 1);
		SDL_SetTextureAlphaMod(title.atlasTexture, 255);
	}

	drawPlainText(FOOTER_MARGIN, h - FOOTER_HEIGHT, FOOTER_TEXT_SIZE, TEXT_ALIGN_LEFT, colors.white, NOTICE);
	drawText(w - FOOTER_MARGIN, h - FOOTER_HEIGHT, FOOTER_TEXT_SIZE, TEXT_ALIGN_RIGHT, colors.white, "Version %.1f.%d", VERSION_MAJOR, VERSION_MINOR);

	// Only the widgets go to the interface buffer; the prompts below are centred on the window and
	// need the back buffer again.
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawWidgets();

	SDL_SetRenderTarget(app.renderer, app.backBuffer);

	switch (title.subState)
	{
		case TITLE_LOAD_SLOTS:
			drawPlainText(cx, 275, 24, TEXT_ALIGN_CENTER, colors.white, getString(STR_CHOOSE_LOAD_SLOT));
			break;

		case TITLE_NEW_GAME_SLOTS:
			drawPlainText(cx, 275, 24, TEXT_ALIGN_CENTER, colors.white, getString(STR_CHOOSE_NEW_SLOT));
			break;

		case TITLE_CONFIRM_OVERWRITE:
			drawPlainText(cx, 350, 24, TEXT_ALIGN_CENTER, colors.white, getString(STR_OVERWRITE_QUESTION));
			drawPlainText(cx, 400, 22, TEXT_ALIGN_CENTER, colors.white, getString(STR_PROGRESS_LOST));
			break;

		default:
			break;
	}
}

// Leaves the disabled state of the buttons as showMainMenu set it, since backing out of a list
// changes no files.
static void showTitleWidgets(void)
{
	showWidgetGroup("title");

	title.subState = TITLE_MENU;
}

// The slot list under its "cancel" button; with none of the slots usable the
// selection starts on "cancel".
static void showSlotList(void)
{
	Widget *selected;

	showWidgetGroup("saveSlot");

	// The button belongs to the "load" group, so showing the "saveSlot" group doesn't bring it up.
	title.cancelWidget->visible = 1;

	selected = getSelectedWidget();

	if (selected == NULL || selected->disabled)
	{
		selectWidget("cancel", "load");
	}
}

static void showLoadSlots(void)
{
	title.subState = TITLE_LOAD_SLOTS;

	// Empty and damaged slots can't be loaded.
	for (Widget *w : title.slotWidgets)
	{
		// Must be set before showSlotList, which looks at the disabled flag to decide where the
		// selection starts.
		w->disabled = w->value == 0;
	}

	showSlotList();
}

static void showNewGameSlots(void)
{
	title.subState = TITLE_NEW_GAME_SLOTS;

	for (Widget *w : title.slotWidgets)
	{
		// Undoes what showLoadSlots may have disabled: for a new game any slot can be chosen.
		w->disabled = 0;
	}

	showSlotList();

	// Runs again each time cancelOverwrite leads back here, so destroyGame has to cope with a game
	// already torn down.
	destroyGame();
}

static void cancelOverwrite(void)
{
	showNewGameSlots();
}

static void enterHub(void)
{
	hideAllWidgets();

	initHub();
}

static void loadSlot(int slot)
{
	stopMusic();

	// Loading frees and rebuilds the game's lists (trophies, missions).
	loadGame(slot);

	enterHub();
}

// Clears the slot, resets the record, sets the slot number and enters the hub, then saves.
// saveGame goes by game.saveSlot, so the number has to be set before it. The slot comes by value,
// so the reset can't change it even when the caller passed game.saveSlot.
static void startNewGame(int slot)
{
	deleteSaveSlot(slot);

	stopMusic();

	resetGame();

	// Resetting put the game in slot 0.
	game.saveSlot = slot;

	enterHub();

	// The slot holds the new game at once, before any mission is played.
	saveGame(0);
}

// The action of every slot widget in both lists; title.subState tells which list was open.
static void selectSaveSlot(void)
{
	Widget *w = getSelectedWidget();
	int slot;

	if (w == NULL || w->value2 < 0 || w->value2 >= NUM_SAVE_SLOTS)
	{
		return;
	}

	slot = w->value2;

	switch (title.subState)
	{
		case TITLE_LOAD_SLOTS:
			// Disabled slots shouldn't get this far; the value is tested all the same because
			// loadGame ends the program on a damaged file.
			if (w->value == 0)
			{
				LOG_WARN("Save slot %d holds no game that can be loaded", slot);
				playSound(SND_ERROR, 0);
				return;
			}

			game.saveSlot = slot;

			loadSlot(slot);
			break;

		case TITLE_NEW_GAME_SLOTS:
			// Kept in the game record because confirmOverwrite takes the slot from there once the
			// player has answered.
			game.saveSlot = slot;

			// Value 0 stands for an empty slot as well as a damaged one, so the question is asked
			// only when a loadable game would be lost.
			if (w->value == 0)
			{
				startNewGame(slot);
			}
			else
			{
				title.subState = TITLE_CONFIRM_OVERWRITE;

				showWidgetGroup("delete");

				// The selection starts on "cancel", so pressing the same button twice doesn't
				// erase a game.
				selectWidget("cancel", "delete");
			}
			break;

		default:
			break;
	}
}

static void confirmOverwrite(void)
{
	// Acts only while the question is open, as this leads straight to deleting the slot's files.
	if (title.subState != TITLE_CONFIRM_OVERWRITE || game.saveSlot < 0 || game.saveSlot >= NUM_SAVE_SLOTS)
	{
		return;
	}

	startNewGame(game.saveSlot);
}

static void continueGame(void)
{
	int slot = title.continueWidget->value2;

	// The range test comes first: value2 is -1 when there is no game, and that must not be used as
	// an index.
	if (slot < 0 || slot >= NUM_SAVE_SLOTS || title.slotWidgets[slot]->value == 0)
	{
		LOG_WARN("There is no saved game to continue");
		playSound(SND_ERROR, 0);
		return;
	}

	loadSlot(slot);
}

static void showTitleOptions(void)
{
	// The options screen is given returnToTitle as its way back, which restores the delegates and
	// the menu.
	initOptions(returnToTitle);
}

static void showCredits(void)
{
	initCredits(0);
}

static void quitGame(void)
{
	stopMusic();

	exit(1);
}
