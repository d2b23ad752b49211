// Checks the generated picture data (data/atlas, data/sprites, data/gfx) against
// the list of names the game asks for, tools/gfx/required.txt. The data target
// builds the tree before the tests run.
#include <gtest/gtest.h>

#include "common.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "system/atlas.h"
#include "system/sprites.h"
#include "test_support.h"

namespace
{

// Paths start from SOURCE_DIR, so a caller does not depend on the working folder the tests run in.
std::string dataPath(const std::string &name)
{
	return std::string(SOURCE_DIR) + "/data/" + name;
}

struct Rect
{
	int x, y, w, h;
};

// One step of a sprite. content is a key into GfxData::atlas, and a time of -1 holds the frame;
// any other time has to be above 0.
struct Frame
{
	int time;
	std::string content;
};

struct SpriteDef
{
	std::string file;
	std::vector<Frame> frames;
};

// One demand from the list. A bare word such as "held" lands in opts with the value 1, "key=value"
// lands there with its number, and "hold=n" may occur several times, so it gathers in holds
// instead.
struct Required
{
	std::string kind;
	std::string name;
	std::map<std::string, int> opts;
	std::vector<int> holds;
};

// Result of one load. While loaded is false, error says why and the maps are incomplete. Entries
// that are malformed or defined twice do not stop a load: they are left out of the maps and
// described in badEntries and duplicates.
struct GfxData
{
	bool loaded = false;
	std::string error;
	int atlasW = 0, atlasH = 0;
	std::map<std::string, Rect> atlas;
	std::map<std::string, SpriteDef> sprites;
	std::vector<std::string> duplicates;
	std::vector<std::string> badEntries;
};

// Takes the size from the header without decoding the picture: 8 bytes of signature, 4 of chunk
// length, the "IHDR" tag at 12, then width at 16 and height at 20. Both are big-endian, so the
// bytes 00 00 10 00 read as 4096. On failure w and h keep their old values.
bool pngSize(const std::string &path, int *w, int *h)
{
	std::ifstream in(path, std::ios::binary);
	unsigned char b[24];

	if (!in.read(reinterpret_cast<char *>(b), 24))
	{
		return false;
	}

	static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

	if (memcmp(b, sig, 8) != 0 || memcmp(b + 12, "IHDR", 4) != 0)
	{
		return false;
	}

	*w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
	*h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];

	return true;
}

// A folder that cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> listFolder(const std::string &path)
{
	std::vector<std::string> names;
	DIR *d = opendir(path.c_str());

	if (d != NULL)
	{
		struct dirent *e;

		while ((e = readdir(d)) != NULL)
		{
			// Skipping dot names drops "." and "..", without which treeSize would recurse into the
			// same folder forever.
			if (e->d_name[0] != '.')
			{
				names.push_back(e->d_name);
			}
		}

		closedir(d);
	}

	// readdir promises no order. Sorting fixes the order in which sprite files load, and so which
	// of two sprites with the same name is kept.
	std::sort(names.begin(), names.end());

	return names;
}

// Gives NULL both for an empty text and for text that does not parse. The caller owns the tree and
// must release it with cJSON_Delete.
cJSON *parseFile(const std::string &path)
{
	std::string text = readTestFile(path);

	return text.empty() ? NULL : cJSON_Parse(text.c_str());
}

// ok is only ever cleared here, so a caller can set it to true once, read several members and test
// it at the end.
int intMember(cJSON *obj, const char *name, bool *ok)
{
	cJSON *v = cJSON_GetObjectItem(obj, name);

	if (!cJSON_IsNumber(v))
	{
		*ok = false;
		return 0;
	}

	return v->valueint;
}

// Reads the picture's size first, then the atlas entries, then each sprite file. The first two are
// fatal when they fail, while a bad sprite file is noted and the rest still load.
GfxData loadGfx(void)
{
	GfxData g;

	if (!pngSize(dataPath("gfx/atlas/atlas.png"), &g.atlasW, &g.atlasH))
	{
		g.error = "data/gfx/atlas/atlas.png is missing or not a PNG (build the data target)";
		return g;
	}

	cJSON *root = parseFile(dataPath("atlas/atlas.json"));

	// cJSON_IsArray also answers false for NULL, so this one test covers a file that is absent,
	// broken or of another shape. cJSON_Delete accepts NULL as well.
	if (!cJSON_IsArray(root))
	{
		g.error = "data/atlas/atlas.json is missing or not a JSON array";
		cJSON_Delete(root);
		return g;
	}

	cJSON *e;

	cJSON_ArrayForEach(e, root)
	{
		bool ok = true;
		cJSON *name = cJSON_GetObjectItem(e, "filename");
		Rect r;

		r.x = intMember(e, "x", &ok);
		r.y = intMember(e, "y", &ok);
		r.w = intMember(e, "w", &ok);
		r.h = intMember(e, "h", &ok);

		if (!cJSON_IsString(name) || !ok)
		{
			g.badEntries.push_back("atlas entry without its five keys");
			continue;
		}

		// The first definition wins; a later one is reported and must not overwrite it.
		if (g.atlas.count(name->valuestring))
		{
			g.duplicates.push_back(std::string("atlas ") + name->valuestring);
			continue;
		}

		g.atlas[name->valuestring] = r;
	}

	cJSON_Delete(root);

	for (const std::string &file : listFolder(dataPath("sprites")))
	{
		cJSON *list = parseFile(dataPath("sprites/" + file));

		if (!cJSON_IsArray(list))
		{
			g.badEntries.push_back("sprite file " + file + " is not a JSON array");
			cJSON_Delete(list);
			continue;
		}

		cJSON *s;

		cJSON_ArrayForEach(s, list)
		{
			cJSON *name = cJSON_GetObjectItem(s, "name");
			cJSON *frames = cJSON_GetObjectItem(s, "frame");

			if (!cJSON_IsString(name) || !cJSON_IsArray(frames))
			{
				g.badEntries.push_back("sprite without name or frame in " + file);
				continue;
			}

			SpriteDef def;
			def.file = file;
			cJSON *f;

			cJSON_ArrayForEach(f, frames)
			{
				cJSON *time = cJSON_GetObjectItem(f, "time");
				cJSON *content = cJSON_GetObjectItem(f, "content");

				// A bad frame is dropped, so the frames after it move down one index. The note in
				// badEntries explains any frame count or hold check that then fails as well.
				if (!cJSON_IsNumber(time) || !cJSON_IsString(content))
				{
					g.badEntries.push_back(std::string("frame without time or content in sprite ") + name->valuestring);
					continue;
				}

				def.frames.push_back({time->valueint, content->valuestring});
			}

			// g.sprites is shared by all the files, so this finds a name repeated in another file
			// as well as in the same one.
			if (g.sprites.count(name->valuestring))
			{
				g.duplicates.push_back(std::string("sprite ") + name->valuestring);
				continue;
			}

			g.sprites[name->valuestring] = def;
		}

		// Names and contents were copied into std::string, so nothing in g points into the tree
		// released here.
		cJSON_Delete(list);
	}

	g.loaded = true;

	return g;
}

// Loads on the first call and keeps the result for the rest of the process, so the tests share one
// parse and must treat it as read-only.
const GfxData &gfx(void)
{
	static GfxData g = loadGfx();

	return g;
}

// The list the generator draws from: "kind name key=value ..." lines, "tiles a b"
// ranges that every "tileset" line expands to.
std::vector<Required> loadRequired(void)
{
	std::vector<Required> out;
	// Filled as lines are read, so a "tiles" line counts only for the "tileset" lines below it.
	// After "tiles 4 7", a line "tileset x" expands to gfx/tiles/x/4.png up to gfx/tiles/x/7.png,
	// four entries.
	std::vector<std::pair<int, int>> ranges;
	std::ifstream in(std::string(SOURCE_DIR) + "/tools/gfx/required.txt");
	std::string line;

	while (std::getline(in, line))
	{
		// Without a '#', find returns npos and substr keeps the whole line.
		line = line.substr(0, line.find('#'));
		std::istringstream words(line);
		Required r;

		// Blank lines, pure comments and lines with a single word end here.
		if (!(words >> r.kind >> r.name))
		{
			continue;
		}

		if (r.kind == "tiles")
		{
			int last = 0;
			words >> last;
			ranges.push_back({atoi(r.name.c_str()), last});
			continue;
		}

		std::string w;

		// For "minw=64 held hold=2 hold=5" this leaves opts with minw 64 and held 1, and holds
		// with 2 and 5.
		while (words >> w)
		{
			size_t eq = w.find('=');

			if (eq == std::string::npos)
			{
				r.opts[w] = 1;
			}
			else if (w.substr(0, eq) == "hold")
			{
				r.holds.push_back(atoi(w.c_str() + eq + 1));
			}
			else
			{
				r.opts[w.substr(0, eq)] = atoi(w.c_str() + eq + 1);
			}
		}

		// A tileset line is not kept itself; it turns into plain "atlas" demands, so the tests
		// need no case for it.
		if (r.kind == "tileset")
		{
			for (auto &range : ranges)
			{
				for (int v = range.first; v <= range.second; v++)
				{
					Required t;
					t.kind = "atlas";
					t.name = "gfx/tiles/" + r.name + "/" + std::to_string(v) + ".png";
					t.opts["minw"] = 64;
					t.opts["minh"] = 64;
					out.push_back(t);
				}
			}
		}
		else
		{
			out.push_back(r);
		}
	}

	return out;
}

int opt(const Required &r, const char *key, int fallback)
{
	auto it = r.opts.find(key);

	return it == r.opts.end() ? fallback : it->second;
}

// Adds up file sizes in bytes, not disk blocks. A path that does not exist counts as 0, and names
// starting with a dot are left out because listFolder skips them.
long long treeSize(const std::string &path)
{
	struct stat st;

	if (stat(path.c_str(), &st) != 0)
	{
		return 0;
	}

	if (!S_ISDIR(st.st_mode))
	{
		return st.st_size;
	}

	long long total = 0;

	for (const std::string &name : listFolder(path))
	{
		total += treeSize(path + "/" + name);
	}

	return total;
}

} // namespace

TEST(GfxData, AtlasAndSpriteFilesAreWellFormed)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	EXPECT_LE(g.atlasW, 4096);
	EXPECT_LE(g.atlasH, 4096);
	// The streamed message is evaluated only when the check fails, which is when the list has an
	// entry, so front() is never called on an empty vector.
	EXPECT_TRUE(g.badEntries.empty()) << g.badEntries.front();
	EXPECT_TRUE(g.duplicates.empty()) << "defined twice: " << g.duplicates.front();

	for (auto &[name, r] : g.atlas)
	{
		EXPECT_GT(r.w, 0) << name;
		EXPECT_GT(r.h, 0) << name;
		EXPECT_GE(r.x, 0) << name;
		EXPECT_GE(r.y, 0) << name;
		// The right edge is exclusive: in an atlas 4096 wide, a picture at x 4000 may be 96 wide,
		// since 4000 + 96 = 4096.
		EXPECT_LE(r.x + r.w, g.atlasW) << name;
		EXPECT_LE(r.y + r.h, g.atlasH) << name;
	}

	// the game lists every entry of the sprite folder, whatever its name
	for (const std::string &file : listFolder(dataPath("sprites")))
	{
		EXPECT_GE(file.size(), 5u);
		EXPECT_EQ(file.substr(file.size() - 5), ".json") << "stray file in data/sprites: " << file;
	}
}

TEST(GfxData, EverySpriteFrameNamesAnAtlasPictureOfSomeSize)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;
	ASSERT_FALSE(g.sprites.empty());

	for (auto &[name, s] : g.sprites)
	{
		EXPECT_LE(name.size(), 31u) << name;
		ASSERT_FALSE(s.frames.empty()) << name;

		for (const Frame &f : s.frames)
		{
			auto it = g.atlas.find(f.content);

			// This has to be an ASSERT, since the lines below dereference the iterator.
			ASSERT_NE(it, g.atlas.end()) << name << " names " << f.content;
			EXPECT_GT(it->second.w, 0) << name;
			EXPECT_GT(it->second.h, 0) << name;
			EXPECT_TRUE(f.time == -1 || f.time > 0) << name << " has a frame time of " << f.time;
		}
	}
}

TEST(GfxData, EveryRequiredPictureExistsWithItsFramesAndSize)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	std::vector<Required> req = loadRequired();
	// A list that cannot be opened reads as empty, and the loop below would then pass without
	// checking anything. The count includes the tiles expanded from tileset lines.
	ASSERT_GT(req.size(), 300u) << "tools/gfx/required.txt not found or short";

	for (const Required &r : req)
	{
		if (r.kind == "file")
		{
			struct stat st;
			EXPECT_EQ(stat(dataPath(r.name).c_str(), &st), 0) << "missing data/" << r.name;
			// Passes when stat fails, so a missing file is reported once, by the line above, and
			// only an existing empty file fails here.
			EXPECT_TRUE(stat(dataPath(r.name).c_str(), &st) != 0 || st.st_size > 0) << r.name;
		}
		else if (r.kind == "atlas")
		{
			auto it = g.atlas.find(r.name);

			ASSERT_NE(it, g.atlas.end()) << "no atlas picture " << r.name;
			EXPECT_GE(it->second.w, opt(r, "minw", 1)) << r.name;
			EXPECT_GE(it->second.h, opt(r, "minh", 1)) << r.name;
		}
		else if (r.kind == "sprite")
		{
			auto it = g.sprites.find(r.name);

			ASSERT_NE(it, g.sprites.end()) << "no sprite " << r.name;
			const std::vector<Frame> &frames = it->second.frames;
			ASSERT_GE((int)frames.size(), opt(r, "frames", 1)) << r.name;

			// Only the first frame is measured against minw and minh. at() throws if the atlas
			// lacks that picture, which fails the test.
			const Rect &first = g.atlas.at(frames[0].content);
			EXPECT_GE(first.w, opt(r, "minw", 1)) << r.name;
			EXPECT_GE(first.h, opt(r, "minh", 1)) << r.name;

			// Indexes count from 0, so "hold=2" asks for the third frame to be -1. The bound is
			// asserted before the frame is read.
			for (int i : r.holds)
			{
				ASSERT_LT(i, (int)frames.size()) << r.name;
				EXPECT_EQ(frames[i].time, -1) << r.name << " frame " << i << " must hold";
			}

			// "held" looks at the last frame alone; "allheld" below looks at each one.
			if (opt(r, "held", 0))
			{
				EXPECT_EQ(frames.back().time, -1) << r.name << " must end on a held frame";
			}

			if (opt(r, "allheld", 0))
			{
				for (const Frame &f : frames)
				{
					EXPECT_EQ(f.time, -1) << r.name << " must hold every frame";
				}
			}
		}
		else
		{
			// Without this a misspelt kind would silently drop its demand.
			ADD_FAILURE() << "unknown kind in required.txt: " << r.kind;
		}
	}
}

TEST(GfxData, SpriteSetsAgreeWhereTheGameSwapsThemWithoutAReset)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	// facing changes keep the frame number, so right/left/spin of a set must
	// have the same number of frames; and the hero keeps the size he starts with
	const char *sets[][3] = {
		{"JorlRight", "JorlLeft", "JorlSpin"},
		{"JorlJPRight", "JorlJPLeft", "JorlSpin"},
		{"JorlAquaRight", "JorlAquaLeft", "JorlAquaSpin"},
		{"BlazeRight", "BlazeLeft", "BlazeSpin"},
		{"FrostRight", "FrostLeft", "FrostSpin"},
		{"DroidCommanderRight", "DroidCommanderLeft", "DroidCommanderDie"},
		{"TeekaRight", "TeekaLeft", "TeekaLeft"},
	};

	// The first name in a row sets the frame count for the other two. Teeka's row repeats the left
	// sprite to fill the third column.
	for (auto &set : sets)
	{
		size_t n = g.sprites.at(set[0]).frames.size();

		for (int i = 1; i < 3; i++)
		{
			EXPECT_EQ(g.sprites.at(set[i]).frames.size(), n) << set[0] << " / " << set[i];
		}
	}

	for (const char *stem : {"Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma", "Aqua"})
	{
		std::string s(stem);
		size_t n = g.sprites.at(s + "SmerpRight").frames.size();
		EXPECT_EQ(g.sprites.at(s + "SmerpLeft").frames.size(), n) << s;
		EXPECT_EQ(g.sprites.at(s + "SmerpSpin").frames.size(), n) << s;
	}

	// The first frame of JorlRight is the reference, and every frame of the listed sets must match
	// it exactly, not just their first.
	const Rect &hero = g.atlas.at(g.sprites.at("JorlRight").frames[0].content);

	for (const char *name : {"JorlLeft", "JorlSpin", "JorlJPRight", "JorlJPLeft", "JorlAquaRight", "JorlAquaLeft", "JorlAquaSpin"})
	{
		for (const Frame &f : g.sprites.at(name).frames)
		{
			const Rect &r = g.atlas.at(f.content);
			EXPECT_EQ(r.w, hero.w) << name;
			EXPECT_EQ(r.h, hero.h) << name;
		}
	}

	// the tank's track is placed under the turret and must be wider than its
	// 16-pixel insets on both sides
	EXPECT_GT(g.atlas.at(g.sprites.at("TankTrackRight").frames[0].content).w, 32);
}

TEST(GfxData, TheTankStandsOnItsTrackWithItsGunLevelWithTheHero)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	// Size of a sprite's first frame, which stands for the whole sprite in the sums below.
	auto size = [&g](const char *sprite) { return g.atlas.at(g.sprites.at(sprite).frames[0].content); };

	// The turret's collision box is its top 66 pixels; the track stands in
	// the strip under it, at the turret's y + 66, and fills it to the floor.
	const int body = 66, muzzle = 30;
	// What remains of the turret picture under its collision box: a picture 100 high would leave a
	// strip of 34.
	int strip = size("TankCommanderRight").h - body;
	int hero = size("JorlRight").h;

	EXPECT_EQ(size("TankTrackRight").h, strip);
	EXPECT_EQ(size("TankCommanderLeft").h, size("TankCommanderRight").h);
	EXPECT_EQ(size("TankCommanderDie").h, size("TankCommanderRight").h);

	// The hero's pistol shot, fired standing on the floor, meets the turret
	// and not the immune track in front of it.
	int shotTop = hero / 2 - 3;
	// shotTop is measured down from the hero's head, so the right side is the height of the shot's
	// lower edge above the floor. With a hero of 60 and a shot of 6, shotTop is 27 and the edge is
	// at 60 - 27 - 6 = 27, so the strip must be under 27.
	EXPECT_LT(strip, hero - shotTop - size("BulletRight").h) << "the shot reaches down into the track";

	// The turret's missiles leave the muzzle at the height of a standing
	// hero's head.
	EXPECT_LT(size("TankCommanderRight").h - muzzle - size("MissileRight").h, hero);
}

TEST(GfxData, AtlasPictureDecodesAtItsStatedSize)
{
	// pngSize reads only the header; this decodes the pixels through SDL_image and compares the
	// outcome with it.
	SDL_Surface *s = IMG_Load(dataPath("gfx/atlas/atlas.png").c_str());

	ASSERT_NE(s, nullptr) << IMG_GetError();
	EXPECT_EQ(s->w, gfx().atlasW);
	EXPECT_EQ(s->h, gfx().atlasH);
	SDL_FreeSurface(s);

	for (const char *name : {"gfx/hub/clouds.png", "gfx/backgrounds/beach.png", "gfx/backgrounds/greenlands.png",
							 "gfx/backgrounds/underground.png", "gfx/backgrounds/outpost.png", "gfx/backgrounds/boss.png"})
	{
		SDL_Surface *t = IMG_Load(dataPath(name).c_str());
		EXPECT_NE(t, nullptr) << name << ": " << IMG_GetError();
		SDL_FreeSurface(t);
	}

	std::string font = readTestFile(dataPath("gfx/fonts/Roboto-Medium.ttf"));
	ASSERT_GT(font.size(), 1000u);
	// The length 4 is needed because the text begins with a zero byte, which would otherwise end
	// the string at once.
	EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4)) << "not a TrueType font";
}

TEST(GfxData, EveryWorldFindsItsTilesBackgroundAndSprites)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	std::vector<std::string> worlds;

	for (const std::string &file : listFolder(dataPath("maps")))
	{
		if (file.size() > 5 && file.substr(file.size() - 5) == ".json")
		{
			worlds.push_back(file.substr(0, file.size() - 5));
		}
	}

	if (worlds.empty())
	{
		GTEST_SKIP() << "no worlds in data/maps yet";
	}

	for (const std::string &id : worlds)
	{
		cJSON *world = parseFile(dataPath("maps/" + id + ".json"));
		ASSERT_NE(world, nullptr) << id;

		cJSON *tileset = cJSON_GetObjectItem(world, "tileset");
		cJSON *background = cJSON_GetObjectItem(world, "background");
		ASSERT_TRUE(cJSON_IsString(tileset)) << id;
		ASSERT_TRUE(cJSON_IsString(background)) << id;

		struct stat st;
		std::string bg = background->valuestring;
		// The path may be given from the working folder or relative to data; either one will do.
		EXPECT_TRUE(stat(bg.c_str(), &st) == 0 || stat(dataPath(bg).c_str(), &st) == 0) << id << ": no background " << bg;

		// every sprite a world names for its items, crates and destructables
		cJSON *entities = cJSON_GetObjectItem(world, "entities");
		cJSON *e;

		// A world without entities gives NULL here, and the loop then runs zero times.
		cJSON_ArrayForEach(e, entities)
		{
			cJSON *type = cJSON_GetObjectItem(e, "type");
			cJSON *spriteName = cJSON_GetObjectItem(e, "spriteName");

			// cells and push blocks ignore the name they are given
			if (cJSON_IsString(spriteName) && cJSON_IsString(type) && strcmp(type->valuestring, "Cell") != 0
				&& strcmp(type->valuestring, "PushBlock") != 0)
			{
				EXPECT_TRUE(g.sprites.count(spriteName->valuestring)) << id << ": no sprite " << spriteName->valuestring;
			}
		}

		// the tile values the map uses, variants included as the loader re-rolls them
		std::string packed = readTestFile(dataPath("maps/raw/" + id + ".raw.z"));
		// The compressed data starts after 8 bytes, so a file must be longer than that for the
		// subtraction below to leave something.
		ASSERT_GT(packed.size(), 8u) << id;

		const unsigned char *h = reinterpret_cast<const unsigned char *>(packed.data());
		// The unpacked size, stored little-endian in the first four bytes: 10 27 00 00 is 0x2710,
		// or 10000. uncompress needs it up front as the capacity of text.
		uLongf length = h[0] | (h[1] << 8) | (h[2] << 16) | ((uLongf)h[3] << 24);
		std::string text(length, '\0');

		ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(&text[0]), &length, h + 8, packed.size() - 8), Z_OK) << id;

		std::set<int> used;
		const char *p = text.c_str();

		while (*p)
		{
			char *end;
			long v = strtol(p, &end, 10);

			// strtol found no number at p, so step over one character, or the loop would never
			// move. In "12,7" it reads 12, steps over the comma and reads 7.
			if (end == p)
			{
				p++;
				continue;
			}

			used.insert((int)v);
			p = end;
		}

		// rfind with position 0 can match only at the start, so this asks whether the id begins
		// with "outpost".
		bool outpost = id.rfind("outpost", 0) == 0;
		std::set<int> needed;

		for (int v : used)
		{
			needed.insert(v);

			// One value from a variant group calls for the whole group. A 5 needs 4 to 7, or 4 to
			// 8 in an outpost world; elsewhere an 8 needs only itself.
			if (v >= 4 && v <= (outpost ? 8 : 7))
			{
				for (int k = 4; k <= (outpost ? 8 : 7); k++)
				{
					needed.insert(k);
				}
			}

			if (v >= 200 && v <= 203)
			{
				for (int k = 200; k <= 203; k++)
				{
					needed.insert(k);
				}
			}
		}

		for (int v : needed)
		{
			// Value 0 needs no picture.
			if (v == 0)
			{
				continue;
			}

			// Values 1 to 3 and those from 240 up come from the common folder, the rest from the
			// world's own tileset: 200 is looked up under the tileset's name, 240 under common.
			std::string name = (v <= 3 || v >= 240) ? "gfx/tiles/common/" + std::to_string(v) + ".png"
													  : std::string("gfx/tiles/") + tileset->valuestring + "/" + std::to_string(v) + ".png";

			EXPECT_TRUE(g.atlas.count(name)) << id << " uses tile " << v << " but there is no " << name;
		}

		// Released only now because tileset points into this tree and is read in the loop above.
		cJSON_Delete(world);
	}
}

TEST(GfxData, WholeDataSetStaysUnderFortyMegabytes)
{
	long long total = treeSize(std::string(SOURCE_DIR) + "/data") + treeSize(std::string(SOURCE_DIR) + "/locale");

	EXPECT_LT(total, 40LL * 1024 * 1024) << total << " bytes";
	// These three folders lie inside data, so their bytes are already part of the total above.
	EXPECT_LT(treeSize(dataPath("gfx")) + treeSize(dataPath("atlas")) + treeSize(dataPath("sprites")), 24LL * 1024 * 1024)
		<< "pictures alone take most of the budget";
}

TEST(GfxData, TheGameLoadsTheShippedAtlasAndEveryRequiredSprite)
{
	// the game resolves "data/..." from its working folder
	std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data", "data");

	initAtlas();
	initSprites();

	for (const Required &r : loadRequired())
	{
		// Lines of kind "file" are passed over, as they name no sprite or atlas picture to ask the
		// game for.
		if (r.kind == "sprite")
		{
			Sprite *s = getSprite(r.name.c_str());

			ASSERT_NE(s, nullptr) << r.name;
			EXPECT_GT(s->w, 0) << r.name;
			EXPECT_GT(s->h, 0) << r.name;

			for (int i = 0; i < s->numFrames; i++)
			{
				EXPECT_NE(s->frames[i], nullptr) << r.name << " frame " << i;
			}
		}
		else if (r.kind == "atlas")
		{
			AtlasImage *image = getAtlasImage(r.name.c_str());

			ASSERT_NE(image, nullptr) << r.name;
			EXPECT_GT(image->rect.w, 0) << r.name;
		}
	}
}

// Every sprite and atlas picture that the game's code names outright
TEST(GfxData, EveryPictureTheCodeNamesExists)
{
	const GfxData &g = gfx();
	ASSERT_TRUE(g.loaded) << g.error;

	// Matches only calls with a literal name; a name built at run time or held in a variable is
	// not seen.
	const std::regex sprite("getSprite\\(\"([^\"]+)\"\\)");
	// Leaving out '%' skips format patterns, which are not picture names themselves.
	const std::regex atlas("getAtlasImage\\(\"([^\"%]+)\"\\)");
	int found = 0;

	for (const auto &entry : std::filesystem::recursive_directory_iterator(std::string(SOURCE_DIR) + "/src"))
	{
		std::string ext = entry.path().extension().string();

		if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
		{
			continue;
		}

		std::string code = readTestFile(entry.path().string());

		// found counts each match, repeats included, whether or not the picture exists.
		for (std::sregex_iterator it(code.begin(), code.end(), sprite), end; it != end; ++it, found++)
		{
			EXPECT_TRUE(g.sprites.count((*it)[1].str())) << entry.path().filename() << " asks for sprite " << (*it)[1];
		}

		for (std::sregex_iterator it(code.begin(), code.end(), atlas), end; it != end; ++it, found++)
		{
			EXPECT_TRUE(g.atlas.count((*it)[1].str())) << entry.path().filename() << " asks for picture " << (*it)[1];
		}
	}

	// Guards against a pass in which the patterns matched nothing at all.
	EXPECT_GT(found, 0);
}
