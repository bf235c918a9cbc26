#pragma once
// The save-format versions at which a saved section gained or changed a
// field, one name each, oldest first. A reader reads a field when the file's
// version is at least the one that added it.
#include <cstdint>

// The map's flags are 32-bit.
inline constexpr int16_t SAVE_VERSION_INT_FLAGS = 100;
// The map's tile layers; the pictures' effects.
inline constexpr int16_t SAVE_VERSION_LAYERS = 105;
inline constexpr int16_t SAVE_VERSION_PICTURE_EFFECTS = 105;
// A picture follows the map.
inline constexpr int16_t SAVE_VERSION_PICTURE_FOLLOWS_MAP = 107;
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
// A character's step size.
inline constexpr int16_t SAVE_VERSION_STEP_SIZE = 120;
// Texts hold the current form of the compiled text codes; older ones are
// upgraded after reading.
inline constexpr int16_t SAVE_VERSION_NEW_TEXT_CODES = 125;
// A picture's pivot.
inline constexpr int16_t SAVE_VERSION_PICTURE_PIVOT = 129;
// A character's opacity offset.
inline constexpr int16_t SAVE_VERSION_OPACITY_OFFSET = 133;
// A picture's movie and filters.
inline constexpr int16_t SAVE_VERSION_PICTURE_MOVIE = 135;
inline constexpr int16_t SAVE_VERSION_PICTURE_FILTERS = 137;
// The map's thirty-one auto-tile names; a character's overlays; the followers' pixel trails.
inline constexpr int16_t SAVE_VERSION_31_AUTO_TILES = 138;
inline constexpr int16_t SAVE_VERSION_OVERLAYS = 138;
inline constexpr int16_t SAVE_VERSION_PIXEL_TRAILS = 138;
// A character animates always.
inline constexpr int16_t SAVE_VERSION_ANIMATE_ALWAYS = 139;

// The save-format version this runtime writes.
inline constexpr int16_t SAVE_FORMAT_VERSION = 139;
