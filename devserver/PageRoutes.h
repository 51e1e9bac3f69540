#pragma once

#include "Router.h"
#include "Services.h"

// The few web pages the server serves itself: the Riot sign-in stand-in that `rsoStart`
// points to, the three legal pages below the public address, and a start page.
void addPageRoutes(Router &router, const Services &services);
