/*
 * Builds a linked list of animated sprites from JSON files and steps their shared animation.
 * initSprites must come first: it resets the list, then reads each file through loadSpriteFile,
 * which hands each array element to loadSprite to check, fill and append. The frame images come
 * from the atlas, so the atlas has to be ready before loading. After that, getSprite searches the
 * list by name, animateSprites advances currentFrame and currentTime, and getCurrentFrameRect
 * reads the frame they left.
 */
#include "common.h"

#include "system/atlas.h"
#include "system/files.h"
#include "system/sprites.h"
#include "system/util.h"

#define SPRITES_DIR "data/sprites"
// An hour: far longer than any frame shows, and counted exactly by the float
// of the shared animation.
#define MAX_SPRITE_FRAME_TIME (3600 * 60)

// A placeholder node that holds no sprite. Searches start at head.next, and appending needs no
// special case for an empty list.
static Sprite head;
static Sprite *tail;

static void loadSprite(cJSON *root, const char *filename)
{
	cJSON *name, *frameList, *frame, *time, *content;
	Sprite *s;
	int i;

	name = cJSON_GetObjectItem(root, "name");
	frameList = cJSON_GetObjectItem(root, "frame");

	if (!cJSON_IsString(name))
	{
		fatalCritical("A sprite in '%s' has no \"name\"", filename);
	}

	if (!cJSON_IsArray(frameList) || cJSON_GetArraySize(frameList) == 0)
	{
		fatalCritical("Sprite '%s' in '%s' has no \"frame\" list", name->valuestring, filename);
	}

	s = (Sprite *)calloc(1, sizeof(Sprite));

	if (s == NULL)
	{
		fatalCritical("Failed to allocate sprite '%s'", name->valuestring);
	}

	copyText(s->name, name->valuestring, sizeof(s->name));

	s->numFrames = cJSON_GetArraySize(frameList);
	s->times = (int *)calloc((size_t)s->numFrames, sizeof(int));
	s->frames = (AtlasImage **)calloc((size_t)s->numFrames, sizeof(AtlasImage *));

	if (s->times == NULL || s->frames == NULL)
	{
		fatalCritical("Failed to allocate the frames of sprite '%s'", s->name);
	}

	i = 0;

	cJSON_ArrayForEach(frame, frameList)
	{
		time = cJSON_GetObjectItem(frame, "time");
		content = cJSON_GetObjectItem(frame, "content");

		if (!cJSON_IsNumber(time))
		{
			fatalCritical("Frame %d of sprite '%s' has no \"time\"", i, s->name);
		}

		if (!cJSON_IsString(content))
		{
			fatalCritical("Frame %d of sprite '%s' has no \"content\"", i, s->name);
		}

		// -1 holds the frame; anything beyond a frame counter's reach is damage.
		if (!(time->valuedouble >= -1 && time->valuedouble <= MAX_SPRITE_FRAME_TIME))
		{
			fatalCritical("Frame %d of sprite '%s' has a \"time\" of %g: it must be -1 (held) or 0 to %d frames", i, s->name, time->valuedouble, MAX_SPRITE_FRAME_TIME);
		}

		// The range check above has to run before this cast, because converting a double that does
		// not fit an int is undefined.
		s->times[i] = (int)time->valuedouble;
		s->frames[i] = getAtlasImage(content->valuestring);

		if (s->frames[i] == NULL)
		{
			if (i == 0)
			{
				fatalCritical("Sprite '%s' has no picture for its first frame: '%s' is not in the atlas", s->name, content->valuestring);
			}

			LOG_WARN("Frame %d of sprite '%s' has no picture and will not be drawn", i, s->name);
		}

		i++;
	}

	// Frame 0 cannot be NULL here, since a missing first picture has already ended the program.
	// Later frames can be.
	s->w = s->frames[0]->rect.w;
	s->h = s->frames[0]->rect.h;

	tail->next = s;
	tail = s;
}

static void loadSpriteFile(const char *filename)
{
	cJSON *root, *node;
	char *text;

	LOG_INFO("Loading %s", filename);

	// Something that is not a readable file (a sub-folder) is skipped.
	text = readFile(filename);

	if (text == NULL)
	{
		return;
	}

	root = cJSON_Parse(text);

	// Malformed JSON makes cJSON_Parse return NULL, which also fails this test, so both cases end
	// here.
	if (!cJSON_IsArray(root))
	{
		fatalCritical("'%s' is not a JSON array of sprites", filename);
	}

	cJSON_ArrayForEach(node, root)
	{
		loadSprite(node, filename);
	}

	cJSON_Delete(root);

	free(text);
}

static void loadSprites(void)
{
	char path[MAX_FILENAME_LENGTH];
	char **filenames;
	int count;

	filenames = getFiles(SPRITES_DIR, &count);

	for (int i = 0; i < count; i++)
	{
		// snprintf returns the length it needed, so a result equal to the buffer size already
		// means the path was cut.
		if (snprintf(path, sizeof(path), SPRITES_DIR "/%s", filenames[i]) >= (int)sizeof(path))
		{
			fatalCritical("Sprite file name too long: '%.64s...'", filenames[i]);
		}

		loadSpriteFile(path);
	}

	freeFiles(filenames, count);
}

void initSprites(void)
{
	memset(&head, 0, sizeof(Sprite));
	// loadSprite appends through tail, so it must point at head before any file is read.
	tail = &head;

	loadSprites();
}

Sprite *getSprite(const char *name)
{
	for (Sprite *s = head.next; s != NULL; s = s->next)
	{
		if (strcmp(s->name, name) == 0)
		{
			return s;
		}
	}

	fatalError("No such sprite '%s'", name);
}

void animateSprites(void)
{
	for (Sprite *s = head.next; s != NULL; s = s->next)
	{
		// A held frame is skipped before the decrement; otherwise -1 would count as run out and
		// the animation would move on.
		if (s->currentTime == -1)
		{
			continue;
		}

		s->currentTime--;

		// Times of 0 and 1 both last one step: each is no longer above zero after the decrement.
		if (s->currentTime > 0)
		{
			continue;
		}

		// Past the last frame the index returns to 0: with 3 frames, 2 + 1 = 3 exceeds 2 and gives
		// 0. A new sprite has currentTime 0, so its first step already moves to frame 1 if there
		// is one.
		s->currentFrame = (int)wrap((float)(s->currentFrame + 1), 0, (float)(s->numFrames - 1));
		s->currentTime = (float)s->times[s->currentFrame];
	}
}

SDL_Rect *getCurrentFrameRect(Sprite *sprite)
{
	return getAtlasRect(sprite->frames[sprite->currentFrame]);
}
