/*
 * Shows the story lines one by one and then starts the credits. loadEnding reads and translates
 * them, doEnding steps through them by a single timer, and drawEnding draws the current one over
 * the picture. The timer runs on below zero for the pause after a line, and a lineIndex one past
 * the last means the music is fading.
 */
#include "common.h"

#include "game/credits.h"
#include "game/ending.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/util.h"
#include "system/widgets.h"

static Ending ending;

const Ending *getEnding(void)
{
	return &ending;
}

static int lineTime(int index)
{
	// Counts bytes, so 50 bytes show for 200 frames. A line the file lacks is empty and takes 0,
	// leaving just the pause.
	return ENDING_FRAMES_PER_BYTE * (int)strlen(ending.lines[index]);
}

static void loadEnding(void)
{
	char *data, *line, *savePtr = NULL;
	int count = 0, lineNumber = 0;

	memset(ending.lines, 0, sizeof(ending.lines));

	data = readFile(ENDING_FILE);

	if (data == NULL)
	{
		fatalError("Can't read '%s'", ENDING_FILE);
	}

	for (line = strtok_r(data, "\n", &savePtr); line != NULL && count < NUM_ENDING_LINES; line = strtok_r(NULL, "\n", &savePtr))
	{
		lineNumber++;

		// Cleaned before the lookup: the line is itself the key to its translation, and a CR left
		// on it could keep it from matching.
		if (cleanScriptLine(line) > 0)
		{
			LOG_WARN("'%s' line %d: control characters replaced by spaces", ENDING_FILE, lineNumber);
		}

		if (line[0] == '\0')
		{
			continue;
		}

		copyText(ending.lines[count], getTranslatedString(line), MAX_ENDING_LINE_LENGTH);

		// A translation is shown as it stands too: nothing in it may steer
		// the drawing.
		cleanScriptLine(ending.lines[count]);

		count++;
	}

	free(data);
}

void initEnding(void)
{
	startSectionTransition();

	ending.images[0] = getAtlasImage("gfx/ending/ending01.jpg");
	ending.images[1] = getAtlasImage("gfx/ending/ending02.jpg");
	ending.atlasTexture = getTexture(ATLAS_TEXTURE);

	loadEnding();

	ending.lineIndex = 0;
	ending.imageIndex = 0;
	ending.timer = lineTime(0);

	app.delegate.logic = doEnding;
	app.delegate.draw = drawEnding;

	endSectionTransition();
}

void doEnding(void)
{
	ending.timer--;

	// Goes on when the timer reaches -30: a line of 200 frames is followed by a pause with no
	// text.
	if (ending.timer >= -(ENDING_PAUSE - 1))
	{
		return;
	}

	// Reached 270 frames after the fade began, once the wait and its pause are over.
	if (ending.lineIndex >= NUM_ENDING_LINES)
	{
		initCredits(1);
		return;
	}

	ending.lineIndex++;

	if (ending.lineIndex == NUM_ENDING_LINES)
	{
		fadeOutMusic(ENDING_FADE_TIME);
		ending.timer = ENDING_FADE_WAIT;
		return;
	}

	if (ending.lineIndex == ENDING_SECOND_IMAGE_LINE)
	{
		startSectionTransition();
		ending.imageIndex = 1;
		endSectionTransition();
	}

	ending.timer = lineTime(ending.lineIndex);
}

void drawEnding(void)
{
	int w = app.config.winWidth, h = app.config.winHeight;
	AtlasImage *image = ending.images[ending.imageIndex];
	SDL_Texture *atlas = ending.atlasTexture != NULL ? ending.atlasTexture->texture : NULL;
	const char *line;
	int th;

	if (image != NULL && image->rect.w > 0)
	{
		float ih = image->rect.h * w / (float)image->rect.w;

		blitRectScaled(atlas, 0, (int)(h - ih), w, (int)ih, &image->rect, 0);
	}

	// The second test matters during the fade wait, when the timer is positive but lineIndex is
	// past the array.
	if (ending.timer > 0 && ending.lineIndex < NUM_ENDING_LINES)
	{
		line = ending.lines[ending.lineIndex];

		app.textWidth = w / 2;

		th = getWrappedTextHeight(line, 24);

		drawRect(0, h - th - 25, w, th + 25, 0, 0, 0, 128);

		drawPlainText(w / 2, h - th - 15, 24, TEXT_ALIGN_CENTER, colors.white, line);

		app.textWidth = 0;
	}
}
