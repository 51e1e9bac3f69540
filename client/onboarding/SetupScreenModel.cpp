#include "SetupScreenModel.h"
