#include "ExternalLinks.h"
