// The library's main module: the exported entry points.
#include "shell/VornaskMIS_TLB.h"
