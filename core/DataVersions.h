#pragma once
// The data versions at which a rule of the game changed, one name each.
//
// A game's data version is the editor release that wrote it, in hundredths
// (2.30 is 230), read through GameDataVersion() or gBasicData.DataVersion().
// A rule that came with a release compares `>= DATA_VERSION_…`; one that ended
// with a release compares `<= DATA_VERSION_…`. Beside each release, what it
// changed.
#include <cstdint>

// Last with the older text layout (line feeds and vertical offsets) and with
// Escape always ending the text-input box.
inline constexpr int32_t DATA_VERSION_2_02 = 202;
// Half-tile cells have tile tags of their own.
inline constexpr int32_t DATA_VERSION_2_03 = 203;
// Last with the platform's older volume curve.
inline constexpr int32_t DATA_VERSION_2_10 = 210;
// Volumes on the 2.5-times scale; the newer MIDI volume curve.
inline constexpr int32_t DATA_VERSION_2_11 = 211;
// Text sizes down to 4 and the cursor-y code resetting the line height;
// diagonal moves and turns away from the player.
inline constexpr int32_t DATA_VERSION_2_20 = 220;
// The choice window's third frame kind keeps its wider bottom margin.
inline constexpr int32_t DATA_VERSION_2_28 = 228;
// What a non-UTF-8 game still carrying the placeholder version counts as.
inline constexpr int32_t DATA_VERSION_2_29 = 229;
// Choice spacing and geometry, text rotation and typed ruby, text-input
// lengths in characters, resolved move-route values, picture turns about the
// picture's own point and mouse tests of turned pictures, pageless events and
// off-map reports of the variable operation+, chips without the shift.
inline constexpr int32_t DATA_VERSION_2_30 = 230;
// The frame runs the player's two phases around the interpreters.
inline constexpr int32_t DATA_VERSION_2_31 = 231;
// Move-route pattern commands set the shown pattern too; pictures below zero
// take the screen tone.
inline constexpr int32_t DATA_VERSION_3_06 = 306;
// The release this runtime matches.
inline constexpr int32_t DATA_VERSION_RUNTIME = 310;
// The editor's placeholder: data that does not know its version.
inline constexpr int32_t DATA_VERSION_PLACEHOLDER = 10000;
