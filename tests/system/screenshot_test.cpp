/*
 * Saves surfaces and rendered frames as PNG files, then reads them back to compare header fields
 * and pixels. The PngWriter tests call SDL_SavePNG_RW directly, with in-memory streams to check
 * failures and closing. The ScreenshotTest tests draw through the global app object:
 * saveScreenshot() only makes a request, and the picture is written during the next
 * presentScene(), so a file is looked for after both calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>

#include "common.h"
#include "system/draw.h"
#include "system/init.h"
#include "system/screenshot.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

// The header fields can be filled while ok is still false. The pixels count only once ok is true,
// so tests assert it before calling pixel().
struct Png
{
	bool ok = false;
	int width = 0, height = 0, bitDepth = 0, colorType = -1;
	int paletteSize = 0;
	std::vector<uint8_t> rgba; // decoded to 8-bit RGBA
};

// Parses the header by hand because libpng's simplified reader converts everything to RGBA, which
// would hide the stored colour type and palette size. Data that is too short or lacks the PNG
// marks returns early with ok false.
Png readPng(const std::string &path)
{
	Png p;
	std::string data = readTestFile(path);

	// the header as the file states it
	if (data.size() < 33 || data.compare(1, 3, "PNG") != 0 || data.compare(12, 4, "IHDR") != 0)
	{
		return p;
	}

	// PNG integers are big-endian: bytes 0, 0, 5, 0 give 1280. The IHDR fields begin at byte 16,
	// after the 8-byte signature, the chunk length and the chunk type. The 33 bytes required above
	// cover the whole chunk with its checksum.
	auto be32 = [&](size_t at) { return (int)((uint8_t)data[at] << 24 | (uint8_t)data[at + 1] << 16 | (uint8_t)data[at + 2] << 8 | (uint8_t)data[at + 3]); };
	p.width = be32(16);
	p.height = be32(20);
	p.bitDepth = (uint8_t)data[24];
	p.colorType = (uint8_t)data[25];

	size_t plte = data.find("PLTE");
	if (plte != std::string::npos && plte >= 4)
	{
		// A chunk's length is stored in the four bytes before its type. A palette entry takes
		// three bytes, so a length of 768 means 256 colours.
		p.paletteSize = be32(plte - 4) / 3;
	}

	png_image image;
	// The simplified API needs a zeroed struct with its version set before the first call.
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;

	if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
	{
		return p;
	}

	// Starting the read sets the format to the file's own, so it is replaced before PNG_IMAGE_SIZE
	// works out the buffer: width * height * 4 bytes, whatever the file stores.
	image.format = PNG_FORMAT_RGBA;
	p.rgba.resize(PNG_IMAGE_SIZE(image));
	p.ok = png_image_finish_read(&image, NULL, p.rgba.data(), 0, NULL) != 0;

	return p;
}

// Rows are packed without padding: in a picture 3 wide, pixel (2, 1) starts at byte (1 * 3 + 2) *
// 4 = 20. x and y must lie inside the picture, and the pointer is good only while p keeps its
// pixels.
const uint8_t *pixel(const Png &p, int x, int y)
{
	return &p.rgba[((size_t)y * p.width + x) * 4];
}

// Counts closes of a stream that writes to memory.
struct MemoryStream
{
	std::string bytes;
	int closes = 0;
	bool failWrites = false;
};

// The callbacks reach m through the stream's user data, so m must outlive the stream. Only write
// and close are filled in, so this serves a writer that neither reads nor seeks.
SDL_RWops *openMemoryStream(MemoryStream *m)
{
	SDL_RWops *rw = SDL_AllocRW();
	rw->hidden.unknown.data1 = m;
	rw->write = [](SDL_RWops *ctx, const void *ptr, size_t size, size_t num) -> size_t {
		MemoryStream *m = (MemoryStream *)ctx->hidden.unknown.data1;
		if (m->failWrites)
		{
			// Zero items written is how an SDL stream reports a failed write.
			return 0;
		}
		m->bytes.append((const char *)ptr, size * num);
		// The result counts items, not bytes: one item of 8 bytes returns 1.
		return num;
	};
	// Closing also frees the stream, so it must not be touched after SDL_RWclose() or after a save
	// that was told to close it.
	rw->close = [](SDL_RWops *ctx) -> int {
		((MemoryStream *)ctx->hidden.unknown.data1)->closes++;
		SDL_FreeRW(ctx);
		return 0;
	};
	return rw;
}

bool savePng(SDL_Surface *s, const std::string &path)
{
	return SDL_SavePNG_RW(s, SDL_RWFromFile(path.c_str(), "wb"), 1) == 0;
}

} // namespace

TEST(PngWriter, RefusesMissingArgumentsAndClosesWhenAsked)
{
	MemoryStream m;
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);

	EXPECT_EQ(SDL_SavePNG_RW(s, NULL, 1), -1);
	EXPECT_STREQ(SDL_GetError(), "Argument 2 to SDL_SavePNG_RW can't be NULL, expecting SDL_RWops*\n");

	EXPECT_EQ(SDL_SavePNG_RW(NULL, openMemoryStream(&m), 1), -1);
	EXPECT_STREQ(SDL_GetError(), "Argument 1 to SDL_SavePNG_RW can't be NULL, expecting SDL_Surface*\n");
	EXPECT_EQ(m.closes, 1);

	// a stream that is not to be closed stays open, whatever the outcome
	SDL_RWops *rw = openMemoryStream(&m);
	EXPECT_EQ(SDL_SavePNG_RW(NULL, rw, 0), -1);
	EXPECT_EQ(SDL_SavePNG_RW(s, rw, 0), 0);
	// Still 1 from the earlier call: neither the refused save nor the successful one closed this
	// stream.
	EXPECT_EQ(m.closes, 1);
	EXPECT_EQ(m.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
	SDL_RWclose(rw);

	// a stream that fails to write gives -1 with libpng's reason, and is closed
	MemoryStream failing;
	failing.failWrites = true;
	EXPECT_EQ(SDL_SavePNG_RW(s, openMemoryStream(&failing), 1), -1);
	// rfind() limited to position 0 is a prefix test, so libpng's own wording after it is left
	// open.
	EXPECT_EQ(std::string(SDL_GetError()).rfind("libpng: ", 0), 0u) << SDL_GetError();
	EXPECT_EQ(failing.closes, 1);

	// so does a file whose bytes are lost when it is closed
	SDL_RWops *full = SDL_RWFromFile("/dev/full", "wb");
	// On Linux this device fails writes as a full disk would, and buffered bytes may meet that
	// only at the close. Where it can't be opened, the check is skipped.
	if (full != NULL)
	{
		EXPECT_EQ(SDL_SavePNG_RW(s, full, 1), -1);
	}

	SDL_FreeSurface(s);
}

TEST(PngWriter, ColourTypesFollowTheSurface)
{
	// RGBA: type 6
	SDL_Surface *rgba = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
	SDL_FillRect(rgba, NULL, SDL_MapRGBA(rgba->format, 10, 20, 30, 40));
	// Marks the last pixel of the last row, so swapped rows or a wrong row length would show.
	SDL_Rect r{2, 1, 1, 1};
	SDL_FillRect(rgba, &r, SDL_MapRGBA(rgba->format, 200, 100, 50, 255));
	ASSERT_TRUE(savePng(rgba, "rgba.png"));

	Png p = readPng("rgba.png");
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
	EXPECT_EQ(p.bitDepth, 8);
	EXPECT_EQ(p.width, 3);
	EXPECT_EQ(p.height, 2);
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 0, 0), pixel(p, 0, 0) + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 2, 1), pixel(p, 2, 1) + 4), (std::vector<uint8_t>{200, 100, 50, 255}));

	// 24-bit without alpha: type 2
	SDL_Surface *rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
	// A row is 5 * 3 = 15 bytes, which SDL pads to 16. The pixel checked at (4, 2) comes out right
	// only if rows are found by the surface's pitch.
	SDL_FillRect(rgb, NULL, SDL_MapRGB(rgb->format, 1, 2, 3));
	ASSERT_TRUE(savePng(rgb, "rgb.png"));
	p = readPng("rgb.png");
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_RGB);
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 4, 2), pixel(p, 4, 2) + 4), (std::vector<uint8_t>{1, 2, 3, 255}));

	// 8-bit with a palette: type 3, with the palette's colours
	SDL_Surface *indexed = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
	SDL_Color colours[3] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
	SDL_SetPaletteColors(indexed->format->palette, colours, 0, 3);
	// On an 8-bit surface the fill value is the palette index itself: 2 is blue everywhere, then
	// the first byte becomes 1, red.
	SDL_FillRect(indexed, NULL, 2);
	((uint8_t *)indexed->pixels)[0] = 1;
	ASSERT_TRUE(savePng(indexed, "indexed.png"));
	p = readPng("indexed.png");
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_PALETTE);
	// An INDEX8 surface has a palette of 256 entries although three were set here, and the file
	// must carry them all.
	EXPECT_EQ(p.paletteSize, indexed->format->palette->ncolors);
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 0, 0), pixel(p, 0, 0) + 3), (std::vector<uint8_t>{255, 0, 0}));
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 3, 3), pixel(p, 3, 3) + 3), (std::vector<uint8_t>{0, 0, 255}));

	SDL_FreeSurface(rgba);
	SDL_FreeSurface(rgb);
	SDL_FreeSurface(indexed);
}

TEST(PngWriter, OtherPixelLayoutsKeepTheirColours)
{
	// layouts whose bytes are not R,G,B(,A) in memory: 16-bit rows are shorter
	// than RGB rows, and ARGB lies in the other order
	const struct
	{
		Uint32 format;
		int depth;
		// Follows the pixel size rather than the presence of alpha: RGB888 has 32 bits and no
		// alpha but is expected as RGBA, while the 16- and 24-bit layouts become RGB.
		int colorType;
	} cases[] = {
		{SDL_PIXELFORMAT_RGB565, 16, PNG_COLOR_TYPE_RGB},
		{SDL_PIXELFORMAT_ARGB8888, 32, PNG_COLOR_TYPE_RGB_ALPHA},
		{SDL_PIXELFORMAT_BGR24, 24, PNG_COLOR_TYPE_RGB},
		{SDL_PIXELFORMAT_BGRA32, 32, PNG_COLOR_TYPE_RGB_ALPHA},
		{SDL_PIXELFORMAT_RGB888, 32, PNG_COLOR_TYPE_RGB_ALPHA},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
		// At 33 pixels an RGB565 row holds 66 bytes but an RGB row needs 99, so the pixels must be
		// converted before they are written.
		SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, 33, 17, c.depth, c.format);
		ASSERT_NE(s, nullptr);
		SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 255));
		SDL_Rect r{0, 0, 1, 1};
		SDL_FillRect(s, &r, SDL_MapRGB(s->format, 255, 0, 0));

		ASSERT_TRUE(savePng(s, "layout.png"));
		Png p = readPng("layout.png");
		ASSERT_TRUE(p.ok);
		EXPECT_EQ(p.colorType, c.colorType);
		EXPECT_EQ(p.width, 33);
		EXPECT_EQ(std::vector<uint8_t>(pixel(p, 0, 0), pixel(p, 0, 0) + 3), (std::vector<uint8_t>{255, 0, 0}));
		EXPECT_EQ(std::vector<uint8_t>(pixel(p, 32, 16), pixel(p, 32, 16) + 3), (std::vector<uint8_t>{0, 0, 255}));

		SDL_FreeSurface(s);
	}
}

namespace
{

// A window with the software renderer, as the game opens it headless.
class ScreenshotTest : public testing::Test
{
protected:
	// Leaves the window and renderer in the global app, where drawFrame() uses them and TearDown()
	// destroys them.
	void open(int w, int h)
	{
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
		app.window = SDL_CreateWindow("test", 0, 0, w, h, 0);
		ASSERT_NE(app.window, nullptr) << SDL_GetError();
		app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE);
		ASSERT_NE(app.renderer, nullptr) << SDL_GetError();
	}

	// One frame: green with a red square at the bottom right.
	void drawFrame(int w, int h)
	{
		// NULL selects the window itself, in case an offscreen texture was still the target.
		SDL_SetRenderTarget(app.renderer, NULL);
		SDL_SetRenderDrawColor(app.renderer, 0, 160, 0, 255);
		SDL_RenderClear(app.renderer);
		// At 1600 by 900 the square covers x 1500 to 1599 and y 800 to 899, so the very last pixel
		// is red and a cropped capture would miss it.
		SDL_Rect r{w - 100, h - 100, 100, 100};
		SDL_SetRenderDrawColor(app.renderer, 220, 0, 0, 255);
		SDL_RenderFillRect(app.renderer, &r);
	}

	void TearDown() override
	{
		// The hook and the folder are globals, so a request still pending must not reach the next
		// test. Below, the renderer is destroyed before the window it draws to.
		onBeforePresent = NULL;
		dev.screenshotFolder = NULL;
		if (app.renderer != NULL)
		{
			SDL_DestroyRenderer(app.renderer);
		}
		if (app.window != NULL)
		{
			SDL_DestroyWindow(app.window);
		}
		app.renderer = NULL;
		app.window = NULL;
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		fs::remove_all("shots");
	}
};

} // namespace

TEST_F(ScreenshotTest, AWindowLargerThanTheInterfaceIsCapturedWhole)
{
	open(1600, 900);

	saveScreenshot("big.png");
	EXPECT_FALSE(fs::exists("big.png")); // taken with the next presented frame

	drawFrame(1600, 900);
	presentScene();

	Png p = readPng("big.png");
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(p.width, 1600);
	EXPECT_EQ(p.height, 900);
	EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 10, 10), pixel(p, 10, 10) + 4), (std::vector<uint8_t>{0, 160, 0, 255}));
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 1599, 899), pixel(p, 1599, 899) + 4), (std::vector<uint8_t>{220, 0, 0, 255}));

	// one request, one picture
	fs::remove("big.png");
	presentScene();
	EXPECT_FALSE(fs::exists("big.png"));
}

TEST_F(ScreenshotTest, PeriodicShotsGoToTheScreenshotFolderOnly)
{
	open(1280, 720);

	// no folder (no -screenshots, or the folder was not ours): nothing
	saveScreenshot(NULL);
	EXPECT_EQ(onBeforePresent, nullptr);
	presentScene();

	fs::create_directories("shots");
	dev.screenshotFolder = "shots";

	drawFrame(1280, 720);
	// The two clock readings enclose both the request and the present, so the number in the file
	// name must lie between them whichever call reads the clock.
	Uint32 before = SDL_GetTicks();
	saveScreenshot(NULL);
	presentScene();
	Uint32 after = SDL_GetTicks();

	std::vector<fs::path> files;
	for (const auto &e : fs::directory_iterator("shots"))
	{
		files.push_back(e.path());
	}

	ASSERT_EQ(files.size(), 1u);
	// named by the millisecond counter
	unsigned long ms = std::stoul(files[0].stem().string());
	EXPECT_EQ(files[0].extension(), ".png");
	EXPECT_GE(ms, before);
	EXPECT_LE(ms, after);

	Png p = readPng(files[0].string());
	ASSERT_TRUE(p.ok);
	EXPECT_EQ(p.width, 1280);
	EXPECT_EQ(p.height, 720);
	EXPECT_EQ(std::vector<uint8_t>(pixel(p, 1279, 719), pixel(p, 1279, 719) + 3), (std::vector<uint8_t>{220, 0, 0}));

	// a folder that has gone away makes no picture and no fuss
	fs::remove_all("shots");
	saveScreenshot(NULL);
	presentScene();
	EXPECT_FALSE(fs::exists("shots"));
}

TEST_F(ScreenshotTest, TheFrameLoopAsksOnceASecondWithTheSwitch)
{
	open(1280, 720);
	fs::create_directories("shots");
	dev.screenshotFolder = "shots";

	// With an error code, a missing folder yields an end iterator, so the count is 0 instead of an
	// exception.
	auto count = [] {
		std::error_code ec;
		return std::distance(fs::directory_iterator("shots", ec), fs::directory_iterator());
	};

	dev.takeScreenshots = 0;
	doOncePerSecond();
	presentScene();
	EXPECT_EQ(count(), 0);

	dev.takeScreenshots = 1;
	doOncePerSecond();
	drawFrame(1280, 720);
	presentScene();
	// TearDown() doesn't reset this global switch, so it is turned off here.
	dev.takeScreenshots = 0;
	EXPECT_EQ(count(), 1);
}
