/*
 * Provides small number, geometry, time, memory and text functions that mostly work on their
 * arguments alone. The exceptions are the two time functions, which return static buffers that
 * their next call overwrites, and the random ones, which draw on rand. The text functions build on
 * each other: copyText cuts with utf8PrefixLength, and formatText passes through formatTextV.
 */
#include "common.h"

#include "system/util.h"

// Both ends are included: rrnd(1, 6) adds 0 to 5 to 1. hi must not be below lo; at lo - 1 the
// divisor would be zero.
int rrnd(int lo, int hi)
{
	return lo + rand() % (hi - lo + 1);
}

// Dividing by 2 to the power 31 keeps the result from 0 up to but not including 1 where RAND_MAX
// is 2147483647.
double randF(void)
{
	return rand() * (1.0 / 2147483648.0);
}

float limit(float v, float lo, float hi)
{
	if (v < lo)
	{
		return lo;
	}

	if (v > hi)
	{
		return hi;
	}

	return v;
}

// Jumps to the opposite end and drops the excess: wrap(5, 0, 3) gives 0, not 1.
float wrap(float v, float lo, float hi)
{
	if (v < lo)
	{
		return hi;
	}

	if (v > hi)
	{
		return lo;
	}

	return v;
}

float mod(float n, float d)
{
	double dd = d;

	// The inner fmod keeps the sign of n; adding d and reducing again makes it non-negative for a
	// positive d. With -30 and 360: -30, 330, 330.
	return (float)fmod(dd + fmod((double)n, dd), dd);
}

int getPercent(float current, float total)
{
	if (total > 0)
	{
		float ratio = current / total;

		// Rounds towards zero and does not clamp: 2 of 3 gives 66, and 3 of 2 gives 150.
		return (int)(ratio * 100.0f);
	}

	return 0;
}

int getDistance(int x1, int y1, int x2, int y2)
{
	// Wide enough for any two ints, so points far apart (an entity placed
	// well off the map) give their distance, not an overflow.
	double dx = (double)x2 - x1;
	double dy = (double)y2 - y1;

	return (int)MIN(sqrt(dx * dx + dy * dy), (double)INT_MAX);
}

int isCloserThan(int x1, int y1, int x2, int y2, int d)
{
	long long dx = llabs((long long)x2 - x1);
	long long dy = llabs((long long)y2 - y1);

	// The distance is at least the larger of the two, and getDistance keeps
	// below INT_MAX; what is left is small enough to square exactly.
	if (d <= 0 || dx >= d || dy >= d)
	{
		return 0;
	}

	// Agrees with getDistance although that drops the fraction: for a whole d, a distance is below
	// d exactly when its whole part is. Offsets 3 and 4 with d = 5 compare 25 with 25 and give 0.
	return dx * dx + dy * dy < (long long)d * d;
}

float getAngle(int x1, int y1, int x2, int y2)
{
	// The result is the direction from the first point to the second, clockwise with y pointing
	// down: 0 is up, 90 right, 180 down and 270 left. Equal points give 270.
	double a = atan2((double)(y1 - y2), (double)(x1 - x2));
	float angle = (float)(a * 57.29577951308232 - 90);

	if (angle < 0)
	{
		angle += 360;
	}

	return angle;
}

void getSlope(int x1, int y1, int x2, int y2, float *dx, float *dy)
{
	// Worked out wide: the points may lie at the ends of an int.
	long long ex = (long long)x1 - x2;
	long long ey = (long long)y1 - y2;
	// Dividing by the longer side makes that axis move exactly 1 per step. From (0, 0) to (10, 5),
	// given as the second and first points, the slope is 1 and 0.5.
	long long steps = MAX(llabs(ex), llabs(ey));

	if (steps == 0)
	{
		*dx = *dy = 0;
		return;
	}

	*dx = (float)ex / (float)steps;
	*dy = (float)ey / (float)steps;
}

int collision(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
	// Strict comparisons mean touching edges do not collide: a box from 0 to 10 misses one
	// starting at 10. A box without width or height never collides.
	return (MAX(x1, x2) < MIN(x1 + w1, x2 + w2)) && (MAX(y1, y2) < MIN(y1 + h1, y2 + h2));
}

unsigned int hashcode(const char *str)
{
	const unsigned char *s = (const unsigned char *)str;
	uint32_t hash = 5381;

	if (*s != '\0')
	{
		// The first byte is mixed in here and again by the loop, which still starts at it. The
		// arithmetic wraps at 32 bits.
		hash = hash * 33 + s[0];

		for (; *s != '\0'; s++)
		{
			hash = hash * 33 + *s;
		}
	}

	return hash * 33;
}

const char *timeToString(int seconds, int showHours)
{
	static char buffer[MAX_NAME_LENGTH];
	int hours, minutes;

	// Capped at 99h 59m 59s. With hours, 3725 gives "1h 02m 05s"; without them the hour is
	// dropped, leaving "2m 05s".
	seconds = MIN(seconds, 359999);
	seconds = MAX(seconds, 0);

	hours = seconds / 3600;
	minutes = (seconds / 60) % 60;
	seconds %= 60;

	if (showHours)
	{
		snprintf(buffer, sizeof(buffer), "%dh %02dm %02ds", hours, minutes, seconds);
	}
	else
	{
		snprintf(buffer, sizeof(buffer), "%dm %02ds", minutes, seconds);
	}

	return buffer;
}

const char *timeToDate(time_t t)
{
	static char buffer[MAX_NAME_LENGTH];
	struct tm tm;

	buffer[0] = '\0';

	if (localtime_r(&t, &tm) != NULL)
	{
		strftime(buffer, sizeof(buffer), "%d %b %Y, %I:%M%p", &tm);
	}

	return buffer;
}

void *resize(void *array, int oldSize, int newSize)
{
	// Sizes are in bytes. Growth beyond the old data is zeroed, and at least one byte is
	// allocated. The old block is freed below, so pointers into it become invalid.
	void *newArray = calloc(1, (size_t)MAX(newSize, 1));

	if (newArray == NULL)
	{
		fatalCritical("Failed to allocate %d bytes", newSize);
	}

	if (array != NULL)
	{
		memcpy(newArray, array, (size_t)MIN(oldSize, newSize));
		free(array);
	}

	return newArray;
}

char *buildFormattedString(const char *format, ...)
{
	va_list args;
	int length;
	char *s;

	va_start(args, format);
	length = vsnprintf(NULL, 0, format, args);
	va_end(args);

	if (length < 0)
	{
		fatalCritical("Failed to format '%s'", format);
	}

	s = (char *)malloc((size_t)length + 1);

	if (s == NULL)
	{
		fatalCritical("Failed to allocate %d bytes", length + 1);
	}

	// The measuring call used up the arguments, so they are started again. The caller frees the
	// result.
	va_start(args, format);
	vsnprintf(s, (size_t)length + 1, format, args);
	va_end(args);

	return s;
}

char *strtok_r(char *str, const char *delim, char **savePtr) noexcept
{
	char *token;

	if (str == NULL)
	{
		str = *savePtr;
	}

	// Skips leading delimiters, so "a,,b" yields "a" and "b" with no empty token between. The text
	// itself is modified.
	str += strspn(str, delim);

	if (*str == '\0')
	{
		return NULL;
	}

	token = str;
	str = strpbrk(token, delim);

	if (str == NULL)
	{
		*savePtr = token + strlen(token);
	}
	else
	{
		*str = '\0';
		*savePtr = str + 1;
	}

	return token;
}

size_t utf8PrefixLength(const char *text, size_t maxBytes)
{
	size_t length = strnlen(text, maxBytes + 1);
	size_t i;

	if (length <= maxBytes)
	{
		return length;
	}

	// The text goes on past maxBytes: back up over continuation bytes so the
	// cut falls before the lead byte of a character that does not fit.
	i = maxBytes;

	// For the bytes 61 C3 A9 and a limit of 2, byte 2 is a continuation, so the cut moves back to
	// 1 and drops both bytes of the second character.
	while (i > 0 && (((unsigned char)text[i]) & 0xC0) == 0x80)
	{
		i--;
	}

	return i;
}

char *copyText(char *dest, const char *src, size_t destSize)
{
	size_t length;

	if (destSize == 0)
	{
		return dest;
	}

	length = utf8PrefixLength(src, destSize - 1);
	memmove(dest, src, length);
	dest[length] = '\0';

	return dest;
}

// Length of s[0, length) without a trailing character whose bytes were cut off.
static size_t withoutIncompleteTail(const char *s, size_t length)
{
	size_t lead = length;
	size_t need;
	unsigned char c;

	while (lead > 0 && (((unsigned char)s[lead - 1]) & 0xC0) == 0x80)
	{
		lead--;
	}

	if (lead == 0)
	{
		return length;
	}

	c = (unsigned char)s[lead - 1];

	if (c < 0xC0)
	{
		return length;
	}

	need = (c >= 0xF0) ? 4 : (c >= 0xE0) ? 3 : 2;

	// Counts the bytes present from the lead byte on. A buffer ending in E2 82 holds 2 of the 3
	// bytes needed, so it is cut before E2.
	return (length - (lead - 1) < need) ? lead - 1 : length;
}

int formatTextV(char *dest, size_t destSize, const char *format, va_list args)
{
	int length = vsnprintf(dest, destSize, format, args);

	if (length >= 0 && destSize > 0 && (size_t)length >= destSize)
	{
		dest[withoutIncompleteTail(dest, destSize - 1)] = '\0';
	}

	// As with vsnprintf, this is the full length wanted, so a result of destSize or more tells the
	// caller the text was cut.
	return length;
}

int formatText(char *dest, size_t destSize, const char *format, ...)
{
	va_list args;
	int length;

	va_start(args, format);
	length = formatTextV(dest, destSize, format, args);
	va_end(args);

	return length;
}

void getFormatConversions(const char *format, char *out, size_t outSize)
{
	size_t n = 0;
	const char *p;

	if (outSize == 0)
	{
		return;
	}

	for (p = format; *p != '\0'; p++)
	{
		if (*p != '%')
		{
			continue;
		}

		p++;

		if (*p == '%')
		{
			continue;
		}

		// flags, width, precision and length modifiers
		while (*p != '\0' && strchr("-+ #0123456789.*'hlLqjzt$", *p) != NULL)
		{
			// A '*' takes an argument of its own, so it is listed too: "%*d" gives "*d".
			if (*p == '*' && n + 1 < outSize)
			{
				out[n++] = '*';
			}

			p++;
		}

		if (*p == '\0')
		{
			if (n + 1 < outSize)
			{
				out[n++] = '?';
			}
			// Stops here because the loop's own step would move past the terminator.
			break;
		}

		if (n + 1 < outSize)
		{
			out[n++] = *p;
		}
	}

	out[n] = '\0';
}
