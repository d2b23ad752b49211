// The title screen.
#pragma once

void initTitle(void);
