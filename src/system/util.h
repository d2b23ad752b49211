// Maths and text helpers shared by the whole game.
#pragma once

#include <cstddef>
#include <ctime>

int rrnd(int lo, int hi);
double randF(void);
float limit(float v, float lo, float hi);
float wrap(float v, float lo, float hi);
float mod(float n, float d);
int getPercent(float current, float total);
int getDistance(int x1, int y1, int x2, int y2);
// getDistance(x1, y1, x2, y2) < d, without the square root: the entity
// update and the particles ask it of everything near the view each frame.
int isCloserThan(int x1, int y1, int x2, int y2, int d);
float getAngle(int x1, int y1, int x2, int y2);
void getSlope(int x1, int y1, int x2, int y2, float *dx, float *dy);
int collision(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
unsigned int hashcode(const char *str);
const char *timeToString(int seconds, int showHours);
const char *timeToDate(time_t t);
void *resize(void *array, int oldSize, int newSize);
char *buildFormattedString(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Not every platform has a re-entrant tokenizer; this is the one the game uses.
// (noexcept, as the C library declares its own)
char *strtok_r(char *str, const char *delim, char **savePtr) noexcept;

// Length of the longest prefix of text (at most maxBytes bytes) that does not
// end inside a UTF-8 character.
size_t utf8PrefixLength(const char *text, size_t maxBytes);

// Copies src into dest of destSize bytes, always NUL-terminated; a text too
// long for dest is cut at a character boundary. Returns dest.
char *copyText(char *dest, const char *src, size_t destSize);

// vsnprintf into a fixed buffer; an overlong result is cut at a character
// boundary instead of ending halfway through a UTF-8 sequence.
int formatText(char *dest, size_t destSize, const char *format, ...) __attribute__((format(printf, 3, 4)));
int formatTextV(char *dest, size_t destSize, const char *format, va_list args);

// The conversion specifiers of a printf format, in order ("%d %s" -> "ds");
// "%%" is not a conversion. Used to check that a translated format agrees
// with its original.
void getFormatConversions(const char *format, char *out, size_t outSize);
