// stb_image as the sample game uses it: the formats of its art and a bound on
// image sides, so that a damaged header cannot ask for a huge allocation.
#pragma once

#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>
