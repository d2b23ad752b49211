#include "common.h"

#include "game/hud.h"
#include "system/draw.h"
#include "system/util.h"

Hud hud;

void initHud(void)
{
	hud.messageColor = colors.white;
	hud.messageFrames = 0;
	hud.messageType = 0;
	hud.messageText[0] = '\0';
}

void doHud(void)
{
	if (--hud.messageFrames <= 0)
	{
		hud.messageText[0] = '\0';
		hud.messageType = 0;
		hud.messageFrames = 0;
	}

	hud.infoFrames = MAX(hud.infoFrames - 1, 0);
}

void setGameplayMessage(int type, const char *format, ...)
{
	char text[MAX_HUD_MESSAGE_LENGTH];
	va_list args;

	memset(text, 0, sizeof(text));

	va_start(args, format);
	formatTextV(text, sizeof(text), format, args);
	va_end(args);

	if (text[0] == '\0' || type < hud.messageType || strcmp(text, hud.messageText) == 0)
	{
		return;
	}

	copyText(hud.messageText, text, sizeof(hud.messageText));
	hud.messageFrames = HUD_MESSAGE_FRAMES;
	hud.messageType = type;

	LOG_INFO("%s", hud.messageText);

	switch (type)
	{
		case MSG_STANDARD:
		case MSG_GAMEPLAY:
			hud.messageColor = colors.white;
			break;

		case MSG_PROGRESS:
			hud.messageColor = colors.cyan;
			break;

		case MSG_OBJECTIVE:
			hud.messageColor = colors.green;
			break;

		default:
			break;
	}
}

void showInfoMessage(const char *text)
{
	copyText(hud.infoText, text, sizeof(hud.infoText));
	hud.infoFrames = HUD_INFO_FRAMES;
}
