// stb_image_write's code for the picture tests' reference files. Its JPEG
// writer shifts negative ints, so the sanitizer build leaves this one file
// out of UndefinedBehaviorSanitizer (see pictures.cmake).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
