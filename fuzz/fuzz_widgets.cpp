// A widget file of data/widgets: read, every group shown, drawn and worked
// with the menu keys (up, down, left, right, return) and the hub's cursor.
#include "fuzz_support.h"

#include "common.h"

#include <filesystem>
#include <set>
#include <string>

#include "system/draw.h"
#include "system/widgets.h"

static const char *const ownFolders[] = {"widgets", NULL};

static void setUp(void)
{
	fuzzOpenHeadless();
	// Stops before the widgets initialiser, since run calls initWidgets itself once the case's
	// file is in place.
	fuzzInitGameUpTo("atlas");
}

static void press(int scancode)
{
	// The key is down for a single doWidgets call; left down, it would still be set during the
	// next press.
	app.keyboard[scancode] = 1;
	doWidgets();
	app.keyboard[scancode] = 0;
}

static void run(const uint8_t *data, size_t size)
{
	std::set<std::string> groups;
	cJSON *root, *node, *group;
	Widget *w;
	int n;

	fuzzWriteFile("data/widgets/fuzz.json", data, size);

	initWidgets();

	// A second parse, only to learn the group names. Text that doesn't parse gives NULL, over
	// which the loop makes no pass and which cJSON_Delete accepts.
	root = cJSON_ParseWithLength((const char *)data, size);

	cJSON_ArrayForEach(node, root)
	{
		group = cJSON_GetObjectItem(node, "group");

		if (cJSON_IsString(group))
		{
			// The set copies the name, so it outlives cJSON_Delete, and a group shared by several
			// widgets is worked once.
			groups.insert(group->valuestring);
		}
	}

	cJSON_Delete(root);

	// The values screens give their sliders and input boxes.
	w = getWidgets(&n);

	for (int i = 0; i < n; i++)
	{
		w[i].value = w[i].maxValue;
		w[i].value2 = 3;
	}

	for (const std::string &g : groups)
	{
		showWidgetGroup(g.c_str());

		prepareScene();
		drawWidgetFrame();
		drawWidgets();

		for (int key : {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, SDL_SCANCODE_A})
		{
			press(key);
		}

		drawWidgets();

		// The middle of the 1280 by 720 screen, then its top-left corner.
		selectWidgetAt(640, 360);
		selectWidgetAt(0, 0);
	}

	hideAllWidgets();
}

static void makeSeeds(const std::string &folder, FILE *dictionary)
{
	fuzzJsonDictionary(dictionary);

	std::error_code ec;

	for (const auto &entry : std::filesystem::directory_iterator("data/widgets", ec))
	{
		std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(), std::filesystem::copy_options::overwrite_existing, ec);
	}

	int n = 0;

	for (const std::string &text : fuzzHostileInputs("widgets_"))
	{
		fuzzWriteFile(folder + "/hostile_" + std::to_string(n++) + ".json", text);
	}

	for (const char *key : {"name", "group", "label", "x", "y", "w", "h", "type", "minValue", "maxValue", "options", "WT_BUTTON", "WT_SLIDER", "WT_SPINNER", "WT_INPUT"})
	{
		fuzzDictionaryEntry(dictionary, std::string("\"") + key + "\"");
	}
}

// The 0 runs each case in a child process, so its widgets and key states don't reach the next
// case.
const FuzzTarget fuzzTarget = {"widgets", ownFolders, 0, setUp, run, makeSeeds};
