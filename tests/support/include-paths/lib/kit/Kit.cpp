#include "kit/Kit.h"

#include <vector>

#include "Kit.h"
