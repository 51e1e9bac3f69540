#include "HostBridge.h"
