/*
 * Runs the whole game inside a test: it starts the real systems on the built data, plays frame by
 * frame and shuts everything down again. Input is given by writing to app.keyboard, and the game
 * sees it when frame() next runs its logic; press and chooseWidget are built on that. The globals
 * app and dev are zeroed at both ends, so no state passes from one test to the next through them.
 * countWorld sums up what the current map still holds, as a Tally that can be added and compared.
 */
#include "game/full_game.h"

#include <cstdlib>
#include <filesystem>

#include "entities/hero/jorl.h"
#include "entities/unit.h"
#include "game/game.h"
#include "game/hub.h"
#include "system/draw.h"
#include "system/init.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/widgets.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace
{

SDL_LogOutputFunction previousOutput;
void *previousData;

// Gathers messages of error level and above in the list passed as data, copying the text because
// SDL's pointer lasts only for the call. Messages that meet the category's level still go to the
// former output.
void keepErrors(void *data, int category, SDL_LogPriority priority, const char *message)
{
	auto *errors = static_cast<std::vector<std::string> *>(data);

	if (priority >= SDL_LOG_PRIORITY_ERROR)
	{
		errors->push_back(message);
	}

	if (previousOutput != nullptr && priority >= SDL_LogGetPriority(category))
	{
		previousOutput(previousData, category, priority, message);
	}
}

} // namespace

// An empty GAME_DATA counts as unset, and the source tree's data folder is used.
std::string gameDataFolder(void)
{
	const char *own = getenv("GAME_DATA");

	return own != NULL && own[0] != '\0' ? std::string(own) : std::string(SOURCE_DIR) + "/data";
}

// Skips before anything is started if the data is not built; TearDown still runs then and leaves
// at its check for a renderer.
void FullGame::SetUp()
{
	std::string data = gameDataFolder();
	char name[] = "smerptuvikQuembly";
	char *argv[] = {name, NULL};

	if (!fs::exists(data + "/atlas/atlas.json") || !fs::exists(data + "/hub/missions.json"))
	{
		GTEST_SKIP() << "the game's data set has not been built (" << data << ")";
	}

	// The target is made absolute because a relative one would be resolved from the link's own
	// folder.
	fs::create_directory_symlink(fs::absolute(data), "data");

	memset(&app, 0, sizeof(App));
	memset(&dev, 0, sizeof(Dev));

	// The old output is read before it is replaced, as keepErrors passes messages on to it and
	// TearDown restores it.
	SDL_LogGetOutputFunction(&previousOutput, &previousData);
	SDL_LogSetOutputFunction(keepErrors, &errors);

	initLookups();
	initLocale(1, argv);
	initSDL();

	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);

	initGameSystems();
}

void FullGame::TearDown()
{
	if (app.renderer == NULL)
	{
		return;
	}

	destroyWorld();
	clearHubMissions();
	hideAllWidgets();
	stopMusic();
	closeTestMixer();

	destroyLookups();
	destroyGame();

	// The glyph sheet and the textures were made for this renderer.
	currentFont = NULL;
	// Textures belong to their renderer, so they go before it is destroyed.
	destroyTextures();

	SDL_DestroyRenderer(app.renderer);
	SDL_DestroyWindow(app.window);

	memset(&app, 0, sizeof(App));
	memset(&dev, 0, sizeof(Dev));

	TTF_Quit();
	IMG_Quit();
	SDL_Quit();

	// Restored last, so errors logged during the shutdown are kept too.
	SDL_LogSetOutputFunction(previousOutput, previousData);
	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
}

// Logic runs before drawing, as in play. Without draw the rendering is left out, but the frame
// still counts towards the once-per-second work, which falls on each FPS-th frame.
void FullGame::frame(bool draw)
{
	if (app.delegate.logic != NULL)
	{
		app.delegate.logic();
	}

	doTrophyAlerts();

	if (draw)
	{
		prepareScene();

		if (app.delegate.draw != NULL)
		{
			app.delegate.draw();
		}

		drawTrophyAlert();

		presentScene();
	}

	if (++frameCount % FPS == 0)
	{
		doOncePerSecond();
	}
}

void FullGame::frames(int n, bool draw)
{
	for (int i = 0; i < n; i++)
	{
		frame(draw);
	}
}

void FullGame::holdKey(int scancode, bool held)
{
	app.keyboard[scancode] = held ? 1 : 0;
}

// Goes through the configured binding, so a test need not know which key a control is on.
void FullGame::holdControl(int control, bool held)
{
	holdKey(app.config.keyControls[control], held);
}

// Takes two frames, one with the key down and one with it up, so that a second press is seen as a
// new one.
void FullGame::press(int scancode, bool draw)
{
	holdKey(scancode, true);
	frame(draw);
	holdKey(scancode, false);
	frame(draw);
}

void FullGame::pressControl(int control, bool draw)
{
	press(app.config.keyControls[control], draw);
}

// Steps down through the menu and fires on the named widget once it is selected, visible and
// enabled. It gives up after MAX_WIDGETS presses, so a name that is not there returns false
// instead of looping for ever.
bool FullGame::chooseWidget(const char *name)
{
	Widget *w;

	for (int i = 0; i < MAX_WIDGETS; i++)
	{
		w = getSelectedWidget();

		if (w != NULL && w->visible && !w->disabled && strcmp(w->name, name) == 0)
		{
			pressControl(CONTROL_FIRE);
			return true;
		}

		press(SDL_SCANCODE_DOWN);
	}

	return false;
}

Tally &Tally::operator+=(const Tally &o)
{
	keys += o.keys;
	mias += o.mias;
	targets += o.targets;
	hearts += o.hearts;
	cells += o.cells;

	return *this;
}

bool Tally::operator==(const Tally &o) const
{
	return keys == o.keys && mias == o.mias && targets == o.targets && hearts == o.hearts && cells == o.cells;
}

std::ostream &operator<<(std::ostream &out, const Tally &t)
{
	return out << "keys " << t.keys << ", MIAs " << t.mias << ", targets " << t.targets << ", hearts " << t.hearts << ", cells " << t.cells;
}

// Compares by address. Without a hero the loop does not start and nothing counts as carried.
static bool isInInventory(const Entity *e)
{
	Jorl *j = getJorl();

	for (int i = 0; j != NULL && i < MAX_INVENTORY_ITEMS; i++)
	{
		if (j->items[i] == e)
		{
			return true;
		}
	}

	return false;
}

// The cast holds only for units, so the type must be checked before this is called.
static bool isCannon(const Entity *e)
{
	const Unit *u = static_cast<const Unit *>(e);

	return u->typeName != NULL && strcmp(u->typeName, "Cannon") == 0;
}

Tally countWorld(void)
{
	Tally t;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		// The comparisons add 0 or 1. A key the hero carries is left out, even if it is still in
		// the world's list.
		t.keys += e->type == ET_KEY && !isInInventory(e);
		t.mias += e->type == ET_MIA && e->isMissionTarget;
		t.hearts += e->type == ET_HEART;
		t.cells += e->type == ET_CELL;
		// The enemy test stands before isCannon so that its cast is reached only for units.
		// Cannons are not counted, even as mission targets.
		t.targets += e->isMissionTarget && ((e->type == ET_ENEMY && !isCannon(e)) || e->type == ET_BOSS);
	}

	return t;
}
