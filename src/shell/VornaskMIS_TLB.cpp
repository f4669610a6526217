#include "shell/VornaskMIS_TLB.h"
