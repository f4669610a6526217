#include "model/VornaskMIS_TLB.h"
