#include "common.h"

#include "system/files.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/world.h"

const char *const soundFiles[SND_MAX] = {
	"sound/menuSelect.ogg",
	"sound/menuBack.ogg",
	"sound/menuClick.ogg",
	"sound/pistol.ogg",
	"sound/machineGun.ogg",
	"sound/plasma.ogg",
	"sound/throw.ogg",
	"sound/rayGun.ogg",
	"sound/shotgun.ogg",
	"sound/laserCannon.ogg",
	"sound/missileLaunch.ogg",
	"sound/ricochet1.ogg",
	"sound/ricochet2.ogg",
	"sound/grenadeBounce.ogg",
	"sound/explosion.ogg",
	"sound/fleshHit.ogg",
	"sound/metalClang.ogg",
	"sound/scream1.ogg",
	"sound/scream2.ogg",
	"sound/sadCry.ogg",
	"sound/splat.ogg",
	"sound/robot1.ogg",
	"sound/robot2.ogg",
	"sound/lockedDoor.ogg",
	"sound/hydraulics1.ogg",
	"sound/hydraulics2.ogg",
	"sound/gulp.ogg",
	"sound/reloadClick.ogg",
	"sound/keyDropped.ogg",
	"sound/weaponPickup.ogg",
	"sound/itemRespawn.ogg",
	"sound/teleport.ogg",
	"sound/transporterBeam.ogg",
	"sound/waterSplash.ogg",
	"sound/mediumSplash.ogg",
	"sound/sizzle.ogg",
	"sound/waterGulp.ogg",
	"sound/error.ogg",
	"sound/cardLock.ogg",
	"sound/missionComplete.ogg",
	"sound/gotItem.ogg",
	"sound/notification.ogg",
	"sound/welder.ogg",
	"sound/ratchet.ogg",
	"sound/powerTools.ogg",
	"sound/pop.ogg",
};

void (*soundListener)(int index, int channel, int x, int y);

static Mix_Chunk *sounds[SND_MAX];
static Mix_Music *currentMusic;

void initSounds(void)
{
	const char *path;
	SDL_RWops *rw;

	memset(sounds, 0, sizeof(sounds));
	currentMusic = NULL;

	for (int i = 0; i < SND_MAX; i++)
	{
		path = getFileLocation(soundFiles[i]);

		rw = SDL_RWFromFile(path, "rb");

		if (rw != NULL)
		{
			// the mixer closes the stream, whether or not it decodes
			sounds[i] = Mix_LoadWAV_RW(rw, 1);
		}

		if (sounds[i] == NULL)
		{
			LOG_WARN("Couldn't load sound '%s': %s", path, Mix_GetError());
		}
	}
}

void destroySounds(void)
{
	Mix_HaltChannel(-1);

	for (int i = 0; i < SND_MAX; i++)
	{
		if (sounds[i] != NULL)
		{
			Mix_FreeChunk(sounds[i]);
			sounds[i] = NULL;
		}
	}

	if (currentMusic != NULL)
	{
		Mix_HaltMusic();
		Mix_FreeMusic(currentMusic);
		currentMusic = NULL;
	}
}

// A sound that can be played: a loaded one, on a channel that exists (the
// mixer doesn't check every channel number it is given).
static int isPlayable(int index, int channel)
{
	return index >= 0 && index < SND_MAX && sounds[index] != NULL && channel >= -1 && channel < MAX_SND_CHANNELS;
}

static int startSound(int index, int channel)
{
	if (!isPlayable(index, channel))
	{
		return -1;
	}

	return Mix_PlayChannel(channel, sounds[index], 0);
}

void playSound(int index, int channel)
{
	if (soundListener != NULL)
	{
		soundListener(index, channel, -1, -1);
	}

	startSound(index, channel);
}

int playPositionedSound(int index, int channel, int x, int y, int lx, int ly, int *distance, int *angle)
{
	float d, a;
	int distanceByte, positionAngle;

	d = (float)getDistance(lx, ly, x, y);

	if (!(d <= BATTLE_SOUND_RANGE) || !isPlayable(index, channel))
	{
		return -1;
	}

	// The channel is settled and its position set before the sound starts:
	// set afterwards, the mixer could already have played the first part of
	// it at full volume from the middle.
	if (channel == -1)
	{
		channel = Mix_GroupAvailable(-1);

		if (channel == -1)
		{
			return -1;
		}
	}

	// a sound still playing on the channel is cut off (which also drops its position)
	Mix_HaltChannel(channel);

	distanceByte = ((int)(d * (255.0f / BATTLE_SOUND_RANGE))) & 255;
	positionAngle = -1;

	if (d < BATTLE_SOUND_PAN_DISTANCE)
	{
		Mix_SetDistance(channel, (Uint8)distanceByte);
	}
	else
	{
		a = getAngle(x, y, lx, ly);

		positionAngle = (Sint16)(int)(360 - a);

		Mix_SetPosition(channel, (Sint16)positionAngle, (Uint8)distanceByte);
	}

	channel = Mix_PlayChannel(channel, sounds[index], 0);

	if (channel == -1)
	{
		return -1;
	}

	if (distance != NULL)
	{
		*distance = distanceByte;
	}

	if (angle != NULL)
	{
		*angle = positionAngle;
	}

	return channel;
}

void playBattleSound(int index, int channel, int x, int y)
{
	if (soundListener != NULL)
	{
		soundListener(index, channel, x, y);
	}

	if (world.player == NULL)
	{
		// no hero to hear it from: play it plainly
		startSound(index, channel);
		return;
	}

	playPositionedSound(index, channel, x, y, (int)world.player->x, (int)world.player->y, NULL, NULL);
}

void pauseSound(int pause)
{
	if (pause)
	{
		Mix_Pause(-1);
	}
	else
	{
		Mix_Resume(-1);
	}
}

void loadMusic(const char *filename)
{
	if (currentMusic != NULL)
	{
		Mix_HaltMusic();
		Mix_FreeMusic(currentMusic);
		currentMusic = NULL;
	}

	currentMusic = Mix_LoadMUS(getFileLocation(filename));

	if (currentMusic == NULL)
	{
		LOG_WARN("Couldn't load music '%s': %s", filename, Mix_GetError());
	}
}

void playMusic(int loop)
{
	if (currentMusic != NULL)
	{
		Mix_PlayMusic(currentMusic, loop ? -1 : 0);
	}
}

void stopMusic(void)
{
	Mix_HaltMusic();
}

void fadeOutMusic(int ms)
{
	Mix_FadeOutMusic(ms);
}

int isMusicPlaying(void)
{
	return Mix_PlayingMusic();
}
