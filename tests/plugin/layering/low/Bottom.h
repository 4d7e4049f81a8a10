// A lower layer that reaches up.
#include "high/Top.h"
