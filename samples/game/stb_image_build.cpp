// The one translation unit that compiles stb_image's code.
#define STB_IMAGE_IMPLEMENTATION
#include "samples/game/stb_image_limits.h"
