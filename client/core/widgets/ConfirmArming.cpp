#include "ConfirmArming.h"
