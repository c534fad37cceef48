#pragma once
// The names of the results of pictures dropped on kzhost: beside each
// picture, its name without extension and "-contour", a PNG
// ("photo.jpg" -> "photo-contour.png"), or, when that name is taken,
// "photo-contour (2).png", "(3)" and so on, as Explorer names a copy. Two
// pictures of one folder with one stem keep their extensions, so that each
// result tells its source ("scan.jpg-contour.png", "scan.png-contour.png").
#include <string>
#include <vector>

#include "host/names/input_names.h"
#include "host/names/result_names.h"

namespace kzhost {

// For each of `inputs` without a fault, the first such name that names
// nothing yet and no other result of these inputs; "" for the others. A
// picture whose result cannot be named (a name too long for the file
// system, no free name within the numbers tried) gets its fault set to
// why: it fails alone.
std::vector<std::wstring> NewNamesBeside(const std::vector<std::wstring>& inputs, std::vector<ArgumentFault>& faults);

}  // namespace kzhost
