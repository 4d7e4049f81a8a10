#include "app/sub/Sub.h"
#include "kit/Kit.h"
#include "lib/kit/Kit.h"
#include "sub/Sub.h"
