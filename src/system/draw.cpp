#include "common.h"

#include "system/draw.h"

void prepareScene(void)
{
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
	SDL_RenderClear(app.renderer);
}

void presentScene(void)
{
	if (app.backBuffer != NULL)
	{
		SDL_SetRenderTarget(app.renderer, NULL);
		SDL_RenderCopy(app.renderer, app.backBuffer, NULL, NULL);
	}

	SDL_RenderPresent(app.renderer);
}
