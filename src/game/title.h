// The title screen: the title picture, the main menu, and the save-slot lists
// for starting a new game, loading one and confirming an overwrite.
#pragma once

enum
{
	TITLE_MENU,
	TITLE_LOAD_SLOTS,
	TITLE_NEW_GAME_SLOTS,
	TITLE_CONFIRM_OVERWRITE
};

// Builds the screen afresh (slot labels, the "continue" choice, the title
// music) and makes it the current one.
void initTitle(void);

// Comes back to the title from a screen opened on it (options, credits) or
// from a mission's game-over menu: the slots are read again, the music is
// left as it is. Before the title was ever built it builds it.
void returnToTitle(void);

void doTitle(void);
void drawTitle(void);

// The sub-state shown: one of TITLE_*.
int getTitleSubState(void);
