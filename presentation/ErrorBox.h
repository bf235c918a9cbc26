#pragma once
// The error box: a dark band across the screen with a report's three texts
// on it, in the overlay font. The error report shows it through the painter
// that start-up installs.
#include <string>

// Draws the box over the frame on screen and presents it.
void ShowErrorBox(const std::string& message, const std::string& location, const std::string& detail);
