// The statistics pages: the game's statistics on three pages inside a panel,
// opened from the hub and from the pause menu (the caller owns the page's
// "ok" widget), and the two statistics derived from the others.
#pragma once

#define STATS_PER_PAGE 7
#define NUM_STATS_PAGES 3

// Start-up: the first page, the translated names and the pictures.
void initStats(void);

// Recomputes the shot accuracy and the percentage complete; called when a
// statistics page opens.
void updateDerivedStats(void);

// The page's logic and drawing, every frame while it is open.
void doStats(void);
void drawStats(void);

// The page shown (0 to 2) and the translated name of a statistic.
int getStatsPage(void);
void setStatsPage(int page);
const char *getStatName(int stat);

// The text a statistic's value is shown as (static buffer).
const char *getStatValueText(int stat);
