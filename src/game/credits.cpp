/*
 * Scrolls the credits up the window and then goes back to the title. initCredits empties the line
 * list, loads the script into it and makes doCredits and drawCredits the running screen; doCredits
 * moves the lines and counts the time down, and drawCredits shows those in view. loadCredits
 * places each line once, below the window, and derives from the total length the one speed they
 * share.
 */
#include "common.h"

#include "game/credits.h"
#include "game/title.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/util.h"
#include "system/widgets.h"

static Credits credits;

const Credits *getCredits(void)
{
	return &credits;
}

int cleanScriptLine(char *line)
{
	size_t length = strlen(line);
	int replaced = 0;

	// Dropped before the check below, so the CR of a CRLF line end is not counted as replaced and
	// gives no warning.
	while (length > 0 && line[length - 1] == '\r')
	{
		line[--length] = '\0';
	}

	for (size_t i = 0; i < length; i++)
	{
		// Unsigned, or the bytes of UTF-8 letters could be negative and be taken for control
		// characters.
		unsigned char c = (unsigned char)line[i];

		if (c < 0x20 || c == 0x7F)
		{
			line[i] = ' ';
			replaced++;
		}
	}

	return replaced;
}

static void freeCreditLines(void)
{
	CreditLine *line, *next;

	for (line = credits.lineHead.next; line != NULL; line = next)
	{
		next = line->next;
		free(line->text);
		free(line);
	}

	// The list hangs on a dummy head, so the tail must point there before a line is added, on the
	// first run too.
	credits.lineHead.next = NULL;
	credits.lineTail = &credits.lineHead;
}

// Reads one whole number at *p (after blanks), within [lo, hi].
static int readNumber(const char **p, int lo, int hi, int *value)
{
	char *end;
	long n;

	while (**p == ' ')
	{
		(*p)++;
	}

	// strtol sets errno on overflow but never clears it, so an old error would reject a good
	// number.
	errno = 0;
	n = strtol(*p, &end, 10);

	if (end == *p || errno != 0 || n < lo || n > hi)
	{
		return 0;
	}

	*p = end;
	*value = (int)n;

	return 1;
}

// "<gap> <size> <text>": the gap in pixels above the line, its text size and
// the text, which may be empty.
static int parseCreditLine(const char *line, int *gap, int *size, const char **text)
{
	const char *p = line;

	// Example: "20 32 Hello" gives gap 20, size 32 and the text Hello; "20x 32 Hello" fails, as a
	// blank or the line's end must follow a number.
	if (!readNumber(&p, -MAX_CREDIT_GAP, MAX_CREDIT_GAP, gap) || (*p != ' ' && *p != '\0'))
	{
		return 0;
	}

	if (!readNumber(&p, MIN_CREDIT_SIZE, MAX_CREDIT_SIZE, size) || (*p != ' ' && *p != '\0'))
	{
		return 0;
	}

	while (*p == ' ')
	{
		p++;
	}

	*text = p;

	return 1;
}

static void loadCredits(void)
{
	char *data, *line, *savePtr = NULL;
	const char *text;
	int gap, size, lineNumber = 0, count = 0;
	float y;
	CreditLine *c;

	data = readFile(CREDITS_FILE);

	if (data == NULL)
	{
		fatalError("Can't read '%s'", CREDITS_FILE);
	}

	// Heights must be measured at the width drawCredits wraps at, or the spacing would not fit the
	// drawn text.
	app.textWidth = CREDITS_WRAP_WIDTH;

	y = app.config.winHeight + 50;

	for (line = strtok_r(data, "\n", &savePtr); line != NULL; line = strtok_r(NULL, "\n", &savePtr))
	{
		lineNumber++;

		if (cleanScriptLine(line) > 0)
		{
			LOG_WARN("'%s' line %d: control characters replaced by spaces", CREDITS_FILE, lineNumber);
		}

		if (line[strspn(line, " ")] == '\0')
		{
			continue;
		}

		if (!parseCreditLine(line, &gap, &size, &text))
		{
			LOG_WARN("'%s' line %d: expected a gap (-%d to %d), a text size (%d-%d) and the text; line skipped", CREDITS_FILE, lineNumber, MAX_CREDIT_GAP, MAX_CREDIT_GAP, MIN_CREDIT_SIZE, MAX_CREDIT_SIZE);
			continue;
		}

		if (count == MAX_CREDIT_LINES)
		{
			LOG_WARN("'%s' has more than %d lines; the rest are left out", CREDITS_FILE, MAX_CREDIT_LINES);
			break;
		}

		c = (CreditLine *)calloc(1, sizeof(CreditLine));
		if (c != NULL)
		{
			c->text = (char *)malloc(MAX_CREDIT_LINE_LENGTH);
		}

		if (c == NULL || c->text == NULL)
		{
			fatalCritical("Failed to allocate a credit line");
		}

		copyText(c->text, text, MAX_CREDIT_LINE_LENGTH);
		c->size = size;
		// Example: with y at 770 and a gap of 20 the line starts at 790; if it is 40 high, y goes
		// on to 830. A negative gap moves the line up.
		c->y = y + gap;
		c->height = getWrappedTextHeight(c->text, size);

		y = c->y + c->height;

		credits.lineTail->next = c;
		credits.lineTail = c;
		count++;
	}

	app.textWidth = 0;

	free(data);

	// Every line moves up by the same amount each frame, so that the last
	// line's bottom reaches the top of the window as the time runs out.
	credits.speed = y / (float)credits.timeout;
}

void initCredits(int afterEnding)
{
	startSectionTransition();

	credits.afterEnding = afterEnding;

	freeCreditLines();

	app.delegate.logic = doCredits;
	app.delegate.draw = drawCredits;

	// Keeps a key pressed on the last screen, such as Escape, from ending the credits at once.
	memset(app.keyboard, 0, sizeof(app.keyboard));

	credits.atlasTexture = getTexture(ATLAS_TEXTURE);
	credits.backgroundImage = getAtlasImage(CREDITS_IMAGE);

	// loadCredits divides by this for the speed, so it is set first: 7560 pixels over 3780 frames
	// is 2 a frame.
	credits.timeout = afterEnding ? CREDITS_TIME_AFTER_ENDING : CREDITS_TIME;

	loadCredits();

	if (afterEnding)
	{
		loadMusic(CREDITS_MUSIC);
		playMusic(0);
	}

	endSectionTransition();
}

void doCredits(void)
{
	int done = 0;

	if (app.keyboard[SDL_SCANCODE_ESCAPE])
	{
		app.keyboard[SDL_SCANCODE_ESCAPE] = 0;
		done = 1;
	}
	else
	{
		credits.timeout--;
	}

	for (CreditLine *c = credits.lineHead.next; c != NULL; c = c->next)
	{
		c->y -= credits.speed;
	}

	if (credits.timeout <= 0)
	{
		done = 1;
	}

	if (!done)
	{
		return;
	}

	if (credits.afterEnding)
	{
		initTitle();
	}
	else
	{
		// Back to the title as it was left; started from the command line
		// there is none yet, and returnToTitle builds it.
		startSectionTransition();
		returnToTitle();
		endSectionTransition();
	}

	freeCreditLines();
}

void drawCredits(void)
{
	int w = app.config.winWidth, h = app.config.winHeight;
	SDL_Texture *atlas = credits.atlasTexture != NULL ? credits.atlasTexture->texture : NULL;
	AtlasImage *image = credits.backgroundImage;

	if (image != NULL && image->rect.w > 0)
	{
		// Fills the width and stands on the bottom edge: an 800 by 600 picture in a 1600 by 900
		// window becomes 1600 by 1200 and loses its top 300 rows.
		float s = (float)w / image->rect.w;
		int iw = (int)(image->rect.w * s), ih = (int)(image->rect.h * s);

		blitRectScaled(atlas, 0, h - ih, iw, ih, &image->rect, 0);
	}

	app.textWidth = CREDITS_WRAP_WIDTH;

	for (CreditLine *c = credits.lineHead.next; c != NULL; c = c->next)
	{
		if (c->y > -c->height && c->y < h)
		{
			drawPlainText(w / 2, (int)c->y, c->size, TEXT_ALIGN_CENTER, colors.white, c->text);
		}
	}

	app.textWidth = 0;
}
