/*
 * Brings the program up, runs its frame loop and takes it down again, with app and dev as the
 * shared state. runGame fixes the order: SDL, window and renderer, then the table of initialisers
 * behind a loading bar, then the command line and the first screen. From there the loop calls
 * app.delegate's logic and draw once a frame, paces itself by a millisecond budget and does slower
 * work about once a second. The loop has no end of its own: the process leaves through exit, which
 * runs cleanup, except when the display is lost.
 */
#include "common.h"

#include <dlfcn.h>
#include <unistd.h>

#include "system/atlas.h"
#include "system/config.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/init.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/screenshot.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "game/credits.h"
#include "game/ending.h"
#include "game/game.h"
#include "game/stats.h"
#include "game/title.h"
#include "game/trophies.h"
#include "world/entityFactory.h"
#include "world/world.h"

App app;
Dev dev;

// Logs at ERROR priority and ends with status 1. exit runs the handler runGame registered, so
// cleanup still releases what start-up had opened by then.
void fatalError(const char *format, ...)
{
	va_list args;

	va_start(args, format);
	SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR, format, args);
	va_end(args);

	exit(1);
}

void fatalCritical(const char *format, ...)
{
	va_list args;

	va_start(args, format);
	SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_CRITICAL, format, args);
	va_end(args);

	exit(1);
}

static void createRenderer(void)
{
	app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);

	if (app.renderer == NULL)
	{
		// No accelerated renderer here (a headless or GPU-less machine): draw in software.
		LOG_INFO("No accelerated renderer (%s); using the software renderer", SDL_GetError());
		app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
	}

	if (app.renderer == NULL)
	{
		fatalError("Couldn't create a renderer: %s", SDL_GetError());
	}
}

// When the X server goes away (a virtual one ended, a remote display lost),
// Xlib's own handler ends the program with exit, whose clean-up then asks
// the dead display to restore its video mode: a full-screen game waited for
// its answer for ever, or crashed. Nothing the clean-up does outlives the
// process, so the game ends at once instead.
typedef int (*XIOErrorHandler)(void *display);
typedef XIOErrorHandler (*XSetIOErrorHandlerFunction)(XIOErrorHandler handler);

static int displayLost(void *display)
{
	(void)display;

	LOG_ERROR("The connection to the display is lost");

	// _exit skips the atexit handlers and the flushing of stdio buffers, so buffered output is
	// written out first.
	fflush(NULL);

	_exit(1);
}

// Installs displayLost without linking against Xlib: RTLD_NOLOAD yields a handle only if the
// library is in the process already. SDL knows its video driver only after SDL_Init, so this can't
// run earlier.
static void watchDisplay(void)
{
	const char *driver = SDL_GetCurrentVideoDriver();
	void *x11;
	XSetIOErrorHandlerFunction setHandler;

	if (driver == NULL || strcmp(driver, "x11") != 0)
	{
		return;
	}

	// The library the video driver has loaded already, if it has.
	x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

	if (x11 == NULL)
	{
		return;
	}

	setHandler = (XSetIOErrorHandlerFunction)dlsym(x11, "XSetIOErrorHandler");

	if (setHandler != NULL)
	{
		setHandler(displayLost);
	}

	dlclose(x11);
}

static void openJoystick(void)
{
	int i, n;

	n = SDL_NumJoysticks();

	LOG_INFO("%d joysticks available", n);

	for (i = 0; i < n; i++)
	{
		app.joystick = SDL_JoystickOpen(i);

		if (app.joystick != NULL)
		{
			LOG_INFO("Using joystick '%s'", SDL_JoystickNameForIndex(i));
			LOG_INFO("\tAxes: %d", SDL_JoystickNumAxes(app.joystick));
			LOG_INFO("\tButtons: %d", SDL_JoystickNumButtons(app.joystick));
			return;
		}
	}
}

void initSDL(void)
{
	int windowFlags;

	createSaveFolders();

	initConfig();

	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0)
	{
		printf("Couldn't initialize SDL: %s\n", SDL_GetError());
		exit(1);
	}

	if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == -1)
	{
		puts("Couldn't initialize SDL Mixer");
		exit(1);
	}

	Mix_AllocateChannels(MAX_SND_CHANNELS);
	Mix_Volume(-1, app.config.soundVolume);
	Mix_VolumeMusic(app.config.musicVolume);

	windowFlags = app.config.fullscreen ? SDL_WINDOW_FULLSCREEN : 0;

	app.window = SDL_CreateWindow(GAME_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, app.config.winWidth, app.config.winHeight, windowFlags);

	if (app.window == NULL)
	{
		fatalError("Couldn't create a %dx%d window: %s", app.config.winWidth, app.config.winHeight, SDL_GetError());
	}

	watchDisplay();

	// SDL applies this hint to a texture when the texture is created, so it is set before the
	// loading steps.
	SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

	createRenderer();

	IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

	if (TTF_Init() < 0)
	{
		printf("Couldn't initialize SDL TTF: %s\n", SDL_GetError());
		exit(1);
	}

	openJoystick();

	// Centres the interface layer in the window: 1280x720 in 1920x1080 gives 960 - 640 = 320 and
	// 540 - 360 = 180. A window smaller than the layer gives negative offsets.
	app.uiOffset.x = app.config.winWidth / 2 - SCREEN_WIDTH / 2;
	app.uiOffset.y = app.config.winHeight / 2 - SCREEN_HEIGHT / 2;

	LOG_INFO("UI offset: %d,%d\n", app.uiOffset.x, app.uiOffset.y);

	SDL_ShowCursor(0);
}

typedef void (*Initialiser)(void);

// Run in this order behind the loading bar. A slot stays NULL until the
// module that fills it exists.
static const Initialiser initialisers[] = {
	initStrings,
	initGraphics,
	initTextures,
	initBackgroundTiles,
	initFonts,
	initAtlas,
	initWidgets,
	initGame,
	initSounds,
	initSprites,
	initEntityFactory,
	initStats,
	initTrophies,
};

static void drawLoadingBar(int step, int steps)
{
	SDL_Rect r;

	r.x = app.config.winWidth / 2 - 300;
	r.y = app.config.winHeight / 2 - 6;
	r.w = 600;
	r.h = 12;

	SDL_SetRenderDrawColor(app.renderer, 128, 128, 128, 255);
	SDL_RenderDrawRect(app.renderer, &r);

	r.x += 2;
	r.y += 2;
	// The share of 600 pixels done so far, less the 2-pixel margin on both sides: step 1 of 13
	// gives 46 - 4 = 42, step 13 gives 596, which fills the frame.
	r.w = (int)(600 * ((float)step / (float)steps)) - 4;
	r.h = 8;

	SDL_SetRenderDrawColor(app.renderer, 128, 196, 255, 255);
	SDL_RenderFillRect(app.renderer, &r);
}

void initGameSystems(void)
{
	int steps = (int)(sizeof(initialisers) / sizeof(initialisers[0]));

	for (int i = 0; i < steps; i++)
	{
		prepareScene();

		drawLoadingBar(i + 1, steps);

		presentScene();

		SDL_Delay(1);

		if (initialisers[i] != NULL)
		{
			initialisers[i]();
		}
	}
}

int isValidWorldId(const char *id)
{
	size_t length = strlen(id);

	if (length == 0 || length >= MAX_NAME_LENGTH)
	{
		return 0;
	}

	for (const char *c = id; *c != '\0'; c++)
	{
		if (!isalnum((unsigned char)*c) && *c != '_' && *c != '-')
		{
			return 0;
		}
	}

	return 1;
}

// Unknown arguments are ignored. Switches for dev take effect as they are met, while a world id is
// only remembered and checked after the loop, so the last -world wins.
CommandLine readCommandLine(int argc, char *argv[])
{
	CommandLine commandLine;
	const char *worldId = NULL;

	memset(&commandLine, 0, sizeof(commandLine));
	commandLine.screen = FIRST_SCREEN_TITLE;

	for (int i = 1; i < argc; i++)
	{
		if (strcmp(argv[i], "-debug") == 0)
		{
			dev.debug = 1;
			SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
			createTempFolder();
		}

		if (strcmp(argv[i], "-info") == 0)
		{
			SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
		}

		if (strcmp(argv[i], "-blind") == 0)
		{
			dev.blind = 1;
		}

		if (strcmp(argv[i], "-noenemies") == 0)
		{
			dev.noEnemies = 1;
		}

		if (strcmp(argv[i], "-keys") == 0)
		{
			dev.allKeys = 1;
		}

		if (strcmp(argv[i], "-power") == 0)
		{
			dev.infinitePower = 1;
		}

		if (strcmp(argv[i], "-health") == 0)
		{
			dev.infiniteHealth = 1;
		}

		if (strcmp(argv[i], "-levels") == 0)
		{
			dev.allLevels = 1;
		}

		if (strcmp(argv[i], "-screenshots") == 0)
		{
			dev.takeScreenshots = 1;
			createTempFolder();
		}

		if (strcmp(argv[i], "-world") == 0)
		{
			if (i + 1 < argc)
			{
				// the argument after "-world" is the id, whatever it reads
				worldId = argv[++i];
				continue;
			}

			LOG_WARN("-world names no world; starting the title screen");
		}

		if (strcmp(argv[i], "-ending") == 0)
		{
			// Returns at once: later arguments are not read and a world named earlier is dropped.
			// With "-world x -ending -debug" the ending starts and debug stays off.
			commandLine.screen = FIRST_SCREEN_ENDING;
			return commandLine;
		}

		if (strcmp(argv[i], "-credits") == 0)
		{
			commandLine.screen = FIRST_SCREEN_CREDITS;
			return commandLine;
		}
	}

	if (worldId != NULL)
	{
		if (isValidWorldId(worldId))
		{
			commandLine.screen = FIRST_SCREEN_WORLD;
			copyText(commandLine.worldId, worldId, sizeof(commandLine.worldId));
		}
		else
		{
			LOG_ERROR("'%.64s' is not a world id (letters, digits, '_' and '-', at most %d); starting the title screen", worldId, MAX_NAME_LENGTH - 1);
		}
	}

	return commandLine;
}

void startFirstScreen(const CommandLine &commandLine)
{
	switch (commandLine.screen)
	{
		case FIRST_SCREEN_WORLD:
			startWorldFromCommandLine(commandLine.worldId);
			break;

		case FIRST_SCREEN_ENDING:
			initEnding();
			break;

		case FIRST_SCREEN_CREDITS:
			initCredits(0);
			break;

		default:
			initTitle();
			break;
	}
}

// Hands out the whole part of 16 plus the carry, and keeps the fraction plus 0.667 for the next
// call. From carry 0 the budgets run 16, 16, 17, 17, and the carry after them is 0.667, 1.334,
// 1.001, 0.668.
int nextFrameBudget(float *carry)
{
	int budget = (int)(*carry + 16.0f);

	*carry = (float)((double)(*carry - (float)(int)*carry) + 0.667);

	return budget;
}

// An overrun frame still sleeps 1 ms, and no negative number reaches the cast to Uint32 in
// runGame. With a budget of 16, elapsed 5 waits 11, elapsed 16 waits 0 and elapsed 20 waits 1.
int frameWait(int budget, long elapsed)
{
	long wait = budget - elapsed;

	return wait < 0 ? 1 : (int)wait;
}

void runFrame(void)
{
	handleInput();

	if (app.delegate.logic != NULL)
	{
		app.delegate.logic();
	}

	doTrophyAlerts();

	prepareScene();

	// Read only now, after logic: if logic has switched screens, the new screen's draw runs in
	// this same frame.
	if (app.delegate.draw != NULL)
	{
		app.delegate.draw();
	}

	drawTrophyAlert();

	presentScene();
}

void doOncePerSecond(void)
{
	incrementStat(STAT_TIME_PLAYED);

	checkStatTrophies();

	if (dev.takeScreenshots)
	{
		saveScreenshot(NULL);
	}
}

void runGame(int argc, char *argv[])
{
	CommandLine commandLine;
	Uint32 start, nextSecond;
	float carry;
	int budget;

	// Cleared before cleanup is registered, because cleanup tests these pointers against NULL and
	// an early exit may call it at once.
	memset(&app, 0, sizeof(App));
	memset(&dev, 0, sizeof(Dev));

	atexit(cleanup);

	initFileWrites();

	srand((unsigned int)time(NULL));

	initLookups();

	initLocale(argc, argv);

	initSDL();

	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);

	initGameSystems();

	commandLine = readCommandLine(argc, argv);

	startFirstScreen(commandLine);

	nextSecond = SDL_GetTicks() + 1000;
	carry = 0;

	while (1)
	{
		start = SDL_GetTicks();

		runFrame();

		budget = nextFrameBudget(&carry);

		SDL_Delay((Uint32)frameWait(budget, (long)(SDL_GetTicks() - start)));

		// The macro compares by signed difference, so it holds when the tick counter wraps. The
		// next deadline counts from now: a long stall brings one call, not a burst.
		if (SDL_TICKS_PASSED(SDL_GetTicks(), nextSecond))
		{
			nextSecond = SDL_GetTicks() + 1000;

			doOncePerSecond();
		}
	}
}

// Also runs after a start-up that failed half-way, so joystick, renderer and window are released
// only if they were made. Textures belong to the renderer and the renderer to the window, hence
// the order; SDL_Quit comes last.
void cleanup(void)
{
	LOG_INFO("Cleaning up ...");

	destroyLookups();

	destroyTextures();

	destroyGame();

	if (app.joystick != NULL)
	{
		SDL_JoystickClose(app.joystick);
		app.joystick = NULL;
	}

	if (app.renderer != NULL)
	{
		SDL_DestroyRenderer(app.renderer);
		app.renderer = NULL;
	}

	if (app.window != NULL)
	{
		SDL_DestroyWindow(app.window);
		app.window = NULL;
	}

	if (TTF_WasInit())
	{
		TTF_Quit();
	}

	LOG_INFO("Done.");

	SDL_Quit();
}
