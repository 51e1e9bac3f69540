#pragma once

#include "Router.h"
#include "Services.h"

// Endpoints under /dev/ that script a scenario: skip time, hand out rewards, set balances,
// finish sign-ins and make other players act. The router answers them only while the
// server listens on a loopback address.
void addDevRoutes(Router &router, const Services &services);
