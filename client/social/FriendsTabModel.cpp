#include "FriendsTabModel.h"
