// Checks of the generated data set that the build writes into data/ and
// locale/: sounds and music, widget definitions, the German catalogue, the
// glyph list and the texts that reach the screen.
#include <gtest/gtest.h>

#include "common.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include "system/locale.h"
#include "system/sound.h"
#include "system/util.h"
#include "test_support.h"
#include "system/sound_support.h"

namespace fs = std::filesystem;

namespace
{

// The trailing slash lets callers append relative names such as "widgets" or "misc/trophies.json"
// directly.
const std::string dataDir = std::string(SOURCE_DIR) + "/data/";
const std::string catalogueFile = std::string(SOURCE_DIR) + "/locale/de/LC_MESSAGES/" GAME_NAME ".mo";

// Binary mode keeps the bytes as stored, which the carriage-return check and the catalogue's byte
// offsets depend on. A file that cannot be opened yields an empty string and no error, so a caller
// that needs the file must test for that.
std::string slurp(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Owns the parsed tree: nodes reached through root die with this object, so strings have to be
// copied out while it is in scope. Copying is deleted because two owners would free the same tree
// twice. A missing or malformed file leaves root null, which the cJSON lookups and loops accept as
// an empty document.
struct Json
{
	cJSON *root;

	explicit Json(const std::string &path) : root(cJSON_Parse(slurp(path).c_str())) {}
	~Json() { cJSON_Delete(root); }
	Json(const Json &) = delete;
	Json &operator=(const Json &) = delete;
};

// A missing key and a value that is not a string both come back as "", so the result cannot tell
// an absent text from an empty one. Where that matters, as in loadWidgetDefs, presence is checked
// separately.
std::string stringOf(cJSON *object, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(object, key);
	return cJSON_IsString(item) ? item->valuestring : "";
}

// Files of a folder in the order the game reads them (byte order of names,
// hidden ones skipped).
std::vector<std::string> listFolder(const std::string &dir)
{
	std::vector<std::string> names;
	// With an error code passed in, a missing folder gives an empty list instead of an exception.
	std::error_code ec;
	for (const auto &entry : fs::directory_iterator(dir, ec))
	{
		std::string name = entry.path().filename().string();
		if (name[0] != '.')
		{
			names.push_back(name);
		}
	}
	// Directory iteration has no defined order. Sorting makes the widget order stable, which the
	// test for the first title widget relies on.
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<std::string> splitText(const std::string &text, char separator)
{
	std::vector<std::string> parts;
	std::string part;
	std::istringstream in(text);
	while (std::getline(in, part, separator))
	{
		parts.push_back(part);
	}
	// getline drops the empty piece behind a final separator, so it is put back here: "a|b|" gives
	// "a", "b" and "", and an empty option at the end of a list can still be noticed. An empty
	// text gives no parts.
	if (!text.empty() && text.back() == separator)
	{
		parts.push_back("");
	}
	return parts;
}

// The glyph sheet's characters: a lead byte and every following byte in
// 0x01-0x1F or 0x7F-0xBF.
std::vector<std::string> splitCharacters(const std::string &text)
{
	std::vector<std::string> chars;
	size_t i = 0;
	while (i < text.size())
	{
		size_t j = i + 1;
		while (j < text.size())
		{
			// Read as unsigned, because where char is signed the bytes from 128 up would be
			// negative and miss the range below. In "aé", bytes 61 C3 A9, the C3 (195) starts a
			// new character and A9 (169) joins it.
			unsigned char b = text[j];
			if ((b >= 1 && b <= 31) || (b >= 127 && b <= 191))
			{
				j++;
			}
			else
			{
				break;
			}
		}
		chars.push_back(text.substr(i, j - i));
		i = j;
	}
	return chars;
}

// Newline and tab count as control bytes too. The loop variable is unsigned so that the bytes of
// accented letters, 0x80 and above, do not compare as less than 0x20.
bool hasControlByte(const std::string &text)
{
	for (unsigned char c : text)
	{
		if (c < 0x20 || c == 0x7f)
		{
			return true;
		}
	}
	return false;
}

// A widget as the tests use it: x is already resolved when the file asks for centring, options are
// filled for spinners alone, and the value limits are 0 when the file gives none.
struct WidgetDef
{
	std::string file, name, group, label, type;
	int x, y, w, h;
	int minValue, maxValue;
	std::vector<std::string> options;
};

// Returns the widgets in file-name order and, within a file, in array order. Problems are reported
// with EXPECT because the ASSERT macros need a function that returns void.
std::vector<WidgetDef> loadWidgetDefs(void)
{
	std::vector<WidgetDef> widgets;
	for (const std::string &file : listFolder(dataDir + "widgets"))
	{
		Json json(dataDir + "widgets/" + file);
		EXPECT_TRUE(cJSON_IsArray(json.root)) << file;
		cJSON *node;
		cJSON_ArrayForEach(node, json.root)
		{
			WidgetDef w;
			w.file = file;
			w.name = stringOf(node, "name");
			w.group = stringOf(node, "group");
			w.label = stringOf(node, "label");
			w.type = stringOf(node, "type");
			for (const char *key : {"name", "group", "label", "type", "x", "y", "w", "h"})
			{
				EXPECT_NE(cJSON_GetObjectItem(node, key), nullptr) << file << ": widget without \"" << key << "\"";
			}
			// A missing number becomes 0 after the loop above has reported it, so one bad widget
			// does not stop the loading of the rest.
			w.x = cJSON_GetObjectItem(node, "x") ? cJSON_GetObjectItem(node, "x")->valueint : 0;
			w.y = cJSON_GetObjectItem(node, "y") ? cJSON_GetObjectItem(node, "y")->valueint : 0;
			w.w = cJSON_GetObjectItem(node, "w") ? cJSON_GetObjectItem(node, "w")->valueint : 0;
			w.h = cJSON_GetObjectItem(node, "h") ? cJSON_GetObjectItem(node, "h")->valueint : 0;
			// An x of -1 asks for horizontal centring, which needs the width read first: a widget
			// 200 wide on a screen 1280 wide lands at 540.
			if (w.x == -1)
			{
				w.x = (SCREEN_WIDTH - w.w) / 2;
			}
			cJSON *lo = cJSON_GetObjectItem(node, "minValue");
			cJSON *hi = cJSON_GetObjectItem(node, "maxValue");
			w.minValue = lo ? lo->valueint : 0;
			w.maxValue = hi ? hi->valueint : 0;
			if (w.type == "WT_SPINNER")
			{
				w.options = splitText(stringOf(node, "options"), '|');
			}
			widgets.push_back(w);
		}
	}
	return widgets;
}

// The pointer leads into the caller's vector and is valid as long as that vector lives unchanged.
// The first match wins, so duplicates have to be found by counting; no match gives null.
const WidgetDef *findWidget(const std::vector<WidgetDef> &widgets, const std::string &name, const std::string &group)
{
	for (const WidgetDef &w : widgets)
	{
		if (w.name == name && w.group == group)
		{
			return &w;
		}
	}
	return nullptr;
}

// Every widget the screens ask for, by group.
const std::map<std::string, std::vector<std::string>> requiredWidgets = {
	{"gamePaused", {"resume", "options", "stats", "trophies", "quit"}},
	{"stats", {"ok"}},
	{"trophies", {"ok"}},
	{"gameQuit", {"ok", "cancel"}},
	{"gameOver", {"retry", "hub", "title"}},
	{"title", {"new", "load", "continue", "options", "credits", "exit"}},
	{"saveSlot", {"save0", "save1", "save2", "save3", "save4"}},
	{"load", {"cancel"}},
	{"delete", {"ok", "cancel"}},
	{"hub", {"options", "stats", "trophies", "quit"}},
	{"mission", {"startMission", "cancel"}},
	{"missionPlus", {"startMission", "cancel", "noDoors", "tougherEnemies", "randomEnemies", "defeatAllEnemies", "mirrorWorld"}},
	{"options", {"soundVolume", "musicVolume", "fullscreen", "windowSize", "bloodGore", "trophyAlert", "inventory", "controls", "back"}},
	{"controls", {"left", "right", "up", "down", "fire", "jump", "jetpack", "pause", "map", "back"}},
};

// Texts passed through the catalogue by code whose tables are not data.
const std::vector<std::string> codeTexts = {
	"Pistol", "Plasma Rifle", "Spread Gun", "Laser Cannon", "Grenades", "Defeat enemies",
	"Missions complete", "Keys found", "Power cells found", "Hearts found", "Targets defeated", "MIAs rescued",
	"Deaths", "Shots fired", "Shots hit", "Accuracy", "EyeDroid explosion kills", "Best grenade combo",
	"Time spent flying", "Time spent swimming", "Cherries picked up", "Batteries picked up", "Weapons picked up",
	"Enemies killed", "Missions played", "Percent complete", "Time played",
};

// Titles and descriptions alternate, title first. TextsFitTheirPanelsInEnglishAndGerman picks the
// text size from whether the index is even or odd, so the pairs must stay together.
std::vector<std::string> trophyTexts(void)
{
	std::vector<std::string> texts;
	Json json(dataDir + "misc/trophies.json");
	cJSON *node;
	cJSON_ArrayForEach(node, json.root)
	{
		texts.push_back(stringOf(node, "title"));
		texts.push_back(stringOf(node, "description"));
	}
	return texts;
}

// Blank lines and the empty piece after a final newline are dropped, so the size of the result is
// the number of lines with content. A carriage return would stay on its line.
std::vector<std::string> nonEmptyLines(const std::string &path)
{
	std::vector<std::string> lines;
	for (const std::string &line : splitText(slurp(path), '\n'))
	{
		if (!line.empty())
		{
			lines.push_back(line);
		}
	}
	return lines;
}

std::vector<std::string> endingLines(void)
{
	return nonEmptyLines(dataDir + "misc/ending.txt");
}

// Texts of the worlds and the hub that pass through the catalogue (when the
// world data is there).
std::vector<std::string> worldTranslatedTexts(void)
{
	std::vector<std::string> texts;
	for (const std::string &file : listFolder(dataDir + "maps"))
	{
		// The length is tested first because size() - 5 is unsigned: for a four-letter name it
		// would wrap to a huge position and substr would throw.
		if (file.size() < 5 || file.substr(file.size() - 5) != ".json")
		{
			continue;
		}
		Json json(dataDir + "maps/" + file);
		cJSON *node;
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "triggers"))
		{
			if (!stringOf(node, "message").empty())
			{
				texts.push_back(stringOf(node, "message"));
			}
		}
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "entities"))
		{
			// Of the entities, just the InfoPoint ones contribute their message here; entity names
			// are gathered by worldPlainTexts.
			if (stringOf(node, "type") == "InfoPoint" && !stringOf(node, "message").empty())
			{
				texts.push_back(stringOf(node, "message"));
			}
		}
	}
	if (fs::exists(dataDir + "hub/missions.json"))
	{
		Json json(dataDir + "hub/missions.json");
		cJSON *node;
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "missions"))
		{
			if (!stringOf(node, "description").empty())
			{
				texts.push_back(stringOf(node, "description"));
			}
		}
	}
	return texts;
}

// Texts of the worlds and the hub shown as stored.
std::vector<std::string> worldPlainTexts(void)
{
	std::vector<std::string> texts;
	for (const std::string &file : listFolder(dataDir + "maps"))
	{
		if (file.size() < 5 || file.substr(file.size() - 5) != ".json")
		{
			continue;
		}
		Json json(dataDir + "maps/" + file);
		texts.push_back(stringOf(json.root, "name"));
		cJSON *node;
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "objectives"))
		{
			texts.push_back(stringOf(node, "description"));
		}
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "entities"))
		{
			// Entities without a name add an empty string, which does no harm: it splits into no
			// characters when the glyphs are checked.
			texts.push_back(stringOf(node, "name"));
		}
	}
	if (fs::exists(dataDir + "hub/missions.json"))
	{
		Json json(dataDir + "hub/missions.json");
		cJSON *node;
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "missions"))
		{
			texts.push_back(stringOf(node, "name"));
		}
	}
	return texts;
}

std::vector<std::string> creditTexts(void)
{
	std::vector<std::string> texts;
	for (const std::string &line : nonEmptyLines(dataDir + "misc/credits.txt"))
	{
		int gap, size, used = 0;
		// %n stores how many bytes were read and is not counted in the return value, hence the
		// comparison with 2. For "20 32 Hello" used becomes 6 and the text kept is "Hello". used
		// starts at 0 to show whether the scan got that far.
		if (sscanf(line.c_str(), "%d %d %n", &gap, &size, &used) == 2 && used > 0)
		{
			texts.push_back(line.substr(used));
		}
		else
		{
			// A line without the two leading numbers is kept whole, so its characters are still
			// checked against the glyph list.
			texts.push_back(line);
		}
	}
	return texts;
}

// Every English text that passes through the catalogue.
std::vector<std::string> translatedTexts(void)
{
	// Changes global state: the language is reset and app.strings refilled, so that the texts
	// collected are the English keys. A test that wants German must load the catalogue after this
	// call.
	initLanguage(GAME_NAME, "zz");
	initStrings();
	// The interface strings have to stay at the front: EveryTranslatedTextHasAGermanTranslation
	// takes the first NUM_STRINGS entries as those strings and looks at index 50.
	std::vector<std::string> texts(app.strings, app.strings + NUM_STRINGS);
	texts.insert(texts.end(), codeTexts.begin(), codeTexts.end());
	static const std::regex translateCall(R"re(getTranslatedString\(\s*"([^"\\]+)"\s*\))re");
	for (const auto &entry : fs::recursive_directory_iterator(std::string(SOURCE_DIR) + "/src"))
	{
		if (entry.path().extension() == ".cpp")
		{
			// The iterator below keeps positions inside this string, so it needs a named variable
			// that outlives the loop. The pattern matches calls with a plain literal, without
			// quotes or backslashes in it; texts passed through variables have to be listed in
			// codeTexts.
			std::string code = slurp(entry.path().string());
			for (std::sregex_iterator m(code.begin(), code.end(), translateCall), end; m != end; ++m)
			{
				texts.push_back((*m)[1]);
			}
		}
	}
	for (const WidgetDef &w : loadWidgetDefs())
	{
		texts.push_back(w.label);
		texts.insert(texts.end(), w.options.begin(), w.options.end());
	}
	for (const std::string &t : trophyTexts())
	{
		texts.push_back(t);
	}
	for (const std::string &t : endingLines())
	{
		texts.push_back(t);
	}
	for (const std::string &t : worldTranslatedTexts())
	{
		texts.push_back(t);
	}
	return texts;
}

// All pairs of a little- or big-endian GNU catalogue.
std::vector<std::pair<std::string, std::string>> readCatalogueEntries(const std::string &data)
{
	std::vector<std::pair<std::string, std::string>> entries;
	// The header words read below end at byte 20: the count at 8 and the offsets of the two tables
	// at 12 and 16.
	if (data.size() < 20)
	{
		return entries;
	}
	auto word = [&](size_t at, bool big) -> uint32_t {
		const unsigned char *p = (const unsigned char *)data.data() + at;
		return big ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3] : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
	};
	// The magic number is read as little-endian first; if it does not match, the file is taken as
	// big-endian and the other words are read in that order.
	bool big = word(0, false) != 0x950412deu;
	uint32_t n = word(8, big), keys = word(12, big), values = word(16, big);
	for (uint32_t i = 0; i < n; i++)
	{
		// A table row is 8 bytes, a length followed by an offset. With the key table at 28, entry
		// 2 has its length at 44 and its offset at 48.
		uint32_t kl = word(keys + 8 * i, big), ko = word(keys + 8 * i + 4, big);
		uint32_t vl = word(values + 8 * i, big), vo = word(values + 8 * i + 4, big);
		// substr wants the position before the length, the reverse of the order in the table.
		entries.emplace_back(data.substr(ko, kl), data.substr(vo, vl));
	}
	return entries;
}

// Put back at the end of a test that loaded a catalogue: the interface
// strings point into the catalogue, and the tests after it expect English.
struct EnglishAfterwards
{
	// As a destructor this also runs when a test ends early through GTEST_SKIP or a failed ASSERT.
	// The tests declare the object before they touch the language.
	~EnglishAfterwards()
	{
		initLanguage(GAME_NAME, "zz");
		initStrings();
	}
};

// Must return void for the ASSERT macros, which leave this helper and not the calling test. It
// does not refill app.strings, so those keep the text they had.
void loadGermanCatalogue(void)
{
	std::string mo = slurp(catalogueFile);
	ASSERT_FALSE(mo.empty()) << catalogueFile;
	ASSERT_TRUE(loadCatalogue((const unsigned char *)mo.data(), mo.size(), catalogueFile.c_str()));
}

// The font in the data set is preferred, then the system's copy. An empty result makes
// GlyphMeasure::open fail, and the measuring tests are skipped.
std::string fontFile(void)
{
	for (const std::string &path : {dataDir + "gfx/fonts/Roboto-Medium.ttf",
	                                std::string("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf")})
	{
		if (fs::exists(path))
		{
			return path;
		}
	}
	return "";
}

// Measures texts the way the glyph sheet does: each character rendered alone
// at 32 points, scaled by size / 32 and truncated step by step.
struct GlyphMeasure
{
	TTF_Font *font = nullptr;
	std::map<std::string, std::pair<int, int>> cache;

	// Has to succeed before anything is measured, since glyph uses the font without checking it.
	// The font library is started just once, however many measuring objects the tests create.
	bool open(void)
	{
		std::string path = fontFile();
		if (path.empty() || (!TTF_WasInit() && TTF_Init() != 0))
		{
			return false;
		}
		font = TTF_OpenFont(path.c_str(), 32);
		return font != nullptr;
	}

	~GlyphMeasure()
	{
		if (font)
		{
			TTF_CloseFont(font);
		}
	}

	// Sizes are kept at 32 points and scaled by the callers, so one cache entry serves every text
	// size. Measuring a character alone leaves out kerning between neighbours.
	std::pair<int, int> glyph(const std::string &c)
	{
		auto it = cache.find(c);
		if (it != cache.end())
		{
			return it->second;
		}
		int w = 0, h = 0;
		TTF_SizeUTF8(font, c.c_str(), &w, &h);
		cache[c] = {w, h};
		return {w, h};
	}

	int width(const std::string &text, int size)
	{
		float s = size * 0.03125f;
		int w = 0;
		for (const std::string &c : splitCharacters(text))
		{
			// The running width is cut to whole pixels after each character, so the losses add up.
			// Three glyphs 17 wide at size 24 (factor 0.75) give 12, 24 and 36, not the 38 that a
			// single cut at the end would give.
			w = (int)(w + glyph(c).first * s);
		}
		return w;
	}

	// The height of a text wrapped at wrapWidth as the game wraps it: word by
	// word, each word with its space, one glyph height a line.
	int wrappedHeight(const std::string &text, int size, int wrapWidth)
	{
		int lines = 1, lineWidth = 0;
		size_t start = 0;
		while (start < text.size())
		{
			size_t end = text.find(' ', start);
			// The space belongs to the word before it: "ab cd" is measured as "ab " and "cd". The
			// end of the text is tested before adding 1, because npos + 1 would wrap to 0.
			end = end == std::string::npos ? text.size() : end + 1;
			int w = width(text.substr(start, end - start), size);
			lineWidth += w;
			// The word that overflows starts the next line with its own width. With a limit of
			// 100, words of 60, 50 and 30 give 60, then 110, which breaks to a line of 50, then
			// 80: two lines. A word wider than the limit is not split.
			if (lineWidth > wrapWidth)
			{
				lines++;
				lineWidth = w;
			}
			start = end;
		}
		// The line height is cut to whole pixels before it is multiplied: a glyph 38 high at size
		// 22 gives 26.125, so 26 a line and 78 for three lines.
		return lines * (int)(glyph("A").second * size * 0.03125f);
	}
};

} // namespace

// Ties together the list the generator reads, the game's sound table and the files on disk, so a
// change to one has to be made in the others.
TEST(SoundData, EverySoundOfTheTableIsThereAndDecodes)
{
	ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
	Mix_Init(MIX_INIT_OGG);
	// The device must be open before a sound is loaded, because Mix_LoadWAV converts to the
	// device's format. The arithmetic below counts on 44100 Hz, 16 bits and two channels.
	ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();

	// the sound generator writes the names of tools/audio/sounds.txt
	std::vector<std::string> listed = nonEmptyLines(std::string(SOURCE_DIR) + "/tools/audio/sounds.txt");
	// Stops the test on a mismatch, because the loop indexes the list with the numbers of the
	// sound table.
	ASSERT_EQ((int)listed.size(), SND_MAX);

	std::set<std::string> seen;
	for (int i = 0; i < SND_MAX; i++)
	{
		EXPECT_EQ(listed[i], soundFiles[i]) << "sounds.txt and the sound table disagree at " << i;
		std::string path = dataDir + soundFiles[i];
		EXPECT_TRUE(seen.insert(soundFiles[i]).second) << "two sounds share " << soundFiles[i];
		Mix_Chunk *chunk = Mix_LoadWAV(path.c_str());
		ASSERT_NE(chunk, nullptr) << "sound " << i << " (" << path << "): " << Mix_GetError();

		// 16-bit stereo at 44.1 kHz: between 30 ms and 3 s, and audible
		const Sint16 *samples = (const Sint16 *)chunk->abuf;
		// Samples of both channels are counted, which is why the next line halves them: one second
		// is 88200 samples, or 176400 bytes.
		size_t count = chunk->alen / sizeof(Sint16);
		double seconds = count / 2.0 / 44100.0;
		EXPECT_GE(seconds, 0.03) << path;
		EXPECT_LE(seconds, 3.0) << path;
		int peak = 0;
		for (size_t k = 0; k < count; k++)
		{
			// Taken as int, -32768 becomes 32768, which Sint16 cannot hold. A sample at either end
			// of the range therefore fails the clipping check below.
			peak = std::max(peak, std::abs((int)samples[k]));
		}
		EXPECT_GT(peak, 3000) << path << " is nearly silent";
		EXPECT_LT(peak, 32767) << path << " clips";
		Mix_FreeChunk(chunk);
	}
	// Fixes the number of distinct sounds; adding a sound means raising this number as well.
	EXPECT_EQ((int)seen.size(), 46);

	closeTestMixer();
	Mix_Quit();
	SDL_Quit();
}

TEST(SoundData, MusicTracksDecodeAndLastLongEnough)
{
	ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
	Mix_Init(MIX_INIT_OGG);
	ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();

	// the tracks named in code, and whatever the worlds name
	std::set<std::string> tracks = {"music/Sadness.ogg", "music/Eternal Wishes.ogg"};
	// The names go into a set, so a track shared by several worlds is loaded and measured once.
	for (const std::string &file : listFolder(dataDir + "maps"))
	{
		if (file.size() > 5 && file.substr(file.size() - 5) == ".json")
		{
			Json json(dataDir + "maps/" + file);
			std::string music = stringOf(json.root, "music");
			EXPECT_FALSE(music.empty()) << file << " names no music";
			if (!music.empty())
			{
				tracks.insert(music);
			}
		}
	}

	static const std::regex loadCall(R"re(loadMusic\(\s*"([^"]+)"\s*\))re");
	for (const auto &entry : fs::recursive_directory_iterator(std::string(SOURCE_DIR) + "/src"))
	{
		if (entry.path().extension() == ".cpp")
		{
			std::string code = slurp(entry.path().string());
			for (std::sregex_iterator m(code.begin(), code.end(), loadCall), end; m != end; ++m)
			{
				tracks.insert((*m)[1]);
			}
		}
	}

	std::vector<std::string> shipped = listFolder(dataDir + "music");
	EXPECT_GE(shipped.size(), 9u) << "title, hub, four regions, boss and the two named tracks";
	for (const std::string &file : shipped)
	{
		// The folder prefix gives these names the same form as those in the code, so that
		// duplicates merge in the set.
		tracks.insert("music/" + file);
	}

	for (const std::string &track : tracks)
	{
		// A track name may be relative to the source folder or to the data folder; the source
		// folder is tried first.
		std::string path = fs::exists(std::string(SOURCE_DIR) + "/" + track) ? std::string(SOURCE_DIR) + "/" + track : dataDir + track;
		Mix_Music *music = Mix_LoadMUS(path.c_str());
		ASSERT_NE(music, nullptr) << track << ": " << Mix_GetError();
		// Mix_MusicDuration returns -1 when the length is unknown, which then fails the lower
		// limit.
		double length = Mix_MusicDuration(music);
		EXPECT_GE(length, 20.0) << track;
		EXPECT_LE(length, 180.0) << track;
		Mix_FreeMusic(music);
	}
	// every track decoded whole: no clipping, and all of about one loudness
	for (const std::string &file : shipped)
	{
		// Loaded as a sound effect, because that decodes the whole track into memory where the
		// samples can be read; a Mix_Music gives no access to them.
		Mix_Chunk *chunk = Mix_LoadWAV((dataDir + "music/" + file).c_str());
		ASSERT_NE(chunk, nullptr) << file;
		const Sint16 *samples = (const Sint16 *)chunk->abuf;
		size_t count = chunk->alen / sizeof(Sint16);
		double sum = 0;
		int peak = 0;
		for (size_t k = 0; k < count; k++)
		{
			// Summed in double: three minutes of stereo are almost 16 million samples, and their
			// squares would overflow an int.
			sum += (double)samples[k] * samples[k];
			peak = std::max(peak, std::abs((int)samples[k]));
		}
		// The mean level is given as a share of full scale, so the limits of 0.07 and 0.2
		// correspond to sample values of about 2294 and 6554.
		double rms = sqrt(sum / count) / 32768.0;
		EXPECT_LT(peak, 32767) << file << " clips";
		EXPECT_GT(rms, 0.07) << file << " is too quiet";
		EXPECT_LT(rms, 0.2) << file << " is too loud";
		Mix_FreeChunk(chunk);
	}

	// after the ending the credits roll for two minutes to their own track
	Mix_Music *credits = Mix_LoadMUS((dataDir + "music/Eternal Wishes.ogg").c_str());
	ASSERT_NE(credits, nullptr);
	EXPECT_GE(Mix_MusicDuration(credits), 110.0);
	Mix_FreeMusic(credits);

	closeTestMixer();
	Mix_Quit();
	SDL_Quit();
}

TEST(SoundData, WholeDataSetStaysSmall)
{
	uintmax_t total = 0;
	for (const std::string &dir : {dataDir, std::string(SOURCE_DIR) + "/locale/"})
	{
		// A missing folder adds nothing instead of throwing; if both are missing, the check for a
		// total above 0 fails.
		std::error_code ec;
		for (const auto &entry : fs::recursive_directory_iterator(dir, ec))
		{
			if (entry.is_regular_file())
			{
				total += entry.file_size();
			}
		}
	}
	EXPECT_GT(total, 0u);
	EXPECT_LT(total, 40u * 1024 * 1024);
}

TEST(WidgetData, EveryWidgetTheScreensAskForIsDefinedOnce)
{
	std::vector<WidgetDef> widgets = loadWidgetDefs();
	EXPECT_LE(widgets.size(), 64u) << "the widget table holds 64";

	size_t required = 0;
	for (const auto &[group, names] : requiredWidgets)
	{
		for (const std::string &name : names)
		{
			required++;
			int count = 0;
			for (const WidgetDef &w : widgets)
			{
				// Counts matches instead of calling findWidget, which would hide a second
				// definition behind the first.
				count += (w.name == name && w.group == group);
			}
			EXPECT_EQ(count, 1) << "widget '" << name << "', '" << group << "'";
		}
	}
	// The number of entries in requiredWidgets, fixed so that one dropped from the table by
	// mistake is noticed. Adding a widget there means raising it.
	EXPECT_EQ(required, 58u);

	// and whatever the code itself looks up by name
	std::set<std::string> groups;
	for (const WidgetDef &w : widgets)
	{
		groups.insert(w.group);
	}
	static const std::regex lookupCall(R"re((getWidget|selectWidget)\(\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\))re");
	static const std::regex groupCall(R"re(showWidgetGroup\(\s*"([^"]+)"\s*\))re");
	for (const auto &entry : fs::recursive_directory_iterator(std::string(SOURCE_DIR) + "/src"))
	{
		if (entry.path().extension() != ".cpp")
		{
			continue;
		}
		std::string code = slurp(entry.path().string());
		// Group 1 of the match is the function's name, 2 the widget and 3 its group. Lookups
		// through a variable do not match the pattern, which is why requiredWidgets lists widgets
		// by hand.
		for (std::sregex_iterator m(code.begin(), code.end(), lookupCall), end; m != end; ++m)
		{
			EXPECT_NE(findWidget(widgets, (*m)[2], (*m)[3]), nullptr)
				<< entry.path().filename() << " asks for '" << (*m)[2] << "', '" << (*m)[3] << "'";
		}
		for (std::sregex_iterator m(code.begin(), code.end(), groupCall), end; m != end; ++m)
		{
			EXPECT_TRUE(groups.count((*m)[1])) << entry.path().filename() << " shows group '" << (*m)[1] << "'";
		}
	}

	static const std::set<std::string> types = {"WT_BUTTON", "WT_SLIDER", "WT_SPINNER", "WT_INPUT"};
	for (const WidgetDef &w : widgets)
	{
		EXPECT_TRUE(types.count(w.type)) << w.file << ": " << w.name << " has type " << w.type;
		EXPECT_FALSE(w.label.empty()) << w.file << ": " << w.name << " has no label";
		EXPECT_LE(w.name.size(), 31u);
		EXPECT_LE(w.group.size(), 31u);
		EXPECT_LE(w.label.size(), 31u);
		for (const std::string &o : w.options)
		{
			EXPECT_FALSE(o.empty()) << w.file << ": " << w.name << " has an empty option";
		}
		if (w.type == "WT_SPINNER")
		{
			EXPECT_GE(w.options.size(), 2u) << w.name;
		}
	}

	// the first of its group is selected first: a new game before anything else
	for (const WidgetDef &w : widgets)
	{
		// The first widget of the group in loading order decides, then the loop stops. Renaming a
		// widget file or reordering its array can change which one that is.
		if (w.group == "title")
		{
			EXPECT_EQ(w.name, "new");
			break;
		}
	}
}

TEST(WidgetData, SettingsWidgetsMatchTheConfiguration)
{
	std::vector<WidgetDef> widgets = loadWidgetDefs();

	for (const char *name : {"soundVolume", "musicVolume"})
	{
		const WidgetDef *w = findWidget(widgets, name, "options");
		ASSERT_NE(w, nullptr);
		EXPECT_EQ(w->type, "WT_SLIDER");
		EXPECT_EQ(w->minValue, 0);
		// 128 is the full volume of SDL_mixer, MIX_MAX_VOLUME, so the slider's value needs no
		// scaling to reach it.
		EXPECT_EQ(w->maxValue, 128);
	}

	// a spinner's index is stored as the setting itself
	const std::vector<std::pair<std::string, size_t>> spinners = {
		{"fullscreen", 2}, {"bloodGore", 3}, {"trophyAlert", 3}, {"inventory", 2}};
	for (const auto &[name, count] : spinners)
	{
		const WidgetDef *w = findWidget(widgets, name, "options");
		ASSERT_NE(w, nullptr);
		EXPECT_EQ(w->type, "WT_SPINNER");
		// The number of options sets the range of the stored setting: three options allow 0 to 2.
		// Adding, removing or reordering options changes what a stored number means.
		EXPECT_EQ(w->options.size(), count) << name;
	}
	for (const char *name : {"noDoors", "tougherEnemies", "randomEnemies", "defeatAllEnemies", "mirrorWorld"})
	{
		const WidgetDef *w = findWidget(widgets, name, "missionPlus");
		ASSERT_NE(w, nullptr);
		EXPECT_EQ(w->type, "WT_SPINNER");
		EXPECT_EQ(w->options.size(), 2u) << name;
	}

	const WidgetDef *size = findWidget(widgets, "windowSize", "options");
	ASSERT_NE(size, nullptr);
	// Asserted because options are split for spinners alone; with another type the loop below
	// would have nothing to check.
	ASSERT_EQ(size->type, "WT_SPINNER");
	bool hasDefault = false;
	for (const std::string &o : size->options)
	{
		int w = 0, h = 0;
		ASSERT_EQ(sscanf(o.c_str(), "%d x %d", &w, &h), 2) << o;
		// The scan is lenient about spaces, so "1280x720" would be read as well. Writing the
		// numbers back and comparing insists on the exact form "1280 x 720".
		EXPECT_EQ(o, std::to_string(w) + " x " + std::to_string(h)) << "read back as it is written";
		EXPECT_GE(w, MIN_WINDOW_WIDTH);
		EXPECT_LE(w, MAX_WINDOW_WIDTH);
		EXPECT_GE(h, MIN_WINDOW_HEIGHT);
		EXPECT_LE(h, MAX_WINDOW_HEIGHT);
		hasDefault |= (w == 1280 && h == 720);
	}
	EXPECT_TRUE(hasDefault) << "the default window size must be an option";

	for (const char *name : {"left", "right", "up", "down", "fire", "jump", "jetpack", "pause", "map"})
	{
		const WidgetDef *w = findWidget(widgets, name, "controls");
		ASSERT_NE(w, nullptr);
		EXPECT_EQ(w->type, "WT_INPUT");
	}
}

TEST(WidgetData, WidgetsFitTheirScreensInEnglishAndGerman)
{
	EnglishAfterwards restoreEnglish;
	GlyphMeasure measure;
	if (!measure.open())
	{
		GTEST_SKIP() << "no font to measure with";
	}
	std::vector<WidgetDef> widgets = loadWidgetDefs();

	// panels the hub, statistics and trophy pages draw around their widgets
	const std::map<std::string, SDL_Rect> panels = {
		{"mission", {240, 85, 800, 550}}, {"missionPlus", {240, 85, 800, 550}},
		{"stats", {390, 110, 500, 500}}, {"trophies", {340, 50, 600, 650}}, {"gameQuit", {315, 198, 650, 325}}};

	// The first pass measures the English texts as loaded, the second the same texts looked up in
	// the German catalogue.
	for (int pass = 0; pass < 2; pass++)
	{
		if (pass == 1)
		{
			initLanguage(GAME_NAME, "zz");
			loadGermanCatalogue();
		}
		for (const WidgetDef &w : widgets)
		{
			std::string where = w.name + "/" + w.group + (pass ? " (German)" : "");
			std::string label = pass ? getTranslatedString(w.label.c_str()) : w.label;
			// size() counts bytes, not letters: an umlaut takes two of the 31.
			EXPECT_LE(label.size(), 31u) << where << ": labels keep 31 bytes";
			EXPECT_LE(measure.width(label, 24), w.w - 10) << where << ": label '" << label << "' is wider than its box";

			int right = w.x + w.w;
			if (w.type == "WT_SLIDER")
			{
				// The label's box is followed by a gap of 25 and a bar of 500: a slider at x 100
				// with a width of 200 reaches to 825.
				right = w.x + w.w + 25 + 500;
			}
			else if (w.type == "WT_INPUT")
			{
				right = w.x + w.w + 25 + 200;
			}
			else if (w.type == "WT_SPINNER")
			{
				int ox = w.x + w.w + 25;
				for (const std::string &o : w.options)
				{
					std::string text = pass ? getTranslatedString(o.c_str()) : o;
					// Adds the text and 50 for the space around it; the last 25 are taken off
					// after the loop. From x 100 and width 200, options 40 and 60 wide move ox
					// from 325 to 415 and 525, so the right end is 500.
					ox += measure.width(text, 24) + 25 + 25;
				}
				right = ox - 25;
			}
			EXPECT_GE(w.x, 0) << where;
			EXPECT_GE(w.y, 0) << where;
			EXPECT_LE(right, SCREEN_WIDTH) << where;
			EXPECT_LE(w.y + w.h, SCREEN_HEIGHT) << where;

			auto panel = panels.find(w.group);
			// Groups without an entry in panels are held to the screen's edges alone.
			if (panel != panels.end())
			{
				const SDL_Rect &p = panel->second;
				EXPECT_GE(w.x, p.x) << where;
				EXPECT_GE(w.y, p.y) << where;
				EXPECT_LE(right, p.x + p.w) << where;
				EXPECT_LE(w.y + w.h, p.y + p.h) << where;
			}
		}
	}

	// the options banner is drawn along the bottom edge, scaled to the width
	Json atlas(dataDir + "atlas/atlas.json");
	cJSON *entry;
	cJSON_ArrayForEach(entry, atlas.root)
	{
		if (stringOf(entry, "filename") == "gfx/main/options.png")
		{
			// The picture's height grows by the same factor as its width, from 800 to the
			// screen's: one 100 high becomes 160 on a screen 1280 wide, and the widgets must end
			// above that strip.
			int top = SCREEN_HEIGHT - (int)(cJSON_GetObjectItem(entry, "h")->valueint * SCREEN_WIDTH / 800.0);
			for (const WidgetDef &w : widgets)
			{
				if (w.group == "options" || w.group == "controls")
				{
					// A slider counts as at least 40 high here, even when its label's box is
					// lower.
					EXPECT_LE(w.y + std::max(w.h, w.type == "WT_SLIDER" ? 40 : 0), top) << w.name << " runs into the banner";
				}
			}
		}
	}

	// widgets of one group never overlap
	for (size_t i = 0; i < widgets.size(); i++)
	{
		// Starting behind i compares each pair once and no widget with itself. The boxes of the
		// labels are compared, without the bars and options to their right.
		for (size_t j = i + 1; j < widgets.size(); j++)
		{
			const WidgetDef &a = widgets[i], &b = widgets[j];
			if (a.group == b.group)
			{
				EXPECT_FALSE(collision(a.x, a.y, a.w, a.h, b.x, b.y, b.w, b.h)) << a.name << " and " << b.name << " in " << a.group;
			}
		}
	}
}

TEST(CatalogueData, EveryTranslatedTextHasAGermanTranslation)
{
	EnglishAfterwards restoreEnglish;
	std::vector<std::string> texts = translatedTexts();
	initLanguage(GAME_NAME, "zz");
	loadGermanCatalogue();

	// numbers stay numbers in German
	static const std::set<std::string> alike = {"OK", "Jetpack", "Pause", "Extra"};
	for (const std::string &text : texts)
	{
		const char *german = getTranslatedString(text.c_str());
		// Texts made of digits, spaces and x, such as "1280 x 720", may stay the same, and so may
		// empty ones, for which the search finds nothing either. Words spelled alike in both
		// languages must be listed in alike, because an equal text counts as untranslated below.
		if (text.find_first_not_of("0123456789 x") == std::string::npos || alike.count(text))
		{
			continue;
		}
		EXPECT_STRNE(german, text.c_str()) << "no German for '" << text << "'";
	}

	// the interface strings keep their conversions, so the German ones are used
	std::vector<std::string> english(texts.begin(), texts.begin() + NUM_STRINGS);
	for (const std::string &text : english)
	{
		EXPECT_TRUE(isSafeTranslatedFormat(text.c_str(), getTranslatedString(text.c_str()))) << text;
	}
	// Catalogue lookup goes by the exact English text, so this spelling is part of the key.
	// Changing it in the strings without changing the catalogue would lose the translation, and
	// moving the string would break the index.
	EXPECT_NE(english[50].find("misson"), std::string::npos);
	EXPECT_STRNE(getTranslatedString(english[50].c_str()), english[50].c_str());
}

TEST(CatalogueData, TextsFitTheirPanelsInEnglishAndGerman)
{
	EnglishAfterwards restoreEnglish;
	GlyphMeasure measure;
	if (!measure.open())
	{
		GTEST_SKIP() << "no font to measure with";
	}
	std::vector<std::string> trophies = trophyTexts();
	initLanguage(GAME_NAME, "zz");
	initStrings();
	// The six counter formats, 51 to 56; the end is exclusive. They are copied as English text
	// now, so that they can serve as lookup keys after the German catalogue is loaded.
	std::vector<std::string> counters(app.strings + 51, app.strings + 57);
	// The first six entries of codeTexts are not statistics names and are skipped. A new text of
	// that kind belongs at the front together with a change of this 6.
	std::vector<std::string> statNames(codeTexts.begin() + 6, codeTexts.end());
	std::vector<std::string> panelTexts = {app.strings[49], app.strings[50]};
	if (fs::exists(dataDir + "hub/missions.json"))
	{
		Json json(dataDir + "hub/missions.json");
		cJSON *node;
		cJSON_ArrayForEach(node, cJSON_GetObjectItem(json.root, "missions"))
		{
			panelTexts.push_back(stringOf(node, "description"));
		}
	}

	for (int pass = 0; pass < 2; pass++)
	{
		if (pass == 1)
		{
			loadGermanCatalogue();
		}
		auto shown = [&](const std::string &text) { return std::string(pass ? getTranslatedString(text.c_str()) : text.c_str()); };

		// trophy pages: title (20) and description (18) from x 440 inside the panel's right edge at 940
		for (size_t i = 0; i < trophies.size(); i++)
		{
			std::string text = shown(trophies[i]);
			// Odd entries are descriptions, even ones titles, as trophyTexts orders them. From x
			// 440 a width of 490 ends at 930, ten short of the panel's edge.
			EXPECT_LE(measure.width(text, i % 2 ? 18 : 20), 490) << text;
		}
		// statistics page: the name (18) from x 410, leaving room for the value right-aligned at 870
		for (const std::string &name : statNames)
		{
			// From x 410 the longest name ends at 770, which leaves 100 for the value that ends at
			// 870.
			EXPECT_LE(measure.width(shown(name), 18), 360) << shown(name);
		}
		// the hub's mission panel: a description (22) wrapped at 775 from y 185
		// ends above the row of keys at 410; the free-play and missing-heart
		// texts stand in its place
		for (const std::string &text : panelTexts)
		{
			// The space is 225 high: with lines of 26, eight fit (208) and a ninth would not
			// (234).
			EXPECT_LE(measure.wrappedHeight(shown(text), 22, 775), 410 - 185) << shown(text);
		}
		// the hub's counter bar: six counters a fifth of 1280 apart, size 18
		for (const std::string &format : counters)
		{
			// 999 stands for the widest counts expected. A fifth of 1280 is 256, so a limit of 240
			// keeps 16 between neighbours. The buffer belongs to the caller and is freed once its
			// text is copied.
			char *formatted = buildFormattedString(shown(format).c_str(), 999, 999);
			std::string text = formatted;
			free(formatted);
			EXPECT_LE(measure.width(text, 18), 240) << text;
		}
	}
}

TEST(CatalogueData, TranslationsKeepTheirFormatsAndHoldNoControlCharacters)
{
	std::vector<std::pair<std::string, std::string>> entries = readCatalogueEntries(slurp(catalogueFile));
	ASSERT_GT(entries.size(), 60u);
	std::set<std::string> keys;
	for (const auto &[key, value] : entries)
	{
		// The entry with the empty key is the catalogue's header, with line breaks and no
		// translation in it, so the checks below do not apply.
		if (key.empty())
		{
			EXPECT_NE(value.find("charset=UTF-8"), std::string::npos) << "the header names the encoding";
			continue;
		}
		keys.insert(key);
		EXPECT_FALSE(value.empty()) << key;
		EXPECT_FALSE(hasControlByte(key)) << key;
		EXPECT_FALSE(hasControlByte(value)) << value;
		char a[64], b[64];
		getFormatConversions(key.c_str(), a, sizeof(a));
		getFormatConversions(value.c_str(), b, sizeof(b));
		// The conversions must agree in kind and order: a %s where the English has %d would make
		// the formatting read an argument of the wrong type.
		EXPECT_STREQ(a, b) << "'" << key << "' -> '" << value << "'";
	}

}

TEST(GlyphData, CharactersFileCoversEveryShownText)
{
	std::string raw = slurp(dataDir + "locale/characters.dat");
	ASSERT_FALSE(raw.empty());
	EXPECT_NE(raw.back(), '\n') << "a trailing newline would bake the last character with it";

	std::vector<std::string> chars = splitCharacters(raw);
	std::set<std::string> baked;
	for (const std::string &c : chars)
	{
		// splitCharacters attaches a control byte to the character before it, so a stray line
		// break in the list would turn "a" into a two-byte entry that matches no text.
		EXPECT_FALSE(hasControlByte(c)) << "control byte attached to '" << c << "'";
		EXPECT_TRUE(baked.insert(c).second) << "'" << c << "' is listed twice";
	}
	EXPECT_LE(chars.size(), 300u);
	// The 95 printable ASCII characters, from the space to the tilde, are required even if no text
	// uses them yet.
	for (int c = 0x20; c < 0x7f; c++)
	{
		EXPECT_TRUE(baked.count(std::string(1, (char)c))) << "missing ASCII '" << (char)c << "'";
	}

	// Collected first because it resets the language to English; the German texts are added below
	// straight from the catalogue file.
	std::vector<std::string> shown = translatedTexts();
	for (const std::string &t : worldPlainTexts())
	{
		shown.push_back(t);
	}
	for (const std::string &t : creditTexts())
	{
		shown.push_back(t);
	}
	for (const auto &[key, value] : readCatalogueEntries(slurp(catalogueFile)))
	{
		if (!key.empty())
		{
			shown.push_back(value);
		}
	}
	for (const std::string &text : shown)
	{
		EXPECT_FALSE(hasControlByte(text)) << "control character in '" << text << "'";
		for (const std::string &c : splitCharacters(text))
		{
			EXPECT_TRUE(baked.count(c)) << "'" << c << "' of '" << text << "' is not in characters.dat";
		}
	}
}

TEST(GlyphData, GlyphSheetHasRoomForEveryCharacter)
{
	GlyphMeasure measure;
	if (!measure.open())
	{
		GTEST_SKIP() << "no font to measure with";
	}
	std::vector<std::string> chars = splitCharacters(slurp(dataDir + "locale/characters.dat"));

	// packed in hash-bucket order into 512 x 512, as the game bakes them
	std::vector<std::vector<std::string>> buckets(128);
	for (const std::string &c : chars)
	{
		// Keeps the low seven bits of the hash, a bucket from 0 to 127. The order of the buckets
		// decides where rows break, so it affects whether everything fits.
		buckets[hashcode(c.c_str()) & 127].push_back(c);
	}
	int x = 0, y = 0;
	for (const auto &bucket : buckets)
	{
		for (const std::string &c : bucket)
		{
			auto [w, h] = measure.glyph(c);
			EXPECT_GT(w, 0) << "'" << c << "' has no glyph in the font";
			// A glyph that would pass the right edge starts a new row: at x 500 a width of 20
			// gives 520. With glyphs 38 high the rows are 39 apart, so the thirteenth at y 468
			// ends at 506 and fits, while a fourteenth does not.
			if (x + w > 511)
			{
				x = 0;
				y += h + 1;
				ASSERT_LE(y + h, 511) << "out of glyph space at '" << c << "'";
			}
			x += w;
		}
	}
}

TEST(TextData, TrophiesNameEveryAwardedIdOnce)
{
	Json json(dataDir + "misc/trophies.json");
	ASSERT_TRUE(cJSON_IsArray(json.root));
	std::set<std::string> ids;
	int hidden = 0, withStat = 0;
	static const std::set<std::string> tiers = {"TROPHY_BRONZE", "TROPHY_SILVER", "TROPHY_GOLD", "TROPHY_PLATINUM"};
	static const std::set<std::string> stats = {
		"STAT_MISSIONS_COMPLETE", "STAT_KEYS_FOUND", "STAT_CELLS_FOUND", "STAT_HEARTS_FOUND", "STAT_TARGETS_DEFEATED",
		"STAT_MIAS_RESCUED", "STAT_DEATHS", "STAT_SHOTS_FIRED", "STAT_SHOTS_HIT", "STAT_EYE_DROID_EXPLOSION_KILLS",
		"STAT_GRENADE_COMBO", "STAT_FLY_TIME", "STAT_SWIM_TIME", "STAT_CHERRIES_PICKED_UP", "STAT_BATTERIES_PICKED_UP",
		"STAT_WEAPONS_PICKED_UP", "STAT_ENEMIES_KILLED", "STAT_MISSIONS_PLAYED", "STAT_TIME_PLAYED"};
	cJSON *node;
	cJSON_ArrayForEach(node, json.root)
	{
		std::string id = stringOf(node, "id");
		EXPECT_FALSE(id.empty());
		EXPECT_LE(id.size(), 31u);
		EXPECT_TRUE(ids.insert(id).second) << id << " twice";
		EXPECT_FALSE(stringOf(node, "title").empty()) << id;
		EXPECT_FALSE(stringOf(node, "description").empty()) << id;
		EXPECT_TRUE(tiers.count(stringOf(node, "value"))) << id;
		// A trophy without the key counts as not hidden. cJSON gives a JSON true the integer value
		// 1, so both true and 1 are accepted.
		hidden += cJSON_GetObjectItem(node, "hidden") && cJSON_GetObjectItem(node, "hidden")->valueint;
		cJSON *stat = cJSON_GetObjectItem(node, "stat");
		// The statistic is optional, but a trophy that names one must use a known name and a
		// target above 0.
		if (stat)
		{
			withStat++;
			EXPECT_TRUE(stats.count(stringOf(node, "stat"))) << id;
			cJSON *value = cJSON_GetObjectItem(node, "statValue");
			ASSERT_NE(value, nullptr) << id;
			EXPECT_GT(value->valueint, 0) << id << ": a value of 0 is never awarded";
		}
		if (id == "PLATINUM")
		{
			EXPECT_EQ(stat, nullptr) << "PLATINUM is earned by the others";
			EXPECT_EQ(stringOf(node, "value"), "TROPHY_PLATINUM");
		}
	}
	for (const char *id : {"BLAZE_FROST", "EYEDROID_COMMANDER", "TANK_COMMANDER", "HEY_BUDDY", "GRENADE_COMBO", "BEACH",
	                       "GREENLANDS", "UNDERGROUND", "OUTPOST", "CLEAN", "FULLY_CLEAN", "PLATINUM"})
	{
		EXPECT_TRUE(ids.count(id)) << id;
	}
	EXPECT_GE(withStat, 1);
	EXPECT_GE(hidden, 1);
}

TEST(TextData, CreditsAndEndingFollowTheirFormats)
{
	for (const char *file : {"misc/credits.txt", "misc/ending.txt"})
	{
		std::string text = slurp(dataDir + file);
		EXPECT_EQ(text.find('\r'), std::string::npos) << file << ": LF line ends";
		EXPECT_EQ(text.find('\t'), std::string::npos) << file << ": no tabs";
	}

	std::vector<std::string> credits = nonEmptyLines(dataDir + "misc/credits.txt");
	EXPECT_GE(credits.size(), 5u);
	for (const std::string &line : credits)
	{
		int gap = 0, size = 0;
		char text[1024] = "";
		// The width of 1023 leaves room for the closing zero in the buffer. The third item needs
		// at least one character, so "20 32" without a text gives 2 and fails, although
		// creditTexts would tolerate a line without numbers.
		ASSERT_EQ(sscanf(line.c_str(), "%d %d %1023[^\n]", &gap, &size, text), 3) << line;
		EXPECT_GE(gap, 0) << line;
		EXPECT_GE(size, 12) << line;
		EXPECT_LE(size, 64) << line;
	}

	// six lines: three over each picture
	std::vector<std::string> ending = endingLines();
	EXPECT_EQ(ending.size(), 6u);
	for (const std::string &line : ending)
	{
		EXPECT_LE(line.size(), 511u);
	}
}

TEST(StartUpData, GameStartsOnTheShippedDataInEnglishAndGerman)
{
	// a working folder of its own that sees the generated data
	fs::create_symlink(dataDir, "data");
	// A real folder, so that the German catalogue alone is linked into it.
	fs::create_directories("locale");
	fs::create_symlink(std::string(SOURCE_DIR) + "/locale/de", "locale/de");

	for (const char *args : {"-info", "-info -language de"})
	{
		RunResult r = runGameBinary(args, 3.0);
		// The game is expected to keep running until the three seconds are up; ending sooner means
		// that it gave up during the start.
		EXPECT_TRUE(r.timedOut) << args << "\n" << r.output;
		// Problems that do not end the game show in its output alone, so that is searched for the
		// words of its error messages.
		EXPECT_EQ(r.output.find("CRITICAL"), std::string::npos) << args << "\n" << r.output;
		EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << args << "\n" << r.output;
		EXPECT_EQ(r.output.find("No such"), std::string::npos) << args << "\n" << r.output;
	}
}
