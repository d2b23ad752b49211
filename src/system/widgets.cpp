/*
 * Loads menu widgets from JSON into a fixed array, then selects, changes and draws them.
 * initWidgets fills the array with every widget hidden; showWidgetGroup makes one group visible,
 * picks its first selection and works out the frame around it. Each doWidgets call either feeds a
 * running key capture or turns input into selection moves, value changes and widget actions.
 * drawWidgets and drawWidgetFrame then show that state. The selection is held both as a pointer
 * and as an index, and the pointer can be NULL while the index keeps the last place.
 */
#include "common.h"

#include <string>

#include <sys/stat.h>

#include "system/draw.h"
#include "system/files.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/util.h"
#include "system/widgets.h"

#define WIDGETS_DIR "data/widgets"

#define WIDGET_TEXT_SIZE 24
#define WIDGET_SPACING 25
#define INPUT_BOX_WIDTH 200
#define SLIDER_WIDTH 500
#define SLIDER_HEIGHT 40
#define FRAME_MARGIN 25

// Widgets never move within the array, so pointers to them stay usable until initWidgets clears
// it.
static Widget widgets[MAX_WIDGETS];
static int numWidgets;
static Widget *selectedWidget;
// Kept when the selection is cleared, so that moveSelection can carry on from the last place.
static int selectedWidgetIndex;
static SDL_Rect widgetFrame;
static Uint32 transitionStart;

static const SDL_Color white = {255, 255, 255, 255};

static void freeOptions(Widget *w)
{
	for (int i = 0; i < w->numOptions; i++)
	{
		free(w->options[i]);
	}

	free(w->options);
	w->options = NULL;
	w->numOptions = 0;
}

void initWidgets(void)
{
	// The option texts must be freed before the array is cleared, as it holds the only pointers to
	// them. On the first run numWidgets is 0 and nothing is freed.
	for (int i = 0; i < numWidgets; i++)
	{
		freeOptions(&widgets[i]);
	}

	memset(widgets, 0, sizeof(widgets));
	numWidgets = 0;
	selectedWidget = NULL;
	selectedWidgetIndex = 0;
	memset(&widgetFrame, 0, sizeof(widgetFrame));

	loadWidgets();
}

static const char *getText(cJSON *object, const char *key)
{
	cJSON *node = cJSON_GetObjectItem(object, key);

	// The text belongs to the JSON tree, so it must be copied before the tree is deleted. A
	// missing entry and one of another type both give NULL.
	return cJSON_IsString(node) ? node->valuestring : NULL;
}

static const char *getRequiredText(cJSON *object, const char *key, const char *filename, int index)
{
	const char *text = getText(object, key);

	if (text == NULL)
	{
		fatalError("Widget %d of '%s' has no \"%s\"", index, filename, key);
	}

	return text;
}

static int getInt(cJSON *object, const char *key)
{
	cJSON *node = cJSON_GetObjectItem(object, key);

	return cJSON_IsNumber(node) ? node->valueint : 0;
}

// A widget's box lies on the 1280 by 720 interface layer ("x" may be -1,
// centred): a number beyond it would only overflow the sums the menus make.
static int getPlace(cJSON *object, const char *key, int lo, int hi, const char *name, const char *filename)
{
	cJSON *node = cJSON_GetObjectItem(object, key);

	// Checked as a double, before any conversion to int. A missing number passes the test and
	// becomes 0 through getInt.
	if (cJSON_IsNumber(node) && !(node->valuedouble >= lo && node->valuedouble <= hi))
	{
		fatalError("Widget '%s' of '%s': \"%s\" is %g, outside %d to %d", name, filename, key, node->valuedouble, lo, hi);
	}

	return getInt(object, key);
}

static char *copyOption(const char *start, size_t length)
{
	// The piece ends at a bar, not at a terminator, so it is copied into a string of its own
	// before the lookup.
	std::string option(start, length);
	// The empty text would translate to the catalogue's header.
	const char *translated = option.empty() ? "" : getTranslatedString(option.c_str());
	char *copy = strdup(translated);

	if (copy == NULL)
	{
		fatalCritical("Failed to allocate a widget option");
	}

	return copy;
}

// Splits "a|b|c" into its options. Empty options ("a||b") are kept as empty
// texts, so the count always matches the options held.
static void loadOptions(Widget *w, const char *text)
{
	const char *start, *bar;
	int i;

	// There is one option more than there are bars, so "a|b|c" holds 3 and an empty text holds one
	// empty option.
	w->numOptions = 1;

	for (const char *c = text; *c != '\0'; c++)
	{
		if (*c == '|')
		{
			w->numOptions++;
		}
	}

	w->options = (char **)calloc((size_t)w->numOptions, sizeof(char *));

	if (w->options == NULL)
	{
		fatalCritical("Failed to allocate %d widget options", w->numOptions);
	}

	start = text;

	// For "a||b" the start moves from 0 to 2 to 3, giving "a", an empty text and "b".
	for (i = 0; i < w->numOptions; i++)
	{
		bar = strchr(start, '|');

		if (bar == NULL)
		{
			bar = start + strlen(start);
		}

		w->options[i] = copyOption(start, (size_t)(bar - start));

		LOG_DEBUG("widget.option[%d] = %s", i, w->options[i]);

		// On the last option this stays on the terminator, so it never steps past the end of the
		// text.
		start = (*bar == '|') ? bar + 1 : bar;
	}
}

static void loadWidget(cJSON *object, const char *filename, int index)
{
	const char *label, *options, *type;
	Widget *w;

	if (numWidgets >= MAX_WIDGETS)
	{
		fatalError("Out of widget space.");
	}

	if (!cJSON_IsObject(object))
	{
		fatalError("Widget %d of '%s' is not an object", index, filename);
	}

	w = &widgets[numWidgets];
	memset(w, 0, sizeof(Widget));

	copyText(w->name, getRequiredText(object, "name", filename, index), sizeof(w->name));
	copyText(w->group, getRequiredText(object, "group", filename, index), sizeof(w->group));

	label = getText(object, "label");

	if (label != NULL && label[0] != '\0')
	{
		copyText(w->label, getTranslatedString(label), sizeof(w->label));
	}

	type = getRequiredText(object, "type", filename, index);

	// A name the table lacks ends the program in the table's own words.
	w->type = lookup(type);

	if (strncmp(type, "WT_", 3) != 0)
	{
		fatalError("Widget '%s' of '%s' has no widget type: '%s'", w->name, filename, type);
	}
	w->w = getPlace(object, "w", 0, SCREEN_WIDTH, w->name, filename);
	w->h = getPlace(object, "h", 0, SCREEN_HEIGHT, w->name, filename);
	w->x = getPlace(object, "x", -1, SCREEN_WIDTH, w->name, filename);
	w->y = getPlace(object, "y", 0, SCREEN_HEIGHT, w->name, filename);

	// Centring needs the width, so it comes after "w" is read: a 300 wide widget on 1280 starts at
	// 490.
	if (w->x == -1)
	{
		w->x = (SCREEN_WIDTH - w->w) / 2;
	}

	switch (w->type)
	{
		case WT_SLIDER:
			w->minValue = getInt(object, "minValue");
			w->maxValue = getInt(object, "maxValue");
			break;

		case WT_SPINNER:
			options = getText(object, "options");

			if (options != NULL)
			{
				loadOptions(w, options);
			}
			else
			{
				LOG_WARN("Spinner '%s' of '%s' has no options", w->name, filename);
			}
			break;

		default:
			break;
	}

	// Counted only once everything is filled in. Its visible flag is still 0, so it stays hidden
	// until its group is shown.
	numWidgets++;
}

static void loadWidgetFile(const char *filename)
{
	struct stat st;
	cJSON *root, *object;
	char *text;
	int index;

	// A stray folder or device among the definitions is not a definition.
	if (stat(getFileLocation(filename), &st) != 0 || !S_ISREG(st.st_mode))
	{
		LOG_WARN("Skipping '%s': not a regular file", filename);
		return;
	}

	LOG_INFO("Loading %s", filename);

	text = readFile(filename);

	if (text == NULL)
	{
		fatalError("Can't read widget file '%s'", filename);
	}

	root = cJSON_Parse(text);

	// This also catches text that does not parse, for which the root is NULL.
	if (!cJSON_IsArray(root))
	{
		fatalError("Widget file '%s' is not a JSON array of widgets", filename);
	}

	index = 0;

	cJSON_ArrayForEach(object, root)
	{
		loadWidget(object, filename, index++);
	}

	cJSON_Delete(root);
	free(text);
}

void loadWidgets(void)
{
	char **filenames, filename[MAX_FILENAME_LENGTH];
	int count;

	if (!fileExists(WIDGETS_DIR) && !fileExists("data/" WIDGETS_DIR))
	{
		fatalError("No widget definitions: '%s' is missing", WIDGETS_DIR);
	}

	filenames = getFiles(WIDGETS_DIR, &count);

	for (int i = 0; i < count; i++)
	{
		// A path that was cut could name a different file, so it ends loading instead of being
		// opened.
		if (snprintf(filename, sizeof(filename), "%s/%s", WIDGETS_DIR, filenames[i]) >= (int)sizeof(filename))
		{
			fatalError("Widget file name too long: '%.64s...'", filenames[i]);
		}

		loadWidgetFile(filename);
	}

	freeFiles(filenames, count);
}

static int isSelectable(const Widget *w)
{
	return w->visible && !w->disabled;
}

// Pointer and index are set together so that moving from the selection starts at the right widget.
static void selectIndex(int index)
{
	selectedWidgetIndex = index;
	selectedWidget = &widgets[index];
}

// Steps the selection to the next selectable widget in direction dir,
// wrapping at the ends; with none, the selection stays.
static void moveSelection(int dir)
{
	Widget *previous = selectedWidget;
	int i = selectedWidgetIndex;

	// Without this the modulo below would divide by zero.
	if (numWidgets == 0)
	{
		return;
	}

	for (int n = 0; n < numWidgets; n++)
	{
		// Adding numWidgets keeps the sum from going negative: from 0 upwards in a list of 4, (0 -
		// 1 + 4) % 4 is 3. The last round comes back to the start, so a lone selectable widget is
		// selected again without a click.
		i = (i + dir + numWidgets) % numWidgets;

		if (isSelectable(&widgets[i]))
		{
			selectIndex(i);

			if (selectedWidget != previous)
			{
				playSound(SND_MENU_CLICK, 0);
			}

			return;
		}
	}
}

// Ends a key capture. The press that ended it is used up, so that it doesn't
// act on the menu as well (a captured RETURN would start a new capture).
static void endCapture(void)
{
	// The range tests keep the "nothing pressed" values, 0 for keys and -1 for buttons, from being
	// used as an index.
	if (app.lastKeyPressed > 0 && app.lastKeyPressed < MAX_KEYBOARD_KEYS)
	{
		app.keyboard[app.lastKeyPressed] = 0;
	}

	if (app.lastButtonPressed >= 0 && app.lastButtonPressed < MAX_JOYPAD_BUTTONS)
	{
		app.joypadButton[app.lastButtonPressed] = 0;
	}

	app.keyboard[SDL_SCANCODE_ESCAPE] = 0;
	app.keyboard[SDL_SCANCODE_BACKSPACE] = 0;

	app.awaitingWidgetInput = 0;
}

static void doCapture(void)
{
	Widget *w = selectedWidget;

	// The order decides what can be bound: Escape leaves the binding as it was and Backspace
	// clears it, so neither can be captured as a key.
	if (app.keyboard[SDL_SCANCODE_ESCAPE])
	{
		endCapture();
	}
	else if (app.keyboard[SDL_SCANCODE_BACKSPACE])
	{
		if (w != NULL)
		{
			// These mark an unbound control: key 0 and button -1, which drawInputBox shows as an
			// empty box.
			w->value = 0;
			w->value2 = -1;
		}

		endCapture();
	}
	else if (app.lastKeyPressed != 0)
	{
		if (w != NULL)
		{
			w->value = app.lastKeyPressed;

			// A key and a button seen in the same frame are both stored; with a key alone, the old
			// button binding stays.
			if (app.lastButtonPressed != -1)
			{
				w->value2 = app.lastButtonPressed;
			}
		}

		endCapture();
	}
	else if (app.lastButtonPressed != -1)
	{
		if (w != NULL)
		{
			w->value2 = app.lastButtonPressed;
		}

		endCapture();
	}
}

static void activateWidget(void)
{
	Widget *w = selectedWidget;
	int fire = isControl(CONTROL_FIRE);

	// A disabled widget never acts: a disabled save slot must not load.
	if (w != NULL && !w->disabled)
	{
		if (w->type == WT_INPUT)
		{
			// Capture starts from Return or Space, and not while Fire is active.
			if (!fire)
			{
				// Old presses are forgotten first, or doCapture would take the last one as the new
				// binding at once.
				app.lastKeyPressed = 0;
				app.lastButtonPressed = -1;
				app.awaitingWidgetInput = 1;
			}
		}
		else if (w->action != NULL)
		{
			w->action();
		}
	}

	// Cleared even if nothing acted, so that the same press does not activate a widget again on
	// the next frame.
	app.keyboard[SDL_SCANCODE_RETURN] = 0;
	app.keyboard[SDL_SCANCODE_SPACE] = 0;
	clearControl(CONTROL_FIRE);
}

void doWidgets(void)
{
	// During a capture all other menu handling is skipped, so arrow keys can be bound without
	// moving the selection.
	if (app.awaitingWidgetInput)
	{
		doCapture();
		return;
	}

	if (isControl(CONTROL_UP) || app.keyboard[SDL_SCANCODE_UP])
	{
		moveSelection(-1);
		app.keyboard[SDL_SCANCODE_UP] = 0;
		clearControl(CONTROL_UP);
	}

	if (isControl(CONTROL_DOWN) || app.keyboard[SDL_SCANCODE_DOWN])
	{
		moveSelection(1);
		app.keyboard[SDL_SCANCODE_DOWN] = 0;
		clearControl(CONTROL_DOWN);
	}

	// Unlike up and down, the press is not cleared here: changeWidgetValue does that for spinners
	// but leaves it for sliders.
	if (isControl(CONTROL_LEFT) || app.keyboard[SDL_SCANCODE_LEFT])
	{
		changeWidgetValue(-1);
	}

	if (isControl(CONTROL_RIGHT) || app.keyboard[SDL_SCANCODE_RIGHT])
	{
		changeWidgetValue(1);
	}

	if (isControl(CONTROL_FIRE) || app.keyboard[SDL_SCANCODE_RETURN] || app.keyboard[SDL_SCANCODE_SPACE])
	{
		activateWidget();
	}
}

void changeWidgetValue(int dir)
{
	Widget *w = selectedWidget;

	if (w == NULL || w->disabled)
	{
		return;
	}

	switch (w->type)
	{
		case WT_SLIDER:
			// Held keys stay held: the slider moves one step a frame.
			w->value = (int)limit((float)(w->value + dir), (float)w->minValue, (float)w->maxValue);

			// Runs on every step, even when the value is already at its limit and did not change.
			if (w->action != NULL)
			{
				w->action();
			}
			break;

		case WT_SPINNER:
			if (w->numOptions > 0)
			{
				// Stops at the ends and does not wrap: with 3 options the value stays within 0 to
				// 2.
				w->value = (int)limit((float)(w->value + dir), 0, (float)(w->numOptions - 1));

				if (w->action != NULL)
				{
					w->action();
				}
			}

			// Using up the press makes a spinner move one option at a time, where a slider keeps
			// moving.
			app.keyboard[SDL_SCANCODE_RIGHT] = 0;
			app.keyboard[SDL_SCANCODE_LEFT] = 0;
			clearControl(CONTROL_LEFT);
			clearControl(CONTROL_RIGHT);

			playSound(SND_MENU_SELECT, 0);
			break;

		default:
			break;
	}
}

static void drawSpinner(const Widget *w, int g)
{
	int ox, bw, tw, th;

	// Options run to the right of the widget, each box as wide as its text plus 25. For a widget
	// at 100, 200 wide, the first starts at 325; if its text is 40 wide, its box is 65 and the
	// next starts at 415.
	ox = w->x + w->w + WIDGET_SPACING;

	for (int i = 0; i < w->numOptions; i++)
	{
		calcTextDimensions(w->options[i], WIDGET_TEXT_SIZE, &tw, &th);

		bw = tw + WIDGET_SPACING;

		if (i == w->value)
		{
			drawRect(ox, w->y, bw, w->h, 0, 128, 0, 255);
			drawOutlineRect(ox, w->y, bw, w->h, 0, g, 0, 255);
		}

		drawPlainText(ox + bw / 2, w->y + 2, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, w->options[i]);

		ox += bw + WIDGET_SPACING;
	}
}

static void drawInputBox(const Widget *w, int g)
{
	int x = w->x + w->w + WIDGET_SPACING;
	int tx = w->x + w->w + WIDGET_SPACING + INPUT_BOX_WIDTH / 2;
	int ty = w->y + 2;
	// Guards the scancode lookups below; 0 means no key is bound.
	int hasKey = w->value > 0 && w->value < SDL_NUM_SCANCODES;
	int hasButton = w->value2 >= 0;

	drawRect(x, w->y, INPUT_BOX_WIDTH, w->h, 0, 0, 0, 255);
	drawOutlineRect(x, w->y, INPUT_BOX_WIDTH, w->h, 0, g, 0, 255);

	// Key names are shown as they are: some contain '%' ("Keypad %").
	if (app.awaitingWidgetInput && w == selectedWidget)
	{
		// Only the selected box shows the dots, since that is the one doCapture writes to.
		drawPlainText(tx, ty, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, "...");
	}
	else if (hasKey && hasButton)
	{
		drawText(tx, ty, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, "%s or Btn %d", SDL_GetScancodeName((SDL_Scancode)w->value), w->value2);
	}
	else if (hasKey)
	{
		drawPlainText(tx, ty, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, SDL_GetScancodeName((SDL_Scancode)w->value));
	}
	else if (hasButton)
	{
		drawText(tx, ty, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, "Btn %d", w->value2);
	}
}

static void drawSlider(const Widget *w, int g)
{
	int x = w->x + w->w + WIDGET_SPACING;
	int bar;

	// A slider without a maximum has no bar to show.
	if (w->maxValue > 0)
	{
		// The share is measured from 0, not from minValue: 5 of 10 fills 250 of the 500 pixels.
		// Dividing as doubles keeps the fraction, and the clamp below keeps the bar inside its
		// outline.
		bar = (int)((double)w->value / (double)w->maxValue * SLIDER_WIDTH);
		bar = MAX(0, MIN(bar, SLIDER_WIDTH));

		drawRect(x, w->y, bar, SLIDER_HEIGHT, 0, 128, 0, 255);
	}

	drawOutlineRect(x, w->y, SLIDER_WIDTH, SLIDER_HEIGHT, 0, g, 0, 255);
}

void drawWidgets(void)
{
	Widget *w;
	int selected, g;

	for (int i = 0; i < numWidgets; i++)
	{
		w = &widgets[i];

		if (!w->visible)
		{
			continue;
		}

		selected = w == selectedWidget;
		g = selected ? 255 : 192;

		if (selected)
		{
			drawRect(w->x, w->y, w->w, w->h, 0, 128, 0, 255);
			drawOutlineRect(w->x, w->y, w->w, w->h, 0, 255, 0, 255);
		}
		else
		{
			drawRect(w->x, w->y, w->w, w->h, 0, 0, 0, 255);
			drawOutlineRect(w->x, w->y, w->w, w->h, 0, 128, 0, 255);
		}

		drawPlainText(w->x + w->w / 2, w->y + 2, WIDGET_TEXT_SIZE, TEXT_ALIGN_CENTER, white, w->label);

		switch (w->type)
		{
			case WT_SPINNER:
				drawSpinner(w, g);
				break;

			case WT_INPUT:
				drawInputBox(w, g);
				break;

			case WT_SLIDER:
				drawSlider(w, g);
				break;

			default:
				break;
		}

		if (w->disabled)
		{
			// Drawn last, so the half-transparent black dims the label as well. It covers the
			// widget's own box, not the options or bar to its right.
			drawRect(w->x, w->y, w->w, w->h, 0, 0, 0, 160);
		}
	}
}

void drawWidgetFrame(void)
{
	drawRect(widgetFrame.x, widgetFrame.y, widgetFrame.w, widgetFrame.h, 0, 0, 0, 192);
	drawOutlineRect(widgetFrame.x, widgetFrame.y, widgetFrame.w, widgetFrame.h, 255, 255, 255, 255);
}

static int findWidget(const char *name, const char *group)
{
	for (int i = 0; i < numWidgets; i++)
	{
		// Names need only be unique within a group, so both must match; of duplicates, the first
		// loaded is found.
		if (strcmp(widgets[i].name, name) == 0 && strcmp(widgets[i].group, group) == 0)
		{
			return i;
		}
	}

	return -1;
}

Widget *getWidget(const char *name, const char *group)
{
	int i = findWidget(name, group);

	if (i == -1)
	{
		fatalError("No such widget '%s', '%s'", name, group);
	}

	return &widgets[i];
}

void selectWidget(const char *name, const char *group)
{
	int i = findWidget(name, group);

	// An unknown widget is ignored and the selection stays, whereas getWidget ends the program.
	if (i != -1)
	{
		selectIndex(i);
	}
}

Widget *getSelectedWidget(void)
{
	return selectedWidget;
}

Widget *selectWidgetAt(int x, int y)
{
	Widget *w;

	for (int i = 0; i < numWidgets; i++)
	{
		w = &widgets[i];

		// The point is tested as a 1 by 1 box, so the left and top edges count as inside and the
		// right and bottom ones do not. Disabled widgets can be selected too, but activateWidget
		// and changeWidgetValue refuse to act on them.
		if (w->visible && collision(w->x, w->y, w->w, w->h, x, y, 1, 1))
		{
			if (w != selectedWidget)
			{
				playSound(SND_MENU_CLICK, 0);
			}

			selectIndex(i);

			return w;
		}
	}

	// Pointing at nothing clears the selection, so Fire and the value keys then have no widget to
	// act on.
	selectedWidget = NULL;

	return NULL;
}

void hideAllWidgets(void)
{
	for (int i = 0; i < numWidgets; i++)
	{
		widgets[i].visible = 0;
	}

	selectedWidget = NULL;
	// The frame goes too, or it would still be reported for widgets no longer shown.
	memset(&widgetFrame, 0, sizeof(widgetFrame));
}

void showWidgetGroup(const char *group)
{
	int bottom, first;
	Widget *w;

	selectedWidget = NULL;
	first = -1;

	// The left and top start large and the width and bottom at 0, so the first widget of the group
	// replaces them.
	widgetFrame.x = SCREEN_WIDTH;
	widgetFrame.y = SCREEN_WIDTH;
	widgetFrame.w = 0;
	bottom = 0;

	for (int i = 0; i < numWidgets; i++)
	{
		w = &widgets[i];

		// Every widget is hidden first, so showing one group also hides the others.
		w->visible = 0;

		if (strcmp(w->group, group) != 0)
		{
			continue;
		}

		w->visible = 1;

		if (first == -1)
		{
			first = i;
		}

		// The first enabled widget starts selected, so that Fire at once
		// can't act on a disabled one.
		if (selectedWidget == NULL && !w->disabled)
		{
			selectIndex(i);
		}

		widgetFrame.x = MIN(widgetFrame.x, w->x - FRAME_MARGIN);
		widgetFrame.y = MIN(widgetFrame.y, w->y - FRAME_MARGIN);
		// The frame is the widest single widget plus a margin on both sides, so 300 gives 350. The
		// options and bars drawn beside a widget are not counted.
		widgetFrame.w = MAX(widgetFrame.w, w->w + FRAME_MARGIN * 2);
		bottom = MAX(bottom, w->y + w->h + FRAME_MARGIN);
	}

	// All disabled: the first one, which can't act.
	if (selectedWidget == NULL && first != -1)
	{
		selectIndex(first);
	}

	// Needs the final top edge, so it follows the loop: one widget at y 200, 40 high, gives 265 -
	// 175 = 90.
	widgetFrame.h = bottom - widgetFrame.y;
}

Widget *getWidgets(int *count)
{
	*count = numWidgets;

	// Hands out the live array, hidden widgets included, so changes made through it take effect
	// directly.
	return widgets;
}

SDL_Rect getWidgetFrame(void)
{
	return widgetFrame;
}

void startSectionTransition(void)
{
	// endSectionTransition measures from this moment, so the time spent between the two calls
	// counts towards the minimum.
	transitionStart = SDL_GetTicks();

	prepareScene();

	clearInput();

	presentScene();
}

void endSectionTransition(void)
{
	// Unsigned subtraction stays correct even if the tick counter wraps between the two calls.
	Uint32 elapsed = SDL_GetTicks() - transitionStart;

	if (elapsed < TRANSITION_MIN_TIME)
	{
		// Waits for just the rest of the minimum; a transition that already took longer is not
		// delayed. The test above also keeps this subtraction from wrapping.
		SDL_Delay(TRANSITION_MIN_TIME - elapsed);
	}
}
