// The game file of a save slot (saves/<slot>/game.json): writing, loading,
// rolling back an abandoned mission, slot labels and the "continue" choice.
#pragma once

// Writes the game record to its slot's game file, or to game.json.tmp beside
// it when temp is non-zero. A failed write ends the program; the file that
// was there before stays whole.
void saveGame(int temp);

// Makes the slot's game the current one (a new game when the slot has no game
// file). A damaged game file ends the program without touching it.
void loadGame(int slot);

// Rolls cells, hearts, the five collection statistics and the key stash back
// to what the current slot's game file holds.
void restoreGameState(void);

// "57% - 1h 02m 05s" for the game file at path; an empty text when the file
// is damaged (it can't be loaded). The text is valid until the next call.
const char *getSaveSlotLabel(const char *filename);

// The slot whose sound game file was written last (the lower slot on a tie),
// or -1 when no slot holds one.
int getMostRecentSaveSlot(void);

// Deletes every file of the slot's folder; the folder itself stays.
void deleteSaveSlot(int slot);

// The path of the slot's game file, or of its temporary file.
const char *getSaveGamePath(int slot, int temp);
