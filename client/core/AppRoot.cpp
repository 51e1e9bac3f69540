#include "AppRoot.h"
