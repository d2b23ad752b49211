// Sound effects by index on the mixer's channels, and one streamed music track.
#pragma once

// The sound table, by index. Menus and screens play on channel 0; an entity
// plays on its uniqueId & 63; teleports and the trophy notification take any
// free channel (-1).
enum
{
	SND_MENU_SELECT,
	SND_MENU_BACK,
	SND_MENU_CLICK,
	SND_PISTOL,
	SND_MACHINE_GUN,
	SND_PLASMA,
	SND_THROW,
	SND_RAY_GUN,
	SND_SHOTGUN,
	SND_LASER_CANNON,
	SND_MISSILE,
	SND_RICO_1,
	SND_RICO_2,
	SND_GRENADE_BOUNCE,
	SND_EXPLOSION,
	SND_FLESH_HIT,
	SND_METAL_HIT,
	SND_SCREAM_1,
	SND_SCREAM_2,
	SND_SAD_CRY,
	SND_SPLAT,
	SND_ROBOT_1,
	SND_ROBOT_2,
	SND_LOCKED_DOOR,
	SND_HYDRAULICS_1,
	SND_HYDRAULICS_2,
	SND_GULP,
	SND_RELOAD_CLICK,
	SND_KEY_DROPPED,
	SND_WEAPON_PICKUP,
	SND_ITEM_RESPAWN,
	SND_TELEPORT,
	SND_TRANSPORTER,
	SND_WATER_SPLASH,
	SND_MEDIUM_SPLASH,
	SND_SIZZLE,
	SND_WATER_GULP,
	SND_ERROR,
	SND_CARD_LOCK,
	SND_MISSION_COMPLETE,
	SND_GOT_ITEM,
	SND_NOTIFICATION,
	SND_WELDER,
	SND_RATCHET,
	SND_POWER_TOOLS,
	SND_POP,
	SND_MAX
};

// Positioned sounds are silent beyond this many pixels from the hero, and
// only attenuated (not panned) closer than BATTLE_SOUND_PAN_DISTANCE.
#define BATTLE_SOUND_RANGE 2560
#define BATTLE_SOUND_PAN_DISTANCE 512

// The file of each sound, relative to the data folder.
extern const char *const soundFiles[SND_MAX];

// When set, hears of every sound effect asked for before the mixer is: its
// index, channel and the event's place (-1, -1 for a plain sound). Tests
// listen through it.
extern void (*soundListener)(int index, int channel, int x, int y);

void initSounds(void);
void destroySounds(void);
void playSound(int index, int channel);
// A sound of an event at world pixel (x, y), heard from the hero: fainter
// with distance, panned by direction beyond BATTLE_SOUND_PAN_DISTANCE, not
// played at all beyond BATTLE_SOUND_RANGE. With no hero it plays plainly.
void playBattleSound(int index, int channel, int x, int y);
void pauseSound(int pause);
void loadMusic(const char *filename);
void playMusic(int loop);
void stopMusic(void);
void fadeOutMusic(int ms);
int isMusicPlaying(void);

// The positioned-sound rule itself, for a listener at (lx, ly): returns the
// channel used, or -1 when nothing was played. distance and angle (either may
// be NULL) receive the distance byte and the position angle given to the
// mixer, angle -1 when the sound was not panned.
int playPositionedSound(int index, int channel, int x, int y, int lx, int ly, int *distance, int *angle);
