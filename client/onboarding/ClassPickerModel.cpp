#include "ClassPickerModel.h"
