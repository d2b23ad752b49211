// Keyboard, mouse and joystick input and the control bindings.
#pragma once

void handleInput(void);
