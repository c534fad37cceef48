// The one translation unit that holds stb_image's and stb_image_write's
// code, for the tests that write pictures and read kzhost's results back and
// for the examples' generator; kzhost itself uses neither. The tests read
// and write files themselves, so stb's stdio is left out.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>
