#include "GuildRanks.h"
