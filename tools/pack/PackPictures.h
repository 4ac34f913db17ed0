// Pictures an ISF file imports, decoded for its description; null where this build reads none.
#pragma once

#include "PluginFromShader.h"

PictureReader PackPictureReader();
