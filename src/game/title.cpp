#include "common.h"

#include "game/title.h"

static void logic(void)
{
}

static void draw(void)
{
}

void initTitle(void)
{
	app.delegate.logic = logic;
	app.delegate.draw = draw;
}
