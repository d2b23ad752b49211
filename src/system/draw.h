// Drawing: the two render targets and presenting a frame.
#pragma once

void prepareScene(void);
void presentScene(void);
