// The player's settings, kept in saves/config.json.
#pragma once

// Defaults, then the configuration file when there is one, then the clamps.
void initConfig(void);
void setDefaultConfig(void);
// Reads the configuration from a JSON text into app.config (no clamps).
void loadConfigText(const char *text);
void saveConfig(void);
// The JSON text that saveConfig writes; the caller frees it.
char *getConfigText(void);
