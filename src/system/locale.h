// The message catalogue (a GNU .mo file of the chosen language) and the table
// of interface strings.
#pragma once

#include <cstddef>

#define LOCALE_DOMAIN GAME_NAME
#define LOCALE_DIR "locale"
#define MAX_LANGUAGE_CODE_LENGTH 512

// Sets the numeric locale, reads "-language" and loads the catalogue.
void initLocale(int argc, char *argv[]);

// Empties the table and loads the catalogue of the domain for the language
// (NULL: from the environment), when there is one.
void initLanguage(const char *domain, const char *language);

// The translation of text, or text itself when there is none.
const char *getTranslatedString(const char *text);

// Fills app.strings with the translated interface strings.
void initStrings(void);

// A language code names a folder: only letters, digits, '_', '-' and '@' are
// accepted (the code is cut at its first '.' before this test).
int isValidLanguageCode(const char *code);

// Whether a translation may stand in for a text that is used as a printf
// format: both must carry the same conversions in the same order, with no
// argument positions or length changes of the translation's own.
int isSafeTranslatedFormat(const char *original, const char *translation);

// Reads a catalogue held in memory into the table; 0 (and the table left as
// it was) when the data is not a sound catalogue. name is for the log.
int loadCatalogue(const unsigned char *data, size_t size, const char *name);
