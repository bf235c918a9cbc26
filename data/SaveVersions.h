#pragma once
// The save-format versions at which a saved section gained or changed a
// field, one name each, oldest first. A reader reads a field when the file's
// version is at least the one that added it, and a field that went when it is
// at most the last one that held it.
#include <cstdint>

// Last with a spare 32-bit field before the game system's scroll lock.
inline constexpr int16_t SAVE_VERSION_LAST_SYSTEM_SPARE = 96;
// The game system's text shadow and window mouse control.
inline constexpr int16_t SAVE_VERSION_TEXT_SHADOW = 98;
// The map's flags are 32-bit; the game system's transition, party graphics
// and the options after them.
inline constexpr int16_t SAVE_VERSION_INT_FLAGS = 100;
inline constexpr int16_t SAVE_VERSION_TRANSITIONS = 100;
// The game system's key configuration, follower spacing, message prefix and
// suffix, and frame counter.
inline constexpr int16_t SAVE_VERSION_KEY_CONFIG = 101;
inline constexpr int16_t SAVE_VERSION_FOLLOWER_SPACING = 102;
inline constexpr int16_t SAVE_VERSION_MESSAGE_AFFIXES = 103;
inline constexpr int16_t SAVE_VERSION_FRAME_COUNTER = 104;
// The map's tile layers; the pictures' effects.
inline constexpr int16_t SAVE_VERSION_LAYERS = 105;
inline constexpr int16_t SAVE_VERSION_PICTURE_EFFECTS = 105;
// The game system's volume percentages.
inline constexpr int16_t SAVE_VERSION_VOLUME_PERCENTS = 106;
// A picture follows the map.
inline constexpr int16_t SAVE_VERSION_PICTURE_FOLLOWS_MAP = 107;
// The music and background sound played by file name.
inline constexpr int16_t SAVE_VERSION_MUSIC_FILE_NAMES = 108;
// The game system's first two spare texts and the mouse cursor; whether the
// followers follow.
inline constexpr int16_t SAVE_VERSION_SYSTEM_TEXTS = 109;
inline constexpr int16_t SAVE_VERSION_FOLLOWERS_FOLLOW = 110;
// Texts carry a 32-bit length.
inline constexpr int16_t SAVE_VERSION_STRING32 = 111;
// A character's animation flags.
inline constexpr int16_t SAVE_VERSION_ANIMATION_FLAGS = 112;
// The map's zoom; a picture's four corners.
inline constexpr int16_t SAVE_VERSION_ZOOM = 114;
inline constexpr int16_t SAVE_VERSION_PICTURE_CORNERS = 114;
// The map's fifteen auto-tile names; a character's flash; a picture's blink and locations.
inline constexpr int16_t SAVE_VERSION_15_AUTO_TILES = 115;
inline constexpr int16_t SAVE_VERSION_FLASH = 115;
inline constexpr int16_t SAVE_VERSION_PICTURE_BLINK = 115;
inline constexpr int16_t SAVE_VERSION_PICTURE_LOCATIONS = 115;
// A picture's beat, animation and shapes.
inline constexpr int16_t SAVE_VERSION_PICTURE_BEAT = 116;
inline constexpr int16_t SAVE_VERSION_PICTURE_ANIMATION = 117;
inline constexpr int16_t SAVE_VERSION_PICTURE_SHAPES = 118;
// The game system's other three spare texts.
inline constexpr int16_t SAVE_VERSION_MORE_SYSTEM_TEXTS = 119;
// A character's step size.
inline constexpr int16_t SAVE_VERSION_STEP_SIZE = 120;
// The game system's fields added one at a time.
inline constexpr int16_t SAVE_VERSION_CHARACTER_DRAW_VALUE = 121;
inline constexpr int16_t SAVE_VERSION_TEXT_INPUT_FONT = 122;
inline constexpr int16_t SAVE_VERSION_ROUTE_OVERLAP = 124;
// Texts hold the current form of the compiled text codes; older ones are
// upgraded after reading.
inline constexpr int16_t SAVE_VERSION_NEW_TEXT_CODES = 125;
inline constexpr int16_t SAVE_VERSION_RUBY_FONT_SIZE = 126;
inline constexpr int16_t SAVE_VERSION_BIG_CHIP_MODE = 128;
// A picture's pivot; the game system's default picture draw mode and font
// thickness.
inline constexpr int16_t SAVE_VERSION_PICTURE_PIVOT = 129;
inline constexpr int16_t SAVE_VERSION_PICTURE_DRAW_MODE = 129;
inline constexpr int16_t SAVE_VERSION_FONT_THICKNESS = 129;
// The game system's map drawing in fractions and its flag of saves without
// tile layers.
inline constexpr int16_t SAVE_VERSION_MAP_FLOAT_DRAWING = 130;
inline constexpr int16_t SAVE_VERSION_NO_TILE_LAYERS_FLAG = 131;
// The game system's diagonal percentages and camera offset.
inline constexpr int16_t SAVE_VERSION_CAMERA_OFFSET = 132;
// A character's opacity offset.
inline constexpr int16_t SAVE_VERSION_OPACITY_OFFSET = 133;
// Whether the pad's hat and its stick give directions.
inline constexpr int16_t SAVE_VERSION_PAD_HAT_DIRECTIONS = 134;
inline constexpr int16_t SAVE_VERSION_PAD_STICK_DIRECTIONS = 136;
// A picture's movie and filters; the screen filters.
inline constexpr int16_t SAVE_VERSION_PICTURE_MOVIE = 135;
inline constexpr int16_t SAVE_VERSION_PICTURE_FILTERS = 137;
inline constexpr int16_t SAVE_VERSION_SCREEN_FILTERS = 137;
// The map's thirty-one auto-tile names; a character's overlays; the followers'
// pixel trails; the message language and the font face names.
inline constexpr int16_t SAVE_VERSION_31_AUTO_TILES = 138;
inline constexpr int16_t SAVE_VERSION_OVERLAYS = 138;
inline constexpr int16_t SAVE_VERSION_PIXEL_TRAILS = 138;
inline constexpr int16_t SAVE_VERSION_LANGUAGE_AND_FONTS = 138;
// A character animates always.
inline constexpr int16_t SAVE_VERSION_ANIMATE_ALWAYS = 139;

// The save-format version this runtime writes.
inline constexpr int16_t SAVE_FORMAT_VERSION = 139;
