#pragma once

// Every record the client reads from the server's answers.
#include "records/CharacterRecords.h"
#include "records/ContentRecords.h"
#include "records/KeyedNumbers.h"
#include "records/ProfileRecords.h"
#include "records/RewardRecords.h"
#include "records/SocialRecords.h"
