/*
 * Writes the window's picture to a PNG file in two stages. saveScreenshot only notes the request
 * and sets onBeforePresent; takeDueScreenshot, run through that hook, calls writeScreenshot, which
 * reads the pixels into a surface and sends it through SDL_SavePNG_RW. One request is held at a
 * time, so a second one before the hook runs replaces the first. Errors inside libpng leave by a
 * long jump to the cleanup in SDL_SavePNG_RW.
 */
#include "common.h"

#include <csetjmp>
#include <string>

#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include "system/draw.h"
#include "system/screenshot.h"
#include "system/util.h"

static int screenshotDue;
static std::string screenshotName;

static void takeDueScreenshot(void)
{
	char *filename;

	// Unhooks itself first, so one request gives one picture.
	onBeforePresent = NULL;

	if (!screenshotDue)
	{
		return;
	}

	screenshotDue = 0;

	if (!screenshotName.empty())
	{
		writeScreenshot(screenshotName.c_str());
	}
	else if (dev.screenshotFolder != NULL)
	{
		filename = buildFormattedString("%s/%u.png", dev.screenshotFolder, (unsigned int)SDL_GetTicks());

		writeScreenshot(filename);

		free(filename);
	}
}

void saveScreenshot(const char *filename)
{
	if (filename == NULL && dev.screenshotFolder == NULL)
	{
		return;
	}

	// Copied, because the caller's text may be gone by the time the frame is finished. An empty
	// name stands for the screenshot folder.
	screenshotName = filename != NULL ? filename : "";
	screenshotDue = 1;

	onBeforePresent = takeDueScreenshot;
}

// The periodic screenshots go to a folder of the temporary tree, where
// somebody else may have put a link under the next name: a link is never
// written through.
static SDL_RWops *openScreenshotFile(const char *filename)
{
	// An existing file is overwritten, and the process's umask narrows the 0666.
	int fd = open(filename, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
	FILE *fp;

	if (fd < 0)
	{
		LOG_WARN("Can't write screenshot '%s': %s", filename, strerror(errno));
		return NULL;
	}

	fp = fdopen(fd, "wb");

	if (fp == NULL)
	{
		// The descriptor passes to the FILE only when fdopen succeeds, so here it must be closed
		// by hand.
		close(fd);
		return NULL;
	}

	// SDL_TRUE makes closing the stream close the FILE, and the descriptor with it.
	return SDL_RWFromFP(fp, SDL_TRUE);
}

int writeScreenshot(const char *filename)
{
	SDL_Surface *surface;
	SDL_RWops *rw;
	int w, h, result;

	if (SDL_GetRendererOutputSize(app.renderer, &w, &h) != 0 || w <= 0 || h <= 0)
	{
		return -1;
	}

	// the whole window, whatever its size
	surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);

	if (surface == NULL)
	{
		LOG_WARN("Couldn't make a %dx%d screenshot: %s", w, h, SDL_GetError());
		return -1;
	}

	result = -1;

	if (SDL_RenderReadPixels(app.renderer, NULL, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0)
	{
		rw = openScreenshotFile(filename);

		// The 1 hands the stream over: it is closed there on failure too.
		result = rw != NULL ? SDL_SavePNG_RW(surface, rw, 1) : -1;
	}

	SDL_FreeSurface(surface);

	return result;
}

// Must not return, as libpng requires of an error handler. The message is stored before the jump
// so that the caller can fetch it with SDL_GetError.
static void pngError(png_structp png, png_const_charp message)
{
	SDL_SetError("libpng: %s\n", message);

	png_longjmp(png, 1);
}

static void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
	SDL_RWops *rw = (SDL_RWops *)png_get_io_ptr(png);

	// With items of one byte the result counts bytes, so a partial write shows up as an error.
	if (SDL_RWwrite(rw, data, 1, length) != length)
	{
		png_error(png, "write failed");
	}
}

// A buffered stream may only find out at closing that the bytes didn't reach
// the disk: that is a failure too.
static int closeStream(SDL_RWops *dst, int freedst)
{
	if (freedst && dst != NULL)
	{
		return SDL_RWclose(dst);
	}

	return 0;
}

// The surface as it will be written: palette images and the byte orders PNG
// stores (R,G,B and R,G,B,A, or the same reversed) go as they are; any other
// layout is converted first, so rows are never read past their end.
static SDL_Surface *getWritableSurface(SDL_Surface *surface, int *colorType, int *bgr)
{
	// The result is either the surface passed in or a new one, which the caller must free;
	// comparing the two pointers tells which. NULL means the conversion failed.
	SDL_PixelFormat *f = surface->format;
	Uint32 target;

	*bgr = 0;

	if (f->palette != NULL && f->BitsPerPixel == 8)
	{
		*colorType = PNG_COLOR_TYPE_PALETTE;
		return surface;
	}

	*colorType = (f->BytesPerPixel > 3 || f->Amask != 0) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;

	switch (f->format)
	{
		case SDL_PIXELFORMAT_RGBA32:
		case SDL_PIXELFORMAT_RGB24:
			return surface;

		case SDL_PIXELFORMAT_BGRA32:
		case SDL_PIXELFORMAT_BGR24:
			*bgr = 1;
			return surface;

		default:
			break;
	}

	// A 32-bit layout without alpha counts as RGBA for its four bytes; a 16-bit 5-6-5 one has
	// neither four bytes nor alpha and becomes RGB.
	target = *colorType == PNG_COLOR_TYPE_RGB_ALPHA ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;

	return SDL_ConvertSurfaceFormat(surface, target, 0);
}

int SDL_SavePNG_RW(SDL_Surface *surface, SDL_RWops *dst, int freedst)
{
	png_structp png;
	png_infop info;
	// These change after setjmp and are read after the jump, where locals that aren't volatile
	// would have indeterminate values. NULL or 0 tells the cleanup there is nothing to release.
	SDL_Surface *volatile source = NULL;
	png_bytep *volatile rows = NULL;
	png_colorp volatile palette = NULL;
	int colorType, bgr;
	volatile int locked = 0;

	if (dst == NULL)
	{
		SDL_SetError("Argument 2 to SDL_SavePNG_RW can't be NULL, expecting SDL_RWops*\n");
		return -1;
	}

	if (surface == NULL)
	{
		SDL_SetError("Argument 1 to SDL_SavePNG_RW can't be NULL, expecting SDL_Surface*\n");
		closeStream(dst, freedst);
		return -1;
	}

	png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, pngError, NULL);

	if (png == NULL)
	{
		SDL_SetError("Unable to png_create_write_struct on %s\n", PNG_LIBPNG_VER_STRING);
		closeStream(dst, freedst);
		return -1;
	}

	info = png_create_info_struct(png);

	if (info == NULL)
	{
		SDL_SetError("Unable to png_create_info_struct\n");
		png_destroy_write_struct(&png, NULL);
		closeStream(dst, freedst);
		return -1;
	}

	// Every png_error from here on lands in this block. It has to be set before any call that may
	// fail inside libpng; the failures above clean up by themselves.
	if (setjmp(png_jmpbuf(png)))
	{
		// Unlocked before it may be freed below.
		if (locked)
		{
			SDL_UnlockSurface(source);
		}

		if (source != NULL && source != surface)
		{
			SDL_FreeSurface(source);
		}

		free(rows);
		free(palette);
		png_destroy_write_struct(&png, &info);
		closeStream(dst, freedst);
		return -1;
	}

	png_set_write_fn(png, dst, pngWrite, NULL);

	source = getWritableSurface(surface, &colorType, &bgr);

	if (source == NULL)
	{
		png_error(png, "can't convert the surface to RGB or RGBA");
	}

	if (colorType == PNG_COLOR_TYPE_PALETTE)
	{
		SDL_Palette *p = source->format->palette;
		int n = MIN(p->ncolors, 256);

		// At least one entry is asked for, since malloc(0) may return NULL and would look like a
		// lack of memory.
		palette = (png_colorp)malloc(sizeof(png_color) * (size_t)MAX(n, 1));

		if (palette == NULL)
		{
			png_error(png, "out of memory");
		}

		for (int i = 0; i < n; i++)
		{
			palette[i].red = p->colors[i].r;
			palette[i].green = p->colors[i].g;
			palette[i].blue = p->colors[i].b;
		}

		png_set_PLTE(png, info, palette, n);
	}

	png_set_IHDR(png, info, (png_uint_32)source->w, (png_uint_32)source->h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

	if (bgr)
	{
		// PNG stores red first, so libpng swaps red and blue as it writes; the surface itself
		// isn't changed.
		png_set_bgr(png);
	}

	png_write_info(png, info);

	rows = (png_bytep *)malloc(sizeof(png_bytep) * (size_t)MAX(source->h, 1));

	if (rows == NULL)
	{
		png_error(png, "out of memory");
	}

	if (SDL_MUSTLOCK(source))
	{
		SDL_LockSurface(source);
		// Lets the cleanup after a jump know that an unlock is owed.
		locked = 1;
	}

	for (int y = 0; y < source->h; y++)
	{
		// Steps by pitch, not by width times pixel size, as rows may be padded. Taken after the
		// lock, because pixels may not be valid before it.
		rows[y] = (png_bytep)source->pixels + (size_t)y * (size_t)source->pitch;
	}

	png_write_image(png, rows);

	png_write_end(png, NULL);

	if (locked)
	{
		SDL_UnlockSurface(source);
	}

	if (source != surface)
	{
		SDL_FreeSurface(source);
	}

	free(rows);
	free(palette);
	png_destroy_write_struct(&png, &info);

	// Data may still sit in the stream's buffer until now, so a failed close turns the whole
	// result into -1.
	return closeStream(dst, freedst) == 0 ? 0 : -1;
}
