#include "hostkit/BytePosition.h"

std::string BytePosition(std::size_t offset) { return "byte " + std::to_string(offset) + " (counted from 0)"; }
