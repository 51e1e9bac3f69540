#pragma once

#include "Router.h"
#include "Services.h"

// The game server's API: /health and everything under /v1/. `publicUrl` is the address
// that /health names and that sign-in pages are reached under.
void addApiRoutes(Router &router, const Services &services, std::function<QString()> publicUrl);
