/*
 * Turns SDL events into held state in app, and answers from that state and the player's bindings
 * whether a control is held. handleInput fills the arrays once a frame, isControl and
 * isAcceptControl read them, and the clear functions set entries back to zero so that one press
 * can act once. Device numbers are range-checked where events come in, bindings where they are
 * looked up.
 */
#include "common.h"

#include "system/input.h"

// Bindings come from a file the player can edit; anything outside the input
// arrays counts as unbound and is never used as an index.
static int boundKey(int c)
{
	// 0 is SDL's unknown scancode and so can stand for unbound; button 0 is a real button, which
	// is why boundButton uses -1. Neither checks c, so callers must pass a valid control.
	int key = app.config.keyControls[c];

	return (key > 0 && key < MAX_KEYBOARD_KEYS) ? key : 0;
}

static int boundButton(int c)
{
	int button = app.config.joypadControls[c];

	return (button >= 0 && button < MAX_JOYPAD_BUTTONS) ? button : -1;
}

static int isValidControl(int c)
{
	return c >= 0 && c < CONTROL_MAX;
}

static void doKeyDown(const SDL_KeyboardEvent *event)
{
	int scancode = event->keysym.scancode;

	// A repeat is dropped because it would set a key again that clearControl had just released,
	// and one long press would act many times.
	if (scancode >= 0 && scancode < MAX_KEYBOARD_KEYS && event->repeat == 0)
	{
		app.lastKeyPressed = scancode;
		app.keyboard[scancode] = 1;
	}
}

static void doKeyUp(const SDL_KeyboardEvent *event)
{
	int scancode = event->keysym.scancode;

	if (scancode >= 0 && scancode < MAX_KEYBOARD_KEYS)
	{
		app.keyboard[scancode] = 0;
	}
}

static void doMouseButton(const SDL_MouseButtonEvent *event, int held)
{
	// Buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
	if (event->button <= 5)
	{
		app.mouse.button[event->button] = held;
	}
}

static void doJoypadAxis(const SDL_JoyAxisEvent *event)
{
	if (event->axis < NUM_JOYPAD_AXES)
	{
		app.joypadAxis[event->axis] = event->value;
	}
}

static void doJoypadButton(const SDL_JoyButtonEvent *event)
{
	if (event->button >= MAX_JOYPAD_BUTTONS)
	{
		return;
	}

	if (event->state == SDL_PRESSED)
	{
		app.lastButtonPressed = event->button;
		app.joypadButton[event->button] = 1;
	}
	else
	{
		app.joypadButton[event->button] = 0;
	}
}

void handleInput(void)
{
	SDL_Event event;

	// Motion events come only when the mouse moves, so without this the last movement would seem
	// to go on.
	app.mouse.dx = 0;
	app.mouse.dy = 0;

	while (SDL_PollEvent(&event))
	{
		switch (event.type)
		{
			case SDL_QUIT:
				exit(0);

			case SDL_KEYDOWN:
				doKeyDown(&event.key);
				break;

			case SDL_KEYUP:
				doKeyUp(&event.key);
				break;

			case SDL_MOUSEMOTION:
				app.mouse.dx = event.motion.xrel;
				app.mouse.dy = event.motion.yrel;
				break;

			case SDL_MOUSEBUTTONDOWN:
				doMouseButton(&event.button, 1);
				break;

			case SDL_MOUSEBUTTONUP:
				doMouseButton(&event.button, 0);
				break;

			case SDL_JOYAXISMOTION:
				doJoypadAxis(&event.jaxis);
				break;

			case SDL_JOYBUTTONDOWN:
			case SDL_JOYBUTTONUP:
				doJoypadButton(&event.jbutton);
				break;

			default:
				break;
		}
	}

	SDL_GetMouseState(&app.mouse.x, &app.mouse.y);
}

static int isKeyOrButtonHeld(int c)
{
	int key = boundKey(c);
	int button = boundButton(c);

	if (key != 0 && app.keyboard[key])
	{
		return 1;
	}

	return button != -1 && app.joypadButton[button];
}

int isControl(int c)
{
	if (!isValidControl(c))
	{
		return 0;
	}

	// A stick pushed past the dead zone is enough; otherwise the key and button decide. Axis 0 at
	// -20000 counts as left, at exactly -16382 it does not.
	switch (c)
	{
		case CONTROL_LEFT:
			if (app.joypadAxis[0] < -JOYPAD_DEAD_ZONE)
			{
				return 1;
			}
			break;

		case CONTROL_RIGHT:
			if (app.joypadAxis[0] > JOYPAD_DEAD_ZONE)
			{
				return 1;
			}
			break;

		case CONTROL_UP:
			if (app.joypadAxis[1] < -JOYPAD_DEAD_ZONE)
			{
				return 1;
			}
			break;

		case CONTROL_DOWN:
			if (app.joypadAxis[1] > JOYPAD_DEAD_ZONE)
			{
				return 1;
			}
			break;

		default:
			break;
	}

	return isKeyOrButtonHeld(c);
}

int isAcceptControl(void)
{
	return app.keyboard[SDL_SCANCODE_RETURN] || app.keyboard[SDL_SCANCODE_SPACE] || isKeyOrButtonHeld(CONTROL_FIRE);
}

void clearControl(int c)
{
	int key, button;

	if (!isValidControl(c))
	{
		return;
	}

	key = boundKey(c);
	button = boundButton(c);

	if (key != 0)
	{
		app.keyboard[key] = 0;
	}

	if (button != -1)
	{
		app.joypadButton[button] = 0;
	}

	// Left and right share axis 0, so clearing either also drops a push the other way.
	if (c == CONTROL_LEFT || c == CONTROL_RIGHT)
	{
		app.joypadAxis[0] = 0;
	}
	else if (c == CONTROL_UP || c == CONTROL_DOWN)
	{
		app.joypadAxis[1] = 0;
	}
}

// The stick axes keep their values, so a stick still pushed goes on counting as movement.
void clearControls(void)
{
	memset(app.keyboard, 0, sizeof(app.keyboard));
	memset(app.joypadButton, 0, sizeof(app.joypadButton));
}

void clearInput(void)
{
	SDL_Event event;
	int quit = 0;

	memset(app.keyboard, 0, sizeof(app.keyboard));
	memset(&app.mouse, 0, sizeof(app.mouse));
	memset(app.joypadButton, 0, sizeof(app.joypadButton));

	while (SDL_PollEvent(&event))
	{
		quit |= event.type == SDL_QUIT;
	}

	// A close of the window (or a TERM signal) during loading or a screen
	// switch is no input to forget: it ends the program on the next frame.
	if (quit)
	{
		// Polling has taken the quit off the queue, so a new one is pushed, after the loop so that
		// it isn't swallowed again.
		memset(&event, 0, sizeof(event));
		event.type = SDL_QUIT;
		SDL_PushEvent(&event);
	}
}
