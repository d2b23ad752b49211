/*
 * Feeds the input code synthetic SDL events and a virtual joystick, then checks the key, button,
 * axis and mouse state in app and the control queries that read it. The fixture starts each test
 * with a zeroed app and the default bindings. The helpers key, mouseButton and motion just queue
 * an event, which takes effect at the next handleInput, while setAxis and setButton call
 * handleInput themselves. Other tests write the arrays in app directly to check the queries and
 * clear functions without events. Tests that end the program run that part in a child process
 * through EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include "common.h"
#include "system/config.h"
#include "system/input.h"

namespace
{

class Input : public testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
		memset(&app, 0, sizeof(App));
		// Has to follow the memset, which would wipe the bindings again.
		setDefaultConfig();
		// Button 0 is a real button, so the zero left by the memset would read as a press of it.
		app.lastButtonPressed = -1;
	}

	void TearDown() override
	{
		// Both handles stay NULL in tests that don't open them. They are closed before SDL_Quit
		// shuts down the subsystems they belong to.
		if (joystick != NULL)
		{
			SDL_JoystickClose(joystick);
		}

		if (window != NULL)
		{
			SDL_DestroyWindow(window);
		}

		SDL_Quit();
	}

	// A virtual stick with two axes and more buttons than the game reads.
	void attachJoystick(void)
	{
		// Two axes, 30 buttons and no hats. The result is a device index, which is what
		// SDL_JoystickOpen takes.
		int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 30, 0);
		ASSERT_GE(index, 0) << SDL_GetError();
		joystick = SDL_JoystickOpen(index);
		ASSERT_NE(joystick, nullptr) << SDL_GetError();
		handleInput(); // the device-added events
	}

	void setAxis(int axis, int value)
	{
		SDL_JoystickSetVirtualAxis(joystick, axis, (Sint16)value);
		// SDL turns the virtual state into events at this update, so it has to come between the
		// change and handleInput. The value must fit 16 signed bits.
		SDL_JoystickUpdate();
		handleInput();
	}

	void setButton(int button, int held)
	{
		SDL_JoystickSetVirtualButton(joystick, button, (Uint8)held);
		SDL_JoystickUpdate();
		handleInput();
	}

	static void key(SDL_Scancode scancode, bool down, bool repeat = false)
	{
		SDL_Event event;

		memset(&event, 0, sizeof(event));
		event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
		event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
		event.key.repeat = repeat ? 1 : 0;
		event.key.keysym.scancode = scancode;
		SDL_PushEvent(&event);
	}

	static void mouseButton(int button, bool down)
	{
		SDL_Event event;

		memset(&event, 0, sizeof(event));
		event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		event.button.button = (Uint8)button;
		SDL_PushEvent(&event);
	}

	static void motion(int dx, int dy)
	{
		SDL_Event event;

		memset(&event, 0, sizeof(event));
		event.type = SDL_MOUSEMOTION;
		// The absolute x and y of the event stay 0, as the mouse test relies on.
		event.motion.xrel = dx;
		event.motion.yrel = dy;
		SDL_PushEvent(&event);
	}

	SDL_Joystick *joystick = NULL;
	SDL_Window *window = NULL;
};

TEST_F(Input, HeldKeyActsOncePerPress)
{
	// A held key sends one key-down and then only repeats.
	key(SDL_SCANCODE_A, true);
	handleInput();
	EXPECT_EQ(app.lastKeyPressed, SDL_SCANCODE_A);
	EXPECT_EQ(isControl(CONTROL_LEFT), 1);
	EXPECT_EQ(isControl(CONTROL_RIGHT), 0);

	// Clearing marks the press as used: the repeats that follow must not bring it back, but a
	// release and a new press do.
	clearControl(CONTROL_LEFT);
	EXPECT_EQ(isControl(CONTROL_LEFT), 0);

	for (int i = 0; i < 10; i++)
	{
		key(SDL_SCANCODE_A, true, true);
		handleInput();
	}

	EXPECT_EQ(isControl(CONTROL_LEFT), 0);

	key(SDL_SCANCODE_A, false);
	handleInput();
	EXPECT_EQ(isControl(CONTROL_LEFT), 0);

	key(SDL_SCANCODE_A, true);
	handleInput();
	EXPECT_EQ(isControl(CONTROL_LEFT), 1);
}

TEST_F(Input, KeyRepeatAndKeysBeyondTheArrayAreIgnored)
{
	key(SDL_SCANCODE_B, true);
	handleInput();
	// C arrives as a repeat without a first press, and the next two scancodes lie at and beyond
	// the end of the keyboard array. None of them may replace B as the last key.
	key(SDL_SCANCODE_C, true, true);
	key((SDL_Scancode)MAX_KEYBOARD_KEYS, true);
	key((SDL_Scancode)(MAX_KEYBOARD_KEYS + 100), true);
	handleInput();

	EXPECT_EQ(app.lastKeyPressed, SDL_SCANCODE_B);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_C], 0);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_B], 1);
}

TEST_F(Input, StickCountsBeyondTheDeadZoneAndReadsCentredAfterAClear)
{
	attachJoystick();

	// The dead zone ends between 16382 and 16383 on either side. The rows share one stick, so each
	// axis keeps its last value: axis 1 ends at 32767, and down is still held further on.
	struct Case
	{
		int axis, value, control, active;
	} cases[] = {
		{0, -16382, CONTROL_LEFT, 0},
		{0, -16383, CONTROL_LEFT, 1},
		{0, 16382, CONTROL_RIGHT, 0},
		{0, 16383, CONTROL_RIGHT, 1},
		{1, -32768, CONTROL_UP, 1},
		{1, 32767, CONTROL_DOWN, 1},
		{1, 32767, CONTROL_UP, 0},
	};

	for (const Case &c : cases)
	{
		setAxis(c.axis, c.value);
		// The stored value is raw: -16382 is kept although it doesn't count as left.
		EXPECT_EQ(app.joypadAxis[c.axis], c.value);
		EXPECT_EQ(isControl(c.control), c.active) << "axis " << c.axis << " at " << c.value;
	}

	// Held fully left: active until cleared, then centred until the stick moves.
	setAxis(0, -32768);
	EXPECT_EQ(isControl(CONTROL_LEFT), 1);
	clearControl(CONTROL_LEFT);
	EXPECT_EQ(isControl(CONTROL_LEFT), 0);
	// The stick hasn't moved, so there is no new event and the cleared axis must not be read back
	// from the device.
	handleInput();
	EXPECT_EQ(isControl(CONTROL_LEFT), 0);
	EXPECT_EQ(isControl(CONTROL_DOWN), 1); // the other axis is untouched

	// A different value is needed here, as SDL sends no motion event for an unchanged axis.
	setAxis(0, -30000);
	EXPECT_EQ(isControl(CONTROL_LEFT), 1);
}

TEST_F(Input, JoystickButtonsAndTheirBindings)
{
	attachJoystick();

	app.config.joypadControls[CONTROL_JUMP] = 0;
	// -1 stands for no button bound.
	app.config.joypadControls[CONTROL_LEFT] = -1;

	setButton(0, 1);
	EXPECT_EQ(app.lastButtonPressed, 0);
	EXPECT_EQ(isControl(CONTROL_JUMP), 1);
	clearControl(CONTROL_JUMP);
	EXPECT_EQ(app.joypadButton[0], 0);
	EXPECT_EQ(isControl(CONTROL_JUMP), 0);

	// Left has no button: clearing it touches no button.
	setButton(0, 0);
	// The clear above took button 0 while it was held, so a release and a fresh press are needed
	// to set it again.
	setButton(0, 1);
	clearControl(CONTROL_LEFT);
	EXPECT_EQ(app.joypadButton[0], 1);

	setButton(0, 0);
	EXPECT_EQ(app.joypadButton[0], 0);

	// Buttons the game doesn't read change nothing.
	setButton(25, 1);
	EXPECT_EQ(app.lastButtonPressed, 0);
	for (int i = 0; i < MAX_JOYPAD_BUTTONS; i++)
	{
		EXPECT_EQ(app.joypadButton[i], 0) << i;
	}

	setButton(20, 1);
	EXPECT_EQ(app.lastButtonPressed, 20);
	EXPECT_EQ(app.joypadButton[20], 1);
}

TEST_F(Input, BindingsOutsideTheArraysAreNeverUsed)
{
	// config.json can be edited by hand, so anything may arrive here.
	const int keys[] = {0, -1, -7, MAX_KEYBOARD_KEYS, 5000, INT_MIN, INT_MAX};
	// Each bad key is paired with each bad button, 7 by 6 cases, so neither binding can hide
	// behind the other. Key 0 is SDL's unknown scancode and counts as unbound.
	const int buttons[] = {-1, -2, MAX_JOYPAD_BUTTONS, 5000, INT_MIN, INT_MAX};

	for (int k : keys)
	{
		for (int b : buttons)
		{
			memset(app.keyboard, 0, sizeof(app.keyboard));
			memset(app.joypadButton, 0, sizeof(app.joypadButton));
			// What sits just past the ends of the arrays: a binding of 350 or
			// 21 used as an index would reach these.
			app.joypadButton[0] = 1;
			// 12345 is inside the dead zone, so this marker can't make a control active by itself.
			app.joypadAxis[0] = 12345;
			app.keyboard[MAX_KEYBOARD_KEYS - 1] = 1;
			app.config.keyControls[CONTROL_FIRE] = k;
			app.config.joypadControls[CONTROL_FIRE] = b;

			EXPECT_EQ(isControl(CONTROL_FIRE), 0) << k << " " << b;
			// Accept also looks at the fire control, so it meets the same bad bindings.
			EXPECT_EQ(isAcceptControl(), 0) << k << " " << b;
			clearControl(CONTROL_FIRE);
			// The three markers must survive, which shows that the clear wrote to none of these
			// places.
			EXPECT_EQ(app.joypadButton[0], 1) << k << " " << b;
			EXPECT_EQ(app.joypadAxis[0], 12345) << k << " " << b;
			EXPECT_EQ(app.keyboard[MAX_KEYBOARD_KEYS - 1], 1) << k << " " << b;
		}
	}

	// Controls that don't exist are never held and clear nothing.
	app.keyboard[SDL_SCANCODE_A] = 1;
	EXPECT_EQ(isControl(-1), 0);
	EXPECT_EQ(isControl(CONTROL_MAX), 0);
	clearControl(-1);
	clearControl(CONTROL_MAX);
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_A], 1);

	// The last key of the array is a valid binding.
	app.config.keyControls[CONTROL_FIRE] = MAX_KEYBOARD_KEYS - 1;
	// The loop's last round left this key set, so the new binding finds it held at once.
	EXPECT_EQ(isControl(CONTROL_FIRE), 1);
	clearControl(CONTROL_FIRE);
	EXPECT_EQ(app.keyboard[MAX_KEYBOARD_KEYS - 1], 0);
}

TEST_F(Input, AcceptIsReturnSpaceOrTheFireControl)
{
	app.config.keyControls[CONTROL_FIRE] = SDL_SCANCODE_K;
	app.config.joypadControls[CONTROL_FIRE] = 3;

	struct Case
	{
		int scancode, button, axis, accepts;
	} cases[] = {
		{SDL_SCANCODE_RETURN, -1, 0, 1},
		{SDL_SCANCODE_SPACE, -1, 0, 1},
		{SDL_SCANCODE_K, -1, 0, 1},
		{0, 3, 0, 1},
		{SDL_SCANCODE_J, 4, 0, 0},
		{0, -1, -32768, 0}, // the stick never accepts
	};

	for (const Case &c : cases)
	{
		memset(app.keyboard, 0, sizeof(app.keyboard));
		memset(app.joypadButton, 0, sizeof(app.joypadButton));
		// Scancode 0 means no key in this table, so its slot stays 0. A button of -1 is skipped in
		// the same way.
		app.keyboard[c.scancode] = c.scancode != 0;
		if (c.button >= 0)
		{
			app.joypadButton[c.button] = 1;
		}
		app.joypadAxis[0] = c.axis;
		app.joypadAxis[1] = c.axis;

		EXPECT_EQ(isAcceptControl(), c.accepts) << c.scancode << " " << c.button;
	}
}

TEST_F(Input, MouseMotionPositionAndButtons)
{
	window = SDL_CreateWindow("input", 0, 0, 320, 200, 0);
	ASSERT_NE(window, nullptr) << SDL_GetError();
	// Takes the events of the window's creation out of the queue before the pointer is moved.
	handleInput();

	SDL_WarpMouseInWindow(window, 100, 50);
	handleInput();
	SDL_WarpMouseInWindow(window, 110, 45);
	handleInput();
	EXPECT_EQ(app.mouse.x, 110);
	EXPECT_EQ(app.mouse.y, 45);

	// The latest motion of a frame gives the frame's motion.
	motion(3, 4);
	motion(10, -5);
	handleInput();
	// The second event replaces the first: the result is (10, -5), not the sum (13, -1).
	EXPECT_EQ(app.mouse.dx, 10);
	EXPECT_EQ(app.mouse.dy, -5);

	// No motion this frame.
	handleInput();
	EXPECT_EQ(app.mouse.dx, 0);
	EXPECT_EQ(app.mouse.dy, 0);
	// The motion events above carried x = 0, so 110 shows that they didn't move the stored
	// position.
	EXPECT_EQ(app.mouse.x, 110);

	mouseButton(SDL_BUTTON_LEFT, true);
	mouseButton(SDL_BUTTON_X2, true);
	// One above SDL_BUTTON_X2, which is 5. Its slot must stay empty.
	mouseButton(6, true);
	handleInput();
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_LEFT], 1);
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_X2], 1);
	EXPECT_EQ(app.mouse.button[6], 0);

	mouseButton(SDL_BUTTON_LEFT, false);
	handleInput();
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_LEFT], 0);
	// Releasing one button leaves the other held.
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_X2], 1);
}

TEST_F(Input, ClearControlsForgetsKeysAndButtonsOnly)
{
	app.keyboard[SDL_SCANCODE_A] = 1;
	app.joypadButton[3] = 1;
	app.joypadAxis[1] = -30000;
	app.mouse.button[SDL_BUTTON_LEFT] = 1;

	clearControls();

	EXPECT_EQ(app.keyboard[SDL_SCANCODE_A], 0);
	EXPECT_EQ(app.joypadButton[3], 0);
	// Axis and mouse state are left alone here, whereas clearInput, tested next, resets the mouse
	// too.
	EXPECT_EQ(app.joypadAxis[1], -30000);
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_LEFT], 1);
}

TEST_F(Input, ClearInputDiscardsPendingEventsButKeepsAQuit)
{
	SDL_Event quit;

	app.keyboard[SDL_SCANCODE_A] = 1;
	app.joypadButton[3] = 1;
	app.joypadAxis[0] = 20000;
	app.mouse.button[SDL_BUTTON_LEFT] = 1;
	app.mouse.x = 5;

	key(SDL_SCANCODE_D, true);
	memset(&quit, 0, sizeof(quit));
	quit.type = SDL_QUIT;
	// The quit is queued behind a key press, so dropping the key must not take it along.
	SDL_PushEvent(&quit);

	clearInput();

	EXPECT_EQ(app.keyboard[SDL_SCANCODE_A], 0);
	EXPECT_EQ(app.joypadButton[3], 0);
	EXPECT_EQ(app.mouse.button[SDL_BUTTON_LEFT], 0);
	EXPECT_EQ(app.mouse.x, 0);
	EXPECT_EQ(app.joypadAxis[0], 20000);

	// The key went with the discarded events; the window's close (once lost
	// here, so that a game closed while loading ran on) is still pending and
	// ends the program on the next frame.
	SDL_Event pending[4];
	SDL_PumpEvents();
	// Peeking leaves the event in the queue for the check below. With room for four, a leftover
	// key event would show as a count above 1.
	ASSERT_EQ(SDL_PeepEvents(pending, 4, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
	EXPECT_EQ(pending[0].type, (Uint32)SDL_QUIT);

	EXPECT_EXIT(handleInput(), testing::ExitedWithCode(0), "");
}

TEST_F(Input, ClosingTheWindowExitsWithStatusZero)
{
	// The exit with status 3 is reached if handleInput returns, and then fails the check for
	// status 0.
	EXPECT_EXIT(
		{
			SDL_Event quit;
			memset(&quit, 0, sizeof(quit));
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
			handleInput();
			exit(3);
		},
		testing::ExitedWithCode(0), "");
}

} // namespace
