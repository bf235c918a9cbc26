/*
 * Holds a copy of the installed map link and answers the picture code's map queries through it,
 * giving scroll 0 or map -1 for any function left unset.
 */
#include "presentation/PictureMapLink.h"

namespace {

PictureMapLink gLink;

}  // namespace

void InstallPictureMapLink(const PictureMapLink& link) { gLink = link; }

const PictureMapLink& GetPictureMapLink() { return gLink; }

int32_t PictureMapScrollX() { return gLink.scrollX != nullptr ? gLink.scrollX() / 4 : 0; }

int32_t PictureMapScrollY() { return gLink.scrollY != nullptr ? gLink.scrollY() / 4 : 0; }

int32_t PictureMapId() { return gLink.mapId != nullptr ? gLink.mapId() : -1; }
