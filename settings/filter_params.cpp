#include "settings/filter_params.h"

FilterParams params = {};
