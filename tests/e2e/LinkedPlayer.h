#pragma once

#include "AppRoot.h"
#include "SetupScreenModel.h"
#include "TaskWaiter.h"

// Links a new player through the setup screen at `address` (open link mode) and gives them the
// first class of the catalogue; true once the root shows the main screen.
inline bool linkWithFirstClass(AppRoot &root, const QString &address, const QString &riotId)
{
    SetupScreenModel setup;
    setup.setRoot(&root);
    setup.setAddressText(address);
    TaskWaiter::wait(setup.checkServer());
    setup.setConsent(true);
    setup.setRiotIdText(riotId);
    TaskWaiter::wait(setup.link());
    if (root.screen() != AppRoot::Screen::Class || root.classes()->classes.isEmpty())
        return false;
    Me chosen = *root.me();
    chosen.classId = root.classes()->classes.first().id;
    TaskWaiter::wait(root.api()->setClass(chosen.classId));
    root.onChosen(chosen);
    return root.screen() == AppRoot::Screen::Main;
}
