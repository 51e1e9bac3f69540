#include "GuildTabModel.h"
