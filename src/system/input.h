// Keyboard, mouse and joystick input and the control bindings.
//
// Input is held state, not events: handleInput fills the arrays of App once a
// frame, and the game asks whether a control is held. A screen that acts once
// per press clears the control after acting; key repeats are ignored, so the
// control counts again only after a new press.
#pragma once

// An axis counts as pushed only beyond this far from the centre.
#define JOYPAD_DEAD_ZONE 16382

// Drains the event queue into App's input state. Closing the window ends the
// process with status 0.
void handleInput(void);

// Whether control c (a CONTROL_* value) is held: its key, its button or, for
// the four movement controls, the stick.
int isControl(int c);

// Whether RETURN, SPACE or the fire control's key or button is held.
int isAcceptControl(void);

// Forgets that control c is held: its key, its button and, for movement, the
// matching stick axis (which then reads as centred until the stick moves).
void clearControl(int c);

// Forgets every key and every joystick button.
void clearControls(void);

// Forgets every key, the mouse and every joystick button, and throws away all
// pending events (a pending quit included).
void clearInput(void);
